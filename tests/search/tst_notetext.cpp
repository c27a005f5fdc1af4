// SPDX-License-Identifier: GPL-3.0-or-later
// The search text of a note, read straight from its record, must be exactly the text of the
// document the text area makes of the record: checked on RTF written by LibreOffice, AbiWord,
// pandoc and the rich-edit style, the fuzzing seeds, and hand-made records with every character
// that breaks a paragraph.

#include "editor/notedocument.h"
#include "search/notetext.h"
#include "rtfsamples.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>

class TestNoteText : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("data");
        addRtfSampleRows();
        const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ";
        QTest::newRow("final mark adds no paragraph") << head + "one\\par two\\par}";
        QTest::newRow("empty paragraphs") << head + "\\par\\par one\\par\\par}";
        QTest::newRow("no final mark") << head + "one\\par two}";
        QTest::newRow("line break, tab, nbsp") << head + "a\\line b\\tab c\\~d}";
        QTest::newRow("break characters as escapes")
            << head + "a\\'0db\\'0ac\\'0d\\'0ad\\u8233?e\\u-560?f\\u-559?g\\par}";
        QTest::newRow("bullets and numbers") << head + "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}"
                                                       "\\fi-360\\li720 item\\par{\\pntext 1.\\tab}next\\par}";
        QTest::newRow("table") << head + "\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row after\\par}";
        QTest::newRow("skipped destinations") << head + "{\\*\\unknown x}{\\pict abc}{\\v hidden}shown{\\field"
                                                        "{\\*\\fldinst HYPERLINK}{\\fldrslt link}}\\par}";
        QTest::newRow("empty rtf") << QByteArray("{\\rtf1}");
        QTest::newRow("plain text") << QByteArray("plain\r\nline two\rthree\nfour\xe2\x80\xa9" "five \xc2\xa0 nbsp");
        QTest::newRow("plain text with an object") << QByteArray("a\xef\xbf\xbc" "b");
    }

    void sameAsTheDocument()
    {
        QFETCH(QByteArray, data);
        QTextDocument doc;
        NoteDocument::read(data, &doc);
        QCOMPARE(NoteText::fromRecord(data), NoteText::fromDocument(doc));
    }
};

QTEST_MAIN(TestNoteText)
#include "tst_notetext.moc"
