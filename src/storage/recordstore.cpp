// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/recordstore.h"

#include "common/fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace {

// "QMK1": marks files written by this program. Files without it are opened as well.
constexpr int ApplicationId = 0x514D4B31;

// Busy timeout for our own connections: another process holding the working copy is
// reported at once as "in use" rather than waited for.
constexpr int BusyTimeoutMs = 0;

Error sqliteError(sqlite3 *db, int rc, const QString &what)
{
    const int code = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? ErrorCode::FileInUse
                     : (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT ? ErrorCode::InvalidData
                     : (rc & 0xff) == SQLITE_CANTOPEN ? ErrorCode::FileNotFound
                     : (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM ? ErrorCode::PermissionDenied
                                                                                     : ErrorCode::Database;
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return Error{code, what + QStringLiteral(": ") + QString::fromUtf8(msg)};
}

// Runs SQL without parameters (pragmas, DDL).
int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

struct Statement
{
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

Result<sqlite3 *> openConnection(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        Error err = sqliteError(db, rc, QStringLiteral("Cannot open %1").arg(path));
        sqlite3_close(db);
        return err;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return db;
}

Result<void> vacuumInto(sqlite3 *db, const QString &destination)
{
    if (QFileInfo::exists(destination))
        return Error{ErrorCode::FileIo, QStringLiteral("%1 already exists").arg(destination)};
    Statement st;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray name = QFile::encodeName(destination);
        sqlite3_bind_text(st.stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        rc = sqlite3_step(st.stmt);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        Error err = sqliteError(db, rc, QStringLiteral("Cannot compact into %1").arg(destination));
        QFile::remove(destination);
        return err;
    }
    // VACUUM INTO writes without syncing; the caller renames this file over a collection, so
    // its bytes must be on disk first.
    if (!FileUtil::syncFile(destination)) {
        QFile::remove(destination);
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot flush %1 to disk").arg(destination)};
    }
    return {};
}

} // namespace

RecordStore::RecordStore(sqlite3 *db, const QString &path) : m_db(db), m_path(path) {}

RecordStore::~RecordStore()
{
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_update);
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_delete);
    if (m_db) {
        // Fold the write-ahead log back into the file so that the closed database is one file.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}

Error RecordStore::lastError(const QString &what) const
{
    return sqliteError(m_db, sqlite3_extended_errcode(m_db), what);
}

Result<std::unique_ptr<RecordStore>> RecordStore::open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Error{ErrorCode::FileNotFound, QStringLiteral("File not found: %1").arg(path)};
    auto conn = openConnection(path, SQLITE_OPEN_READWRITE);
    if (!conn)
        return conn.error();
    std::unique_ptr<RecordStore> store(new RecordStore(*conn, path));
    if (auto r = store->prepare(); !r)
        return r.error();
    return store;
}

Result<std::unique_ptr<RecordStore>> RecordStore::openReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Error{ErrorCode::FileNotFound, QStringLiteral("File not found: %1").arg(path)};
    // "immutable": no locks and no -shm/-wal/-journal files; the file is read as it stands.
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?mode=ro&immutable=1";
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        Error err = sqliteError(db, rc, QStringLiteral("Cannot open %1").arg(path));
        sqlite3_close(db);
        return err;
    }
    std::unique_ptr<RecordStore> store(new RecordStore(db, path));
    // Preparing the record query also refuses a file without the table "Quillmark" and its
    // fields "UID" and "Data".
    if (sqlite3_prepare_v3(db, "SELECT Data FROM Quillmark WHERE UID=?1 ORDER BY rowid LIMIT 1", -1,
                           SQLITE_PREPARE_PERSISTENT, &store->m_select, nullptr)
        != SQLITE_OK) {
        Error err = store->lastError(QStringLiteral("Cannot read %1").arg(path));
        if (err.code == ErrorCode::Database)
            err.code = ErrorCode::InvalidData;
        return err;
    }
    return store;
}

