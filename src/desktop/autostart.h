// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Starting the program with the desktop session, through XDG autostart entries named
// "quillmark.desktop" that run the program with the argument "minimized" (so it starts hidden
// in the tray). The current user's entry lives in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart), the entry for all users in the system one (/etc/xdg/autostart),
// which needs rights to write.
//
// Writing or removing an entry may be refused (no rights for the system folder); that is not
// reported, the setting stays as the user chose it. Where a system entry cannot be removed, a
// user entry with "Hidden=true" switches it off for this user.
class Autostart
{
public:
    // The "RunOnStartup" setting's values.
    enum Mode { Off = 0, CurrentUser = 1, AllUsers = 2 };

    static inline const QString FileName = QStringLiteral("quillmark.desktop");

    // `programPath`: the absolute path of the program the entries start. The folders default
    // to the user's and the system's autostart folders.
    explicit Autostart(const QString &programPath, const QString &userFolder = defaultUserFolder(),
                       const QString &systemFolder = defaultSystemFolder());

    static QString defaultUserFolder();
    static QString defaultSystemFolder();

    // Makes the entries match `mode` (any other number is Off), rewriting an entry that names
    // another program path. Files that already hold the right content are not touched.
    void apply(int mode);

    QString userEntryPath() const;
    QString systemEntryPath() const;
    // The content of an entry that starts `programPath` hidden.
    static QByteArray entryContent(const QString &programPath);

private:
    void removeOrMaskSystemEntry();

    QString m_programPath;
    QString m_userFolder;
    QString m_systemFolder;
};
