// SPDX-License-Identifier: GPL-3.0-or-later
// The formatting, clipboard and insertion commands through the real box, the note controller
// and a real working copy: what each command does to the selection, the format state that
// toolbar, menu ticks and font boxes show, and that every change reaches the note's record.
#include "editingfixture.h"

#include "editor/editcontextmenu.h"
#include "editor/mainlayout.h"
#include "editor/formatstate.h"
#include "common/modaldialogcounter.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

#include <functional>

using C = CommandId;

namespace {

// The selection [start, start + length) of a document.
FormatState::CharState charsOf(const QTextDocument &doc, int start, int length)
{
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    return FormatState::charState(c, doc.defaultFont());
}

FormatState::ParagraphState paragraphsOf(const QTextDocument &doc, int start, int length)
{
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    return FormatState::paragraphState(c);
}

// Three paragraphs, every character in DejaVu Sans 10 unless said:
//   0 "alpha beta"  left; "alpha" 12 points, "beta" bold
//  11 "gamma delta" centred; "delta" in DejaVu Serif
//  23 "omega"       right aligned, bulleted
void buildMixedNote(EditingFixture &f)
{
    f.addNote(1, QStringLiteral("alpha beta\ngamma delta\nomega"));
    f.show(1);
    RichTextBox &box = *f.box;
    f.select(0, 5);
    box.setSelFontSize(12);
    f.select(6, 4);
    box.setSelBold(true);
    f.select(11, 11);
    box.setSelAlignment(2);
    f.select(17, 5);
    box.setSelFontName(QStringLiteral("DejaVu Serif"));
    f.select(23, 5);
    box.setSelAlignment(1);
    box.setSelBullet(true);
}

} // namespace

