// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchindex.h"

#include "search/notematcher.h"
#include "storage/recordstore.h"

#include <QFile>
#include <QCryptographicHash>
#include <QtEndian>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// "QMIX": marks our index files.
constexpr int ApplicationId = 0x514D4958;

// What makes a stored index usable: its layout, and the Qt version whose case folding made
// the folded text (queries are folded the same way).
QByteArray formatTag()
{
    return QByteArrayLiteral("search-index 4; Qt ") + qVersion();
}

// Trigrams a candidate query asks for at most: the rarest few narrow as much as all of them.
constexpr int MaxTrigrams = 3;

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

// The UTF-8 a query looks for: folded unless it matches case. UTF-8 is self-synchronising, so
// a byte match is a match of whole characters, the same match QString finds in UTF-16.
QByteArray needleOf(const SearchQuery &query)
{
    return (query.matchCase ? query.text : query.text.toCaseFolded()).toUtf8();
}

bool columnHolds(sqlite3_stmt *st, int column, const QByteArray &needle)
{
    const void *hay = sqlite3_column_blob(st, column);
    const int size = sqlite3_column_bytes(st, column);
    return hay && memmem(hay, size_t(size), needle.constData(), size_t(needle.size())) != nullptr;
}

const char Schema[] =
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE notes (uid INTEGER PRIMARY KEY, hash INTEGER NOT NULL, text TEXT NOT NULL);"
    // The folded text in a table of its own: a scan reads only these pages.
    "CREATE TABLE folds (uid INTEGER PRIMARY KEY, folded TEXT NOT NULL);";

// Positions are not kept (detail=none): the index only narrows, the text decides, and the
// index stays a fraction of the text's size. Contentless: "folds" holds the text, and a row is
// taken out of the index by handing it the folded text it was made from (SQLite fills an index
// this way several times faster than through external content and triggers).
const char TrigramSchema[] =
    "CREATE VIRTUAL TABLE trigrams USING fts5(folded, content='', detail=none, tokenize='trigram case_sensitive 1');"
    "CREATE VIRTUAL TABLE trigram_counts USING fts5vocab(trigrams, 'row');";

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
    // Large pages hold a note's text of a kilobyte or two with little left over (a new file
    // only; an existing one keeps its page size).
    exec(db, "PRAGMA page_size=16384");
    exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    // A search reads the whole folded text: map the file rather than copy its pages.
    exec(db, "PRAGMA mmap_size=1073741824");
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
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name='trigram_counts'", -1, &st.stmt, nullptr)
            == SQLITE_OK)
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
    const QByteArray id = QByteArrayLiteral("PRAGMA application_id=") + QByteArray::number(ApplicationId);
    if (exec(db, id.constData()) != SQLITE_OK || exec(db, Schema) != SQLITE_OK)
        return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    {
        Statement put;
        sqlite3_prepare_v2(db, "INSERT INTO meta (key, value) VALUES ('format', ?1)", -1, &put.stmt, nullptr);
        bindText(put.stmt, 1, formatTag());
        if (sqlite3_step(put.stmt) != SQLITE_DONE)
            return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    }
    // A SQLite without FTS5 or its trigram tokenizer still searches, by reading every note.
    exec(db, "SAVEPOINT trigrams");
    *hasFts = exec(db, TrigramSchema) == SQLITE_OK;
    exec(db, *hasFts ? "RELEASE trigrams" : "ROLLBACK TO trigrams");
    if (exec(db, "COMMIT") != SQLITE_OK)
        return fail(QStringLiteral("Cannot create the search index %1").arg(path));
    return db;
}

} // namespace

