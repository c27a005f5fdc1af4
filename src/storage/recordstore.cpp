// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/recordstore.h"

#include "storage/walcheckpointer.h"

#include "common/fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace {

// "QMK1": marks files written by this program. Files without it are opened as well.
constexpr int ApplicationId = 0x514D4B31;

// Busy timeout of the store's own connection: it is the only writer and never waits for
// readers (write-ahead log), so any lock it meets belongs to another process.
constexpr int BusyTimeoutMs = 0;
// A read-only connection (a compaction, possibly while the store writes) waits this long for
// the moments the writer holds the log exclusively (recovery, restarting the log).
constexpr int ReaderBusyTimeoutMs = 10000;

Error sqliteError(sqlite3 *db, int rc, const QString &what)
{
    const int code = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? ErrorCode::FileInUse
                     : (rc & 0xff) == SQLITE_NOTADB ? ErrorCode::NotACollection
                     : (rc & 0xff) == SQLITE_CORRUPT ? ErrorCode::InvalidData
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

// True when `path` exists and is not an empty file (a prepared, empty temporary file may be
// written into).
bool existsWithContent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && (!info.isFile() || info.size() > 0);
}

Result<void> vacuumInto(sqlite3 *db, const QString &destination)
{
    if (existsWithContent(destination))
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

RecordStore::RecordStore(sqlite3 *db, const QString &path, int lockFd)
    : m_db(db), m_path(path), m_lockFd(lockFd), m_thread(std::this_thread::get_id())
{
}

RecordStore::~RecordStore()
{
    checkThread("closed");
    // Its connection goes first: the last one closed leaves the database as one file.
    m_checkpointer.reset();
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_update);
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_delete);
    sqlite3_finalize(m_range);
    if (m_db) {
        // Fold the write-ahead log back into the file so that the closed database is one file.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    // Only now: closing a descriptor of the file drops the POSIX locks SQLite held on it.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void RecordStore::checkThread(const char *what) const
{
    if (std::this_thread::get_id() != m_thread)
        qFatal("RecordStore %s %s from a thread that does not own it", qPrintable(m_path), what);
}

Result<int> RecordStore::lockFile(const QString &path, int lockedFd)
{
    if (lockedFd >= 0) {
        const int fd = ::fcntl(lockedFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return Error{ErrorCode::FileIo, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
        return fd;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int code = errno == ENOENT ? ErrorCode::FileNotFound
                         : errno == EACCES || errno == EPERM || errno == EROFS ? ErrorCode::PermissionDenied
                                                                                : ErrorCode::FileIo;
        return Error{code, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            return Error{ErrorCode::FileInUse, QStringLiteral("%1 is in use by another running copy of Quillmark").arg(path)};
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(why)))};
    }
    return fd;
}

Error RecordStore::lastError(const QString &what) const
{
    return sqliteError(m_db, sqlite3_extended_errcode(m_db), what);
}

Result<std::unique_ptr<RecordStore>> RecordStore::open(const QString &path, int lockedFd)
{
    if (!QFileInfo(path).isFile())
        return Error{ErrorCode::FileNotFound, QStringLiteral("File not found: %1").arg(path)};
    // The lock comes first: a file another process holds is not even opened.
    auto lock = lockFile(path, lockedFd);
    if (!lock)
        return lock.error();
    auto conn = openConnection(path, SQLITE_OPEN_READWRITE);
    if (!conn) {
        ::close(*lock);
        return conn.error();
    }
    std::unique_ptr<RecordStore> store(new RecordStore(*conn, path, *lock));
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
    // Nothing is written, so no lock is taken: renaming a new file over this one leaves the
    // open file as it was.
    std::unique_ptr<RecordStore> store(new RecordStore(db, path, -1));
    // Preparing the record query also refuses a file without the table "Quillmark" and its
    // fields "UID" and "Data".
    if (sqlite3_prepare_v3(db, "SELECT Data FROM Quillmark WHERE UID=?1 ORDER BY rowid LIMIT 1", -1,
                           SQLITE_PREPARE_PERSISTENT, &store->m_select, nullptr)
        != SQLITE_OK) {
        Error err = store->lastError(QStringLiteral("Cannot read %1").arg(path));
        if (err.code == ErrorCode::Database)
            err.code = ErrorCode::NotACollection;
        return err;
    }
    return store;
}

Result<std::unique_ptr<RecordStore>> RecordStore::create(const QString &path, int lockedFd)
{
    if (existsWithContent(path))
        return Error{ErrorCode::FileIo, QStringLiteral("%1 already exists").arg(path)};
    if (lockedFd < 0) {
        // The file must exist to be locked before SQLite writes it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return Error{ErrorCode::FileIo, QStringLiteral("Cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
        ::close(fd);
    }
    auto lock = lockFile(path, lockedFd);
    if (!lock)
        return lock.error();
    auto conn = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!conn) {
        ::close(*lock);
        return conn.error();
    }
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
        ::close(*lock);
        QFile::remove(path);
        return err;
    }
    std::unique_ptr<RecordStore> store(new RecordStore(db, path, *lock));
    if (auto r = store->prepare(); !r)
        return r.error();
    return store;
}

