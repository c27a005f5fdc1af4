// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;
class WalCheckpointer;

// The numbered records of one collection database: table "Quillmark" with the fields "UID"
// (integer) and "Data" (text, may be NULL). Record 0 is the tree record, -1 the version
// record, 1 to 32767 the notes' RTF. Every value is bound, never spliced into SQL.
//
// One RecordStore is the single open handle on the working copy while a collection is open.
// The process that opened it holds an exclusive flock(2) lock on the file for as long as it is
// open, so that a second process (another running copy of the program) is told the file is in
// use. The database runs in write-ahead-log mode, so that other connections (a save running on
// a worker thread) may read a consistent snapshot of it while this one keeps writing.
//
// A RecordStore belongs to the thread that opened it: SQLite's connection may be used by one
// thread at a time, and every member checks that the calling thread is that one (a call from
// any other thread ends the process with a message, rather than risk the file).
class RecordStore
{
public:
    static constexpr int TreeUid = 0;
    static constexpr int VersionUid = -1;
    // Note records are numbered 1 to MaxNoteUid.
    static constexpr int MaxNoteUid = 32767;
    static bool isNoteUid(int uid) { return uid >= 1 && uid <= MaxNoteUid; }

    // The content of one record: absent (no record with that UID), NULL, or text.
    struct Record
    {
        bool exists = false;
        bool isNull = true;
        QByteArray data; // UTF-8
    };

    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // Opens an existing collection database for reading and writing. Fails with
    // ErrorCode::FileInUse when another process holds it, ErrorCode::NotACollection when the
    // file is no database or has no table "Quillmark" with "UID" and "Data",
    // ErrorCode::InvalidData when the database is damaged. `lockedFd`: a
    // descriptor of the file on which the caller already holds the flock(2) lock (it is
    // duplicated, not taken over); -1: the store takes the lock itself.
    static Result<std::unique_ptr<RecordStore>> open(const QString &path, int lockedFd = -1);

    // Opens a collection file for reading only (exports, the command-line tool): nothing is
    // written to the file or beside it (no lock, journal or index). The file must not change
    // while it is open; the program replaces collection files by renaming, which leaves an
    // open file as it was. Only read() works on such a store. Fails with
    // ErrorCode::FileNotFound, NotACollection (no database, or no table "Quillmark" with
    // "UID" and "Data") or InvalidData (a damaged database).
    static Result<std::unique_ptr<RecordStore>> openReadOnly(const QString &path);

    // Creates a new, empty collection database at `path` (which must not exist or be an empty
    // file) with the table and the records 0 ("empty"), -1 ("1.00") and 1 (NULL), and opens
    // it. `lockedFd` as for open().
    static Result<std::unique_ptr<RecordStore>> create(const QString &path, int lockedFd = -1);

    QString path() const { return m_path; }

    Result<Record> read(int uid);
    // True when a record with that UID exists; a failed lookup counts as existing, so that
    // callers looking for a free number never take one they could not check.
    bool exists(int uid);
    // Writes a note record's Data, adding the record when it does not exist. A null
    // QByteArray writes NULL. Only note records (1 to 32767) are written here: any other UID
    // is refused with ErrorCode::InvalidData, so a note can never replace the tree or version
    // record.
    Result<void> write(int uid, const QByteArray &data);
    // Writes the tree record (UID 0).
    Result<void> writeTree(const QByteArray &data);
    // Deletes note records; UIDs outside 1 to 32767 are refused as in write().
    Result<void> remove(int uid);
    // Deletes several note records in one transaction (all or none).
    Result<void> remove(const QList<int> &uids);

    // Reads the records from UID `firstUid` on in UID order, at most `maxCount` of them, and
    // hands each to `visit`, which returns false to stop behind that record. Returns the UID
    // to go on from, or nothing when no record is left.
    Result<std::optional<int>> readFrom(int firstUid, int maxCount,
                                        const std::function<bool(int uid, const Record &)> &visit);

    // Called with the UID after every record written or removed through this store (the
    // search index follows the notes so). One observer; null removes it.
    void setWriteObserver(std::function<void(int uid)> observer) { m_writeObserver = std::move(observer); }

    // Moves everything written so far from the write-ahead log into the database file, so the
    // file alone holds the whole collection (before it is copied byte for byte).
    Result<void> checkpoint();

    // Writes a compacted, self-contained copy of this database to the new file `destination`
    // (which must not exist or be an empty file). The copy is flushed to disk before this
    // returns; on failure `destination` is deleted.
    Result<void> compactInto(const QString &destination);

    // Compacts the database file `source` into the new file `destination` through a
    // read-only connection of its own. `source` may be a working copy that a RecordStore of
    // this or another thread keeps writing: the copy is a consistent snapshot of it.
    static Result<void> compactFile(const QString &source, const QString &destination);
    // False when compacting the closed database file `path` would not change what it holds:
    // a file in this program's current format (its application id, a rollback journal, so
    // one self-contained file) without free pages. Anything else, a file that cannot be read
    // included, gives true. The file is only read.
    static bool needsCompaction(const QString &path);

    // Deletes a database file together with its -wal and -shm companions.
    static Result<void> removeDatabaseFiles(const QString &path);
    // Deletes only the companions (-wal, -shm, -journal) of a closed database file.
    static Result<void> removeCompanionFiles(const QString &path);

private:
    RecordStore(sqlite3 *db, const QString &path, int lockFd);
    // Takes the flock(2) lock on `path` (or duplicates `lockedFd`); the descriptor or an error.
    static Result<int> lockFile(const QString &path, int lockedFd);
    // Ends the process when called from any thread but the one that opened the store.
    void checkThread(const char *what) const;
    Result<void> prepare();
    Result<void> writeRecord(int uid, const QByteArray &data);
    Error lastError(const QString &what) const;
    // Called by SQLite after every commit with the log's length in pages.
    static int walCommitted(void *store, sqlite3 *db, const char *name, int pages);

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_lockFd = -1;
    std::thread::id m_thread;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_range = nullptr;
    std::function<void(int uid)> m_writeObserver;
    // The log's checkpoints off the writer's way: stores that write, from the first need on.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
};
