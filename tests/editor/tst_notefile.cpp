// SPDX-License-Identifier: GPL-3.0-or-later
// Note files without widgets: reading RTF and text files from disk (RTF written by LibreOffice,
// pandoc and AbiWord, text in UTF-8 and Windows-1252), the failures of reading, and the bytes a
// note file holds.
#include "editor/notefile.h"

#include "editor/rtfreader.h"
#include "rtfsamples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QM_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestNoteFile : public QObject
{
    Q_OBJECT
private slots:
    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f" "e") << QStringLiteral("Grüße");
        QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFok") << QStringLiteral("ok");
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80") << QStringLiteral("café €");
        // 0x81 is undefined in Windows-1252: the whole text falls back to Latin-1.
        QTest::newRow("undefined in 1252") << QByteArray("a\x81\xe9") << QStringLiteral("a\u0081é");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(NoteFile::decodeText(bytes), text);
    }

    void textFilesRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.txt"));
        QTextDocument doc;
        NoteFile::insertPlainText(&doc, QStringLiteral("Grüße\nzwei\rdrei\r\nvier"));
        const QByteArray bytes = NoteFile::content(&doc, NoteFile::Type::Text);
        QCOMPARE(bytes, QByteArray("Gr\xc3\xbc\xc3\x9f" "e\r\nzwei\r\ndrei\r\nvier"));
        QVERIFY(writeFile(path, bytes));

        const Result<QByteArray> read = NoteFile::read(path);
        QVERIFY(read.ok());
        QTextDocument back;
        NoteFile::fill(&back, *read); // not RTF: read as text
        QCOMPARE(NoteFile::plainText(&back), QStringLiteral("Grüße\r\nzwei\r\ndrei\r\nvier"));

        // Bytes that are not UTF-8 are read as Windows-1252 (a file written by an old editor).
        QTextDocument ansi;
        NoteFile::fill(&ansi, fixture(QStringLiteral("cli/ansi-note.txt")), NoteFile::Type::Text);
        QVERIFY(NoteFile::plainText(&ansi).startsWith(QStringLiteral("Café list\r\n\r\n  indented € price")));
    }

    void readFailures()
    {
        QTemporaryDir dir;
        const Result<QByteArray> missing = NoteFile::read(dir.filePath(QStringLiteral("none.rtf")));
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().code, ErrorCode::FileNotFound);
        QVERIFY(missing.error().description.contains(QStringLiteral("none.rtf")));
        const Result<QByteArray> folder = NoteFile::read(dir.path()); // a folder is no file
        QVERIFY(!folder.ok());
        QCOMPARE(folder.error().code, ErrorCode::FileIo);
        QVERIFY(!NoteFile::readAsRtf(dir.path()).ok());

        // A collection (an SQLite database) and an endless source are refused, for a new note
        // and for the command-line tool alike.
        const QString collection = dir.filePath(QStringLiteral("notes.qmk"));
        QVERIFY(writeFile(collection, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x')));
        for (const QString &binary : {collection, QStringLiteral("/dev/zero")}) {
            const Result<QByteArray> refused = NoteFile::read(binary);
            QVERIFY2(!refused.ok(), qPrintable(binary));
            QCOMPARE(refused.error().code, ErrorCode::InvalidData);
            QVERIFY(!NoteFile::readAsRtf(binary).ok());
        }
    }

    // RTF written by other programs is read through the RTF reader, text is not mistaken for it.
    void rtfFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("libreoffice") << QStringLiteral("rtf/libreoffice.rtf");
        QTest::newRow("pandoc") << QStringLiteral("rtf/pandoc.rtf");
        QTest::newRow("abiword") << QStringLiteral("rtf/abiword.rtf");
        QTest::newRow("libreoffice note") << QStringLiteral("cli/libreoffice-note.rtf");
    }
    void rtfFiles()
    {
        QFETCH(QString, file);
        const QByteArray bytes = fixture(file);
        QVERIFY(!bytes.isEmpty());
        QTextDocument viaFile, viaReader;
        NoteFile::fill(&viaFile, bytes);
        RtfReader::read(bytes, &viaReader);
        QVERIFY(!viaFile.toPlainText().trimmed().isEmpty());
        QCOMPARE(viaFile.toPlainText(), viaReader.toPlainText());
        QVERIFY(!viaFile.toPlainText().contains(QStringLiteral("\\rtf")));

        // As plain text the same bytes stay as they are.
        QTextDocument asText;
        NoteFile::fill(&asText, bytes, NoteFile::Type::Text);
        QVERIFY(asText.toPlainText().startsWith(QStringLiteral("{\\rtf")));

        // A new note from the file: RTF written again, reading back to the same text.
        const Result<QByteArray> rtf = NoteFile::readAsRtf(QStringLiteral(QM_FIXTURES "/") + file);
        QVERIFY(rtf.ok());
        QVERIFY(RtfReader::looksLikeRtf(*rtf));
        QTextDocument back;
        RtfReader::read(*rtf, &back);
        QCOMPARE(back.toPlainText(), viaReader.toPlainText());
    }

    // Create note from file with a text file: its text in RTF, Windows-1252 decoded too (the
    // tree's own loader once read UTF-8 only).
    void textFileAsNewNote()
    {
        const Result<QByteArray> rtf = NoteFile::readAsRtf(QStringLiteral(QM_FIXTURES "/cli/ansi-note.txt"));
        QVERIFY(rtf.ok());
        QTextDocument back;
        RtfReader::read(*rtf, &back);
        QVERIFY(back.toPlainText().startsWith(QStringLiteral("Café list\n\n  indented € price")));
    }

    void contentAsRtf()
    {
        QTextDocument doc;
        NoteFile::insertPlainText(&doc, QStringLiteral("one\ntwo"));
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        const QByteArray rtf = NoteFile::content(&doc, NoteFile::Type::Rtf);
        QTextDocument back;
        NoteFile::fill(&back, rtf);
        QCOMPARE(back.toPlainText(), QStringLiteral("one\ntwo"));
        QTextCursor first(&back);
        first.setPosition(1);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        QTextCursor second(&back);
        second.setPosition(5);
        QVERIFY(second.charFormat().fontWeight() < QFont::Bold);
    }

    // Converting a file to text without a document gives exactly the text of the document:
    // RTF from other programs, the fuzzing seeds, and every character that breaks a line.
    void plainTextWithoutDocument_data()
    {
        QTest::addColumn<QByteArray>("data");
        addRtfSampleRows();
        const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
        QTest::newRow("paragraphs, empty ones") << head + "\\par one\\par\\par two\\par}";
        QTest::newRow("line break, tab, nbsp") << head + "a\\line b\\tab c\\~d}";
        QTest::newRow("break characters as escapes")
            << head + "a\\'0db\\'0ac\\'0d\\'0ad\\u8233?e\\u-560?f\\u-559?g\\par}";
        QTest::newRow("table") << head + "\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row after\\par}";
        QTest::newRow("empty rtf") << QByteArray("{\\rtf1}");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text: breaks") << QByteArray("a\r\nb\rc\nd\xe2\x80\xa9" "e\xe2\x80\xa8" "f\xef\xb7\x90g");
        QTest::newRow("text: windows-1252, nbsp, object") << QByteArray("caf\xe9\xa0x\xef\xbf\xbc");
        QTest::newRow("text: utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFok\xc2\xa0\xef\xbf\xbcz");
    }
    void plainTextWithoutDocument()
    {
        QFETCH(QByteArray, data);
        QTextDocument doc;
        NoteFile::fill(&doc, data);
        QCOMPARE(NoteFile::plainTextOf(data), NoteFile::plainText(&doc));
    }
};

QTEST_MAIN(TestNoteFile)
#include "tst_notefile.moc"
