// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // How arguments are read when no argument (and no joined line) names an existing file.
    void parse_data()
    {
        using Action = CommandLine::Action;
        // Each row gives the arguments, with the program name first, and the expected action, path
        // and hidden flag.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << QStringList{"quillmark"} << int(Action::Run) << "" << false;
        QTest::newRow("file") << QStringList{"quillmark", "/a/b.qmk"} << int(Action::Run) << "/a/b.qmk" << false;
        // Pieces that are not options are joined again with one blank between them.
        QTest::newRow("path in pieces")
            << QStringList{"quillmark", "/home/u/My", "Notes.qmk"} << int(Action::Run) << "/home/u/My Notes.qmk" << false;
        QTest::newRow("minimized") << QStringList{"quillmark", "minimized"} << int(Action::Run) << "" << true;
        // The word is matched without regard to case.
        QTest::newRow("capitals") << QStringList{"quillmark", "MINIMIZED"} << int(Action::Run) << "" << true;
        QTest::newRow("file, then minimized")
            << QStringList{"quillmark", "/a/b.qmk", "Minimized"} << int(Action::Run) << "/a/b.qmk" << true;
        // The word may come before or after the path and still gives the same result.
        QTest::newRow("minimized before the file")
            << QStringList{"quillmark", "minimized", "/a/b.qmk"} << int(Action::Run) << "/a/b.qmk" << true;
        // Only an argument that is the whole word counts; the same word inside a path or name
        // leaves the start visible.
        QTest::newRow("the word inside a path")
            << QStringList{"quillmark", "/home/u/minimized/notes.qmk"} << int(Action::Run)
            << "/home/u/minimized/notes.qmk" << false;
        QTest::newRow("the word inside an argument")
            << QStringList{"quillmark", "notes-minimized.qmk"} << int(Action::Run) << "notes-minimized.qmk" << false;
        QTest::newRow("minimised is another word")
            << QStringList{"quillmark", "minimised"} << int(Action::Run) << "minimised" << false;
        // After "--", arguments that begin with a dash are names and not options.
        QTest::newRow("-- ends the options")
            << QStringList{"quillmark", "--", "-x.qmk"} << int(Action::Run) << "-x.qmk" << false;
        QTest::newRow("-- then --help is a file")
            << QStringList{"quillmark", "--", "--help"} << int(Action::Run) << "--help" << false;
        // The word "minimized" is still recognised after "--".
        QTest::newRow("-- then minimized")
            << QStringList{"quillmark", "--", "-x.qmk", "minimized"} << int(Action::Run) << "-x.qmk" << true;
        QTest::newRow("a lone dash is a name") << QStringList{"quillmark", "-"} << int(Action::Run) << "-" << false;
        QTest::newRow("--help") << QStringList{"quillmark", "--help"} << int(Action::ShowHelp) << "" << false;
        // -h wins even after a path, and the path is then left empty.
        QTest::newRow("-h") << QStringList{"quillmark", "/a.qmk", "-h"} << int(Action::ShowHelp) << "" << false;
        QTest::newRow("--version") << QStringList{"quillmark", "--version"} << int(Action::ShowVersion) << "" << false;
        // Without "--", a leading dash makes an unknown option a usage error, even when it looks
        // like a file name.
        QTest::newRow("unknown option")
            << QStringList{"quillmark", "-x.qmk"} << int(Action::UsageError) << "" << false;
        QTest::newRow("unknown long option")
            << QStringList{"quillmark", "--minimized"} << int(Action::UsageError) << "" << false;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, path);
        QFETCH(bool, hidden);
        const CommandLine line = CommandLine::fromArguments(arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.path, path);
        QCOMPARE(line.startHidden, hidden);
        // The error text is empty exactly when the action is not UsageError.
        QCOMPARE(line.error.isEmpty(), action != int(CommandLine::Action::UsageError));
    }

    // Existing files: a path split at its blanks is joined again (also where a piece looks like
    // an option or is the word "minimized"); collectionPath() gives the long form of an
    // existing file only.
    void existingFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Creates an empty file in the temporary folder and reports whether it could be opened for
        // writing.
        const auto touch = [&](const QString &name) {
            QFile f(dir.filePath(name));
            return f.open(QIODevice::WriteOnly);
        };
        QVERIFY(touch(QStringLiteral("My Notes.qmk")));
        QVERIFY(touch(QStringLiteral("a -x minimized b.qmk")));
        QVERIFY(touch(QStringLiteral("-x.qmk")));
        // The canonical path is the form that collectionPath() is expected to give.
        const QString myNotes = QFileInfo(dir.filePath(QStringLiteral("My Notes.qmk"))).canonicalFilePath();
        const QString odd = dir.filePath(QStringLiteral("a -x minimized b.qmk"));

        const QStringList pieces = myNotes.split(QLatin1Char(' '));
        QCOMPARE(CommandLine::fromArguments(QStringList{"quillmark"} + pieces).collectionPath(), myNotes);

        // Because the file exists, its pieces "-x" and "minimized" join the path instead of being
        // read as an option or the word, so the start stays visible.
        const CommandLine oddLine = CommandLine::fromArguments(QStringList{"quillmark"} + odd.split(QLatin1Char(' ')));
        QCOMPARE(oddLine.action, CommandLine::Action::Run);
        QCOMPARE(oddLine.path, odd);
        QVERIFY(!oddLine.startHidden);

        // A "minimized" after the joined path of an existing file still sets the hidden start.
        const CommandLine hidden = CommandLine::fromArguments(QStringList{"quillmark"} + pieces + QStringList{"minimized"});
        QCOMPARE(hidden.collectionPath(), myNotes);
        QVERIFY(hidden.startHidden);

        // A relative name is found in the working folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString dashed = CommandLine::fromArguments({"quillmark", "--", "-x.qmk"}).collectionPath();
        // The working folder is restored before the comparison, so a failure below cannot leave it
        // changed for later tests.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(dashed, QFileInfo(dir.filePath(QStringLiteral("-x.qmk"))).canonicalFilePath());

        // A folder, a name made only of blanks, and a path that names no file all give an empty
        // collectionPath().
        QCOMPARE(CommandLine::fromArguments({"quillmark", dir.path()}).collectionPath(), QString());
        QCOMPARE(CommandLine::fromArguments({"quillmark", "  "}).collectionPath(), QString());
        QCOMPARE(CommandLine::fromArguments({"quillmark", "/no/such/file.qmk"}).collectionPath(), QString());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