class TestFormatCommands : public QObject
{
    Q_OBJECT

private slots:
    // What toolbar, ticks and boxes show for a selection; a mixed value is a released button
    // and an empty box, and a mixed alignment keeps the button pressed before (right, from the
    // "omega" paragraph selected first).
    void formatState_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("size");
        QTest::addColumn<C>("alignment");
        QTest::addColumn<bool>("bullet");
        QTest::newRow("partly bold, two sizes") << 0 << 10 << false << "DejaVu Sans" << "" << C::LeftAlign << false;
        QTest::newRow("all bold") << 6 << 4 << true << "DejaVu Sans" << "10" << C::LeftAlign << false;
        QTest::newRow("two fonts") << 11 << 11 << false << "" << "10" << C::CenterAlign << false;
        QTest::newRow("left and centred") << 6 << 10 << false << "DejaVu Sans" << "10" << C::RightAlign << false;
        QTest::newRow("caret in bold") << 8 << 0 << true << "DejaVu Sans" << "10" << C::LeftAlign << false;
        QTest::newRow("bulleted") << 24 << 2 << false << "DejaVu Sans" << "10" << C::RightAlign << true;
    }
    void formatState()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(bool, bold);
        QFETCH(QString, font);
        QFETCH(QString, size);
        QFETCH(C, alignment);
        QFETCH(bool, bullet);
        EditingFixture f;
        buildMixedNote(f);
        f.select(24, 1);
        QVERIFY(f.action(C::RightAlign)->isChecked());
        f.select(start, length); // each selection change shows the format
        QCOMPARE(f.action(C::Bold)->isChecked(), bold);
        QCOMPARE(f.bar()->button(QStringLiteral("BOLD"))->isChecked(), bold);
        QCOMPARE(f.bar()->fontBox()->currentText(), font);
        QCOMPARE(f.bar()->sizeBox()->currentText(), size);
        for (C a : {C::LeftAlign, C::CenterAlign, C::RightAlign}) {
            QCOMPARE(f.action(a)->isChecked(), a == alignment);
        }
        QCOMPARE(f.bar()->button(QStringLiteral("BULLET"))->isChecked(), bullet);
        QVERIFY(!f.action(C::Bullet)->isCheckable()); // the menu item has no tick
        QCOMPARE(f.action(C::Cut)->isEnabled(), length > 0);
        QCOMPARE(f.action(C::Copy)->isEnabled(), length > 0);
        QVERIFY(f.action(C::Paste)->isEnabled());
        QVERIFY(!f.bar()->button(QStringLiteral("CUT"))->isEnabled() || length > 0);
    }

    // Toggles act on the whole selection: partly bold becomes bold, then plain; the toolbar
    // button does what the menu item does; each change is in the note's record.
    void togglesSetTheWholeSelection_data()
    {
        QTest::addColumn<C>("command");
        QTest::addColumn<int>("property");
        QTest::newRow("bold") << C::Bold << int(FormatState::Bold);
        QTest::newRow("italic") << C::Italic << int(FormatState::Italic);
        QTest::newRow("underline") << C::Underline << int(FormatState::Underline);
        QTest::newRow("strike through") << C::StrikeThrough << int(FormatState::StrikeThru);
    }
    void togglesSetTheWholeSelection()
    {
        QFETCH(C, command);
        QFETCH(int, property);
        EditingFixture f;
        f.addNote(1, QStringLiteral("one two three"));
        f.show(1);
        f.select(4, 3);
        f.trigger(command); // "two" only
        f.select(0, 7);     // "one two": partly set
        QVERIFY(!f.action(command)->isChecked());
        const auto value = [&](const FormatState::CharState &s) -> std::optional<bool> {
            switch (property) {
            case FormatState::Bold: return s.bold;
            case FormatState::Italic: return s.italic;
            case FormatState::Underline: return s.underline;
            default: return s.strikeThru;
            }
        };
        QCOMPARE(value(charsOf(*f.storedDocument(1), 0, 7)), std::nullopt);
        f.trigger(command);
        QVERIFY(f.action(command)->isChecked());
        QCOMPARE(value(charsOf(*f.storedDocument(1), 0, 7)), std::optional<bool>(true));
        QCOMPARE(value(charsOf(*f.storedDocument(1), 7, 6)), std::optional<bool>(false));
        // The toolbar button is the same command.
        QToolButton *button = f.bar()->button(QString::fromLatin1(
            FormatBar::buttons()[size_t(property == FormatState::Bold ? 0 : property == FormatState::Italic ? 1
                                                : property == FormatState::Underline ? 2 : 3)].key));
        QVERIFY(button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!f.action(command)->isChecked());
        QCOMPARE(value(charsOf(*f.storedDocument(1), 0, 7)), std::optional<bool>(false));
    }

    // Indent Left and Right in steps of 300 twips, never below 150; a mixed selection takes
    // 450 (right) or 150 (left).
    void indentSteps_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<C>("command");
        QTest::addColumn<int>("expected");
        QTest::newRow("150 right") << 150 << 150 << C::IndentRight << 450;
        QTest::newRow("450 right") << 450 << 450 << C::IndentRight << 750;
        QTest::newRow("500 left") << 500 << 500 << C::IndentLeft << 200;
        QTest::newRow("450 left") << 450 << 450 << C::IndentLeft << 150;
        QTest::newRow("150 left stays") << 150 << 150 << C::IndentLeft << 150;
        QTest::newRow("0 left") << 0 << 0 << C::IndentLeft << 150;
        QTest::newRow("mixed right") << 150 << 750 << C::IndentRight << 450;
        QTest::newRow("mixed left") << 150 << 750 << C::IndentLeft << 150;
    }
    void indentSteps()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(C, command);
        QFETCH(int, expected);
        EditingFixture f;
        f.addNote(1, QStringLiteral("first\nsecond\nthird"));
        f.show(1);
        f.select(0, 1);
        f.box->setSelIndent(first);
        f.select(6, 1);
        f.box->setSelIndent(second);
        f.select(2, 6); // both paragraphs, not the third
        f.trigger(command);
        const auto doc = f.storedDocument(1);
        QCOMPARE(paragraphsOf(*doc, 0, 12).indent, std::optional<int>(expected));
        QCOMPARE(paragraphsOf(*doc, 13, 1).indent, std::optional<int>(0));
    }

    // Bullet off also removes the hanging indent; Bullet on keeps it.
    void bulletAndHangingIndent()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("one\ntwo"));
        f.show(1);
        f.select(0, 5);
        f.box->setSelIndent(600);
        f.box->setSelHangingIndent(300);
        f.trigger(C::Bullet);
        auto doc = f.storedDocument(1);
        QCOMPARE(paragraphsOf(*doc, 0, 5).bullet, std::optional<bool>(true));
        QCOMPARE(paragraphsOf(*doc, 0, 5).hangingIndent, std::optional<int>(300));
        QVERIFY(f.bar()->button(QStringLiteral("BULLET"))->isChecked());
        f.trigger(C::Bullet);
        doc = f.storedDocument(1);
        QCOMPARE(paragraphsOf(*doc, 0, 5).bullet, std::optional<bool>(false));
        QCOMPARE(paragraphsOf(*doc, 0, 5).hangingIndent, std::optional<int>(0));
        QCOMPARE(paragraphsOf(*doc, 0, 5).indent, std::optional<int>(600));
        QVERIFY(!f.bar()->button(QStringLiteral("BULLET"))->isChecked());
        // A partly bulleted selection is bulleted whole.
        f.select(0, 1);
        f.trigger(C::Bullet);
        f.select(0, 5);
        QVERIFY(!f.bar()->button(QStringLiteral("BULLET"))->isChecked());
        f.trigger(C::Bullet);
        QCOMPARE(paragraphsOf(*f.storedDocument(1), 0, 5).bullet, std::optional<bool>(true));
    }

    // The size box: the number its text begins with when greater than 0, otherwise 8.
    void sizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("points");
        QTest::newRow("number") << "14" << 14.0;
        QTest::newRow("half points") << "10.5" << 10.5;
        QTest::newRow("number and letters") << "16pt" << 16.0;
        QTest::newRow("leading blank") << " 24" << 24.0;
        QTest::newRow("letters") << "big" << 8.0;
        QTest::newRow("zero") << "0" << 8.0;
        QTest::newRow("negative") << "-12" << 8.0;
        QTest::newRow("empty") << "" << 8.0;
        QTest::newRow("too large") << "100000" << FormatBar::MaxFontSize;
    }
    void sizeText()
    {
        QFETCH(QString, text);
        QFETCH(double, points);
        QCOMPARE(FormatBar::sizeFromText(text), points);
        EditingFixture f;
        f.addNote(1, QStringLiteral("some text"));
        f.show(1);
        f.select(0, 4);
        QLineEdit *edit = f.bar()->sizeBox()->lineEdit();
        edit->setFocus(); // the text area's focus loss takes a snapshot; the box takes none
        const int snapshots = f.undo().history().count();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        QCOMPARE(charsOf(*f.storedDocument(1), 0, 4).fontSize, std::optional<double>(points));
        QCOMPARE(charsOf(*f.storedDocument(1), 5, 4).fontSize, std::optional<double>(10));
        QCOMPARE(f.undo().history().count(), snapshots); // the boxes take no snapshot
    }

    // Keys that do not change a box's text (the Tab that brought the focus, arrows) format
    // nothing; a typed font name applies as it is typed, an emptied box applies nothing; Enter
    // or a choice from the list hands the focus back to the text.
    void fontBoxKeys()
    {
        EditingFixture f;
        buildMixedNote(f);
        f.select(11, 11); // two fonts: both boxes show nothing for the font
        QCOMPARE(f.bar()->fontBox()->currentText(), QString());
        const QByteArray before = f.stored(1);
        QLineEdit *font = f.bar()->fontBox()->lineEdit();
        QLineEdit *size = f.bar()->sizeBox()->lineEdit();
        for (QLineEdit *edit : {font, size}) {
            edit->setFocus();
            QTest::keyRelease(edit, Qt::Key_Tab);
            QTest::keyClick(edit, Qt::Key_Left);
        }
        QCOMPARE(f.stored(1), before);
        font->setFocus();
        QTest::keyClick(font, Qt::Key_Backspace); // empty already: nothing
        QCOMPARE(f.stored(1), before);
        f.bar()->fontBox()->setEditText(QString());
        QTest::keyClicks(font, QStringLiteral("No Such Font"));
        QCOMPARE(charsOf(*f.storedDocument(1), 11, 11).fontName, std::optional<QString>(QStringLiteral("No Such Font")));
        QVERIFY(font->hasFocus()); // typing goes on in the box
        // Enter on a name or size the list lacks finishes it: the text takes the focus back.
        QTest::keyClick(font, Qt::Key_Return);
        QTRY_VERIFY(f.box->hasFocus());
        QCOMPARE(charsOf(*f.storedDocument(1), 11, 11).fontName, std::optional<QString>(QStringLiteral("No Such Font")));
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("13"));
        QVERIFY(size->hasFocus());
        QTest::keyClick(size, Qt::Key_Return);
        QTRY_VERIFY(f.box->hasFocus());
        QCOMPARE(charsOf(*f.storedDocument(1), 11, 11).fontSize, std::optional<double>(13));
        // Enter on an entry's text chooses that entry.
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("24"));
        QTest::keyClick(size, Qt::Key_Return);
        QTRY_VERIFY(f.box->hasFocus());
        QCOMPARE(charsOf(*f.storedDocument(1), 11, 11).fontSize, std::optional<double>(24));
        // Choosing from the list applies and hands the focus back to the text.
        const int serif = f.bar()->fontBox()->findText(QStringLiteral("DejaVu Serif"));
        QVERIFY(serif >= 0);
        f.bar()->fontBox()->setCurrentIndex(serif);
        emit f.bar()->fontBox()->activated(serif);
        QCOMPARE(charsOf(*f.storedDocument(1), 11, 11).fontName, std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QTRY_VERIFY(f.box->hasFocus());
    }

    // The font box lists the installed families, sorted; the size box its nine sizes.
    void fontBoxContents()
    {
        EditingFixture f;
        QComboBox *fonts = f.bar()->fontBox();
        QStringList families;
        for (int i = 0; i < fonts->count(); ++i)
            families << fonts->itemText(i);
        QVERIFY(families.contains(QStringLiteral("DejaVu Sans")));
        for (const QString &family : families)
            QVERIFY2(!family.contains(QLatin1Char('[')), qPrintable(family)); // no foundry
        QStringList sorted = families;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(families, sorted);
        QStringList sizes;
        for (int i = 0; i < f.bar()->sizeBox()->count(); ++i)
            sizes << f.bar()->sizeBox()->itemText(i);
        QCOMPARE(sizes, QStringList({"8", "9", "11", "12", "14", "16", "24", "32", "64"}));
        QVERIFY(fonts->isEditable());
        QVERIFY(f.bar()->sizeBox()->isEditable());
    }

    // With nothing selected the character commands and boxes set what is typed next.
    void caretFormatAppliesToTypedText()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("ab"));
        f.show(1);
        f.box->setSelStart(1);
        f.trigger(C::Bold);
        f.trigger(C::Underline);
        QVERIFY(f.action(C::Bold)->isChecked());
        f.box->setFocus();
        QTest::keyClicks(f.box, QStringLiteral("XY"));
        f.bar()->fontBox()->setEditText(QStringLiteral("DejaVu Serif"));
        emit f.bar()->fontBox()->activated(0);
        f.bar()->sizeBox()->setEditText(QStringLiteral("16"));
        emit f.bar()->sizeBox()->activated(0);
        QTest::keyClicks(f.box, QStringLiteral("Z"));
        QCOMPARE(f.storedText(1), QStringLiteral("aXYZb"));
        const auto doc = f.storedDocument(1);
        const FormatState::CharState xy = charsOf(*doc, 1, 2);
        QCOMPARE(xy.bold, std::optional<bool>(true));
        QCOMPARE(xy.underline, std::optional<bool>(true));
        QCOMPARE(xy.fontSize, std::optional<double>(10));
        const FormatState::CharState z = charsOf(*doc, 3, 1);
        QCOMPARE(z.bold, std::optional<bool>(true));
        QCOMPARE(z.fontName, std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(z.fontSize, std::optional<double>(16));
        QCOMPARE(charsOf(*doc, 0, 1).bold, std::optional<bool>(false));
        QCOMPARE(charsOf(*doc, 4, 1).bold, std::optional<bool>(false));
    }

    // The colour dialog starts from the colour chosen last, not from the selection; the font
    // dialog from the selection's name and size and from the pressed buttons. Cancelling
    // either changes nothing; OK applies, as one change of the note.
    void colorAndFontDialogs()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("word and more"));
        f.show(1);
        f.select(0, 4);
        f.trigger(C::Bold);
        f.trigger(C::StrikeThrough);
        QList<QColor> colorsOffered;
        std::optional<QColor> colorAnswer;
        f.editor->format().setColorChooser([&](const QColor &last) {
            colorsOffered << last;
            return colorAnswer;
        });
        QList<QFont> fontsOffered;
        std::optional<QFont> fontAnswer;
        f.editor->format().setFontChooser([&](const QFont &initial) {
            fontsOffered << initial;
            return fontAnswer;
        });

        QByteArray before = f.stored(1);
        f.trigger(C::Color);
        f.trigger(C::Font);
        QCOMPARE(f.stored(1), before);
        QCOMPARE(colorsOffered, QList<QColor>({QColor(Qt::black)}));
        QCOMPARE(fontsOffered.size(), 1);
        QCOMPARE(fontsOffered[0].family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(fontsOffered[0].pointSizeF(), 10.0);
        QVERIFY(fontsOffered[0].bold());
        QVERIFY(!fontsOffered[0].italic());
        QVERIFY(!fontsOffered[0].underline());
        QVERIFY(fontsOffered[0].strikeOut()); // kept as the text has it

        colorAnswer = QColor(200, 10, 20);
        f.trigger(C::Color);
        QCOMPARE(charsOf(*f.storedDocument(1), 0, 4).color, std::optional<int>(FormatState::colorNumber(QColor(200, 10, 20))));
        QCOMPARE(charsOf(*f.storedDocument(1), 5, 3).color, std::optional<int>(0));
        f.select(5, 3);
        colorAnswer.reset();
        f.trigger(C::Color);
        QCOMPARE(colorsOffered.last(), QColor(200, 10, 20)); // the last one chosen

        QFont chosen(QStringLiteral("DejaVu Serif"), 20);
        chosen.setItalic(true);
        fontAnswer = chosen;
        f.written.clear();
        f.trigger(C::Font);
        QCOMPARE(f.written.size(), 1);
        const FormatState::CharState and_ = charsOf(*f.storedDocument(1), 5, 3);
        QCOMPARE(and_.fontName, std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(and_.fontSize, std::optional<double>(20));
        QCOMPARE(and_.italic, std::optional<bool>(true));
        QCOMPARE(and_.bold, std::optional<bool>(false));
        QCOMPARE(and_.strikeThru, std::optional<bool>(false));
        QCOMPARE(f.bar()->fontBox()->currentText(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(f.bar()->sizeBox()->currentText(), QStringLiteral("20"));

        // OK on what the dialog showed changes nothing: a mixed selection stays mixed, and a
        // font the system lacks keeps its name instead of the substitute the dialog shows.
        f.select(0, 4); // "word" in a font the system lacks; "and" stays in DejaVu Serif
        f.box->setSelFontName(QStringLiteral("No Such Font"));
        f.editor->format().setFontChooser([&](const QFont &initial) { return std::optional<QFont>(initial); });
        before = f.stored(1);
        f.trigger(C::Font);
        QCOMPARE(f.stored(1), before);
        f.select(0, 8); // "word and": bold and plain, two fonts, two sizes
        f.editor->format().setFontChooser([&](const QFont &initial) {
            QFont bigger = initial;
            bigger.setPointSizeF(initial.pointSizeF() + 4);
            return std::optional<QFont>(bigger);
        });
        f.trigger(C::Font);
        const FormatState::CharState both = charsOf(*f.storedDocument(1), 0, 8);
        QCOMPARE(both.bold, std::nullopt);
        QCOMPARE(both.fontName, std::nullopt);
        QVERIFY(both.fontSize.has_value()); // the one thing changed
    }

    // The real Qt dialogs behind Color and Font: each opens modal over the window, counted as
    // a modal dialog while open, preset as described; Cancel changes nothing, OK applies.
    void realColorAndFontDialogs()
    {
        EditingFixture f;
        ModalDialogCounter counter;
        f.editor->setModalDialogCounter(&counter);
        f.addNote(1, QStringLiteral("word and more"));
        f.show(1);
        f.select(0, 4);
        f.trigger(C::Bold);

        // Runs `command`; `answer` gets the dialog as soon as it is open (the modal count is
        // noted then) and closes it.
        int countWhileOpen = -1;
        const auto runWith = [&](C command, const std::function<void(QDialog *)> &answer) {
            bool answered = false;
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog || answered || !dialog->isVisible())
                    return;
                answered = true;
                countWhileOpen = counter.count();
                answer(dialog);
            });
            poll.start();
            f.trigger(command);
            poll.stop();
            QVERIFY(answered);
        };

        QByteArray before = f.stored(1);
        QColor offered;
        runWith(C::Color, [&](QDialog *d) {
            auto *dialog = qobject_cast<QColorDialog *>(d);
            QVERIFY(dialog);
            offered = dialog->currentColor();
            dialog->reject();
        });
        QCOMPARE(countWhileOpen, 1);
        QCOMPARE(counter.count(), 0);
        QCOMPARE(offered, QColor(Qt::black));
        QCOMPARE(f.stored(1), before);
        runWith(C::Color, [&](QDialog *d) {
            auto *dialog = qobject_cast<QColorDialog *>(d);
            QVERIFY(dialog);
            dialog->setCurrentColor(QColor(0, 128, 255));
            dialog->accept();
        });
        QCOMPARE(charsOf(*f.storedDocument(1), 0, 4).color,
                 std::optional<int>(FormatState::colorNumber(QColor(0, 128, 255))));
        // The next time it starts from the colour chosen last.
        runWith(C::Color, [&](QDialog *d) {
            offered = qobject_cast<QColorDialog *>(d)->currentColor();
            d->reject();
        });
        QCOMPARE(offered, QColor(0, 128, 255));

        before = f.stored(1);
        QFont preset;
        runWith(C::Font, [&](QDialog *d) {
            auto *dialog = qobject_cast<QFontDialog *>(d);
            QVERIFY(dialog);
            preset = dialog->currentFont();
            dialog->reject();
        });
        QCOMPARE(countWhileOpen, 1);
        QCOMPARE(preset.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(preset.pointSizeF(), 10.0);
        QVERIFY(preset.bold());
        QVERIFY(!preset.italic());
        QCOMPARE(f.stored(1), before);
        runWith(C::Font, [&](QDialog *d) {
            auto *dialog = qobject_cast<QFontDialog *>(d);
            QVERIFY(dialog);
            QFont chosen = dialog->currentFont();
            chosen.setFamily(QStringLiteral("DejaVu Serif"));
            chosen.setPointSize(14);
            chosen.setUnderline(true);
            dialog->setCurrentFont(chosen);
            dialog->accept();
        });
        const FormatState::CharState word = charsOf(*f.storedDocument(1), 0, 4);
        QCOMPARE(word.fontName, std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(word.fontSize, std::optional<double>(14));
        QCOMPARE(word.underline, std::optional<bool>(true));
        QCOMPARE(word.bold, std::optional<bool>(true));
        QCOMPARE(charsOf(*f.storedDocument(1), 5, 3).fontName, std::optional<QString>(QStringLiteral("DejaVu Sans")));
        QVERIFY(f.action(C::Underline)->isChecked());
        QCOMPARE(f.bar()->sizeBox()->currentText(), QStringLiteral("14"));
    }

    // Insert Time and Date: the time, one blank, the date, in the locale's short formats.
    void insertTimeAndDate()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("[]"));
        f.show(1);
        const auto expected = [](const QDateTime &t) {
            return QStringLiteral("[") + FormatCommands::timeText(t) + QLatin1Char(' ') + FormatCommands::dateText(t)
                + QStringLiteral("]");
        };
        f.box->setSelStart(1);
        const QString early = expected(QDateTime::currentDateTime());
        f.trigger(C::InsertTimeAndDate);
        const QString late = expected(QDateTime::currentDateTime());
        const QString text = f.storedText(1);
        QVERIFY2(text == early || text == late, qPrintable(text));
        QVERIFY(FormatCommands::timeText(QDateTime::currentDateTime()) != FormatCommands::dateText(QDateTime::currentDateTime()));
        // Time and date alone replace the selection.
        f.select(0, text.size());
        const QString date = FormatCommands::dateText(QDateTime::currentDateTime());
        f.trigger(C::InsertDate);
        QVERIFY(f.storedText(1) == date || f.storedText(1) == FormatCommands::dateText(QDateTime::currentDateTime()));
    }

    // Cut and Copy put plain text and RTF on the clipboard; Paste prefers the RTF, so the
    // formatting comes back; Cut and Paste each take an undo snapshot.
    void cutCopyPaste()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("keep this bold word"));
        f.show(1);
        f.select(10, 4);
        f.box->setSelBold(true);
        f.box->setSelStart(0);
        QVERIFY(!f.action(C::Cut)->isEnabled());
        QVERIFY(!f.action(C::Copy)->isEnabled());
        QVERIFY(!f.bar()->button(QStringLiteral("COPY"))->isEnabled());
        f.select(10, 4);
        QVERIFY(f.action(C::Copy)->isEnabled());
        QVERIFY(f.bar()->button(QStringLiteral("CUT"))->isEnabled());

        QGuiApplication::clipboard()->clear();
        f.trigger(C::Copy);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), QStringLiteral("bold"));
        QVERIFY(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));

        const int snapshots = f.undo().history().count();
        f.trigger(C::Cut);
        QCOMPARE(f.storedText(1), QStringLiteral("keep this  word"));
        QCOMPARE(f.undo().history().count(), snapshots + 1);
        QVERIFY(!f.action(C::Cut)->isEnabled()); // nothing selected any more
        f.box->setSelStart(0);
        f.trigger(C::Paste);
        QCOMPARE(f.storedText(1), QStringLiteral("boldkeep this  word"));
        QCOMPARE(charsOf(*f.storedDocument(1), 0, 4).bold, std::optional<bool>(true));
        QCOMPARE(charsOf(*f.storedDocument(1), 4, 4).bold, std::optional<bool>(false));
        QCOMPARE(f.undo().history().count(), snapshots + 2);
        QCOMPARE(f.box->selStart(), 4);

        // Plain text only: pasted as text in the caret's format.
        auto *plain = new QMimeData;
        plain->setText(QStringLiteral("+"));
        QGuiApplication::clipboard()->setMimeData(plain);
        f.trigger(C::Paste);
        QCOMPARE(f.storedText(1), QStringLiteral("bold+keep this  word"));
    }

    // Nothing is changed while the box is read-only (no note to write into).
    void readOnlyBoxChangesNothing()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("text"));
        f.show(1);
        f.select(0, 4);
        f.box->setReadOnly(true);
        const QByteArray before = f.stored(1);
        for (C id : {C::Bold, C::Bullet, C::IndentRight, C::CenterAlign, C::Cut, C::Paste, C::InsertTime})
            f.trigger(id);
        QCOMPARE(f.stored(1), before);
        QVERIFY(!f.action(C::Bold)->isChecked()); // the tick follows the text
    }

    // The toolbar: fifteen buttons in order with their tooltips, separators after each group
    // and at the end; the toggles and the alignment group are checkable.
    void toolbar()
    {
        EditingFixture f;
        QStringList keys, tips;
        QString shape; // "b" a button, "|" a separator
        QList<QWidget *> row = f.bar()->toolBar()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        std::sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (QWidget *w : row) {
            if (w->objectName() == QLatin1String("separator")) {
                shape += QLatin1Char('|');
                continue;
            }
            keys << w->objectName();
            tips << w->toolTip();
            shape += QLatin1Char('b');
        }
        QCOMPARE(keys, QStringList({"BOLD", "ITALIC", "UNDERLINE", "STRIKETHROUGH", "BULLET", "FONTCOLOR", "FONT",
                                    "LEFTALIGN", "CENTERALIGN", "RIGHTALIGN", "INDENTLEFT", "INDENTRIGHT", "CUT",
                                    "COPY", "PASTE"}));
        QCOMPARE(tips, QStringList({"Bold", "Italic", "Underline", "Strike-through", "Bullet", "Change Font Color",
                                    "Select Font", "Left Alignment", "Center Alignment", "Right Alignment",
                                    "Indent Left", "Indent Right", "Cut", "Copy", "Paste"}));
        QCOMPARE(shape, QStringLiteral("bbbbb|bb|bbb|bb|bbb|"));
        // Toolbar and boxes fit the main window at its narrowest.
        QVERIFY(f.bar()->sizeHint().width()
                <= MainLayout::MinOuterWidth - MainLayout::FrameWidth - MainLayout::TreeLeft);
        for (const char *key : {"BOLD", "ITALIC", "UNDERLINE", "STRIKETHROUGH", "BULLET", "LEFTALIGN", "CENTERALIGN",
                                "RIGHTALIGN"})
            QVERIFY2(f.bar()->button(QString::fromLatin1(key))->isCheckable(), key);
        for (const char *key : {"FONTCOLOR", "FONT", "INDENTLEFT", "INDENTRIGHT", "CUT", "COPY", "PASTE"})
            QVERIFY2(!f.bar()->button(QString::fromLatin1(key))->isCheckable(), key);
        // Clicking an alignment button releases the other two.
        f.addNote(1, QStringLiteral("text"));
        f.show(1);
        QTest::mouseClick(f.bar()->button(QStringLiteral("CENTERALIGN")), Qt::LeftButton);
        QVERIFY(f.bar()->button(QStringLiteral("CENTERALIGN"))->isChecked());
        QVERIFY(!f.bar()->button(QStringLiteral("LEFTALIGN"))->isChecked());
        QCOMPARE(paragraphsOf(*f.storedDocument(1), 0, 1).alignment, std::optional<int>(2));
        QTest::mouseClick(f.bar()->button(QStringLiteral("BULLET")), Qt::LeftButton);
        QCOMPARE(paragraphsOf(*f.storedDocument(1), 0, 1).bullet, std::optional<bool>(true));
    }

    // The text area's context menu: Undo, Redo, Copy, Cut, Paste with the box's keys, enabled
    // as the commands are when it opens, each running its command.
    void contextMenu()
    {
        EditingFixture f;
        f.addNote(1, QStringLiteral("some text"));
        f.show(1);
        EditContextMenu *menu = f.editor->contextMenu();
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "&Copy\tCtrl+C", "&Cut\tCtrl+X",
                                        "&Paste\tCtrl+V"}));
        f.select(0, 4);
        f.trigger(C::Bold); // something to undo
        QVERIFY(f.action(C::Undo)->isEnabled());
        QTest::mouseClick(f.box->viewport(), Qt::RightButton, {}, QPoint(20, 10));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->item(C::Undo)->isEnabled());
        QVERIFY(!menu->item(C::Redo)->isEnabled());
        QCOMPARE(menu->item(C::Copy)->isEnabled(), f.action(C::Copy)->isEnabled());
        QVERIFY(menu->item(C::Paste)->isEnabled());
        menu->item(C::Undo)->trigger();
        menu->hide();
        // The menu key opens it too.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), f.box->viewport()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(f.box->viewport(), &key);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QCOMPARE(charsOf(*f.storedDocument(1), 0, 4).bold, std::optional<bool>(false));
        QVERIFY(f.action(C::Redo)->isEnabled());
    }
};

QTEST_MAIN(TestFormatCommands)
#include "tst_formatcommands.moc"