SearchIndex::~SearchIndex()
{
    for (sqlite3_stmt *st : {m_selectText, m_selectFolded, m_upsertNote, m_upsertFolded, m_deleteNote, m_deleteFolded,
                             m_scanText, m_scanFolded, m_docCount, m_match, m_ftsInsert, m_ftsDelete})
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
    if (!prep("SELECT text FROM notes WHERE uid=?1", &m_selectText)
        || !prep("SELECT folded FROM folds WHERE uid=?1", &m_selectFolded)
        || !prep("INSERT INTO notes (uid, hash, text) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (uid) DO UPDATE SET hash=excluded.hash, text=excluded.text",
                 &m_upsertNote)
        || !prep("INSERT INTO folds (uid, folded) VALUES (?1, ?2) ON CONFLICT (uid) DO UPDATE SET folded=excluded.folded",
                 &m_upsertFolded)
        || !prep("DELETE FROM notes WHERE uid=?1", &m_deleteNote)
        || !prep("DELETE FROM folds WHERE uid=?1", &m_deleteFolded)
        || !prep("SELECT uid, text FROM notes", &m_scanText) || !prep("SELECT uid, folded FROM folds", &m_scanFolded))
        return lastError(QStringLiteral("Cannot read the search index"));
    if (m_hasFts
        && (!prep("SELECT doc FROM trigram_counts WHERE term=?1", &m_docCount)
            || !prep("SELECT rowid FROM trigrams WHERE trigrams MATCH ?1", &m_match)
            || !prep("INSERT INTO trigrams (rowid, folded) VALUES (?1, ?2)", &m_ftsInsert)
            || !prep("INSERT INTO trigrams (trigrams, rowid, folded) VALUES ('delete', ?1, ?2)", &m_ftsDelete)))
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
    // Stable from one run to the next (qHash mixes in a seed of its own per process).
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Md5);
    quint64 bits = 0;
    std::memcpy(&bits, digest.constData(), sizeof bits);
    return qFromLittleEndian(bits) | 1;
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
    sqlite3_reset(m_selectFolded);
    sqlite3_bind_int(m_selectFolded, 1, uid);
    int rc = sqlite3_step(m_selectFolded);
    if (rc == SQLITE_ROW && sqlite3_column_bytes(m_selectFolded, 0) > 0) {
        // An empty text was never put into the trigram index.
        sqlite3_reset(m_ftsDelete);
        sqlite3_bind_int(m_ftsDelete, 1, uid);
        sqlite3_bind_value(m_ftsDelete, 2, sqlite3_column_value(m_selectFolded, 0));
        rc = sqlite3_step(m_ftsDelete);
        sqlite3_reset(m_ftsDelete);
    }
    sqlite3_reset(m_selectFolded);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return lastError(QStringLiteral("Cannot update the search index"));
    return {};
}

Result<void> SearchIndex::put(int uid, quint64 hash, const QString &text)
{
    if (auto r = unindex(uid); !r)
        return r;
    const QByteArray folded = text.toCaseFolded().toUtf8();
    sqlite3_reset(m_upsertNote);
    sqlite3_bind_int(m_upsertNote, 1, uid);
    sqlite3_bind_int64(m_upsertNote, 2, sqlite3_int64(hash));
    bindText(m_upsertNote, 3, text.toUtf8());
    int rc = sqlite3_step(m_upsertNote);
    sqlite3_reset(m_upsertNote);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_upsertFolded);
        sqlite3_bind_int(m_upsertFolded, 1, uid);
        bindText(m_upsertFolded, 2, folded);
        rc = sqlite3_step(m_upsertFolded);
        sqlite3_reset(m_upsertFolded);
    }
    if (rc == SQLITE_DONE && m_hasFts && !folded.isEmpty()) {
        sqlite3_reset(m_ftsInsert);
        sqlite3_bind_int(m_ftsInsert, 1, uid);
        bindText(m_ftsInsert, 2, folded);
        rc = sqlite3_step(m_ftsInsert);
        sqlite3_reset(m_ftsInsert);
    }
    if (rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot update the search index"));
    return {};
}

Result<void> SearchIndex::remove(int uid)
{
    if (auto r = unindex(uid); !r)
        return r;
    for (sqlite3_stmt *st : {m_deleteNote, m_deleteFolded}) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, uid);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return lastError(QStringLiteral("Cannot update the search index"));
    }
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
    sqlite3_reset(m_selectText);
    sqlite3_bind_int(m_selectText, 1, uid);
    const int rc = sqlite3_step(m_selectText);
    std::optional<QString> result;
    if (rc == SQLITE_ROW)
        result = columnText(m_selectText, 0);
    sqlite3_reset(m_selectText);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot read the search index"));
    return result;
}

Result<bool> SearchIndex::contains(int uid, const SearchQuery &query)
{
    sqlite3_stmt *st = query.matchCase ? m_selectText : m_selectFolded;
    const QByteArray needle = needleOf(query);
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, uid);
    const int rc = sqlite3_step(st);
    const bool holds = rc == SQLITE_ROW && !needle.isEmpty() && columnHolds(st, 0, needle);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return lastError(QStringLiteral("Cannot read the search index"));
    return holds;
}