Result<void> RecordStore::prepare()
{
    // Write-ahead logging makes the per-keystroke commit of a note cheap, and lets a read-only
    // connection of another thread copy a consistent snapshot while this one writes. (The
    // flock(2) lock, not SQLite's locking, keeps other processes out.)
    {
        Statement st;
        int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &st.stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st.stmt);
        if (rc != SQLITE_ROW)
            return sqliteError(m_db, rc, QStringLiteral("Cannot open %1").arg(m_path));
    }
    exec(m_db, "PRAGMA synchronous=NORMAL");
    // The log is checkpointed on a thread of its own instead of inside the commit that makes it
    // long (walCommitted() replaces SQLite's automatic checkpoint).
    if (sqlite3_db_readonly(m_db, "main") == 0)
        sqlite3_wal_hook(m_db, &RecordStore::walCommitted, this);
    int rc = SQLITE_OK;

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
        return Error{ErrorCode::NotACollection, QStringLiteral("%1 has no table \"Quillmark\" with the fields \"UID\" and \"Data\"").arg(m_path)};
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
        || !prep("DELETE FROM Quillmark WHERE UID=?1", &m_delete)
        || !prep("SELECT UID, Data FROM Quillmark WHERE UID>=?1 ORDER BY UID, rowid LIMIT ?2", &m_range))
        return lastError(QStringLiteral("Cannot read %1").arg(m_path));
    return {};
}

Result<RecordStore::Record> RecordStore::read(int uid)
{
    checkThread("read");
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
    if (!isNoteUid(uid))
        return Error{ErrorCode::InvalidData, QStringLiteral("Record %1 is not a note record").arg(uid)};
    return writeRecord(uid, data);
}

Result<void> RecordStore::writeTree(const QByteArray &data)
{
    return writeRecord(TreeUid, data);
}

bool RecordStore::exists(int uid)
{
    const Result<Record> record = read(uid);
    return !record || record->exists;
}

