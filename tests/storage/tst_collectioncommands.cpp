// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's collection commands with scripted answers and file choices, on real files.
#include "storage/collectioncommands.h"

#include "common/commandregistry.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "storage/recentlist.h"
#include "tree/notetreemodel.h"

#include "scriptedprompts.h"

#include <QAction>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

using Answer = Prompts::Answer;

// A program folder with its settings, a collection and the commands, answering from scripts.
struct Fixture
{
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    Settings settings{store};
    RecentList recent{settings};
    NoteTreeModel tree;
    Collection collection{dir.filePath(QStringLiteral("curdb.tmp")), tree};
    ScriptedPrompts prompts;
    ProgramPhase phase;
    QStringList &files = prompts.files;  // answers of the file dialog, in order ("" = cancel)
    QList<Answer> &answers = prompts.answers; // answers of questions, in order
    QStringList &said = prompts.said;    // every message shown, prefixed by its kind
    std::unique_ptr<CollectionCommands> commands;

    Fixture()
    {
        settings.createDefaults();
        commands = std::make_unique<CollectionCommands>(collection, settings, recent, prompts, phase);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

class TestCollectionCommands : public QObject
{
    Q_OBJECT
private slots:
    void startsUntitledWithoutValidDefault()
    {
        Fixture f;
        f.settings.setText(Settings::Key::DefaultDB, f.path("gone.qmk"));
        f.phase.set(ProgramPhase::StartingUp);
        QVERIFY(f.commands->openCollection(QString()));
        QVERIFY(f.collection.isUntitled());
        QCOMPARE(f.tree.count(), 1);
        QVERIFY(f.said.isEmpty());
    }

    void brokenFileGoesOnUntitledAndStaysUntouched()
    {
        Fixture f;
        const QString broken = f.path("broken.qmk");
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a collection");
        }
        f.settings.setText(Settings::Key::DefaultDB, broken);
        QVERIFY(f.commands->openCollection(QString()));
        QCOMPARE(f.said.size(), 1);
        QVERIFY(f.said.first().endsWith(QStringLiteral(": Error while opening database.")));
        QVERIFY(f.collection.isOpen());
        QVERIFY(f.collection.isUntitled());
        QFile file(broken);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("this is not a collection"));
    }

    void saveAsAsksBeforeReplacingAndRemembersTheFolder()
    {
        Fixture f;
        QVERIFY(f.commands->openCollection(QString()));
        const QString existing = f.path("taken.qmk");
        QVERIFY(f.collection.saveAs(existing).ok());
        f.settings.setText(Settings::Key::DefaultDB, QString());
        f.tree.setText(f.tree.firstRoot(), QStringLiteral("Changed"));

        // A name typed without an extension gets ".qmk", also for the question about replacing:
        // "taken" is the existing "taken.qmk". No brings the dialog back.
        f.files = QStringList{f.path("taken"), f.path("plain")};
        f.answers = {Answer::No};
        QVERIFY(f.commands->saveAs());
        QCOMPARE(f.said, QStringList{"ask: Do you want to overwrite this file?"});
        QCOMPARE(f.collection.path(), f.path("plain.qmk"));
        QVERIFY(QFileInfo::exists(f.path("plain.qmk")));
        QVERIFY(!QFileInfo::exists(f.path("plain")));
        QVERIFY(!f.collection.isChanged());
        QCOMPARE(f.settings.text(Settings::Key::LastDBSaveFile), QStringLiteral("plain"));
        QCOMPARE(f.settings.text(Settings::Key::LastDBSaveDir), f.dir.path() + '/');
        // The first collection saved without a valid default becomes the default.
        QCOMPARE(f.settings.text(Settings::Key::DefaultDB), f.path("plain.qmk"));
        QCOMPARE(f.recent.path(1), f.path("plain.qmk"));

        // Cancelling the dialog saves nothing and says nothing.
        f.said.clear();
        QVERIFY(!f.commands->saveAs());
        QVERIFY(f.said.isEmpty());
    }