Result<std::vector<int>> SearchIndex::notesContaining(const SearchQuery &query, const std::vector<int> *among,
                                                      const Cancelled &cancelled)
{
    const QByteArray needle = needleOf(query);
    std::vector<int> found;
    if (needle.isEmpty())
        return found;
    if (among) {
        for (size_t i = 0; i < among->size(); ++i) {
            if ((i & 255) == 0 && cancelled && cancelled())
                return found;
            const int uid = (*among)[i];
            auto holds = contains(uid, query);
            if (!holds)
                return holds.error();
            if (*holds)
                found.push_back(uid);
        }
        return found;
    }
    sqlite3_stmt *st = query.matchCase ? m_scanText : m_scanFolded;
    sqlite3_reset(st);
    int rc;
    for (int row = 0; (rc = sqlite3_step(st)) == SQLITE_ROW; ++row) {
        if ((row & 255) == 0 && cancelled && cancelled())
            break;
        if (columnHolds(st, 1, needle))
            found.push_back(sqlite3_column_int(st, 0));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return lastError(QStringLiteral("Cannot read the search index"));
    return found;
}

Result<void> SearchIndex::forEachText(const std::vector<int> &uids, size_t noteCount,
                                      const std::function<void(int uid, const QString &text)> &visit,
                                      const Cancelled &cancelled)
{
    // A seek costs about as much as reading a few notes in passing.
    constexpr size_t SeekCost = 8;
    if (uids.size() * SeekCost < noteCount) {
        for (size_t i = 0; i < uids.size(); ++i) {
            if ((i & 255) == 0 && cancelled && cancelled())
                return {};
            auto t = text(uids[i]);
            if (!t)
                return t.error();
            if (t->has_value())
                visit(uids[i], **t);
        }
        return {};
    }
    sqlite3_reset(m_scanText);
    int rc;
    size_t next = 0;
    for (int row = 0; next < uids.size() && (rc = sqlite3_step(m_scanText)) == SQLITE_ROW; ++row) {
        if ((row & 255) == 0 && cancelled && cancelled())
            break;
        const int uid = sqlite3_column_int(m_scanText, 0);
        while (next < uids.size() && uids[next] < uid)
            ++next;
        if (next < uids.size() && uids[next] == uid)
            visit(uid, columnText(m_scanText, 1));
    }
    sqlite3_reset(m_scanText);
    return {};
}

Result<std::optional<std::vector<int>>> SearchIndex::candidates(const SearchQuery &query, int noteCount,
                                                                double worthwhileShare)
{
    if (!m_hasFts)
        return std::optional<std::vector<int>>();
    const QList<uint> points = query.text.toCaseFolded().toUcs4();
    if (points.size() < 3 || points.contains(0u))
        return std::optional<std::vector<int>>();
    // How many notes hold each trigram of the text: a note that holds the text holds all of
    // them, so the rarest few give a small superset of the matches.
    QList<QPair<int, QString>> counted;
    for (qsizetype i = 0; i + 3 <= points.size(); ++i) {
        const QString t = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + i), 3);
        if (std::any_of(counted.cbegin(), counted.cend(), [&](const auto &c) { return c.second == t; }))
            continue;
        sqlite3_reset(m_docCount);
        bindText(m_docCount, 1, t.toUtf8());
        const int rc = sqlite3_step(m_docCount);
        const int docs = rc == SQLITE_ROW ? sqlite3_column_int(m_docCount, 0) : 0;
        sqlite3_reset(m_docCount);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return lastError(QStringLiteral("Cannot search the search index"));
        if (docs == 0)
            return std::optional<std::vector<int>>(std::vector<int>()); // no note holds the text
        counted.append({docs, t});
    }
    std::sort(counted.begin(), counted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    if (counted.first().first > worthwhileShare * noteCount)
        return std::optional<std::vector<int>>();
    QString expression;
    for (qsizetype k = 0; k < counted.size() && k < MaxTrigrams; ++k) {
        if (!expression.isEmpty())
            expression += QLatin1String(" AND ");
        expression += QLatin1Char('"') + QString(counted.at(k).second).replace(QLatin1Char('"'), QLatin1String("\"\""))
                      + QLatin1Char('"');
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