Result<void> RecordStore::writeRecord(int uid, const QByteArray &data)
{
    checkThread("written");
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
    if (sqlite3_changes(m_db) > 0) {
        if (m_writeObserver)
            m_writeObserver(uid);
        return {};
    }
    sqlite3_reset(m_insert);
    sqlite3_bind_int(m_insert, 1, uid);
    bindData(m_insert);
    rc = sqlite3_step(m_insert);
    sqlite3_clear_bindings(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot add record %1").arg(uid));
    if (m_writeObserver)
        m_writeObserver(uid);
    return {};
}

Result<std::optional<int>> RecordStore::readFrom(int firstUid, int maxCount,
                                                 const std::function<bool(int uid, const Record &)> &visit)
{
    checkThread("read");
    sqlite3_reset(m_range);
    sqlite3_bind_int(m_range, 1, firstUid);
    sqlite3_bind_int(m_range, 2, maxCount);
    std::optional<int> next;
    std::optional<int> last;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(m_range)) == SQLITE_ROW) {
        const int uid = sqlite3_column_int(m_range, 0);
        ++rows;
        next = uid < std::numeric_limits<int>::max() ? std::optional<int>(uid + 1) : std::nullopt;
        if (last == uid)
            continue; // a second record of one UID: read() sees only the first either
        last = uid;
        Record record;
        record.exists = true;
        if (sqlite3_column_type(m_range, 1) != SQLITE_NULL) {
            record.isNull = false;
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_range, 1));
            record.data = QByteArray(text, sqlite3_column_bytes(m_range, 1));
        }
        if (!visit(uid, record)) {
            rows = maxCount; // stopped early: there may be more
            break;
        }
    }
    sqlite3_reset(m_range);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return lastError(QStringLiteral("Cannot read the records"));
    return rows < maxCount ? std::nullopt : next;
}

Result<void> RecordStore::remove(int uid)
{
    return remove(QList<int>{uid});
}

Result<void> RecordStore::remove(const QList<int> &uids)
{
    checkThread("changed");
    for (int uid : uids) {
        if (!isNoteUid(uid))
            return Error{ErrorCode::InvalidData, QStringLiteral("Record %1 is not a note record").arg(uid)};
    }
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
    if (m_writeObserver) {
        for (int uid : uids)
            m_writeObserver(uid);
    }
    return {};
}

int RecordStore::walCommitted(void *store, sqlite3 *db, const char *name, int pages)
{
    // SQLite's own threshold for asking; past the hard one (the thread cannot keep up, or has no
    // connection) the writer checkpoints itself, as SQLite would have done at 1000.
    constexpr int AskAt = 1000;
    constexpr int HardAt = 16384;
    if (pages < AskAt)
        return SQLITE_OK;
    // Started at the first need, once the database is set up: a connection opened beside the
    // writer while it set the database up made the writer's first reads fail as busy.
    std::unique_ptr<WalCheckpointer> &checkpointer = static_cast<RecordStore *>(store)->m_checkpointer;
    if (!checkpointer)
        checkpointer = std::make_unique<WalCheckpointer>(static_cast<RecordStore *>(store)->m_path);
    if (pages >= HardAt || !checkpointer->isWorking())
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else
        checkpointer->request();
    return SQLITE_OK;
}

Result<void> RecordStore::checkpoint()
{
    checkThread("checkpointed");
    // The whole log is folded back now: a checkpoint of the thread's must not hold it busy.
    std::unique_lock<std::mutex> paused;
    if (m_checkpointer)
        paused = m_checkpointer->pause();
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return lastError(QStringLiteral("Cannot checkpoint %1").arg(m_path));
    return {};
}

Result<void> RecordStore::compactInto(const QString &destination)
{
    checkThread("compacted");
    return vacuumInto(m_db, destination);
}

Result<void> RecordStore::compactFile(const QString &source, const QString &destination)
{
    auto conn = openConnection(source, SQLITE_OPEN_READONLY);
    if (!conn)
        return conn.error();
    sqlite3 *db = *conn;
    sqlite3_busy_timeout(db, ReaderBusyTimeoutMs);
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

bool RecordStore::needsCompaction(const QString &path)
{
    // Bytes 18 and 19 of the header are the read and write format: 1 for a rollback journal,
    // 2 for write-ahead logging (a file that may need a log beside it).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")) || header.at(18) != 1
        || header.at(19) != 1)
        return true;
    auto conn = openConnection(path, SQLITE_OPEN_READONLY);
    if (!conn)
        return true;
    sqlite3 *db = *conn;
    const auto pragma = [db](const char *sql) -> qint64 {
        Statement st;
        if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr) != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_ROW)
            return -1;
        return sqlite3_column_int64(st.stmt, 0);
    };
    const bool compact = pragma("PRAGMA application_id") == ApplicationId && pragma("PRAGMA freelist_count") == 0;
    sqlite3_close(db);
    return !compact;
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
