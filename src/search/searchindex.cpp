// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchindex.h"

#include "search/notematcher.h"
#include "storage/recordstore.h"

#include <QFile>
#include <QHashFunctions>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace {

// "QMIX": marks our index files.
constexpr int ApplicationId = 0x514D4958;

// What makes a stored index usable: its layout, and the Qt version whose case folding made
// the folded text (a removal from the trigram index must repeat the folding exactly).
QByteArray formatTag()
{
    return QByteArrayLiteral("search-index 1; Qt ") + qVersion();
}

// Trigrams a query is narrowed by at most: enough to make a candidate set small, few enough
// to keep a long pasted query fast.
constexpr int MaxTrigrams = 12;

struct Statement
{
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

int exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

Error dbError(sqlite3 *db, const QString &what)
{
    return Error{ErrorCode::Database, what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))};
}

void bindText(sqlite3_stmt *st, int column, const QByteArray &utf8)
{
    sqlite3_bind_text(st, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *st, int column)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(st, column));
}

// The text the trigram index holds: case-folded, so that a case-insensitive search needs no
// folding by SQLite (whose folding is not Qt's).
QByteArray foldedUtf8(const QString &text)
{
    return text.toCaseFolded().toUtf8();
}

// Opens the database and checks that it is an index of our format (creating the tables in
// an empty one). Fails for anything else; the caller then starts afresh.
Result<sqlite3 *> openDatabase(const QString &path, bool *hasFts)
{
    sqlite3 *db = nullptr;
    const QByteArray name = path == QLatin1String(":memory:") ? QByteArray(":memory:") : QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    const auto fail = [&](const QString &what) -> Result<sqlite3 *> {
        Error err = db ? dbError(db, what) : Error{ErrorCode::Database, what};
        sqlite3_close(db);
        return err;
    };
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("Cannot open the search index %1").arg(path));
    // The index is a cache: losing the last writes in a crash only means indexing those notes
    // again, so the log is not synced on every commit; WAL keeps the file consistent.
    exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    // Searches read note texts in tree order, not file order: map the file instead of copying
    // pages through a small cache.
    exec(db, "PRAGMA mmap_size=268435456");
    exec(db, "PRAGMA cache_size=-8192");

    Statement st;
    rc = sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key='format'", -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_step(st.stmt) != SQLITE_ROW
            || QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0))) != formatTag())
            return fail(QStringLiteral("The search index %1 has another format").arg(path));
        sqlite3_finalize(st.stmt);
        st.stmt = nullptr;
        *hasFts = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name='folded'", -1, &st.stmt, nullptr) == SQLITE_OK)
            *hasFts = sqlite3_step(st.stmt) == SQLITE_ROW;
        return db;
    }
    // No meta table: only an empty database becomes an index.
    {
        Statement count;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &count.stmt, nullptr) != SQLITE_OK
            || sqlite3_step(count.stmt) != SQLITE_ROW || sqlite3_column_int(count.stmt, 0) != 0)
            return fail(QStringLiteral("%1 is not a search index").arg(path));
    }
    if (exec(db, "BEGIN") != SQLITE_OK)
        return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    const QByteArray schema = QByteArrayLiteral("PRAGMA application_id=") + QByteArray::number(ApplicationId) + ';'
                              + "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT);"
                                "CREATE TABLE notes (uid INTEGER PRIMARY KEY, hash INTEGER NOT NULL, text TEXT NOT NULL);";
    if (exec(db, schema.constData()) != SQLITE_OK)
        return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    {
        Statement put;
        sqlite3_prepare_v2(db, "INSERT INTO meta (key, value) VALUES ('format', ?1)", -1, &put.stmt, nullptr);
        bindText(put.stmt, 1, formatTag());
        if (sqlite3_step(put.stmt) != SQLITE_DONE)
            return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    }
    // Positions are not kept (detail=none): the index only narrows, NoteMatcher decides, and
    // the index stays a fraction of the text's size.
    *hasFts = exec(db, "CREATE VIRTUAL TABLE folded USING fts5(text, content='', detail=none, "
                       "tokenize='trigram case_sensitive 1')")
              == SQLITE_OK;
    if (exec(db, "COMMIT") != SQLITE_OK)
        return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    return db;
}

} // namespace

