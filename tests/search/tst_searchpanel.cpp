// SPDX-License-Identifier: GPL-3.0-or-later
// The search panel in the real program (the Application with its window, offscreen) on a real
// collection file: the command opens it, typing lists the notes, a hit shows its note with the
// first match selected, F3 goes on within that note, Esc closes the panel, and what is typed
// into a note is found at once.

#include "../app/programtest.h"

#include "app/application.h"
#include "app/apppaths.h"
#include "app/commandline.h"
#include "common/commandregistry.h"
#include "app/instancehandoff.h"
#include "app/mainwindow.h"
#include "editor/richtextbox.h"
#include "search/notesearchcommands.h"
#include "search/searchpanel.h"
#include "search/searchresultmodel.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Work (garden twice) / Work -> Plans (Garden once, split by bold) / Home (nothing) /
// Home -> Shed (gardening).
bool makeCollection(const QString &path)
{
    using ProgramTest::noteRtf;
    return ProgramTest::writeCollection(
        path, {{QString(), 1, QStringLiteral("Work"), noteRtf("The garden party.\\par Weed the garden, then the other garden.")},
               {QStringLiteral("k1"), 2, QStringLiteral("Plans"), noteRtf("Plan: {\\b Gar}den beds")},
               {QString(), 3, QStringLiteral("Home"), noteRtf("Nothing to see")},
               {QStringLiteral("k3"), 4, QStringLiteral("Shed"), noteRtf("gardening tools")}});
}

struct Program
{
    QTemporaryDir home;
    AppPaths paths{home.path() + QLatin1Char('/')};
    InstanceHandoff handoff{paths};
    std::unique_ptr<Application> app;

    bool start()
    {
        const QString file = home.filePath(QStringLiteral("notes.qmk"));
        if (!makeCollection(file) || !handoff.acquireLock())
            return false;
        app = std::make_unique<Application>(paths, CommandLine::fromArguments({QStringLiteral("quillmark"), file}),
                                            handoff);
        return app->start();
    }

    MainWindow &window() { return app->window(); }
    QAction *action(CommandId id) { return window().commands().action(id); }
    QDockWidget *dock() { return window().findChild<QDockWidget *>(QStringLiteral("dockSearchAllNotes")); }
    SearchPanel *panel() { return window().findChild<SearchPanel *>(); }
    RichTextBox *text() { return static_cast<RichTextBox *>(window().textArea()); }
    QListView *list() { return panel()->resultList(); }
    int rows() { return list()->model()->rowCount(); }
    QString path(int row) { return list()->model()->index(row, 0).data().toString(); }
    QString status() { return panel()->findChild<QLabel *>(QStringLiteral("lblSearchStatus"))->text(); }
    QString shownKey() { return window().treeView()->currentKey(); }

    void type(const QString &query)
    {
        panel()->searchBox()->clear();
        QTest::keyClicks(panel()->searchBox(), query);
    }
};

} // namespace

class TestSearchPanel : public QObject
{
    Q_OBJECT

private slots:
    void commandInEditMenu()
    {
        Program p;
        QVERIFY(p.start());
        QAction *a = p.action(CommandId::SearchAllNotes);
        QCOMPARE(a->text(), QStringLiteral("Search &All Notes"));
        QCOMPARE(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        QVERIFY(a->isEnabled());
        // The menus are rebuilt when commands come and go: the one in the bar now.
        QMenu *edit = nullptr;
        for (QAction *item : p.window().menuBar()->actions()) {
            if (item->menu() && item->menu()->objectName() == QLatin1String("mnuEdit"))
                edit = item->menu();
        }
        QVERIFY(edit);
        QVERIFY(edit->actions().contains(a));
    }

    void searchShowAndGoOn()
    {
        Program p;
        QVERIFY(p.start());
        QVERIFY(!p.dock()->isVisible());
        p.action(CommandId::SearchAllNotes)->trigger();
        QVERIFY(p.dock()->isVisible());
        QVERIFY(p.panel()->searchBox()->hasFocus() || !QApplication::focusWidget()); // offscreen may lack focus

        p.type(QStringLiteral("garden"));
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), QStringLiteral("3 notes"), 30000);
        QCOMPARE(p.path(0), QStringLiteral("Work"));
        QCOMPARE(p.path(1), QStringLiteral("Work -> Plans"));
        QCOMPARE(p.path(2), QStringLiteral("Home -> Shed"));
        QCOMPARE(p.list()->model()->index(1, 0).data(SearchResultModel::SnippetRole).toString(),
                 QStringLiteral("Plan: Garden beds"));

