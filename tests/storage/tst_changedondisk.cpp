// SPDX-License-Identifier: GPL-3.0-or-later
// A collection file that another program changes between open (or the last save) and the next
// save: the second writer is the sqlite3 tool on the real file, or another version renamed
// over it as a synchronised folder does. Save and the background save leave the other
// version as it is and say so; Overwrite replaces it; a touch or the same bytes are no change.
#include "common/filestate.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/time.h>

namespace {

bool sqlite(const QString &db, const QString &sql, QString *out = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db, sql});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return true;
}

QString noteOnDisk(const QString &db, int uid)
{
    QString data;
    sqlite(db, QStringLiteral("SELECT Data FROM Quillmark WHERE UID=%1").arg(uid), &data);
    return data;
}

// Moves the file's modification time a minute on, bytes unchanged.
bool touchLater(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    struct timeval times[2] = {{st.st_atim.tv_sec, 0}, {st.st_mtim.tv_sec + 60, 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

} // namespace

class TestChangedOnDisk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString wc() const { return m_dir.filePath(QStringLiteral("curdb.tmp")); }
    QString file() const { return m_dir.filePath(QStringLiteral("notes.qmk")); }

private slots:
    void init()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("the sqlite3 tool is not installed");
        RecordStore::removeDatabaseFiles(wc());
        QFile::remove(file());
    }

    void saveLeavesTheOtherVersion_data()
    {
        QTest::addColumn<QString>("since");    // what this program did last with the file
        QTest::addColumn<QString>("other");    // what the other program does then
        QTest::addColumn<bool>("background");  // the automatic save instead of Save
        QTest::addColumn<bool>("refused");

        for (bool background : {false, true}) {
            const char *how = background ? "background save" : "save";
            const auto row = [&](const char *since, const char *other, bool refused) {
                QTest::addRow("%s, %s since %s", how, other, since)
                    << QString::fromLatin1(since) << QString::fromLatin1(other) << background << refused;
            };
            row("open", "nothing", false);
            row("open", "touch", false);
            row("open", "same bytes renamed over", false);
            row("open", "sqlite3 writes a note", true);
            row("open", "another version renamed over", true);
            row("open", "deletes the file", false);
            row("save", "sqlite3 writes a note", true);
            row("save", "touch", false);
            row("save as", "sqlite3 writes a note", true);
        }
    }

    void saveLeavesTheOtherVersion()
    {
        QFETCH(QString, since);
        QFETCH(QString, other);
        QFETCH(bool, background);
        QFETCH(bool, refused);

        {
            NoteTreeModel tree;
            Collection first(wc(), tree);
            QVERIFY(first.open(Collection::Untitled, false).ok());
            QVERIFY(first.writeNote(1, "{\\rtf1 original}").ok());
            QVERIFY(first.saveAs(file()).ok());
            QVERIFY(first.close().ok());
        }
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open(file(), false).ok());
        if (since == QLatin1String("save")) {
            QVERIFY(c.writeNote(1, "{\\rtf1 saved once}").ok());
            QVERIFY(c.save().ok());
        } else if (since == QLatin1String("save as")) {
            QVERIFY(c.saveAs(file()).ok());
        }
        QVERIFY(c.writeNote(1, "{\\rtf1 ours}").ok());

        const QString theirs = m_dir.filePath(QStringLiteral("theirs.qmk"));
        if (other == QLatin1String("touch")) {
            QVERIFY(touchLater(file()));
        } else if (other == QLatin1String("same bytes renamed over")) {
            QVERIFY(QFile::copy(file(), theirs));
            QVERIFY(touchLater(theirs));
            QVERIFY(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(file()).constData()) == 0);
        } else if (other == QLatin1String("sqlite3 writes a note")) {
            QVERIFY(sqlite(file(), QStringLiteral("UPDATE Quillmark SET Data='{\\rtf1 theirs}' WHERE UID=1;")));
        } else if (other == QLatin1String("another version renamed over")) {
            QVERIFY(QFile::copy(file(), theirs));
            QVERIFY(sqlite(theirs, QStringLiteral("UPDATE Quillmark SET Data='{\\rtf1 theirs}' WHERE UID=1;")));
            QVERIFY(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(file()).constData()) == 0);
        } else if (other == QLatin1String("deletes the file")) {
            QVERIFY(QFile::remove(file()));
        }
        const FileState before = FileState::of(file());

        Result<void> result;
        if (background) {
            int finished = 0;
            connect(&c, &Collection::backgroundSaveFinished, this, [&](const Result<void> &r) {
                result = r;
                ++finished;
            });
            QVERIFY(c.startBackgroundSave().ok());
            QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 30000);
        } else {
            result = c.save();
        }

        if (refused) {
            QVERIFY(!result.ok());
            QCOMPARE(result.error().code, ErrorCode::ChangedOnDisk);
            QCOMPARE(FileState::of(file()), before);
            QCOMPARE(noteOnDisk(file(), 1), QStringLiteral("{\\rtf1 theirs}"));
            QVERIFY(c.isChanged());
            QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("notes.qmk*")}, QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("notes.qmk")}); // the unused copy is gone
            // Refused again until told to overwrite; then the next save is a plain one.
            QCOMPARE(c.save().error().code, ErrorCode::ChangedOnDisk);
            QVERIFY(c.save(Collection::IfChangedOnDisk::Overwrite).ok());
        } else {
            QVERIFY2(result.ok(), qPrintable(result.error().description));
        }
        QCOMPARE(noteOnDisk(file(), 1), QStringLiteral("{\\rtf1 ours}"));
        QVERIFY(!c.isChanged());
        QVERIFY(c.writeNote(1, "{\\rtf1 later}").ok());
        QVERIFY(c.save().ok());
        QCOMPARE(noteOnDisk(file(), 1), QStringLiteral("{\\rtf1 later}"));
        QCOMPARE(int(c.fileChangeOnDisk()), int(DiskChange::Unchanged));
    }

    // Closing compacts a file with free pages (see tst_collection), but not one that another
    // program changed since: it is left exactly as that program wrote it.
    void closeLeavesTheOtherVersionAsItIs()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open(Collection::Untitled, false).ok());
        QVERIFY(c.saveAs(file()).ok());
        // The other program leaves free pages: a big record written and removed again.
        QVERIFY(sqlite(file(), QStringLiteral("INSERT INTO Quillmark VALUES (5, printf('%.*c', 200000, 'x'));"
                                              "DELETE FROM Quillmark WHERE UID=5;")));
        QString freePages;
        QVERIFY(sqlite(file(), QStringLiteral("PRAGMA freelist_count;"), &freePages));
        QVERIFY(freePages.toInt() > 0);
        const FileState before = FileState::of(file());
        QVERIFY(c.close().ok());
        QCOMPARE(FileState::of(file()), before);
    }

    // A collection restored after a crash knows nothing of its file: it is saved as before.
    // An untitled one has no file to compare.
    void nothingKnownNothingAsked()
    {
        NoteTreeModel tree;
        Collection c(wc(), tree);
        QVERIFY(c.open(Collection::Untitled, false).ok());
        QCOMPARE(int(c.fileChangeOnDisk()), int(DiskChange::Unchanged));
        QVERIFY(c.saveAs(file()).ok());
        QCOMPARE(int(c.fileChangeOnDisk()), int(DiskChange::Unchanged));
        QVERIFY(sqlite(file(), QStringLiteral("UPDATE Quillmark SET Data='{\\rtf1 theirs}' WHERE UID=1;")));
        QCOMPARE(int(c.fileChangeOnDisk()), int(DiskChange::Changed));
    }
};

QTEST_MAIN(TestChangedOnDisk)
#include "tst_changedondisk.moc"
