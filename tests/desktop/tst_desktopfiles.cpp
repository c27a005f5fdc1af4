// SPDX-License-Identifier: GPL-3.0-or-later
// The freedesktop.org files the program writes for the user: autostart entries, the file
// type's MIME package, desktop entry and default handler. Everything is written into a
// temporary home (XDG_DATA_HOME, XDG_CONFIG_HOME) and checked with the desktop's own tools:
// desktop-file-validate, update-mime-database and xdg-mime.
#include "desktop/autostart.h"
#include "desktop/desktopentry.h"
#include "desktop/filetyperegistration.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// desktop-file-validate's complaints ("" when the file passes).
QString validate(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("desktop-file-validate"), {path});
    if (!p.waitForFinished(20000))
        return QStringLiteral("desktop-file-validate did not finish");
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    // Hints are advice, not errors.
    QStringList problems;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.contains(QLatin1String(": hint:")))
            problems << line;
    }
    if (p.exitCode() != 0 && problems.isEmpty())
        problems << QStringLiteral("exit code %1").arg(p.exitCode());
    return problems.join(QLatin1Char('\n'));
}

// A home of its own for the desktop tools: nothing of the user's desktop leaks in.
class TempHome
{
public:
    TempHome() { QVERIFY(m_dir.isValid()); }
    QString path() const { return m_dir.path(); }
    QString dataHome() const { return m_dir.filePath(QStringLiteral(".local/share")); }
    QString configHome() const { return m_dir.filePath(QStringLiteral(".config")); }

    // Runs xdg-mime as on a desktop it does not know (its generic path, which reads the
    // shared-mime-info database and mimeapps.list), in this home.
    QString xdgMime(const QStringList &arguments) const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdg-mime"), arguments);
        if (!p.waitForFinished(30000))
            return QStringLiteral("<xdg-mime did not finish>");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir m_dir;
};

