// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SearchQuery;
struct sqlite3;
struct sqlite3_stmt;

// The search index of the open collection's notes: a SQLite database of its own, never the
// collection file. For every note it keeps the search text (NoteText) with a hash of the
// record it was made from, the same text case-folded, and an FTS5 trigram index over the
// folded text.
//
// A query's text is looked for byte by byte in the UTF-8 of the folded text (any case) or of
// the text itself (match case), which is exactly where the text area's find matches; the
// trigram index first narrows the notes down when the query is rare enough for that to pay.
// Whole words are left to the caller (NoteMatcher on text()).
//
// The index is a cache: a file that is damaged, of another format or made by another Qt
// version (whose case folding may differ) is deleted and built anew; notes whose hash differs
// from their record are indexed again. Not thread-safe: one thread uses it at a time.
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

    // Stops a long pass over the index early when it returns true.
    using Cancelled = std::function<bool()>;

    // True when note `uid` holds the query's text as a substring (whole words not checked).
    Result<bool> contains(int uid, const SearchQuery &query);
    // The notes that hold the query's text as a substring (whole words not checked), in
    // ascending UID order; with `among` (ascending UIDs), only notes of that list. A cancelled
    // pass returns what it found so far.
    Result<std::vector<int>> notesContaining(const SearchQuery &query, const std::vector<int> *among = nullptr,
                                             const Cancelled &cancelled = {});
    // Hands the stored text of each note of `uids` (ascending) to `visit`, in UID order; reads
    // the whole table in one pass when that is faster than looking each note up (the index
    // holds about `noteCount` notes).
    Result<void> forEachText(const std::vector<int> &uids, size_t noteCount,
                             const std::function<void(int uid, const QString &text)> &visit,
                             const Cancelled &cancelled = {});

    // The notes that may hold the query's text, from the trigram index, in ascending UID order;
    // nothing when narrowing would not pay: a text shorter than three characters, or one whose
    // rarest trigrams are in more than `worthwhileShare` of the `noteCount` notes.
    Result<std::optional<std::vector<int>>> candidates(const SearchQuery &query, int noteCount,
                                                       double worthwhileShare = 0.25);

    // False when this SQLite offers no trigram index; candidates() then never narrows.
    bool hasTextIndex() const { return m_hasFts; }

private:
    SearchIndex(sqlite3 *db, bool hasFts) : m_db(db), m_hasFts(hasFts) {}
    Result<void> prepareStatements();
    Error lastError(const QString &what) const;
    Result<void> unindex(int uid);

    sqlite3 *m_db = nullptr;
    bool m_hasFts = false;
    sqlite3_stmt *m_selectText = nullptr;
    sqlite3_stmt *m_selectFolded = nullptr;
    sqlite3_stmt *m_upsertNote = nullptr;
    sqlite3_stmt *m_upsertFolded = nullptr;
    sqlite3_stmt *m_deleteNote = nullptr;
    sqlite3_stmt *m_deleteFolded = nullptr;
    sqlite3_stmt *m_scanText = nullptr;
    sqlite3_stmt *m_scanFolded = nullptr;
    sqlite3_stmt *m_docCount = nullptr;
    sqlite3_stmt *m_match = nullptr;
    sqlite3_stmt *m_ftsInsert = nullptr;
    sqlite3_stmt *m_ftsDelete = nullptr;
};
