// SPDX-License-Identifier: GPL-3.0-or-later
// The find and replace dialog on the real text area, with every replacement read back from
// the note's record in the working copy.
#include "../editor/editingfixture.h"

#include "search/findcommands.h"
#include "search/findreplacedialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using C = CommandId;
using D = FindReplaceDialog;

namespace {

struct FindFixture : EditingFixture
{
    FindCommands find{*box, &window};

    explicit FindFixture(const QString &text)
    {
        find.bind(commands);
        state->follow(find);
        find.setPrompts(&prompts);
        addNote(1, text);
        show(1);
    }
    D *dialog() const { return find.dialog(); }
    // What the find dialog said.
    QStringList messages() const { return prompts.saidAs(QStringLiteral("inform")); }
    // Opens the dialog (Find or Find & Replace) with these texts.
    D *open(const QString &what, const QString &replacement = {}, C command = C::Find)
    {
        trigger(command);
        dialog()->findText()->setText(what);
        dialog()->replaceText()->setText(replacement);
        return dialog();
    }
    QString selection() const { return box->selText(); }
};

} // namespace

class TestFindReplace : public QObject
{
    Q_OBJECT

private slots:
    // The Find button's caption is the search state; the search never wraps around.
    void findAndFindNext()
    {
        FindFixture f(QStringLiteral("one word two word"));
        QVERIFY(!f.action(C::FindNext)->isEnabled());
        f.box->setSelStart(0);
        D *d = f.open(QStringLiteral("word"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("Find"));
        QVERIFY(!d->isReplaceMode());
        QVERIFY(d->replaceAllButton()->isHidden());
        QVERIFY(d->replaceText()->isHidden());
        QCOMPARE(d->replaceButton()->text(), D::SwitchCaption);
        QCOMPARE(d->searchState(), D::FindCaption);
        d->findButton()->click();
        QCOMPARE(f.box->selStart(), 4);
        QCOMPARE(f.selection(), QStringLiteral("word"));
        QCOMPARE(d->searchState(), D::FindNextCaption);
        QVERIFY(f.action(C::FindNext)->isEnabled());
        d->findButton()->click();
        QCOMPARE(f.box->selStart(), 13);
        d->findButton()->click();
        QCOMPARE(f.messages(), QStringList({D::NotFound}));
        QCOMPARE(d->searchState(), D::FindCaption);
        QVERIFY(!f.action(C::FindNext)->isEnabled());
        QVERIFY(!d->replaceButton()->isEnabled());
        QCOMPARE(f.box->selStart(), 13); // the last match stays selected
        d->findButton()->click();
        QCOMPARE(f.box->selStart(), 4);
        QVERIFY(d->replaceButton()->isEnabled());
        // F3 is the same as the button while the search state says Find Next.
        f.trigger(C::FindNext);
        QCOMPARE(f.box->selStart(), 13);
    }

    void options_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("found");
        // "A WORD, words and word"
        QTest::newRow("any case finds capitals") << "word" << false << false << 2;
        QTest::newRow("match case") << "word" << false << true << 8;
        QTest::newRow("whole word") << "word" << true << false << 2;
        QTest::newRow("whole word and case") << "word" << true << true << 18;
        QTest::newRow("missing") << "wordy" << false << false << -1;
    }
    void options()
    {
        QFETCH(QString, what);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(int, found);
        FindFixture f(QStringLiteral("A WORD, words and word"));
        D *d = f.open(what);
        d->wholeWord()->setChecked(wholeWord);
        d->matchCase()->setChecked(matchCase);
        QCOMPARE(d->options(), (wholeWord ? 2 : 0) + (matchCase ? 4 : 0));
        d->findButton()->click();
        if (found < 0) {
            QCOMPARE(f.messages(), QStringList({D::NotFound}));
            QCOMPARE(d->searchState(), D::FindCaption);
        } else {
            QCOMPARE(f.box->selStart(), found);
            QCOMPARE(f.box->selLength(), what.size());
        }
    }