SearchIndex::~SearchIndex()
{
    for (sqlite3_stmt *st : {m_select, m_upsert, m_delete, m_ftsInsert, m_ftsDelete, m_match})
        sqlite3_finalize(st);
    sqlite3_close_v2(m_db);
}

Result<std::unique_ptr<SearchIndex>> SearchIndex::open(const QString &path)
{
    bool hasFts = false;
    auto db = openDatabase(path, &hasFts);
    if (!db && path != QLatin1String(":memory:")) {
        // Damaged, foreign or outdated: the index is only a cache, so start afresh.
        RecordStore::removeDatabaseFiles(path);
        db = openDatabase(path, &hasFts);
    }
    if (!db)
        return db.error();
    std::unique_ptr<SearchIndex> index(new SearchIndex(*db, hasFts));
    if (auto r = index->prepareStatements(); !r)
        return r.error();
    return index;
}

Result<void> SearchIndex::prepareStatements()
{
    const auto prep = [&](const char *sql, sqlite3_stmt **stmt) {
        return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    if (!prep("SELECT text FROM notes WHERE uid=?1", &m_select)
        || !prep("INSERT OR REPLACE INTO notes (uid, hash, text) VALUES (?1, ?2, ?3)", &m_upsert)
        || !prep("DELETE FROM notes WHERE uid=?1", &m_delete))
        return lastError(QStringLiteral("Cannot read the search index"));
    if (m_hasFts
        && (!prep("INSERT INTO folded (rowid, text) VALUES (?1, ?2)", &m_ftsInsert)
            || !prep("INSERT INTO folded (folded, rowid, text) VALUES ('delete', ?1, ?2)", &m_ftsDelete)
            || !prep("SELECT rowid FROM folded WHERE folded MATCH ?1", &m_match)))
        return lastError(QStringLiteral("Cannot read the search index"));
    return {};
}

Error SearchIndex::lastError(const QString &what) const
{
    return dbError(m_db, what);
}

quint64 SearchIndex::hashOf(const QByteArray &data, bool isNull)
{
    // Null (never held text) and empty differ: the text area shows them differently.
    if (isNull)
        return 0;
    const quint64 bits = qHashBits(data.constData(), size_t(data.size()), 0x51554C4CU);
    return (bits ^ (quint64(data.size()) << 1)) | 1;
}

Result<QHash<int, quint64>> SearchIndex::hashes()
{
    Statement st;
    if (sqlite3_prepare_v2(m_db, "SELECT uid, hash FROM notes", -1, &st.stmt, nullptr) != SQLITE_OK)
        return lastError(QStringLiteral("Cannot read the search index"));
    QHash<int, quint64> result;
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW)
        result.insert(sqlite3_column_int(st.stmt, 0), quint64(sqlite3_column_int64(st.stmt, 1)));
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot read the search index"));
    return result;
}

Result<void> SearchIndex::unindex(int uid)
{
    if (!m_hasFts)
        return {};
    // A contentless trigram index forgets a row only when it is given the folded text it was
    // made from.
    auto old = text(uid);
    if (!old)
        return old.error();
    if (!old->has_value() || (*old)->isEmpty())
        return {}; // an empty text was never put into the trigram index
    sqlite3_reset(m_ftsDelete);
    sqlite3_bind_int(m_ftsDelete, 1, uid);
    bindText(m_ftsDelete, 2, foldedUtf8(**old));
    const int rc = sqlite3_step(m_ftsDelete);
    sqlite3_reset(m_ftsDelete);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot update the search index"));
    return {};
}

