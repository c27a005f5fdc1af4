// SPDX-License-Identifier: GPL-3.0-or-later
// The text area's clipboard through its own entry points (cut(), copy(), paste()) and the
// application's clipboard: what copying offers, which format pasting takes, and how HTML from
// web pages and mail arrives in a note.
#include "editor/richtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>

class TestClipboard : public QObject
{
    Q_OBJECT

    // A box in a known font (text without a font of its own takes the caret's).
    static std::unique_ptr<RichTextBox> newBox()
    {
        auto box = std::make_unique<RichTextBox>();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10);
        box->setFont(font);
        return box;
    }

    static void offer(const QMap<QString, QByteArray> &formats)
    {
        auto *data = new QMimeData;
        for (auto it = formats.begin(); it != formats.end(); ++it)
            data->setData(it.key(), it.value());
        QApplication::clipboard()->setMimeData(data);
    }

    // Selects the first occurrence of `word` (the box's own find).
    static bool pick(RichTextBox &box, const QString &word)
    {
        return box.find(word, 0, RichTextBox::FindMatchCase) >= 0;
    }

private slots:
    // A web page's selection: only text/html on the clipboard (as browsers and mail programs
    // offer it beside plain text). The text arrives with its formatting; pictures, link
    // targets and the look of links do not. What arrived is what the note keeps: stored and
    // shown again, it reads the same.
    void htmlFromTheWeb()
    {
        const QByteArray html =
            "<html><body>\n<!--StartFragment--><h1>Heading</h1>"
            "<p><b>bold</b> <i>italic</i> <u>under</u> <s>struck</s> "
            "<span style=\"color:#ff0000\">red</span> <span style=\"font-family:'DejaVu Serif'\">serif</span> "
            "<span style=\"font-size:24px\">big</span> <span style=\"font-size:15pt\">points</span> "
            "<small>small</small> <a href=\"https://example.org/\">link</a>"
            "<img src=\"data:image/png;base64,iVBORw0KGgo=\" width=\"20\" height=\"20\">end</p>"
            "<ul><li>first</li><li>second</li></ul>"
            "<p align=\"center\">centred</p><p>plain &amp; simple</p><!--EndFragment-->\n</body></html>";
        offer({{QStringLiteral("text/html"), html}});

        auto box = newBox();
        box->setText(QStringLiteral("[]"));
        box->setSelStart(1);
        box->paste();
        QCOMPARE(box->text(), QStringLiteral("[Heading\r\nbold italic under struck red serif big points small linkend\r\n"
                                             "first\r\nsecond\r\ncentred\r\nplain & simple]"));
        QCOMPARE(box->objectCount(), 0);

        const auto check = [](RichTextBox &b) {
            QVERIFY(pick(b, QStringLiteral("Heading")));
            QCOMPARE(b.selBold(), std::optional<bool>(true));
            QCOMPARE(b.selFontSize(), std::optional<double>(20.0)); // h1: twice the base
            QVERIFY(pick(b, QStringLiteral("bold")));
            QCOMPARE(b.selBold(), std::optional<bool>(true));
            QCOMPARE(b.selItalic(), std::optional<bool>(false));
            QCOMPARE(b.selFontName(), std::optional<QString>(QStringLiteral("DejaVu Sans")));
            QCOMPARE(b.selFontSize(), std::optional<double>(10.0));
            QVERIFY(pick(b, QStringLiteral("italic")));
            QCOMPARE(b.selItalic(), std::optional<bool>(true));
            QCOMPARE(b.selBold(), std::optional<bool>(false));
            QVERIFY(pick(b, QStringLiteral("under")));
            QCOMPARE(b.selUnderline(), std::optional<bool>(true));
            QVERIFY(pick(b, QStringLiteral("struck")));
            QCOMPARE(b.selStrikeThru(), std::optional<bool>(true));
            QVERIFY(pick(b, QStringLiteral("red")));
            QCOMPARE(b.selColor(), std::optional<int>(0x0000ff));
            QVERIFY(pick(b, QStringLiteral("serif")));
            QCOMPARE(b.selFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
            QVERIFY(pick(b, QStringLiteral("big")));
            QCOMPARE(b.selFontSize(), std::optional<double>(18.0)); // 24 px at 96 dpi
            QVERIFY(pick(b, QStringLiteral("points")));
            QCOMPARE(b.selFontSize(), std::optional<double>(15.0));
            QVERIFY(pick(b, QStringLiteral("small")));
            QCOMPARE(b.selFontSize(), std::optional<double>(8.0));
            QVERIFY(pick(b, QStringLiteral("link")));
            QCOMPARE(b.selUnderline(), std::optional<bool>(false));
            QCOMPARE(b.selColor(), std::optional<int>(0));
            QVERIFY(pick(b, QStringLiteral("first")));
            QCOMPARE(b.selBullet(), std::optional<bool>(true));
            QVERIFY(pick(b, QStringLiteral("centred")));
            QCOMPARE(b.selAlignment(), std::optional<int>(2));
            QCOMPARE(b.selBullet(), std::optional<bool>(false));
            QVERIFY(pick(b, QStringLiteral("[")));
            QCOMPARE(b.selFontName(), std::optional<QString>(QStringLiteral("DejaVu Sans")));
        };
        check(*box);
        if (QTest::currentTestFailed())
            return;
        auto shownAgain = newBox();
        shownAgain->setTextRTF(box->textRTF());
        QCOMPARE(shownAgain->text(), box->text());
        check(*shownAgain);
        QCOMPARE(shownAgain->textRTF(), box->textRTF());
    }

    // RTF wins over HTML, HTML over plain text; whatever else is offered (a picture) is
    // never taken.
    void preferredFormat_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("all three") << QStringList{"text/rtf", "text/html", "text/plain"} << "rtf" << true;
        QTest::newRow("RTF as application/rtf") << QStringList{"application/rtf", "text/html"} << "rtf" << true;
        QTest::newRow("RTF as text/richtext") << QStringList{"text/richtext", "text/plain"} << "rtf" << true;
        QTest::newRow("HTML and text") << QStringList{"text/html", "text/plain"} << "html" << true;
        QTest::newRow("text only") << QStringList{"text/plain"} << "text" << false;
        QTest::newRow("HTML with nothing but a picture")
            << QStringList{"text/html-picture", "text/plain"} << "text" << false;
        QTest::newRow("picture only") << QStringList{"image/png"} << "" << false;
    }

    void preferredFormat()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QMap<QString, QByteArray> formats;
        for (const QString &type : types) {
            if (type.endsWith(QLatin1String("rtf")) || type == QLatin1String("text/richtext"))
                formats.insert(type, "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\b rtf}");
            else if (type == QLatin1String("text/html"))
                formats.insert(type, "<b>html</b>");
            else if (type == QLatin1String("text/html-picture"))
                formats.insert(QStringLiteral("text/html"), "<img src=\"data:image/png;base64,iVBORw0KGgo=\">");
            else if (type == QLatin1String("text/plain"))
                formats.insert(type, "text");
            else
                formats.insert(type, QByteArray("\x89PNG\r\n\x1a\n", 8));
        }
        offer(formats);
        auto box = newBox();
        box->paste();
        QCOMPARE(box->text(), text);
        QCOMPARE(box->objectCount(), 0);
        if (!text.isEmpty()) {
            box->setSelStart(0);
            box->setSelLength(text.size());
            QCOMPARE(box->selBold(), std::optional<bool>(bold));
        }
    }

    // Copy offers plain text, RTF under both names and the note's HTML fragment; the HTML reads
    // with its formatting in an HTML reader (web mail), and cut and paste within the program
    // keeps the formatting exactly.
    void copyAndCut()
    {
        auto source = newBox();
        source->setTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}{\\colortbl ;\\red0\\green128\\blue0;}"
                           "\\f0\\fs24 plain \\b\\cf1 green bold\\b0\\cf0  tail\\par second\\par}");
        source->setSelStart(6);
        source->setSelLength(17); // "green bold tail\r\ns" (the break counts one)
        source->copy();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("green bold tail\ns"));
        const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QCOMPARE(data->data(QStringLiteral("application/rtf")), rtf);
        QVERIFY(data->hasHtml());

        QTextDocument mail;
        mail.setHtml(data->html());
        QCOMPARE(mail.toPlainText(), QStringLiteral("green bold tail\ns\n"));
        QTextCursor atGreen(&mail);
        atGreen.setPosition(1);
        QVERIFY(atGreen.charFormat().fontWeight() > QFont::Medium);
        QCOMPARE(atGreen.charFormat().foreground().color(), QColor(0, 128, 0));
        QVERIFY(atGreen.charFormat().fontFamilies().toStringList().contains(QStringLiteral("DejaVu Serif")));

        // Its own HTML pastes back as the same formatting.
        offer({{QStringLiteral("text/html"), data->data(QStringLiteral("text/html"))}});
        auto fromHtml = newBox();
        fromHtml->paste();
        QVERIFY(pick(*fromHtml, QStringLiteral("green bold")));
        QCOMPARE(fromHtml->selBold(), std::optional<bool>(true));
        QCOMPARE(fromHtml->selColor(), std::optional<int>(0x008000));
        QCOMPARE(fromHtml->selFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(fromHtml->selFontSize(), std::optional<double>(12.0));

        source->cut();
        QCOMPARE(source->text(), QStringLiteral("plain econd"));
        auto target = newBox();
        target->paste();
        QCOMPARE(target->text(), QStringLiteral("green bold tail\r\ns"));
        QVERIFY(pick(*target, QStringLiteral("green bold")));
        QCOMPARE(target->selBold(), std::optional<bool>(true));
        QCOMPARE(target->selColor(), std::optional<int>(0x008000));
        QCOMPARE(target->selFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(target->selFontSize(), std::optional<double>(12.0));
    }
};

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