        // Enter in the box opens the first hit: its note is shown with the first match selected.
        QTest::keyClick(p.panel()->searchBox(), Qt::Key_Return);
        QCOMPARE(p.shownKey(), QStringLiteral("k1"));
        QCOMPARE(p.text()->selText(), QStringLiteral("garden"));
        QCOMPARE(p.text()->selStart(), 4);
        // F3 (Find Next) goes on within the note with that search, to its end, where it says so
        // as after any Find.
        QVERIFY(p.action(CommandId::FindNext)->isEnabled());
        QTest::keyClick(&p.window(), Qt::Key_F3);
        QCOMPARE(p.text()->selStart(), 27);
        QTest::keyClick(&p.window(), Qt::Key_F3);
        QCOMPARE(p.text()->selStart(), 50);
        QString boxText;
        QTimer closer;
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxText = box->text();
                box->accept();
                closer.stop();
            }
        });
        closer.start();
        QTest::keyClick(&p.window(), Qt::Key_F3);
        QTRY_COMPARE_WITH_TIMEOUT(boxText, QStringLiteral("Text not found!"), 10000);
        QCOMPARE(p.text()->selStart(), 50);

        // A click opens another hit; a match split by formatting is selected whole.
        const QRect second = p.list()->visualRect(p.list()->model()->index(1, 0));
        QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(p.shownKey(), QStringLiteral("k2"));
        QCOMPARE(p.text()->selText(), QStringLiteral("Garden"));
        // Showing a note from the list expands the tree down to it.
        QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {},
                          p.list()->visualRect(p.list()->model()->index(2, 0)).center());
        QCOMPARE(p.shownKey(), QStringLiteral("k4"));
        QVERIFY(p.window().treeView()->isExpanded(p.window().treeView()->currentIndex().parent()));

        // Esc in the panel closes it, and leaves the window as it is.
        QTest::keyClick(p.panel()->searchBox(), Qt::Key_Escape);
        QVERIFY(!p.dock()->isVisible());
        QVERIFY(!p.window().isMinimized());
    }

    void options_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("match case") << QStringLiteral("Garden") << true << false << QStringList{"Work -> Plans"};
        QTest::newRow("whole word") << QStringLiteral("garden") << false << true << QStringList{"Work", "Work -> Plans"};
        QTest::newRow("nothing") << QStringLiteral("zebra") << false << false << QStringList{};
    }

    void options()
    {
        QFETCH(QString, query);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QStringList, paths);
        Program p;
        QVERIFY(p.start());
        p.action(CommandId::SearchAllNotes)->trigger();
        p.panel()->matchCaseBox()->setChecked(matchCase);
        p.panel()->wholeWordBox()->setChecked(wholeWord);
        p.type(query);
        const QString done = paths.isEmpty() ? QStringLiteral("No note contains this text.")
                             : paths.size() == 1 ? QStringLiteral("1 note")
                                                 : QStringLiteral("%1 notes").arg(paths.size());
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), done, 30000);
        QStringList shown;
        for (int row = 0; row < p.rows(); ++row)
            shown << p.path(row);
        QCOMPARE(shown, paths);
    }

    // What is typed into a note is found by the next search; a removed note leaves the list.
    void followsEdits()
    {
        Program p;
        QVERIFY(p.start());
        p.action(CommandId::SearchAllNotes)->trigger();
        p.type(QStringLiteral("garden"));
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), QStringLiteral("3 notes"), 30000);

        // Show "Home" and type a word into it.
        p.window().treeView()->setCurrentIndex(p.app->collection().tree().indexOfKey(QStringLiteral("k3")));
        QCOMPARE(p.shownKey(), QStringLiteral("k3"));
        p.text()->setSelStart(0);
        QTest::keyClicks(p.text(), QStringLiteral("Gardens "));
        p.type(QStringLiteral("gardens"));
        QTRY_COMPARE_WITH_TIMEOUT(p.status(), QStringLiteral("1 note"), 30000);
        QCOMPARE(p.path(0), QStringLiteral("Home"));

        // The selection (a short piece of one line) becomes the search text.
        p.text()->setSelStart(0);
        p.text()->setSelLength(7);
        p.panel()->searchBox()->clear();
        p.action(CommandId::SearchAllNotes)->trigger();
        QCOMPARE(p.panel()->searchBox()->text(), QStringLiteral("Gardens"));
    }
};

QTEST_MAIN(TestSearchPanel)
#include "tst_searchpanel.moc"