Result<std::unique_ptr<RecordStore>> RecordStore::create(const QString &path)
{
    if (QFileInfo::exists(path))
        return Error{ErrorCode::FileIo, QStringLiteral("%1 already exists").arg(path)};
    auto conn = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!conn)
        return conn.error();
    sqlite3 *db = *conn;
    const QString sql = QStringLiteral("PRAGMA application_id=%1;"
                                       "CREATE TABLE Quillmark (UID INTEGER PRIMARY KEY NOT NULL, Data TEXT);"
                                       "INSERT INTO Quillmark (UID, Data) VALUES (0, 'empty');"
                                       "INSERT INTO Quillmark (UID, Data) VALUES (-1, '1.00');"
                                       "INSERT INTO Quillmark (UID, Data) VALUES (1, NULL);")
                            .arg(ApplicationId);
    const int rc = exec(db, sql.toUtf8().constData());
    if (rc != SQLITE_OK) {
        Error err = sqliteError(db, rc, QStringLiteral("Cannot create %1").arg(path));
        sqlite3_close(db);
        QFile::remove(path);
        return err;
    }
    std::unique_ptr<RecordStore> store(new RecordStore(db, path));
    if (auto r = store->prepare(); !r)
        return r.error();
    return store;
}

Result<void> RecordStore::prepare()
{
    // Exclusive locking: the working copy belongs to this process alone while it is open; a
    // second process gets "in use" (code 70). With exclusive locking, WAL needs no -shm file.
    // WAL makes the per-keystroke commit of a note cheap.
    if (exec(m_db, "PRAGMA locking_mode=EXCLUSIVE") != SQLITE_OK)
        return lastError(QStringLiteral("Cannot lock %1").arg(m_path));
    {
        Statement st;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &st.stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st.stmt);
        if (rc != SQLITE_ROW)
            return sqliteError(m_db, rc, QStringLiteral("Cannot open %1").arg(m_path));
    }
    exec(m_db, "PRAGMA synchronous=NORMAL");
    // Take the lock now, so that a file held by another process is reported at open.
    int rc = exec(m_db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return lastError(QStringLiteral("Cannot open %1").arg(m_path));
    exec(m_db, "COMMIT");

    // The file must hold the table "Quillmark" with "UID" and "Data".
    bool hasUid = false, hasData = false, uidIsKey = false;
    {
        Statement st;
        rc = sqlite3_prepare_v2(m_db, "SELECT name, pk, type FROM pragma_table_info('Quillmark')", -1, &st.stmt, nullptr);
        if (rc != SQLITE_OK)
            return lastError(QStringLiteral("Cannot read %1").arg(m_path));
        while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0)));
            if (name.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0) {
                hasUid = true;
                const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 2)));
                uidIsKey = sqlite3_column_int(st.stmt, 1) == 1 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            } else if (name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
                hasData = true;
            }
        }
        if (rc != SQLITE_DONE)
            return lastError(QStringLiteral("Cannot read %1").arg(m_path));
    }
    if (!hasUid || !hasData)
        return Error{ErrorCode::InvalidData, QStringLiteral("%1 is not a Quillmark collection").arg(m_path)};
    // A collection written by another tool may keep UID as a plain column: index it so that a
    // record lookup is not a table scan.
    if (!uidIsKey)
        exec(m_db, "CREATE INDEX IF NOT EXISTS QuillmarkUID ON Quillmark(UID)");

    const auto prep = [&](const char *sql, sqlite3_stmt **stmt) {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    if (!prep("SELECT Data FROM Quillmark WHERE UID=?1 ORDER BY rowid LIMIT 1", &m_select)
        || !prep("UPDATE Quillmark SET Data=?2 WHERE UID=?1", &m_update)
        || !prep("INSERT INTO Quillmark (UID, Data) VALUES (?1, ?2)", &m_insert)
        || !prep("DELETE FROM Quillmark WHERE UID=?1", &m_delete))
        return lastError(QStringLiteral("Cannot read %1").arg(m_path));
    return {};
}

