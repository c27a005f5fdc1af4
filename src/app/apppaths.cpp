// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

// m_cachePath is built from m_appPath, so this relies on m_appPath being declared first; an empty
// cachePath makes the cache folder the program folder.
AppPaths::AppPaths(const QString &appPath, const QString &cachePath)
    : m_appPath(withSlash(appPath)), m_cachePath(cachePath.isEmpty() ? m_appPath : withSlash(cachePath))
{
}

AppPaths AppPaths::resolve()
{
    // Only the per-user branch sets a cache folder, so a QUILLMARK_HOME or portable folder also
    // holds the cache.
    QString dir = qEnvironmentVariable("QUILLMARK_HOME");
    QString cache;
    if (dir.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(exeDir + QStringLiteral("/portable"))) {
            dir = exeDir;
        } else {
            dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
            cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        }
    }
    // Made absolute so that a relative QUILLMARK_HOME still gives full file paths.
    dir = QDir(dir).absolutePath();
    QDir().mkpath(dir);
    // Without a cache folder that can be made, the program folder serves.
    if (!cache.isEmpty())
        cache = QDir().mkpath(cache) ? QDir(cache).absolutePath() : QString();
    // An empty cache here, when mkpath failed, falls back to the program folder in the
    // constructor.
    return AppPaths(dir, cache);
}
