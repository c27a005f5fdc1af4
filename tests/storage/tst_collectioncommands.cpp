// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's collection commands with scripted answers and file choices, on real files.
#include "storage/collectioncommands.h"

#include "common/commandregistry.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "storage/autosavescheduler.h"
#include "storage/collection.h"
#include "storage/recentlist.h"
#include "tree/notetreemodel.h"

#include "common/filestate.h"
#include "scriptedprompts.h"

#include <QAction>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using Answer = Prompts::Answer;
using ChangedAnswer = Prompts::ChangedAnswer;

// Runs SQL through the sqlite3 command-line tool (read-only unless asked otherwise).
QString sqliteTool(const QString &db, const QString &sql, bool readOnly = true)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), readOnly ? QStringList{QStringLiteral("-readonly"), db, sql} : QStringList{db, sql});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

constexpr auto Opened = CollectionCommands::OpenResult::Opened;

// While alive, no file of this process may grow beyond `bytes` (writes fail with EFBIG
// instead of killing the process): a save that fails, whoever runs the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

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
    QList<Error> &errors = prompts.errors; // the failures of the error boxes shown
    QList<ChangedAnswer> &changedAnswers = prompts.changedAnswers; // answers of the question about a file changed on disk
    std::unique_ptr<CollectionCommands> commands;

    Fixture()
    {
        settings.createDefaults();
        commands = std::make_unique<CollectionCommands>(collection, settings, recent, prompts, phase);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A saved collection at `file` with an edit of note 1 ("ours") not saved yet, whose file
    // the sqlite3 tool then changes behind the program's back ("theirs").
    bool changedBehindOurBack(const QString &file)
    {
        if (commands->openCollection(QString()) != CollectionCommands::OpenResult::Opened
            || !collection.saveAs(file).ok() || !collection.writeNote(1, "{\\rtf1 ours}").ok())
            return false;
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file, QStringLiteral("UPDATE Quillmark SET Data='{\\rtf1 theirs}' WHERE UID=1;")});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
};

const QString ChangedQuestion = QStringLiteral(
    "changed: The collection file was changed by another program since it was opened. Overwrite it with your version?");

