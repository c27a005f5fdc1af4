// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/autostart.h"

#include "desktop/desktopentry.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Switches a system entry of the same name off for this user only.
const QByteArray MaskContent = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Quillmark\n"
                               "Hidden=true\n";

} // namespace

Autostart::Autostart(const QString &programPath, const QString &userFolder, const QString &systemFolder)
    : m_programPath(programPath), m_userFolder(userFolder), m_systemFolder(systemFolder)
{
}

QString Autostart::defaultUserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString Autostart::defaultSystemFolder()
{
    return QStringLiteral("/etc/xdg/autostart");
}

QString Autostart::userEntryPath() const
{
    return m_userFolder + QLatin1Char('/') + FileName;
}

QString Autostart::systemEntryPath() const
{
    return m_systemFolder + QLatin1Char('/') + FileName;
}

QByteArray Autostart::entryContent(const QString &programPath)
{
    QByteArray content = "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Quillmark\n"
                         "Comment=Start Quillmark hidden in the system tray\n";
    content += "Exec=" + DesktopEntry::execArgument(programPath).toUtf8() + " minimized\n";
    content += "TryExec=" + DesktopEntry::stringValue(programPath).toUtf8() + '\n';
    content += "Icon=quillmark\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
    return content;
}

void Autostart::apply(int mode)
{
    const QByteArray entry = entryContent(m_programPath);
    switch (mode) {
    case CurrentUser:
        // The user's entry also overrides a system entry of the same name for this user.
        DesktopEntry::writeIfChanged(userEntryPath(), entry);
        QFile::remove(systemEntryPath());
        break;
    case AllUsers:
        QFile::remove(userEntryPath());
        if (!DesktopEntry::writeIfChanged(systemEntryPath(), entry))
            QFile::remove(systemEntryPath()); // a stale entry must not start an old path
        break;
    default:
        QFile::remove(userEntryPath());
        removeOrMaskSystemEntry();
        break;
    }
}

void Autostart::removeOrMaskSystemEntry()
{
    if (!QFileInfo::exists(systemEntryPath()) || QFile::remove(systemEntryPath()))
        return;
    // The system entry stays (no rights to remove it): a hidden user entry of the same name
    // keeps it from starting the program for this user.
    DesktopEntry::writeIfChanged(userEntryPath(), MaskContent);
}
