// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linkdetector.h"
#include "editor/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {
// The mime-data hooks are protected in QTextEdit; the tests reach them the way paste and drop do.
struct Box : RichTextBox
{
    using RichTextBox::canInsertFromMimeData;
    using RichTextBox::createMimeDataFromSelection;
    using RichTextBox::insertFromMimeData;
};
} // namespace

class TestRichTextBox : public QObject
{
    Q_OBJECT

private:
    // Start is set first because the length counts from the start just set.
    static void select(RichTextBox &box, int start, int length)
    {
        box.setSelStart(start);
        box.setSelLength(length);
    }

private slots:
    void textUsesCrLf()
    {
        RichTextBox box;
        // CR LF, LF and a lone CR each end a paragraph, giving four blocks.
        box.setText(QStringLiteral("one\r\ntwo\nthree\rfour"));
        QCOMPARE(box.document()->blockCount(), 4);
        // However a break came in, text() writes it as CR LF.
        QCOMPARE(box.text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        // "one" takes 0 to 2, its break 3, "two" starts at 4; a break is one position but two
        // characters in selText.
        select(box, 2, 3); // "e", the break, "t"
        QCOMPARE(box.selText(), QStringLiteral("e\r\nt"));
        box.setSelText(QStringLiteral("X\r\nY"));
        QCOMPARE(box.text(), QStringLiteral("onX\r\nYwo\r\nthree\r\nfour"));
        // After the replacement "on", "X", break, "Y" take positions 0 to 4, so the caret sits at
        // 5 with nothing selected.
        QCOMPARE(box.selStart(), 5); // behind "Y": a paragraph break counts as one
        QCOMPARE(box.selLength(), 0);
    }

    void selectionIsClamped()
    {
        RichTextBox box;
        box.setText(QStringLiteral("abc"));
        // Length 100 from 1 is cut to the 2 characters left; a start of 50 is cut to the end, 3.
        select(box, 1, 100);
        QCOMPARE(box.selStart(), 1);
        QCOMPARE(box.selLength(), 2);
        box.setSelStart(50);
        QCOMPARE(box.selStart(), 3);
    }

    // Each sel getter gives true or false when the whole selection agrees and nullopt when it is
    // mixed.
    void characterFlagsAreTriState()
    {
        RichTextBox box;
        box.setText(QStringLiteral("hello world"));
        select(box, 0, 5);
        box.setSelBold(true);
        box.setSelColor(0x0000ff);
        QCOMPARE(box.selBold(), std::optional<bool>(true));
        // 0x0000ff and 0xff are the same number; the colour reads back as it was set.
        QCOMPARE(box.selColor(), std::optional<int>(0xff));
        // Positions 3 to 7 are "lo wo"; only 3 and 4 are bold.
        select(box, 3, 5); // "lo wo": partly bold
        QCOMPARE(box.selBold(), std::nullopt);
        QCOMPARE(box.selColor(), std::nullopt);
        // Italic is false across the whole selection, so it is false, not nullopt.
        QCOMPARE(box.selItalic(), std::optional<bool>(false));
        // Making "lo wo" bold leaves 0 to 7 bold; 0 to 10 still takes in the plain "rld", while 0
        // to 7 is all bold.
        box.setSelBold(true);
        select(box, 0, 11);
        QCOMPARE(box.selBold(), std::nullopt);
        select(box, 0, 8);
        QCOMPARE(box.selBold(), std::optional<bool>(true));
        box.setSelBold(false);
        QCOMPARE(box.selBold(), std::optional<bool>(false));
        // Unformatted text reports black and the box's default font.
        select(box, 9, 2);
        QCOMPARE(box.selColor(), std::optional<int>(0));
        QCOMPARE(box.selFontName(), std::optional<QString>(box.font().family()));
    }

    void caretFormatAppliesToTypedText()
    {
        RichTextBox box;
        box.setText(QStringLiteral("ab"));
        // With nothing selected the setters set the format typed text takes at the caret.
        box.setSelStart(1);
        box.setSelItalic(true);
        box.setSelFontSize(20);
        box.setSelFontName(QStringLiteral("Courier New"));
        QTest::keyClicks(&box, QStringLiteral("xy"));
        QCOMPARE(box.text(), QStringLiteral("axyb"));
        select(box, 1, 2);
        QCOMPARE(box.selItalic(), std::optional<bool>(true));
        QCOMPARE(box.selFontSize(), std::optional<double>(20));
        QCOMPARE(box.selFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        // Taking in the plain "a" and "b" makes both italic and size mixed.
        select(box, 0, 4);
        QCOMPARE(box.selItalic(), std::nullopt);
        QCOMPARE(box.selFontSize(), std::nullopt);
    }

    void indentsInTwips()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one\ntwo\nthree"));
        box.setSelStart(0);
        // With the caret in "one" only that paragraph changes; indents are in twips.
        box.setSelIndent(150);
        QCOMPARE(box.selIndent(), std::optional<int>(150));
        // selIndent is where the first line starts and the hanging indent is how far the other
        // lines sit to its right, so setting one leaves the other.
        box.setSelHangingIndent(300); // the first line stays where it is
        QCOMPARE(box.selIndent(), std::optional<int>(150));
        QCOMPARE(box.selHangingIndent(), std::optional<int>(300));
        box.setSelIndent(450); // the hanging indent stays
        QCOMPARE(box.selHangingIndent(), std::optional<int>(300));
        const QTextBlockFormat f = box.document()->begin().blockFormat();
        // Left margin is indent plus hanging, 450 + 300 = 750 twips = 50 px; the first line is
        // pulled back by the hanging indent, -300 / 15 = -20 px.
        QCOMPARE(f.leftMargin(), 50.0); // (450 + 300) twips at 15 twips per pixel
        QCOMPARE(f.textIndent(), -20.0);
        // Positions 2 to 4 are "e", the break and "t", reaching into "two", whose indents are
        // still 0.
        select(box, 2, 3); // first and second paragraph
        QCOMPARE(box.selIndent(), std::nullopt);
        QCOMPARE(box.selHangingIndent(), std::nullopt);
        // The new indent reaches both paragraphs, but their hanging indents, 300 and 0, stay
        // different, so that reads as mixed.
        box.setSelIndent(750);
        QCOMPARE(box.selIndent(), std::optional<int>(750));
        QCOMPARE(box.selHangingIndent(), std::nullopt); // 300 and 0 stay as they were
        // Position 9 lies in "three" (8 to 12), which no setter touched.
        box.setSelStart(9);
        QCOMPARE(box.selIndent(), std::optional<int>(0));
    }

    void paragraphFormats()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one\ntwo\nthree"));
        // Alignment 2 goes only to "two", which holds position 5.
        select(box, 5, 0);
        box.setSelAlignment(2);
        QCOMPARE(box.selAlignment(), std::optional<int>(2));
        // Positions 0 to 5 reach into "one" and "two", which differ; setting 1 then gives both the
        // same value, and "three" keeps 0.
        select(box, 0, 6);
        QCOMPARE(box.selAlignment(), std::nullopt);
        box.setSelAlignment(1);
        select(box, 0, 13);
        QCOMPARE(box.selAlignment(), std::nullopt);
        // Positions 0 to 6 end before the break at 7, so "three" is left out.
        select(box, 0, 7);
        QCOMPARE(box.selAlignment(), std::optional<int>(1));

        // Position 4 opens "two", so "one" and "two" get bullets; 0 to 8 reaches into "three",
        // which has none.
        select(box, 0, 5);
        box.setSelBullet(true);
        QCOMPARE(box.selBullet(), std::optional<bool>(true));
        select(box, 0, 9);
        QCOMPARE(box.selBullet(), std::nullopt);
        box.setSelBullet(true);
        QCOMPARE(box.selBullet(), std::optional<bool>(true));
        box.setSelStart(5);
        // Bullet off for "two" only, and its list indent level goes back to 0, while "one" keeps
        // its bullet.
        box.setSelBullet(false);
        QCOMPARE(box.selBullet(), std::optional<bool>(false));
        QCOMPARE(box.document()->findBlock(5).blockFormat().indent(), 0);
        box.setSelStart(0);
        QCOMPARE(box.selBullet(), std::optional<bool>(true));
    }

