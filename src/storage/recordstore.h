// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The numbered records of one collection database: table "Quillmark" with the fields "UID"
// (integer) and "Data" (text, may be NULL). Record 0 is the tree record, -1 the version
// record, 1 to 32767 the notes' RTF. Every value is bound, never spliced into SQL.
//
// One RecordStore is the single open handle on the working copy while a collection is open.
class RecordStore
{
public:
    static constexpr int TreeUid = 0;
    static constexpr int VersionUid = -1;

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
    // ErrorCode::FileInUse when another process holds it, ErrorCode::InvalidData when the file
    // is not a collection (no table "Quillmark" with "UID" and "Data").
    static Result<std::unique_ptr<RecordStore>> open(const QString &path);

    // Opens a collection file for reading only (exports, the command-line tool): nothing is
    // written to the file or beside it (no lock, journal or index). The file must not change
    // while it is open; the program replaces collection files by renaming, which leaves an
    // open file as it was. Only read() works on such a store.
    static Result<std::unique_ptr<RecordStore>> openReadOnly(const QString &path);

    // Creates a new, empty collection database at `path` (which must not exist) with the
    // table and the records 0 ("empty"), -1 ("1.00") and 1 (NULL), and opens it.
    static Result<std::unique_ptr<RecordStore>> create(const QString &path);

    QString path() const { return m_path; }

    Result<Record> read(int uid);
    // Writes the record's Data, adding the record when it does not exist. A null QByteArray
    // writes NULL.
    Result<void> write(int uid, const QByteArray &data);
    Result<void> remove(int uid);
    // Deletes several records in one transaction.
    Result<void> remove(const QList<int> &uids);

    // Moves everything written so far from the write-ahead log into the database file, so the
    // file alone holds the whole collection (before it is copied byte for byte).
    Result<void> checkpoint();

    // Writes a compacted, self-contained copy of this database to the new file `destination`
    // (which must not exist). The copy is flushed to disk before this returns.
    Result<void> compactInto(const QString &destination);

    // Compacts the closed database file `source` into the new file `destination`.
    static Result<void> compactFile(const QString &source, const QString &destination);

    // Deletes a database file together with its -wal and -shm companions.
    static Result<void> removeDatabaseFiles(const QString &path);
    // Deletes only the companions (-wal, -shm, -journal) of a closed database file.
    static Result<void> removeCompanionFiles(const QString &path);

private:
    RecordStore(sqlite3 *db, const QString &path);
    Result<void> prepare();
    Error lastError(const QString &what) const;

    sqlite3 *m_db = nullptr;
    QString m_path;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
};