    void collectionSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/home/u/notes" << "/home/u/notes.qmk";
        QTest::newRow("dot in the folder only") << "/home/u/v1.2/notes" << "/home/u/v1.2/notes.qmk";
        QTest::newRow("blanks") << "/home/u/My Notes" << "/home/u/My Notes.qmk";
        QTest::newRow(".qmk") << "/home/u/notes.qmk" << "/home/u/notes.qmk";
        QTest::newRow("other extension") << "/home/u/notes.old" << "/home/u/notes.old";
        QTest::newRow("hidden name") << "/home/u/.notes" << "/home/u/.notes";
    }
    void collectionSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QCOMPARE(CollectionCommands::withCollectionSuffix(typed), written);
    }

    void saveQuestion_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("saved");
        QTest::newRow("closing, yes") << true << Answer::Yes << true << true;
        QTest::newRow("closing, no") << true << Answer::No << true << false;
        QTest::newRow("closing, cancel") << true << Answer::Cancel << false << false;
        QTest::newRow("running, yes") << false << Answer::Yes << false << true;
        QTest::newRow("running, no") << false << Answer::No << false << false;
    }
    void saveQuestion()
    {
        QFETCH(bool, closing);
        QFETCH(Answer, answer);
        QFETCH(bool, result);
        QFETCH(bool, saved);
        Fixture f;
        QVERIFY(f.commands->openCollection(QString()));
        QVERIFY(f.collection.saveAs(f.path("q.qmk")).ok());
        QVERIFY(f.commands->askSaveChanges()); // unchanged: no question
        QVERIFY(f.said.isEmpty());
        f.tree.setText(f.tree.firstRoot(), QStringLiteral("Edited"));
        f.phase.set(closing ? ProgramPhase::ClosingDown : ProgramPhase::Running);
        f.answers = {answer};
        QCOMPARE(f.commands->askSaveChanges(), result);
        QCOMPARE(f.said.size(), 1);
        QCOMPARE(f.said.first(), (closing ? QStringLiteral("ask3: ") : QStringLiteral("ask: ")) + QStringLiteral("Current collection has been changed. Save changes?"));
        QCOMPARE(!f.collection.isChanged(), saved);
    }

    void untitledSaveInExitIsCancelledWithTheDialog()
    {
        Fixture f;
        QVERIFY(f.commands->openCollection(QString()));
        f.tree.setText(f.tree.firstRoot(), QStringLiteral("Edited"));
        f.phase.set(ProgramPhase::ClosingDown);
        f.answers = {Answer::Yes};
        f.files = QStringList{QString()}; // Save As dialog cancelled
        QVERIFY(!f.commands->askSaveChanges());
        QVERIFY(f.collection.isChanged());
    }

    // Open asks about unsaved changes once a file was chosen: a cancelled dialog asks nothing.
    void openAsksAboutUnsavedChangesAfterTheChoice()
    {
        Fixture f;
        QVERIFY(f.commands->openCollection(QString()));
        const QString other = f.path("other.qmk");
        QVERIFY(f.collection.saveAs(other).ok());
        QVERIFY(f.collection.saveAs(f.path("first.qmk")).ok());
        f.tree.setText(f.tree.firstRoot(), QStringLiteral("Unsaved"));

        f.files = QStringList{QString()};
        f.commands->openWithDialog();
        QVERIFY(f.said.isEmpty());
        QCOMPARE(f.collection.path(), f.path("first.qmk"));
        QVERIFY(f.collection.isChanged());

        f.answers = {Answer::Yes};
        f.files = QStringList{f.path("missing.qmk"), other};
        f.commands->openWithDialog();
        QCOMPARE(f.said, (QStringList{"warn: File does not exist!", "ask: Current collection has been changed. Save changes?"}));
        QCOMPARE(f.collection.path(), other);
        // The answer Yes saved the first collection before the other one was opened.
        NoteTreeModel check;
        Collection reopened(f.path("check.tmp"), check);
        QVERIFY(reopened.open(f.path("first.qmk"), false).ok());
        QCOMPARE(check.text(check.firstRoot()), QStringLiteral("Unsaved"));
    }

    // Saving an untitled collection at the save question reorders the list (here: a new file
    // enters it first): the entry the user chose is still the one opened.
    void recentEntryOpensTheChosenFileAfterSaveAs()
    {
        Fixture f;
        QVERIFY(f.commands->openCollection(QString()));
        QVERIFY(f.collection.saveAs(f.path("b.qmk")).ok());
        QVERIFY(f.collection.saveAs(f.path("a.qmk")).ok());
        f.recent.add(f.path("b.qmk"));
        f.recent.add(f.path("a.qmk"));
        QVERIFY(f.commands->openCollection(QString())); // untitled again, which is no entry
        f.tree.setText(f.tree.firstRoot(), QStringLiteral("Edited"));
        QCOMPARE(f.recent.paths().mid(0, 3), (QStringList{f.path("a.qmk"), f.path("b.qmk"), QString()}));
        f.answers = {Answer::Yes}; // save, as the new c.qmk
        f.files = QStringList{f.path("c.qmk")};
        f.commands->openRecent(2);
        QCOMPARE(f.collection.path(), f.path("b.qmk"));
        QCOMPARE(f.recent.paths().mid(0, 3), (QStringList{f.path("b.qmk"), f.path("c.qmk"), f.path("a.qmk")}));
    }

    void setDefaultAndDeletedRecentEntry()
    {
        Fixture f;
        QVERIFY(f.commands->openCollection(QString()));
        f.commands->setDefault();
        QCOMPARE(f.said.takeFirst(), QStringLiteral("warn: Please save this collection first!"));
        const QString saved = f.path("d.qmk");
        QVERIFY(f.collection.saveAs(saved).ok());
        f.commands->setDefault();
        QCOMPARE(f.said.takeFirst(), QStringLiteral("inform: This collection will be automatically opened at the next program startup."));
        QCOMPARE(f.settings.text(Settings::Key::DefaultDB), saved);

        // A listed file deleted since it was entered.
        QVERIFY(f.collection.saveAs(f.path("deleted.qmk")).ok());
        f.recent.add(f.path("deleted.qmk"));
        QVERIFY(f.collection.saveAs(saved).ok());
        QVERIFY(QFile::remove(f.path("deleted.qmk")));
        QCOMPARE(f.recent.path(1), f.path("deleted.qmk"));
        f.commands->openRecent(1);
        QCOMPARE(f.said.size(), 1);
        QVERIFY(f.said.first().endsWith(QStringLiteral(": Sorry, this project was deleted.")));
        QCOMPARE(f.collection.path(), saved);
    }

    // Binding makes the File menu's collection commands available and runs them from their
    // actions; the recent entries show the list and follow it.
    void bindRunsCommandsAndShowsTheRecentList()
    {
        Fixture f;
        CommandRegistry registry;
        f.commands->bind(registry);
        for (CommandId id : {CommandId::NewCollection, CommandId::OpenCollection, CommandId::SaveCollection,
                             CommandId::SaveCollectionAs, CommandId::SetDefaultCollection})
            QVERIFY(registry.isAvailable(id));
        QVERIFY(!registry.isAvailable(CommandId::Exit)); // the application's
        QVERIFY(f.commands->openCollection(QString()));

        registry.action(CommandId::SetDefaultCollection)->trigger();
        QCOMPARE(f.said, QStringList{"warn: Please save this collection first!"});

        f.files << f.path("kept.qmk");
        registry.action(CommandId::SaveCollectionAs)->trigger();
        QVERIFY(QFile::exists(f.path("kept.qmk")));
        QCOMPARE(registry.recentAction(0)->text(), RecentList::shortenCaption(f.path("kept.qmk")));
        QVERIFY(registry.recentAction(0)->isEnabled());
        QCOMPARE(registry.recentAction(1)->text(), QStringLiteral("(none)"));
        QVERIFY(!registry.recentAction(1)->isEnabled());

        registry.action(CommandId::NewCollection)->trigger();
        QVERIFY(f.collection.isUntitled());
        registry.recentAction(0)->trigger();
        QCOMPARE(f.collection.path(), f.path("kept.qmk"));
    }
};

QTEST_MAIN(TestCollectionCommands)
#include "tst_collectioncommands.moc"