Result<void> SearchIndex::put(int uid, quint64 hash, const QString &text)
{
    if (auto r = unindex(uid); !r)
        return r;
    sqlite3_reset(m_upsert);
    sqlite3_bind_int(m_upsert, 1, uid);
    sqlite3_bind_int64(m_upsert, 2, sqlite3_int64(hash));
    bindText(m_upsert, 3, text.toUtf8());
    int rc = sqlite3_step(m_upsert);
    sqlite3_reset(m_upsert);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot update the search index"));
    if (m_hasFts && !text.isEmpty()) {
        sqlite3_reset(m_ftsInsert);
        sqlite3_bind_int(m_ftsInsert, 1, uid);
        bindText(m_ftsInsert, 2, foldedUtf8(text));
        rc = sqlite3_step(m_ftsInsert);
        sqlite3_reset(m_ftsInsert);
        if (rc != SQLITE_DONE)
            return lastError(QStringLiteral("Cannot update the search index"));
    }
    return {};
}

Result<void> SearchIndex::remove(int uid)
{
    if (auto r = unindex(uid); !r)
        return r;
    sqlite3_reset(m_delete);
    sqlite3_bind_int(m_delete, 1, uid);
    const int rc = sqlite3_step(m_delete);
    sqlite3_reset(m_delete);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot update the search index"));
    return {};
}

Result<void> SearchIndex::begin()
{
    if (exec(m_db, "BEGIN") != SQLITE_OK)
        return lastError(QStringLiteral("Cannot update the search index"));
    return {};
}

Result<void> SearchIndex::commit()
{
    if (exec(m_db, "COMMIT") != SQLITE_OK) {
        Error err = lastError(QStringLiteral("Cannot update the search index"));
        exec(m_db, "ROLLBACK");
        return err;
    }
    return {};
}

Result<std::optional<QString>> SearchIndex::text(int uid)
{
    sqlite3_reset(m_select);
    sqlite3_bind_int(m_select, 1, uid);
    const int rc = sqlite3_step(m_select);
    std::optional<QString> result;
    if (rc == SQLITE_ROW)
        result = columnText(m_select, 0);
    sqlite3_reset(m_select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot read the search index"));
    return result;
}

Result<std::optional<std::vector<int>>> SearchIndex::candidates(const SearchQuery &query)
{
    if (!m_hasFts)
        return std::optional<std::vector<int>>();
    const QList<uint> points = query.text.toCaseFolded().toUcs4();
    if (points.size() < 3 || points.contains(0u))
        return std::optional<std::vector<int>>();
    // Every trigram of the text must be in a note that holds the text: the notes with all of
    // them (or of an even spread of them) are a superset of the matches.
    QStringList trigrams;
    for (qsizetype i = 0; i + 3 <= points.size(); ++i) {
        const QString t = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i), 3);
        if (!trigrams.contains(t))
            trigrams << t;
    }
    if (trigrams.size() > MaxTrigrams) {
        QStringList spread;
        for (int k = 0; k < MaxTrigrams; ++k)
            spread << trigrams.at(qsizetype(k) * (trigrams.size() - 1) / (MaxTrigrams - 1));
        trigrams = spread;
    }
    QString expression;
    for (const QString &t : std::as_const(trigrams)) {
        if (!expression.isEmpty())
            expression += QLatin1String(" AND ");
        expression += QLatin1Char('"') + QString(t).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    sqlite3_reset(m_match);
    bindText(m_match, 1, expression.toUtf8());
    std::vector<int> uids;
    int rc;
    while ((rc = sqlite3_step(m_match)) == SQLITE_ROW)
        uids.push_back(sqlite3_column_int(m_match, 0));
    sqlite3_reset(m_match);
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot search the search index"));
    std::sort(uids.begin(), uids.end());
    return std::optional<std::vector<int>>(std::move(uids));
}