Result<RecordStore::Record> RecordStore::read(int uid)
{
    sqlite3_reset(m_select);
    sqlite3_bind_int(m_select, 1, uid);
    const int rc = sqlite3_step(m_select);
    Record record;
    if (rc == SQLITE_ROW) {
        record.exists = true;
        if (sqlite3_column_type(m_select, 0) != SQLITE_NULL) {
            record.isNull = false;
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_select, 0));
            record.data = QByteArray(text, sqlite3_column_bytes(m_select, 0));
        }
    } else if (rc != SQLITE_DONE) {
        Error err = lastError(QStringLiteral("Cannot read record %1").arg(uid));
        sqlite3_reset(m_select);
        return err;
    }
    sqlite3_reset(m_select);
    return record;
}

Result<void> RecordStore::write(int uid, const QByteArray &data)
{
    const auto bindData = [&](sqlite3_stmt *st) {
        if (data.isNull())
            sqlite3_bind_null(st, 2);
        else
            sqlite3_bind_text(st, 2, data.constData(), data.size(), SQLITE_STATIC);
    };
    sqlite3_reset(m_update);
    sqlite3_bind_int(m_update, 1, uid);
    bindData(m_update);
    int rc = sqlite3_step(m_update);
    sqlite3_clear_bindings(m_update);
    sqlite3_reset(m_update);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot write record %1").arg(uid));
    if (sqlite3_changes(m_db) > 0)
        return {};
    sqlite3_reset(m_insert);
    sqlite3_bind_int(m_insert, 1, uid);
    bindData(m_insert);
    rc = sqlite3_step(m_insert);
    sqlite3_clear_bindings(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot add record %1").arg(uid));
    return {};
}

Result<void> RecordStore::remove(int uid)
{
    return remove(QList<int>{uid});
}

Result<void> RecordStore::remove(const QList<int> &uids)
{
    if (exec(m_db, "BEGIN") != SQLITE_OK)
        return lastError(QStringLiteral("Cannot delete records"));
    for (int uid : uids) {
        sqlite3_reset(m_delete);
        sqlite3_bind_int(m_delete, 1, uid);
        const int rc = sqlite3_step(m_delete);
        sqlite3_reset(m_delete);
        if (rc != SQLITE_DONE) {
            Error err = lastError(QStringLiteral("Cannot delete record %1").arg(uid));
            exec(m_db, "ROLLBACK");
            return err;
        }
    }
    if (exec(m_db, "COMMIT") != SQLITE_OK) {
        Error err = lastError(QStringLiteral("Cannot delete records"));
        exec(m_db, "ROLLBACK");
        return err;
    }
    return {};
}

Result<void> RecordStore::checkpoint()
{
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return lastError(QStringLiteral("Cannot checkpoint %1").arg(m_path));
    return {};
}

Result<void> RecordStore::compactInto(const QString &destination)
{
    return vacuumInto(m_db, destination);
}

Result<void> RecordStore::compactFile(const QString &source, const QString &destination)
{
    auto conn = openConnection(source, SQLITE_OPEN_READONLY);
    if (!conn)
        return conn.error();
    sqlite3 *db = *conn;
    // Refuse anything that is not a collection before writing a copy of it.
    Statement st;
    int rc = sqlite3_prepare_v2(db, "SELECT UID, Data FROM Quillmark LIMIT 0", -1, &st.stmt, nullptr);
    if (rc != SQLITE_OK) {
        Error err = sqliteError(db, rc, QStringLiteral("Cannot read %1").arg(source));
        sqlite3_finalize(st.stmt);
        st.stmt = nullptr;
        sqlite3_close(db);
        return err;
    }
    sqlite3_finalize(st.stmt);
    st.stmt = nullptr;
    Result<void> result = vacuumInto(db, destination);
    sqlite3_close(db);
    return result;
}

Result<void> RecordStore::removeCompanionFiles(const QString &path)
{
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (auto r = FileUtil::removeFile(path + suffix); !r)
            return r;
    }
    return {};
}

Result<void> RecordStore::removeDatabaseFiles(const QString &path)
{
    // The log goes first: a stale log beside a later database of the same name would corrupt it.
    if (auto r = removeCompanionFiles(path); !r)
        return r;
    return FileUtil::removeFile(path);
}