// Makes `folder` refuse changes, also for root (chattr +i); false when that is not possible.
bool lockFolder(const QString &folder, bool lock)
{
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"), {lock ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
    return QFile::setPermissions(folder, lock ? QFile::ReadOwner | QFile::ExeOwner
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestDesktopFiles : public QObject
{
    Q_OBJECT

private slots:
    // Exec arguments as the Desktop Entry rules read them: quoted when they hold a reserved
    // character, with `"`, `` ` ``, `$` and `\` escaped inside the quotes, then every `\`
    // doubled by the string escape; `%` is doubled so it is no field code.
    void execArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain path") << "/usr/bin/quillmark" << "/usr/bin/quillmark";
        QTest::newRow("blank") << "/home/ann/my programs/quillmark" << "\"/home/ann/my programs/quillmark\"";
        QTest::newRow("dollar") << "/opt/$HOME/quillmark" << "\"/opt/\\\\$HOME/quillmark\"";
        QTest::newRow("double quote") << "/opt/say \"hi\"/q" << "\"/opt/say \\\\\"hi\\\\\"/q\"";
        QTest::newRow("backslash") << "/opt/a\\b/q" << "\"/opt/a\\\\\\\\b/q\"";
        QTest::newRow("backtick") << "/opt/`id`/q" << "\"/opt/\\\\`id\\\\`/q\"";
        QTest::newRow("percent only") << "/opt/100%/q" << "/opt/100%%/q";
        QTest::newRow("apostrophe") << "/opt/ann's/q" << "\"/opt/ann's/q\"";
    }

    void execArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, written);
        QCOMPARE(DesktopEntry::execArgument(argument), written);
        // The desktop's own checker accepts the entry with it.
        QTemporaryDir dir;
        const QString entry = dir.filePath(QStringLiteral("test.desktop"));
        QVERIFY(putFile(entry, Autostart::entryContent(argument)));
        QCOMPARE(validate(entry), QString());
    }

    // The default handler line goes into [Default Applications]; every other line stays, and
    // a default the user chose for the type is kept.
    void defaultApplication_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray ours = "application/x-quillmark=quillmark.desktop;\n";
        QTest::newRow("no file") << QByteArray() << QByteArray("[Default Applications]\n" + ours);
        QTest::newRow("other section only")
            << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n")
            << QByteArray("[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" + ours);
        QTest::newRow("behind the section's entries")
            << QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\nimage/png=eog.desktop;\n")
            << QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n" + ours
                          + "\n[Added Associations]\nimage/png=eog.desktop;\n");
        QTest::newRow("already ours") << QByteArray("[Default Applications]\n" + ours)
                                      << QByteArray("[Default Applications]\n" + ours);
        QTest::newRow("the user's other choice")
            << QByteArray("[Default Applications]\napplication/x-quillmark=sqlitebrowser.desktop;\n")
            << QByteArray("[Default Applications]\napplication/x-quillmark=sqlitebrowser.desktop;\n");
    }

    void defaultApplication()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(DesktopEntry::withDefaultApplication(before, FileTypeRegistration::MimeType,
                                                      FileTypeRegistration::DesktopId, true),
                 after);
    }

    // All users -> current user -> off, and back: each time exactly the right entries exist,
    // they pass desktop-file-validate and start the present program hidden.
    void autostartModes()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("my programs/quillmark"));
        const QString user = dir.filePath(QStringLiteral("home/.config/autostart"));
        const QString system = dir.filePath(QStringLiteral("etc/xdg/autostart"));
        QVERIFY(QDir().mkpath(system));
        Autostart autostart(program, user, system);
        const QByteArray expected = Autostart::entryContent(program);
        QVERIFY(expected.contains("\nExec=\"" + program.toUtf8() + "\" minimized\n"));

        autostart.apply(Autostart::AllUsers);
        QCOMPARE(fileBytes(autostart.systemEntryPath()), expected);
        QVERIFY(!QFileInfo::exists(autostart.userEntryPath()));
        QCOMPARE(validate(autostart.systemEntryPath()), QString());

        autostart.apply(Autostart::CurrentUser);
        QCOMPARE(fileBytes(autostart.userEntryPath()), expected);
        QVERIFY(!QFileInfo::exists(autostart.systemEntryPath()));
        QCOMPARE(validate(autostart.userEntryPath()), QString());

        autostart.apply(Autostart::Off);
        QVERIFY(!QFileInfo::exists(autostart.userEntryPath()));
        QVERIFY(!QFileInfo::exists(autostart.systemEntryPath()));

        // Any other value is off; an entry left by a program since moved is rewritten.
        QVERIFY(putFile(autostart.userEntryPath(), Autostart::entryContent(QStringLiteral("/old/place/quillmark"))));
        autostart.apply(Autostart::CurrentUser);
        QCOMPARE(fileBytes(autostart.userEntryPath()), expected);
        autostart.apply(7);
        QVERIFY(!QFileInfo::exists(autostart.userEntryPath()));
    }

    // Without the right to write the system folder, "all users" writes nothing (and says
    // nothing); a system entry that cannot be removed is switched off for this user by a
    // hidden entry of the same name.
    void autostartWithoutRights()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("quillmark"));
        const QString user = dir.filePath(QStringLiteral("autostart"));
        const QString system = dir.filePath(QStringLiteral("system"));
        QVERIFY(QDir().mkpath(system));
        Autostart autostart(program, user, system);

        if (!lockFolder(system, true))
            QSKIP("the folder cannot be made unwritable here");
        autostart.apply(Autostart::AllUsers);
        const bool systemEntryWritten = QFileInfo::exists(autostart.systemEntryPath());
        lockFolder(system, false);
        QVERIFY(!systemEntryWritten);
        QVERIFY(!QFileInfo::exists(autostart.userEntryPath()));

        // An entry for all users made by an administrator, which this user cannot remove.
        QVERIFY(putFile(autostart.systemEntryPath(), Autostart::entryContent(program)));
        QVERIFY(lockFolder(system, true));
        autostart.apply(Autostart::CurrentUser);
        const QByteArray userEntry = fileBytes(autostart.userEntryPath());
        autostart.apply(Autostart::Off);
        const QByteArray mask = fileBytes(autostart.userEntryPath());
        const bool systemEntryKept = QFileInfo::exists(autostart.systemEntryPath());
        lockFolder(system, false);

        QCOMPARE(userEntry, Autostart::entryContent(program));
        QVERIFY(systemEntryKept);
        QVERIFY2(mask.contains("\nHidden=true\n"), mask.constData());
        QCOMPARE(validate(autostart.userEntryPath()), QString());
    }

    // The file type for this user: the MIME package, the desktop entry and the default
    // handler. xdg-mime then names the type for a collection (by its name, and by its content
    // alone) and names our entry as the type's default.
    void fileTypeRegistration()
    {
        TempHome home;
        const QString program = QStringLiteral(QM_BINARY_DIR "/src/quillmark");
        QVERIFY(putFile(home.configHome() + QStringLiteral("/mimeapps.list"),
                        "[Default Applications]\ntext/plain=gedit.desktop;\n"));
        FileTypeRegistration registration(program, home.dataHome(), home.configHome());
        registration.update();
        QVERIFY(registration.waitForRefresh(60000));

        QCOMPARE(validate(registration.desktopEntryPath()), QString());
        const QByteArray entry = fileBytes(registration.desktopEntryPath());
        QVERIFY2(entry.contains("\nExec=" + program.toUtf8() + " %f\n"), entry.constData());
        QVERIFY(entry.contains("\nMimeType=application/x-quillmark;\n"));
        QVERIFY(QFileInfo::exists(home.dataHome() + QStringLiteral("/icons/hicolor/48x48/apps/quillmark.png")));

        // A collection the program wrote, under its own extension and under another one.
        QTemporaryDir files;
        const QString collection = files.filePath(QStringLiteral("My notes.qmk"));
        {
            QTemporaryDir scratch;
            NoteTreeModel tree;
            Collection c(scratch.filePath(QStringLiteral("curdb.tmp")), tree);
            QVERIFY(c.open(Collection::Untitled, false).ok());
            QVERIFY(c.saveAs(collection).ok());
        }
        const QString renamed = files.filePath(QStringLiteral("backup.db"));
        QVERIFY(QFile::copy(collection, renamed));
        QCOMPARE(home.xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), collection}),
                 FileTypeRegistration::MimeType);
        QCOMPARE(home.xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), renamed}),
                 FileTypeRegistration::MimeType);
        QCOMPARE(home.xdgMime({QStringLiteral("query"), QStringLiteral("default"), FileTypeRegistration::MimeType}),
                 FileTypeRegistration::DesktopId);
        // The user's other defaults are kept.
        QVERIFY(fileBytes(registration.mimeAppsPath()).contains("text/plain=gedit.desktop;\n"));

        // The next start finds everything in place: nothing is rewritten, no tool runs.
        const QDateTime entryTime = QFileInfo(registration.desktopEntryPath()).lastModified();
        const QDateTime packageTime = QFileInfo(registration.mimePackagePath()).lastModified();
        const QDateTime appsTime = QFileInfo(registration.mimeAppsPath()).lastModified();
        QTest::qWait(20); // file times have a resolution of a few milliseconds
        FileTypeRegistration again(program, home.dataHome(), home.configHome());
        again.update();
        QVERIFY(again.waitForRefresh(1));
        QCOMPARE(QFileInfo(registration.desktopEntryPath()).lastModified(), entryTime);
        QCOMPARE(QFileInfo(registration.mimePackagePath()).lastModified(), packageTime);
        QCOMPARE(QFileInfo(registration.mimeAppsPath()).lastModified(), appsTime);
    }

    // A program in a folder with blanks: the entry starts it through a link without blanks
    // (generic xdg-open cannot start such a path), and a moved program is registered anew.
    void fileTypeProgramPathWithBlanks()
    {
        TempHome home;
        QTemporaryDir programs;
        const QString folder = programs.filePath(QStringLiteral("Quillmark build"));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/quillmark");
        QVERIFY(putFile(program, "#!/bin/sh\n"));

        FileTypeRegistration registration(program, home.dataHome(), home.configHome());
        registration.update();
        QVERIFY(registration.waitForRefresh(60000));
        const QString launcher = registration.launcherPath();
        QVERIFY(!launcher.contains(QLatin1Char(' ')));
        QCOMPARE(QFileInfo(launcher).symLinkTarget(), program);
        QVERIFY(fileBytes(registration.desktopEntryPath()).contains("\nExec=" + launcher.toUtf8() + " %f\n"));
        QCOMPARE(validate(registration.desktopEntryPath()), QString());

        const QString moved = programs.filePath(QStringLiteral("elsewhere/quillmark"));
        QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
        QVERIFY(QFile::rename(program, moved));
        FileTypeRegistration after(moved, home.dataHome(), home.configHome());
        after.update();
        QVERIFY(after.waitForRefresh(60000));
        QVERIFY(fileBytes(after.desktopEntryPath()).contains("\nExec=" + moved.toUtf8() + " %f\n"));
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
