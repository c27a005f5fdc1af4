// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << QStringList{"quillmark"} << "" << false;
        QTest::newRow("path with blanks in pieces")
            << QStringList{"quillmark", "/home/u/My", "Notes.qmk"} << "/home/u/My Notes.qmk" << false;
        QTest::newRow("minimized") << QStringList{"quillmark", "minimized"} << "minimized" << true;
        QTest::newRow("capitals") << QStringList{"quillmark", "MINIMIZED"} << "MINIMIZED" << true;
        QTest::newRow("inside a longer line")
            << QStringList{"quillmark", "/a.qmk", "--startMinimizedNow"} << "/a.qmk --startMinimizedNow" << true;
        QTest::newRow("minimised is another word") << QStringList{"quillmark", "minimised"} << "minimised" << false;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        const CommandLine line = CommandLine::fromArguments(arguments);
        QCOMPARE(line.text, text);
        QCOMPARE(line.startHidden, hidden);
    }

    // The joined text names a file only when the whole of it does.
    void collectionPath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("My Notes.qmk"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString canonical = QFileInfo(file).canonicalFilePath();

        const QStringList pieces = file.split(QLatin1Char(' '));
        QCOMPARE(CommandLine::fromArguments(QStringList{"quillmark"} + pieces).collectionPath(), canonical);
        QCOMPARE(CommandLine::fromArguments({"quillmark", file, "minimized"}).collectionPath(), QString());
        QCOMPARE(CommandLine::fromArguments({"quillmark", dir.path()}).collectionPath(), QString());
        QCOMPARE(CommandLine::fromArguments({"quillmark", "  "}).collectionPath(), QString());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