    void numberedListsAndIndentLevels()
    {
        // Pasted HTML brings numbered lists and indent levels: a numbered paragraph is no
        // bullet, and levels count into the indent as the RTF writer writes them.
        RichTextBox box;
        box.setText(QStringLiteral("one\ntwo"));
        QTextCursor c(box.document());
        QTextListFormat numbered;
        numbered.setStyle(QTextListFormat::ListDecimal);
        numbered.setIndent(1);
        // createList makes a decimal list of the caret's paragraph only, "one", at list level 1.
        c.createList(numbered);
        QTextBlockFormat levels;
        levels.setIndent(2);
        // The second paragraph gets indent level 2 with no list.
        QTextCursor(box.document()->lastBlock()).mergeBlockFormat(levels);
        box.setSelStart(0);
        QCOMPARE(box.selBullet(), std::optional<bool>(false));
        // Each level is 40 px, 40 x 15 = 600 twips; level 2 reads as 1200.
        QCOMPARE(box.selIndent(), std::optional<int>(600)); // one level of 40 px
        box.setSelStart(5);
        QCOMPARE(box.selIndent(), std::optional<int>(1200));
        // An explicit indent replaces the level: the level drops to 0 and the 150 twips hold.
        box.setSelIndent(150);
        QCOMPARE(box.selIndent(), std::optional<int>(150));
        QCOMPARE(box.document()->lastBlock().blockFormat().indent(), 0);
        box.setSelStart(0);
        // Adding a hanging indent to the numbered paragraph keeps its first line at 600.
        box.setSelHangingIndent(300);
        QCOMPARE(box.selIndent(), std::optional<int>(600));
        QCOMPARE(box.selHangingIndent(), std::optional<int>(300));
        // Turning bullets on for a numbered paragraph turns its list into a disc list.
        box.setSelBullet(true);
        QCOMPARE(box.selBullet(), std::optional<bool>(true));
        QCOMPARE(box.document()->begin().textList()->format().style(), QTextListFormat::ListDisc);
    }

