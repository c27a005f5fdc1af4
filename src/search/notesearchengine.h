// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "search/notematcher.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class Collection;
class NoteSearchWorker;
class QThread;
class QTimer;

// One note that holds the searched text: the first match, as a snippet of the note's text.
struct SearchHit
{
    int uid = 0;
    NoteMatcher::Snippet snippet;
    // Hits far down the list come without a snippet; requestSnippets() makes them.
    bool hasSnippet = false;
};
Q_DECLARE_METATYPE(SearchHit)

// Search across every note of the open collection. Lives on the window thread; the note texts
// are extracted, indexed (SearchIndex, in a file of its own) and searched on a worker thread,
// so neither typing nor a search ever waits for them.
//
// The index follows the collection: every record written to the working copy marks its note
// (a few instructions on the keystroke path); marked notes are indexed again once the writing
// pauses, and in any case before the next search runs. When a collection is opened, startIndexing() brings the index up to date in the
// background: the records are read here a slice at a time and handed over; the worker indexes
// only notes whose record changed since the index last saw them, so a collection opened again
// is ready at once.
//
// Results arrive in tree order, the first ones as soon as they are found. Non-owning: the
// collection must outlive the engine.
class NoteSearchEngine : public QObject
{
    Q_OBJECT
public:
    // `indexPath`: the index file (":memory:" keeps it in memory). Nothing is read until
    // startIndexing() or the first search.
    NoteSearchEngine(Collection &collection, const QString &indexPath, QObject *parent = nullptr);
    // Stops the worker; a search or indexing step under way is abandoned.
    ~NoteSearchEngine() override;

    // Brings the index up to date with the open collection in the background (again after
    // every collection that is opened). Searches wait for it; indexProgress() reports it.
    void startIndexing();
    // True once the index holds every note of the open collection (marked notes aside).
    bool isIndexReady() const { return m_ready; }

    // Starts a search and cancels the one under way. Results come as hitsFound() in tree order
    // and end with searchFinished(); an empty text finishes at once with no hits. Returns the
    // search's id, which the signals carry.
    int search(const SearchQuery &query);
    // Drops the search under way: no more signals for it.
    void cancel();
    // Makes the snippets of hits of search `id` that came without one; they arrive as
    // snippetsFound(). Nothing happens once another search started.
    void requestSnippets(int id, const QList<int> &uids);

signals:
    // Indexing has reached `done` of about `total` notes (total 0: nothing to do).
    void indexProgress(int done, int total);
    void indexReady();
    // The next hits of search `id`, in tree order after the ones reported before.
    void hitsFound(int id, const QList<SearchHit> &hits);
    // Search `id` is complete with `hitCount` notes (not sent for a cancelled search).
    void searchFinished(int id, int hitCount);
    // Snippets asked for with requestSnippets() (hits whose note no longer matches are left
    // out).
    void snippetsFound(int id, const QList<SearchHit> &hits);
    // No index can be kept (not even in memory): searches find nothing from now on.
    void indexFailed(const Error &error);
    // Searches under way were dropped because the notes changed under them (another
    // collection was opened, or the index had to be built anew): search again.
    void resultsInvalidated();

private:
    friend class NoteSearchWorker;
    void onCollectionOpened();
    void beginReconcile();
    void feedNextSlice();
    void flushMarked();
    void sendPendingSearch();
    const std::vector<int> &treeOrder();
    // Calls from the worker.
    void onSliceIndexed(quint64 epoch, int count);
    void onReconciled(quint64 epoch);
    void onHits(int id, const QList<SearchHit> &hits);
    void onSearchDone(int id, int hitCount);
    void onSnippets(int id, const QList<SearchHit> &hits);
    void onIndexLost(const Error &error, bool permanent);
    template<typename Fn> void toWorker(Fn fn);

    Collection &m_collection;
    QThread *m_thread = nullptr;
    NoteSearchWorker *m_worker = nullptr; // lives in m_thread; deleted after it ended
    // The search whose results count; -1 once the engine is going away.
    std::shared_ptr<std::atomic<int>> m_currentSearch;
    QTimer *m_reindexTimer = nullptr;
    QTimer *m_flushTimer = nullptr;

    quint64 m_epoch = 0;           // one per collection opened (and per index rebuilt)
    bool m_autoIndex = false;      // index every collection opened from now on
    bool m_feeding = false;        // records of this epoch are still being handed over
    bool m_ready = false;
    bool m_broken = false;         // no index can be kept at all
    std::optional<int> m_nextUid;  // where the next slice starts
    int m_slicesInFlight = 0;
    int m_indexed = 0;
    int m_total = 0;
    QSet<int> m_marked;            // notes written since they were last handed over
    std::vector<int> m_order;      // the tree's UIDs in display order
    bool m_orderValid = false;
    int m_lastSearch = 0;
    std::optional<SearchQuery> m_pendingQuery; // waits for the index
    int m_pendingId = 0;
    SearchQuery m_runningQuery; // of the search sent to the worker last
};
