// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

AppPaths::AppPaths(const QString &appPath) : m_appPath(appPath)
{
    if (!m_appPath.endsWith(QLatin1Char('/')))
        m_appPath += QLatin1Char('/');
}

AppPaths AppPaths::resolve()
{
    QString dir = qEnvironmentVariable("QUILLMARK_HOME");
    if (dir.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(exeDir + QStringLiteral("/portable")))
            dir = exeDir;
        else
            dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    }
    dir = QDir(dir).absolutePath();
    QDir().mkpath(dir);
    return AppPaths(dir);
}