    void find_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        // From the rows, 2 asks for whole words and 4 for matching case; 6 is both.
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("found");
        // "Cat scatter cat\ncat"
        QTest::newRow("first") << "cat" << 0 << 0 << 0;
        QTest::newRow("from start") << "cat" << 1 << 0 << 5;
        // From 1 the "cat" inside "scatter" is skipped as no whole word, so 12.
        QTest::newRow("whole word") << "cat" << 1 << 2 << 12;
        // From 1 no "Cat" in that case follows, and the one at 0 lies before the start.
        QTest::newRow("match case") << "Cat" << 1 << 4 << -1;
        // The "Cat" at 0 differs in case, so 12 is found.
        QTest::newRow("whole word and case") << "cat" << 0 << 6 << 12;
        QTest::newRow("next paragraph") << "cat" << 13 << 2 << 16;
        QTest::newRow("missing") << "dog" << 0 << 0 << -1;
        QTest::newRow("start past end") << "cat" << 100 << 0 << -1;
    }
    void find()
    {
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, options);
        QFETCH(int, found);
        RichTextBox box;
        box.setText(QStringLiteral("Cat scatter cat\ncat"));
        // A set selection shows whether a failed search leaves it alone.
        select(box, 1, 1);
        QCOMPARE(box.find(what, start, options), found);
        if (found >= 0) {
            QCOMPARE(box.selStart(), found);
            QCOMPARE(box.selLength(), what.size());
        } else {
            QCOMPARE(box.selStart(), 1); // the selection stays
            QCOMPARE(box.selLength(), 1);
        }
    }

    void changeAndSelChangeSignals()
    {
        RichTextBox box;
        QSignalSpy change(&box, &RichTextBox::change);
        QSignalSpy sel(&box, &RichTextBox::selChange);
        box.setText(QStringLiteral("abc def"));
        QCOMPARE(change.count(), 1);
        select(box, 0, 3);
        change.clear();
        // A change of formatting emits change just as a change of text does.
        box.setSelBold(true); // a formatting change is a change too
        QCOMPARE(change.count(), 1);
        box.setSelIndent(300);
        QCOMPARE(change.count(), 2);
        // Replacing the document with empty RTF still emits change exactly once.
        box.setTextRTF(QByteArray()); // replacing the document: one change
        QCOMPARE(change.count(), 3);
        sel.clear();
        // Moving the caret and refilling may emit selChange, so the count is reset again before
        // the keys.
        box.setSelStart(0);
        box.setText(QStringLiteral("xyz"));
        sel.clear();
        QTest::keyClick(&box, Qt::Key_Right);
        QCOMPARE(sel.count(), 1);
        // Extending the selection with Shift emits one more selChange.
        QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(sel.count(), 2);
    }

    // A note without text shows the font and size its RTF sets at the caret, types in them,
    // and writes them back.
    void emptyNoteKeepsItsFont()
    {
        RichTextBox box;
        box.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // \fs counts half points: \fs20 is 10 pt, and the RTF font wins over the box's own DejaVu
        // Sans 9.
        box.setTextRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\pard\\f0\\fs20 }");
        QCOMPARE(box.text(), QString());
        QCOMPARE(box.selFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        QCOMPARE(box.selFontSize(), std::optional<double>(10));
        // A second box reads the written RTF to show the font and size are written back even with
        // no text.
        const QByteArray written = box.textRTF();
        RichTextBox again;
        again.setTextRTF(written);
        QCOMPARE(again.selFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        QCOMPARE(again.selFontSize(), std::optional<double>(10));
        QTest::keyClicks(&box, QStringLiteral("typed"));
        select(box, 0, 5);
        QCOMPARE(box.selFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        QCOMPARE(box.selFontSize(), std::optional<double>(10));
    }

    void hasNoUndoOfItsOwn()
    {
        RichTextBox box;
        box.show();
        QTest::keyClicks(&box, QStringLiteral("typed"));
        // Ctrl+Z changes nothing, and the document itself has nothing to undo.
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.text(), QStringLiteral("typed"));
        QVERIFY(!box.document()->isUndoAvailable());
    }

    void keyAndMouseEvents()
    {
        RichTextBox box;
        box.show();
        QSignalSpy down(&box, &RichTextBox::keyDown);
        QSignalSpy up(&box, &RichTextBox::keyUp);
        QSignalSpy mouse(&box, &RichTextBox::mouseUp);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        // The modifier key itself comes first.
        QCOMPARE(down.last().at(0).toInt(), int(Qt::Key_V));
        QCOMPARE(down.last().at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
        // Every keyDown is matched by a keyUp, and V is released first.
        QCOMPARE(up.size(), down.size());
        QCOMPARE(up.first().at(0).toInt(), int(Qt::Key_V));
        QTest::mouseClick(box.viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(mouse.count(), 1);
        QCOMPARE(mouse.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    }

    // Pictures never come in; the HTML beside them is taken as formatted text.
    void pastingDropsPictures()
    {
        Box box;
        box.setText(QStringLiteral("[]"));
        box.setSelStart(1);
        QMimeData mixed;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The same clipboard content as a picture, as HTML with an img element and as text holding
        // U+FFFC for the picture.
        mixed.setImageData(image);
        mixed.setHtml(QStringLiteral("<b>bold</b><img src=\"x.png\">"));
        mixed.setText(QStringLiteral("bold\uFFFC"));
        box.insertFromMimeData(&mixed);
        // The HTML is taken, so "bold" keeps its bold, and neither the picture nor U+FFFC arrives.
        QCOMPARE(box.text(), QStringLiteral("[bold]"));
        box.setSelStart(1);
        box.setSelLength(4);
        QCOMPARE(box.selBold(), std::optional<bool>(true));
        QCOMPARE(box.objectCount(), 0);

        QMimeData pictureOnly;
        pictureOnly.setImageData(image);
        // Data holding only a picture is refused, and inserting it anyway leaves the text as it
        // was.
        QVERIFY(!box.canInsertFromMimeData(&pictureOnly));
        box.insertFromMimeData(&pictureOnly);
        QCOMPARE(box.text(), QStringLiteral("[bold]"));
    }

    void objectsAreCountedAndCleared()
    {
        RichTextBox box;
        box.setText(QStringLiteral("ab"));
        QCOMPARE(box.objectCount(), 0);
        QTextCursor c(box.document());
        c.setPosition(1);
        QImage image(4, 4, QImage::Format_RGB32);
        box.document()->addResource(QTextDocument::ImageResource, QUrl("img"), image);
        c.insertImage(QStringLiteral("img"));
        // objectCount counts the inline picture; clearObjects takes it out and leaves the two
        // letters.
        QCOMPARE(box.objectCount(), 1);
        box.clearObjects();
        QCOMPARE(box.objectCount(), 0);
        QCOMPARE(box.text(), QStringLiteral("ab"));
    }

    void copyOffersTextAndRtf()
    {
        Box box;
        box.setText(QStringLiteral("one\ntwo"));
        select(box, 0, 7);
        std::unique_ptr<QMimeData> data(box.createMimeDataFromSelection());
        QCOMPARE(data->text(), QStringLiteral("one\ntwo"));
        QVERIFY(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
        // The same RTF bytes are offered under both RTF types, and the paragraph break becomes a
        // br in the HTML.
        QCOMPARE(data->data(QStringLiteral("application/rtf")), data->data(QStringLiteral("text/rtf")));
        QVERIFY(data->html().contains(QStringLiteral("one<br>")));
    }

    // The box takes a note file's bytes as NoteFile reads them, in a fresh document.
    void fileContentReplacesTheDocument()
    {
        RichTextBox box;
        box.setText(QStringLiteral("old"));
        box.setSelStart(0);
        box.setSelLength(3);
        // The old text is bold so that a leftover of its formatting would show.
        box.setSelBold(true);
        QSignalSpy changes(&box, &RichTextBox::change);
        // Not valid UTF-8, the bytes are read as Windows-1252: 0xE9 is "é" and 0x80 "€".
        box.setFileContent(QByteArray("caf\xe9 \x80\r\nzwei"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(box.text(), QStringLiteral("café €\r\nzwei"));
        QCOMPARE(box.selStart(), 0);
        box.setSelLength(4);
        QCOMPARE(box.selBold(), std::optional<bool>(false)); // nothing of the old formatting
        // With Type::Text RTF bytes stay literal text; without it the RTF is read and only "bold"
        // remains.
        box.setFileContent(QByteArray("{\\rtf1\\ansi {\\b bold}}"), NoteFile::Type::Text);
        QCOMPARE(box.text(), QStringLiteral("{\\rtf1\\ansi {\\b bold}}"));
        box.setFileContent(QByteArray("{\\rtf1\\ansi {\\b bold}}"));
        QCOMPARE(box.text(), QStringLiteral("bold"));
    }

    // In a long note only the links near the visible text are drawn, so showing the note does
    // not lay all of it out at once; scrolling down draws the links there.
    void linksNearTheViewOnly()
    {
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        box.setLinkDetection(true);
        QString text;
        // 3000 paragraphs, each with one link.
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("paragraph %1 with www.example.org/%1 in it\n").arg(i);
        RichTextBox maker;
        maker.setText(text);
        // The text goes in through RTF, replacing the whole document at once as opening a note
        // does.
        box.setTextRTF(maker.textRTF());
        QCOMPARE(box.linkDetector()->links().size(), 3000); // every link is known (double click)
        const int shown = int(box.extraSelections().size());
        QVERIFY2(shown > 0 && shown < 1000, qPrintable(QString::number(shown)));
        // The paragraph before the last one has no lines yet, so showing the note did not lay it
        // all out.
        QCOMPARE(box.document()->lastBlock().previous().layout()->lineCount(), 0); // not laid out
        QCOMPARE(box.extraSelections().first().cursor.selectedText(), QStringLiteral("www.example.org/0"));
        box.moveCursor(QTextCursor::End);
        box.ensureCursorVisible();
        // QTRY_COMPARE keeps handling events until the scroll has redrawn the links at the end.
        QTRY_COMPARE(box.extraSelections().last().cursor.selectedText(), QStringLiteral("www.example.org/2999"));
        QVERIFY(box.extraSelections().size() < 1000);
    }

    void linksAreShownWithoutChangingTheDocument()
    {
        RichTextBox box;
        box.setText(QStringLiteral("see www.example.org now\nmail a.b@example.com\nnone"));
        const QByteArray before = box.textRTF();
        box.document()->setModified(false);
        box.setLinkDetection(true);
        // Links are drawn as extra selections, not as formats in the text, so the RTF and the
        // modified flag stay unchanged.
        QCOMPARE(box.extraSelections().size(), 2);
        QVERIFY(!box.document()->isModified());
        QCOMPARE(box.textRTF(), before);
        // "see " takes 0 to 3, so the link starts at 4 and the blank at 3 is outside it.
        const auto link = box.linkDetector()->linkAt(6);
        QVERIFY(link);
        QCOMPARE(link->url, QStringLiteral("http://www.example.org"));
        QCOMPARE(link->start, 4);
        QVERIFY(!box.linkDetector()->linkAt(3));
        QCOMPARE(box.linkDetector()->linkAt(33)->url, QStringLiteral("mailto:a.b@example.com"));
    }

    void replacingTheDocumentUnderShownLinks()
    {
        // Qt must not clear a document under extra-selection cursors (heap corruption): the
        // box replaces documents with the links stepped aside.
        RichTextBox maker;
        for (int i = 0; i < 200; ++i)
            maker.setSelText(QStringLiteral("item %1 www.example.org/%1 more text\n").arg(i));
        maker.setSelStart(0);
        // The length is cut to the end of the text, so all of it is selected and bulleted.
        maker.setSelLength(1 << 20);
        maker.setSelBullet(true);
        const QByteArray rtf = maker.textRTF();
        RichTextBox box;
        box.setLinkDetection(true);
        box.show();
        box.resize(600, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int round = 0; round < 4; ++round) {
            box.setTextRTF(rtf);
            (void)box.document()->documentLayout()->documentSize();
            QCoreApplication::processEvents();
            QCOMPARE(box.linkDetector()->links().size(), 200);
            // In this window all 200 links are drawn.
            QCOMPARE(box.extraSelections().size(), 200);
            box.setSelStart(5);
            // An edit after each replacement also runs the link update on the new document.
            QTest::keyClicks(&box, QStringLiteral("x"));
            QCoreApplication::processEvents();
        }
    }

    void linksFollowEdits()
    {
        RichTextBox box;
        box.setLinkDetection(true);
        box.show();
        // The link starts at 2, after "x ".
        QTest::keyClicks(&box, QStringLiteral("x http://a.org"));
        QCOMPARE(box.linkDetector()->links().size(), 1);
        QCOMPARE(box.linkDetector()->links().at(0).url, QStringLiteral("http://a.org"));
        // Text typed right behind the address is not shown as part of it.
        QTest::keyClicks(&box, QStringLiteral(" b"));
        QCOMPARE(box.extraSelections().size(), 1);
        QCOMPARE(box.extraSelections().at(0).cursor.selectedText(), QStringLiteral("http://a.org"));
        // Text typed in front moves the link with it.
        box.setSelStart(0);
        QTest::keyClick(&box, Qt::Key_Return);
        // The new paragraph break at 0 and "yy " shift everything by 4, so the link moves from 2
        // to 6.
        QTest::keyClicks(&box, QStringLiteral("yy "));
        QCOMPARE(box.linkDetector()->links().at(0).start, 6);
        QCOMPARE(box.extraSelections().at(0).cursor.selectionStart(), 6);
        // Breaking the address in two ends it at the blank.
        box.setSelStart(14);
        QTest::keyClick(&box, Qt::Key_Space);
        QCOMPARE(box.linkDetector()->links().at(0).url, QStringLiteral("http://a"));
        // Removing the paragraph removes its link.
        box.setSelStart(0);
        // The length is cut to the end of the text, so "plain" replaces everything.
        box.setSelLength(1000);
        box.setSelText(QStringLiteral("plain"));
        QVERIFY(box.linkDetector()->links().isEmpty());
        QVERIFY(box.extraSelections().isEmpty());
        // Joining two paragraphs finds an address that the join completes.
        box.setText(QStringLiteral("www.\nexample.org"));
        QVERIFY(box.linkDetector()->links().isEmpty());
        box.setSelStart(4);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.linkDetector()->links().size(), 1);
        QCOMPARE(box.extraSelections().size(), 1);
    }
};

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
