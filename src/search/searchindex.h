// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/error.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct SearchQuery;
struct sqlite3;
struct sqlite3_stmt;

// The search index of the open collection's notes: a SQLite database of its own, never the
// collection file. It keeps every note's search text (NoteText) with a hash of the record it
// was made from, and an FTS5 trigram index over the case-folded text that narrows a query down
// to the notes that may hold it; the caller checks those with NoteMatcher.
//
// The index is a cache: a file that is damaged, of another format or made by another Qt
// version (case folding may differ) is deleted and built anew; notes whose hash differs from
// their record are indexed again. Not thread-safe: one thread uses it at a time.
class SearchIndex
{
public:
    ~SearchIndex();
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;

    // Opens the index file at `path`, creating it (and starting empty) when it is missing or
    // unusable. ":memory:" keeps the index in memory. Fails only when no database can be made
    // at `path` at all.
    static Result<std::unique_ptr<SearchIndex>> open(const QString &path);

    // The hash of a note record's Data (`isNull`: a note that never held text); stable for a
    // given build of the program, so stored hashes tell which notes changed since.
    static quint64 hashOf(const QByteArray &data, bool isNull);

    // Every indexed note with the hash of the record its text was made from.
    Result<QHash<int, quint64>> hashes();

    // Stores a note's search text in place of the one it had. Call between begin() and commit()
    // when storing many.
    Result<void> put(int uid, quint64 hash, const QString &text);
    Result<void> remove(int uid);
    Result<void> begin();
    Result<void> commit();

    // The stored search text of a note, or nothing when the note is not indexed.
    Result<std::optional<QString>> text(int uid);

    // The notes that may contain the query's text, in ascending UID order: a superset of the
    // notes that do. Nothing when the index cannot narrow the search (a text shorter than three
    // characters, or a build of SQLite without the trigram tokenizer): every note may match.
    Result<std::optional<std::vector<int>>> candidates(const SearchQuery &query);

    // False when the database offers no trigram index; candidates() then never narrows.
    bool hasTextIndex() const { return m_hasFts; }

private:
    SearchIndex(sqlite3 *db, bool hasFts) : m_db(db), m_hasFts(hasFts) {}
    Result<void> prepareStatements();
    Error lastError(const QString &what) const;
    Result<void> unindex(int uid);

    sqlite3 *m_db = nullptr;
    bool m_hasFts = false;
    sqlite3_stmt *m_select = nullptr;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_ftsInsert = nullptr;
    sqlite3_stmt *m_ftsDelete = nullptr;
    sqlite3_stmt *m_match = nullptr;
};