class TestCollectionCommands : public QObject
{
    Q_OBJECT
private slots:
    void startsUntitledWithoutValidDefault()
    {
        Fixture f;
        f.settings.setText(Settings::Key::DefaultDB, f.path("gone.qmk"));
        f.phase.set(ProgramPhase::StartingUp);
        QCOMPARE(f.commands->openCollection(QString()), Opened);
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
        QCOMPARE(f.commands->openCollection(QString()), CollectionCommands::OpenResult::Failed);
        QCOMPARE(f.said.size(), 1);
        QCOMPARE(f.said.first(), "error 3343: " + broken + " is not a Quillmark collection.");
        QVERIFY(f.collection.isOpen());
        QVERIFY(f.collection.isUntitled());
        QFile file(broken);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("this is not a collection"));
    }

    // A collection that cannot be opened is reported by the user's file, in plain words; the
    // technical text follows as the description and names that file, never the working copy.
    void openFailureNamesTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");
        QTest::newRow("text file") << "text" << "is not a Quillmark collection." << "file is not a database";
        QTest::newRow("other database") << "other" << "is not a Quillmark collection." << "no table \"Quillmark\"";
        QTest::newRow("damaged tree record") << "tree" << "could not be read." << "\"k0\"";
        QTest::newRow("truncated collection") << "half" << "could not be read." << "malformed";
    }
    void openFailureNamesTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, description);
        Fixture f;
        const QString path = f.path("trouble.qmk");
        if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("these are not notes\n");
        } else if (kind == "other") {
            sqliteTool(path, "CREATE TABLE Other (a); INSERT INTO Other VALUES (1);", false);
        } else if (kind == "tree") {
            sqliteTool(path, "CREATE TABLE Quillmark (UID INTEGER PRIMARY KEY, Data TEXT);"
                             "INSERT INTO Quillmark VALUES (0, 'k0' || char(31) || 'A' || char(31) || '1' || char(31) || '0' || char(29));",
                       false);
        } else {
            QCOMPARE(f.commands->openCollection(Collection::Untitled), Opened);
            for (int uid = 1; uid <= 50; ++uid)
                QVERIFY(f.collection.writeNote(uid, QByteArray(4000, 'x')).ok());
            const QString whole = f.path("whole.qmk");
            QVERIFY(f.collection.saveAs(whole).ok());
            QFile in(whole);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes.left(bytes.size() / 2));
        }
        f.said.clear();
        f.commands->openCollection(path);
        QCOMPARE(f.said.size(), 1);
        QVERIFY2(f.said.first().endsWith(": " + path + " " + message), qPrintable(f.said.first()));
        QVERIFY2(f.errors.last().description.contains(description), qPrintable(f.errors.last().description));
        QVERIFY2(!f.errors.last().description.contains("curdb.tmp"), qPrintable(f.errors.last().description));
    }

    // The first Save As proposes a sensible name with the extension in a folder that exists:
    // a folder that is missing must not become the proposed file name.
    void dialogStartsInAFolderThatExists_data()
    {
        QTest::addColumn<QString>("folder"); // "@" stands for an existing folder
        QTest::addColumn<bool>("documents"); // the documents folder exists
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("forSaving");
        QTest::addColumn<QString>("startFolder"); // "@", "documents" or "home"
        QTest::addColumn<QString>("startName");
        QTest::newRow("first Save As, no documents folder") << "" << false << "" << true << "home" << "Notes.qmk";
        QTest::newRow("first Save As") << "" << true << "" << true << "documents" << "Notes.qmk";
        QTest::newRow("last folder gone") << "/no/such/folder/" << false << "diary" << true << "home" << "diary.qmk";
        QTest::newRow("last folder and name") << "@" << true << "diary" << true << "@" << "diary.qmk";
        QTest::newRow("open, first time") << "" << false << "" << false << "home" << "";
        QTest::newRow("open, last folder") << "@" << false << "diary" << false << "@" << "diary";
    }
    void dialogStartsInAFolderThatExists()
    {
        QFETCH(QString, folder);
        QFETCH(bool, documents);
        QFETCH(QString, name);
        QFETCH(bool, forSaving);
        QFETCH(QString, startFolder);
        QFETCH(QString, startName);
        QTemporaryDir home, other;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        if (documents)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        folder.replace(QLatin1String("@"), other.path());
        const auto start = CollectionCommands::dialogStart(folder, name, forSaving);
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        const QString expected = startFolder == "@" ? other.path()
            : startFolder == "documents"            ? home.filePath(QStringLiteral("Documents"))
                                                    : home.path();
        QCOMPARE(QDir(start.folder).canonicalPath(), QDir(expected).canonicalPath());
        QCOMPARE(start.name, startName);
    }

    void saveAsAsksBeforeReplacingAndRemembersTheFolder()
    {
        Fixture f;
        QCOMPARE(f.commands->openCollection(QString()), Opened);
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
        QTest::newRow("running, yes") << false << Answer::Yes << true << true;
        QTest::newRow("running, no") << false << Answer::No << true << false;
    }
    void saveQuestion()
    {
        QFETCH(bool, closing);
        QFETCH(Answer, answer);
        QFETCH(bool, result);
        QFETCH(bool, saved);
        Fixture f;
        QCOMPARE(f.commands->openCollection(QString()), Opened);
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
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        f.tree.setText(f.tree.firstRoot(), QStringLiteral("Edited"));
        f.phase.set(ProgramPhase::ClosingDown);
        f.answers = {Answer::Yes};
        f.files = QStringList{QString()}; // Save As dialog cancelled
        QVERIFY(!f.commands->askSaveChanges());
        QVERIFY(f.collection.isChanged());
    }

    // Yes to the save question never loses the changes: when the save fails, or the Save As of
    // an untitled collection is cancelled, the action that asked does not happen and the
    // collection stays open, changed, with its edit.
    void yesWithoutSaveCancelsTheAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("untitled"); // untitled: Save As cancelled; else: the save fails
        for (const char *action : {"new", "open", "recent", "hand-off", "exit"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Save As cancelled").arg(action))) << QString::fromLatin1(action) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, save fails").arg(action))) << QString::fromLatin1(action) << false;
        }
    }
    void yesWithoutSaveCancelsTheAction()
    {
        QFETCH(QString, action);
        QFETCH(bool, untitled);
        Fixture f;
        const QString other = f.path("other.qmk");
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        QVERIFY(f.collection.saveAs(other).ok());
        f.recent.add(other);
        QCOMPARE(f.commands->openCollection(Collection::Untitled), Opened);
        const QString mine = f.path("mine.qmk");
        if (!untitled)
            QVERIFY(f.collection.saveAs(mine).ok());
        const QString path = f.collection.path();
        const FileState mineBefore = FileState::of(mine);
        QVERIFY(f.collection.writeNote(1, "{\\rtf1 typed}").ok());

        f.answers = {Answer::Yes};
        // Open chooses the file first; the Save As of an untitled collection then is cancelled.
        f.files = untitled ? QStringList{QString()} : QStringList();
        if (action == "open")
            f.files.prepend(other);
        {
            std::optional<FileSizeLimit> limit;
            if (!untitled)
                limit.emplace(1024);
            if (action == "new") {
                f.commands->newCollection();
            } else if (action == "open") {
                f.commands->openWithDialog();
            } else if (action == "recent") {
                f.commands->openRecent(1);
            } else if (action == "hand-off") {
                f.commands->openHandedOver(other);
            } else {
                f.phase.set(ProgramPhase::ClosingDown);
                QVERIFY(!f.commands->askSaveChanges());
            }
        }
        QCOMPARE(f.collection.path(), path);
        QVERIFY(f.collection.isChanged());
        QCOMPARE(f.collection.records()->read(1)->data, QByteArray("{\\rtf1 typed}"));
        QCOMPARE(FileState::of(mine), mineBefore);
        if (!untitled) {
            QCOMPARE(f.said.size(), 2);
            QVERIFY2(f.said.at(1).contains("Unable to save database to " + mine), qPrintable(f.said.at(1)));
        }
    }

    // A file that turns out not to open leaves the open collection open, unchanged and still
    // changed; neither file is touched.
    void failedOpenKeepsTheOpenCollection_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("open") << "open";
        QTest::newRow("recent") << "recent";
        QTest::newRow("hand-off") << "hand-off";
    }
    void failedOpenKeepsTheOpenCollection()
    {
        QFETCH(QString, action);
        Fixture f;
        const QString broken = f.path("broken.qmk");
        {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("these are not notes");
        }
        f.recent.add(broken);
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        const QString mine = f.path("mine.qmk");
        QVERIFY(f.collection.saveAs(mine).ok());
        f.tree.addNode({}, -1, QStringLiteral("k2"), QStringLiteral("Second"), 3);
        QVERIFY(f.collection.writeNote(1, "{\\rtf1 typed}").ok());
        const FileState mineBefore = FileState::of(mine);
        const FileState brokenBefore = FileState::of(broken);
        const QString treeBefore = f.tree.toTreeRecord();
        QSignalSpy opened(f.commands.get(), &CollectionCommands::opened);

        f.answers = {Answer::No};
        f.files = QStringList{broken};
        if (action == "open")
            f.commands->openWithDialog();
        else if (action == "recent")
            f.commands->openRecent(2);
        else
            f.commands->openHandedOver(broken);

        QCOMPARE(f.said.size(), 2);
        QVERIFY(f.said.at(1).startsWith(QStringLiteral("error ")));
        QCOMPARE(opened.count(), 0);
        QCOMPARE(f.collection.path(), mine);
        QVERIFY(f.collection.isChanged());
        QCOMPARE(f.tree.toTreeRecord(), treeBefore);
        QCOMPARE(f.collection.records()->read(1)->data, QByteArray("{\\rtf1 typed}"));
        QCOMPARE(FileState::of(mine), mineBefore);
        QCOMPARE(FileState::of(broken), brokenBefore);
        // Still working: the changes save into the collection file.
        QVERIFY(f.commands->save());
        QVERIFY(!f.collection.isChanged());
    }

    // The collection named on the command line after a start that restored another one's
    // changes: it opens through the save question, or the user is told it was not opened.
    void openAfterRestore_data()
    {
        QTest::addColumn<bool>("untitled"); // the restored collection was never saved
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("No") << false << Answer::No << true;
        QTest::newRow("Yes, saved") << false << Answer::Yes << true;
        QTest::newRow("untitled, Yes, Save As cancelled") << true << Answer::Yes << false;
    }
    void openAfterRestore()
    {
        QFETCH(bool, untitled);
        QFETCH(Answer, answer);
        QFETCH(bool, opens);
        Fixture f;
        const QString requested = f.path("requested.qmk");
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        QVERIFY(f.collection.saveAs(requested).ok());
        QCOMPARE(f.commands->openCollection(Collection::Untitled), Opened);
        if (!untitled)
            QVERIFY(f.collection.saveAs(f.path("restored.qmk")).ok());
        QVERIFY(f.collection.writeNote(1, "{\\rtf1 restored}").ok());
        const QString restored = f.collection.path();

        // The restored collection itself needs nothing more.
        f.commands->openAfterRestore(restored);
        QVERIFY(f.said.isEmpty());

        f.answers = {answer};
        f.files = QStringList{QString()};
        f.commands->openAfterRestore(requested);
        QCOMPARE(f.said.value(0), QStringLiteral("ask: Current collection has been changed. Save changes?"));
        QCOMPARE(f.collection.path(), opens ? requested : restored);
        if (!opens) {
            QCOMPARE(f.said.value(1), "warn: " + requested + " was not opened: the restored changes are still open.");
            QVERIFY(f.collection.isChanged());
        }
    }

    // "AutoSave" 2: the file follows the changes, saved in the background about once a
    // second while they keep coming and once after the last; the save question has nothing
    // to ask.
    void autoSaveFollowsEveryChange()
    {
        Fixture f;
        f.settings.setInteger(Settings::Key::AutoSave, 2);
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        const QString path = f.path("auto.qmk");
        QVERIFY(f.collection.saveAs(path).ok());
        QSignalSpy saves(&f.collection, &Collection::backgroundSaveFinished);
        QElapsedTimer typing;
        typing.start();
        int keys = 0;
        while (typing.elapsed() < 1500) {
            QVERIFY(f.collection.writeNote(1, "{\\rtf1 key " + QByteArray::number(++keys) + "}").ok());
            QTest::qWait(20);
        }
        const qint64 typedMs = typing.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!f.collection.isChanged(), 20000);
        QVERIFY(!f.collection.isSavingInBackground());
        QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=1"), "{\\rtf1 key " + QString::number(keys) + "}");
        QVERIFY(saves.count() >= 1);
        QVERIFY2(saves.count() <= typedMs / 900 + 2, qPrintable(QStringLiteral("%1 saves for %2 keys").arg(saves.count()).arg(keys)));
        QVERIFY(f.said.isEmpty());

        // A change and at once the exit: saved, not asked about.
        QVERIFY(f.collection.writeNote(1, "{\\rtf1 last}").ok());
        f.phase.set(ProgramPhase::ClosingDown);
        QVERIFY(f.commands->askSaveChanges());
        QVERIFY(f.said.isEmpty());
        QCOMPARE(sqliteTool(path, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 last}"));
    }

    // A collection file deleted while "AutoSave" 2 is on is asked about once (Save As), not
    // on every change.
    void autoSaveAsksOnceAboutAVanishedFile()
    {
        Fixture f;
        f.settings.setInteger(Settings::Key::AutoSave, 2);
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        const QString path = f.path("vanishing.qmk");
        QVERIFY(f.collection.saveAs(path).ok());
        QVERIFY(QFile::remove(path));
        f.commands = std::make_unique<CollectionCommands>(f.collection, f.settings, f.recent, f.prompts, f.phase);
        f.prompts.requests.clear();
        for (int key = 0; key < 30; ++key) {
            QVERIFY(f.collection.writeNote(1, "{\\rtf1 key " + QByteArray::number(key) + "}").ok());
            QTest::qWait(20);
        }
        QTest::qWait(1500);
        QCOMPARE(f.prompts.requests.size(), 1); // the dialog was cancelled
        QVERIFY(f.collection.isChanged());
        QVERIFY(!QFileInfo::exists(path));
    }

    // Save on a file that another program changed asks; each answer does what it says and the
    // other version survives unless the answer is Overwrite.
    void saveAsksAboutAFileChangedOnDisk_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("fileHolds");
        QTest::newRow("Overwrite") << int(ChangedAnswer::Overwrite) << true << QStringLiteral("{\\rtf1 ours}");
        QTest::newRow("Save As..") << int(ChangedAnswer::SaveAs) << true << QStringLiteral("{\\rtf1 theirs}");
        QTest::newRow("Cancel") << int(ChangedAnswer::Cancel) << false << QStringLiteral("{\\rtf1 theirs}");
    }

    void saveAsksAboutAFileChangedOnDisk()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(QString, fileHolds);
        Fixture f;
        const QString file = f.path("shared.qmk");
        const QString mine = f.path("mine.qmk");
        QVERIFY(f.changedBehindOurBack(file));
        f.changedAnswers = {ChangedAnswer(answer)};
        f.files = QStringList{mine};
        QCOMPARE(f.commands->save(), saved);
        QCOMPARE(f.said, QStringList{ChangedQuestion});
        QCOMPARE(sqliteTool(file, "SELECT Data FROM Quillmark WHERE UID=1"), fileHolds);
        QCOMPARE(f.collection.isChanged(), !saved);
        if (ChangedAnswer(answer) == ChangedAnswer::SaveAs) {
            QCOMPARE(f.collection.path(), mine);
            QCOMPARE(sqliteTool(mine, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 ours}"));
        } else {
            QCOMPARE(f.collection.path(), file);
            QVERIFY(!QFileInfo::exists(mine));
        }
        // After Overwrite or Save As the program's own file saves without a question again.
        if (saved) {
            QVERIFY(f.collection.writeNote(1, "{\\rtf1 later}").ok());
            QVERIFY(f.commands->save());
            QCOMPARE(f.said.size(), 1);
        }
    }

    // At the exit, Yes to the save question and Cancel to the changed file: the program stays,
    // the other version is kept, nothing is lost.
    void exitStopsWhenTheChangedFileIsNotOverwritten()
    {
        Fixture f;
        const QString file = f.path("shared.qmk");
        QVERIFY(f.changedBehindOurBack(file));
        f.phase.set(ProgramPhase::ClosingDown);
        f.answers = {Answer::Yes};
        f.changedAnswers = {ChangedAnswer::Cancel};
        QVERIFY(!f.commands->askSaveChanges());
        QCOMPARE(f.said, (QStringList{"ask3: Current collection has been changed. Save changes?", ChangedQuestion}));
        QCOMPARE(sqliteTool(file, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 theirs}"));
        QVERIFY(f.collection.isChanged());
    }

    // The automatic saves (after every change, on minimise) never overwrite another program's
    // version: they stop and ask once; a later Save asks again.
    void autoSaveAsksOnceAboutAFileChangedOnDisk_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("after every change") << 2;
        QTest::newRow("on minimise") << 1;
    }

    void autoSaveAsksOnceAboutAFileChangedOnDisk()
    {
        QFETCH(int, mode);
        Fixture f;
        f.settings.setInteger(Settings::Key::AutoSave, mode);
        const QString file = f.path("shared.qmk");
        QVERIFY(f.changedBehindOurBack(file));
        const auto idle = [&] { return !f.commands->autoSave().hasPending() && !f.collection.isSavingInBackground(); };
        for (int key = 0; key < 20; ++key) {
            QVERIFY(f.collection.writeNote(1, "{\\rtf1 key " + QByteArray::number(key) + "}").ok());
            if (mode == 1)
                f.commands->saveOnMinimize();
            QTest::qWait(20);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f.said.isEmpty() && idle(), 30000);
        // More changes, more minimising: no save starts, nothing more is asked.
        for (int key = 0; key < 5; ++key) {
            QVERIFY(f.collection.writeNote(1, "{\\rtf1 more " + QByteArray::number(key) + "}").ok());
            if (mode == 1)
                f.commands->saveOnMinimize();
            QVERIFY(idle());
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.said, QStringList{ChangedQuestion});
        QCOMPARE(sqliteTool(file, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 theirs}"));
        QVERIFY(f.collection.isChanged());

        // Save asks again; Overwrite writes this version and automatic saving goes on.
        f.changedAnswers = {ChangedAnswer::Overwrite};
        QVERIFY(f.commands->save());
        QCOMPARE(f.said, (QStringList{ChangedQuestion, ChangedQuestion}));
        QCOMPARE(sqliteTool(file, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 more 4}"));
        QVERIFY(f.collection.writeNote(1, "{\\rtf1 after}").ok());
        if (mode == 1)
            f.commands->saveOnMinimize();
        QTRY_VERIFY_WITH_TIMEOUT(!f.collection.isChanged(), 30000);
        QCOMPARE(sqliteTool(file, "SELECT Data FROM Quillmark WHERE UID=1"), QStringLiteral("{\\rtf1 after}"));
        QCOMPARE(f.said.size(), 2);
    }

    // Open asks about unsaved changes once a file was chosen: a cancelled dialog asks nothing.
    void openAsksAboutUnsavedChangesAfterTheChoice()
    {
        Fixture f;
        QCOMPARE(f.commands->openCollection(QString()), Opened);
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
        QCOMPARE(f.commands->openCollection(QString()), Opened);
        QVERIFY(f.collection.saveAs(f.path("b.qmk")).ok());
        QVERIFY(f.collection.saveAs(f.path("a.qmk")).ok());
        f.recent.add(f.path("b.qmk"));
        f.recent.add(f.path("a.qmk"));
        QCOMPARE(f.commands->openCollection(QString()), Opened); // untitled again, which is no entry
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
        QCOMPARE(f.commands->openCollection(QString()), Opened);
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
        QCOMPARE(f.commands->openCollection(QString()), Opened);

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
