// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QProcess;

// Registers the collection file type with the desktop for the current user, so that opening a
// ".qmk" file in a file manager starts the program with its path:
// - the shared-mime-info package "quillmark.xml" (type application/x-quillmark: glob "*.qmk"
//   and the SQLite header with the program's application id) in $XDG_DATA_HOME/mime/packages;
// - the desktop entry "quillmark.desktop" in $XDG_DATA_HOME/applications, which starts the
//   present program path with the file ("%f") and names the type in MimeType=;
// - the program's icon in the user's hicolor theme;
// - the default handler line in $XDG_CONFIG_HOME/mimeapps.list, unless the user chose
//   another program for the type.
// The desktop's caches are refreshed with update-mime-database and update-desktop-database
// (when installed), run as processes with argument lists, only when a file changed.
//
// Everything is rewritten at every start with the present program path; files that already
// hold the right content are left alone. Failures are ignored: the program runs on without.
class FileTypeRegistration : public QObject
{
    Q_OBJECT
public:
    static inline const QString MimeType = QStringLiteral("application/x-quillmark");
    static inline const QString DesktopId = QStringLiteral("quillmark.desktop");

    // `programPath`: the running program's absolute path. The folders default to
    // $XDG_DATA_HOME and $XDG_CONFIG_HOME.
    explicit FileTypeRegistration(const QString &programPath, const QString &dataHome = defaultDataHome(),
                                  const QString &configHome = defaultConfigHome(), QObject *parent = nullptr);
    ~FileTypeRegistration() override;

    static QString defaultDataHome();
    static QString defaultConfigHome();

    // Writes what is missing or out of date and starts the cache tools (not waited for).
    void update();
    // Waits until the tools that update() started have ended; false after `timeoutMs`.
    bool waitForRefresh(int timeoutMs);

    QString mimePackagePath() const;
    QString desktopEntryPath() const;
    QString mimeAppsPath() const;
    // The program path the desktop entry starts: the program itself, or, when its path needs
    // quoting (blanks and the like, which generic xdg-open cannot start), a link to it in
    // $XDG_DATA_HOME/quillmark.
    QString launcherPath() const;

    // The installed desktop entry's text with Exec= and TryExec= pointing at `programPath`.
    static QByteArray desktopEntryContent(const QString &programPath);
    static QByteArray mimePackageContent();

private:
    void run(const QString &tool, const QStringList &arguments);

    QString m_programPath;
    QString m_dataHome;
    QString m_configHome;
    std::vector<QProcess *> m_tools;
};