    // Replace All: counted in a message (the wording stays for one), the search state back
    // to Find, Replace and Replace All disabled until the next successful Find; the note's
    // record is written once.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("longer, holding the word")
            << "cat and cat\ncat" << "cat" << "big cat" << "big cat and big cat\nbig cat"
            << "3 replacements have been made.";
        QTest::newRow("shorter, directly following") << "aaaaa" << "aa" << "b" << "bba"
                                                    << "2 replacements have been made.";
        QTest::newRow("one") << "a cat" << "cat" << "dog" << "a dog" << "1 replacements have been made.";
        QTest::newRow("none") << "a cat" << "cow" << "dog" << "a cat" << "";
        QTest::newRow("more than 32767")
            << QString(QStringLiteral("x ")).repeated(33000) << "x" << "y" << QString(QStringLiteral("y ")).repeated(33000)
            << "33000 replacements have been made.";
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        FindFixture f(text);
        D *d = f.open(what, replacement, C::FindReplace);
        QVERIFY(d->isReplaceMode());
        QVERIFY(d->replaceAllButton()->isVisible());
        d->findButton()->click();
        f.prompts.said.clear();
        f.written.clear();
        d->replaceAllButton()->click();
        QCOMPARE(f.storedText(1), expected);
        QCOMPARE(f.messages(), message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(f.written.size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(d->searchState(), D::FindCaption);
        QVERIFY(!d->replaceButton()->isEnabled());
        QVERIFY(!d->replaceAllButton()->isEnabled());
    }

    // Replace replaces the selected match and selects the next; after the last one "Text not
    // found!". A selection that is no match is not replaced: Replace then finds the next match.
    void replace()
    {
        FindFixture f(QStringLiteral("cat and Cat and cat"));
        D *d = f.open(QStringLiteral("cat"), QStringLiteral("dog"), C::FindReplace);
        d->findButton()->click();
        QCOMPARE(f.box->selStart(), 0);
        d->replaceButton()->click();
        QCOMPARE(f.storedText(1), QStringLiteral("dog and Cat and cat"));
        QCOMPARE(f.selection(), QStringLiteral("Cat"));
        QCOMPARE(f.box->selStart(), 8);
        // The user moves the selection onto "and": nothing is replaced, the next match is found.
        f.select(12, 3);
        d->replaceButton()->click();
        QCOMPARE(f.storedText(1), QStringLiteral("dog and Cat and cat"));
        QCOMPARE(f.box->selStart(), 16);
        d->replaceButton()->click();
        QCOMPARE(f.storedText(1), QStringLiteral("dog and Cat and dog"));
        QCOMPARE(f.messages(), QStringList({D::NotFound}));
        QCOMPARE(d->searchState(), D::FindCaption);
        QVERIFY(!d->replaceButton()->isEnabled());
        QVERIFY(!d->replaceAllButton()->isEnabled());
        QVERIFY(f.action(C::FindNext)->isEnabled()); // Replace leaves Find Next alone
    }

    // Find & Replace on a dialog in replace mode only shows it; Find keeps replace mode;
    // "&Replace..." switches to it.
    void modes()
    {
        FindFixture f(QStringLiteral("text"));
        D *d = f.open(QStringLiteral("x"));
        d->replaceButton()->click();
        QVERIFY(d->isReplaceMode());
        QCOMPARE(d->replaceButton()->text(), D::ReplaceCaption);
        QCOMPARE(f.box->text(), QStringLiteral("text")); // switching replaced nothing
        d->replaceText()->setText(QStringLiteral("kept"));
        f.trigger(C::FindReplace);
        f.trigger(C::Find);
        QCOMPARE(f.dialog(), d);
        QVERIFY(d->isReplaceMode());
        QCOMPARE(d->replaceText()->text(), QStringLiteral("kept"));
        QCOMPARE(d->findText()->text(), QStringLiteral("x"));
    }

    // Closing unloads the dialog. Find Next then makes a hidden one that searches, from the
    // end of the selection, for the selected text, with both options off; Find shows it.
    void findNextAfterClosing()
    {
        FindFixture f(QStringLiteral("Cat x cat"));
        D *d = f.open(QStringLiteral("x"));
        d->matchCase()->setChecked(true);
        d->findButton()->click();
        QVERIFY(f.action(C::FindNext)->isEnabled());
        d->closeButton()->click();
        QTRY_VERIFY(!f.dialog());
        f.select(0, 3); // "Cat"
        f.trigger(C::FindNext);
        QVERIFY(f.dialog());
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(f.box->selStart(), 6);
        QCOMPARE(f.selection(), QStringLiteral("cat"));
        f.trigger(C::Find);
        QVERIFY(f.dialog()->isVisible());
        QCOMPARE(f.dialog()->findText()->text(), QStringLiteral("Cat"));
        QVERIFY(!f.dialog()->matchCase()->isChecked());
        QVERIFY(!f.dialog()->isReplaceMode());
        QCOMPARE(f.dialog()->searchState(), D::FindNextCaption);
        // Escape closes it too.
        QTest::keyClick(f.dialog(), Qt::Key_Escape);
        QTRY_VERIFY(!f.dialog());
    }

    // A new dialog takes the selected text, up to its first line break, as the text to find.
    void startsWithTheSelection()
    {
        FindFixture f(QStringLiteral("first line\nsecond"));
        f.select(6, 8);
        f.trigger(C::Find);
        QCOMPARE(f.dialog()->findText()->text(), QStringLiteral("line"));
        QCOMPARE(f.dialog()->findText()->selectedText(), QStringLiteral("line"));
    }
};

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
