// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/notesearchengine.h"

#include "search/notetext.h"
#include "search/searchindex.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// A slice of records handed to the worker at once: small enough that reading it never holds
// up the window, large enough to keep the worker busy.
constexpr int SliceNotes = 500;
constexpr qsizetype SliceBytes = 4 * 1024 * 1024;
// Slices on their way to the worker at a time: reading runs only as fast as indexing.
constexpr int SlicesAhead = 2;
// After another collection was opened, indexing starts once the window has settled.
constexpr int ReindexDelayMs = 1000;
// Notes written are indexed again once the writing has paused this long (or at the next
// search, whichever comes first).
constexpr int IdleFlushMs = 2000;

// How a search runs (see NoteSearchWorker::runSearch): this long it checks notes one by one
// from the top of the tree, so the first hits show at once.
constexpr qint64 DirectPhaseMs = 10;
// Hits listed with their snippets at once; the others get theirs when shown.
constexpr int SnippetsAhead = 200;
// Hits go out in batches of at most this many.
constexpr qsizetype BatchHits = 4096;

} // namespace

// A record as the worker gets it.
struct IndexedRecord
{
    int uid = 0;
    bool isNull = true;
    QByteArray data;
};

// The index's own thread: extracts note texts, keeps the index, runs the searches. Every
// member runs on that thread; results go back to the engine as queued calls on it (dropped
// when the engine is gone).
class NoteSearchWorker : public QObject
{
public:
    NoteSearchWorker(const QString &indexPath, std::shared_ptr<std::atomic<int>> currentSearch,
                     NoteSearchEngine *engine)
        : m_path(indexPath), m_currentSearch(std::move(currentSearch)), m_engine(engine)
    {
    }

    void beginReconcile(quint64 epoch)
    {
        m_epoch = epoch;
        m_seen.clear();
        ensureIndex();
    }

    void ingest(quint64 epoch, const QList<IndexedRecord> &records, bool reconciling)
    {
        if (epoch != m_epoch || !ensureIndex())
            return;
        Result<void> r = m_index->begin();
        for (const IndexedRecord &rec : records) {
            if (!r || m_currentSearch->load(std::memory_order_relaxed) < 0)
                break; // failed, or the engine is going away: keep what is done
            if (reconciling)
                m_seen.insert(rec.uid);
            const quint64 hash = SearchIndex::hashOf(rec.data, rec.isNull);
            const auto known = m_hashes.constFind(rec.uid);
            if (known != m_hashes.cend() && *known == hash)
                continue;
            r = m_index->put(rec.uid, hash, rec.isNull ? QString() : NoteText::fromRecord(rec.data));
            if (r)
                m_hashes.insert(rec.uid, hash);
        }
        if (r)
            r = m_index->commit();
        if (!r)
            return fail(r.error());
        const int count = int(records.size());
        if (reconciling)
            post([epoch, count](NoteSearchEngine *e) { e->onSliceIndexed(epoch, count); });
    }

    void removeNotes(quint64 epoch, const QList<int> &uids)
    {
        if (epoch != m_epoch || !ensureIndex())
            return;
        Result<void> r = m_index->begin();
        for (int uid : uids) {
            if (r && m_hashes.remove(uid))
                r = m_index->remove(uid);
        }
        if (r)
            r = m_index->commit();
        if (!r)
            fail(r.error());
    }

    // Drops the notes the collection no longer has.
    void endReconcile(quint64 epoch)
    {
        if (epoch != m_epoch || !ensureIndex())
            return;
        QList<int> gone;
        for (auto it = m_hashes.cbegin(); it != m_hashes.cend(); ++it) {
            if (!m_seen.contains(it.key()))
                gone << it.key();
        }
        m_seen.clear();
        removeNotes(epoch, gone);
        post([epoch](NoteSearchEngine *e) { e->onReconciled(epoch); });
    }

    // Reports the notes in `order` (tree order) that hold the text. First it checks notes
    // from the top one by one, so the first hits show at once (with their snippets); then it
    // finds the rest in one pass over the index (narrowed by the trigram index when the text is
    // rare), checks whole words where asked, and reports them in tree order. Snippets come
    // with the first hits only; the others are made when asked for (snippets()).
    void runSearch(int id, const SearchQuery &query, const std::vector<int> &order)
    {
        if (!ensureIndex())
            return post([id](NoteSearchEngine *e) { e->onSearchDone(id, 0); });
        QElapsedTimer clock;
        clock.start();
        const auto cancelled = [&] { return m_currentSearch->load(std::memory_order_relaxed) != id; };
        QList<SearchHit> batch;
        int total = 0;
        const auto send = [&] {
            if (!batch.isEmpty())
                post([id, hits = batch](NoteSearchEngine *e) { e->onHits(id, hits); });
            batch.clear();
        };
        const auto indexFailed = [&] {
            fail(Error{ErrorCode::Database, QStringLiteral("Cannot read the search index")});
        };

        // The top of the tree, note by note.
        size_t top = 0;
        for (; top < order.size() && clock.elapsed() < DirectPhaseMs; ++top) {
            if ((top & 31) == 0 && cancelled())
                return;
            auto holds = m_index->contains(order[top], query);
            if (!holds)
                return indexFailed();
            if (*holds) {
                std::optional<SearchHit> hit = hitFor(order[top], query);
                if (hit) {
                    batch.append(*hit);
                    ++total;
                }
            }
        }
        send();
        if (top == order.size()) {
            post([id, total](NoteSearchEngine *e) { e->onSearchDone(id, total); });
            return;
        }

        // The rest in one pass.
        std::vector<int> position(size_t(*std::max_element(order.begin(), order.end())) + 1, -1);
        for (size_t i = top; i < order.size(); ++i) {
            if (order[i] > 0)
                position[size_t(order[i])] = int(i);
        }
        auto narrowed = m_index->candidates(query, int(order.size()));
        if (!narrowed)
            return indexFailed();
        auto found = m_index->notesContaining(query, narrowed->has_value() ? &**narrowed : nullptr, cancelled);
        if (!found)
            return indexFailed();
        if (cancelled())
            return;
        std::vector<int> rest; // ascending UIDs
        for (int uid : *found) {
            if (uid > 0 && size_t(uid) < position.size() && position[size_t(uid)] >= 0)
                rest.push_back(uid);
        }
        if (query.wholeWord) {
            // Whole words are told by the text itself.
            std::vector<int> whole;
            const auto verified = m_index->forEachText(
                rest, order.size(),
                [&](int uid, const QString &text) {
                    if (NoteMatcher::find(text, query) >= 0)
                        whole.push_back(uid);
                },
                cancelled);
            if (!verified)
                return indexFailed();
            rest = std::move(whole);
        }
        if (cancelled())
            return;
        std::sort(rest.begin(), rest.end(), [&](int a, int b) { return position[size_t(a)] < position[size_t(b)]; });
        for (int uid : rest) {
            if (total < SnippetsAhead) {
                if (std::optional<SearchHit> hit = hitFor(uid, query))
                    batch.append(*hit);
                else
                    continue; // changed under us? not a hit then
            } else {
                batch.append(SearchHit{uid, {}, false});
            }
            ++total;
            if (batch.size() >= BatchHits)
                send();
        }
        if (cancelled())
            return;
        send();
        post([id, total](NoteSearchEngine *e) { e->onSearchDone(id, total); });
    }

    // The snippets of hits reported without one.
    void snippets(int id, const SearchQuery &query, const QList<int> &uids)
    {
        if (m_currentSearch->load(std::memory_order_relaxed) != id || !ensureIndex())
            return;
        QList<SearchHit> made;
        for (int uid : uids) {
            if (std::optional<SearchHit> hit = hitFor(uid, query))
                made.append(*hit);
        }
        post([id, made](NoteSearchEngine *e) { e->onSnippets(id, made); });
    }

private:
    // Note `uid` as a hit with its first match, or nothing when it holds no match (as a whole
    // word, say) or cannot be read.
    std::optional<SearchHit> hitFor(int uid, const SearchQuery &query)
    {
        auto text = m_index->text(uid);
        if (!text || !text->has_value())
            return std::nullopt;
        const qsizetype at = NoteMatcher::find(**text, query);
        if (at < 0)
            return std::nullopt;
        return SearchHit{uid, NoteMatcher::snippet(**text, at, query.text.size()), true};
    }

    template<typename Fn> void post(Fn fn)
    {
        NoteSearchEngine *engine = m_engine;
        QMetaObject::invokeMethod(engine, [engine, fn] { fn(engine); }, Qt::QueuedConnection);
    }

    bool ensureIndex()
    {
        if (m_index)
            return true;
        auto opened = SearchIndex::open(m_inMemory ? QStringLiteral(":memory:") : m_path);
        if (!opened && !m_inMemory) {
            // No index file can be kept (a full or read-only disk): search from memory.
            m_inMemory = true;
            opened = SearchIndex::open(QStringLiteral(":memory:"));
        }
        if (!opened) {
            const Error error = opened.error();
            post([error](NoteSearchEngine *e) { emit e->indexFailed(error); });
            return false;
        }
        m_index = std::move(opened.value());
        auto hashes = m_index->hashes();
        m_hashes = hashes ? hashes.value() : QHash<int, quint64>();
        return true;
    }

    // The index failed under way (damaged, disk full): start it afresh and have every note
    // handed over again; a file that fails twice gives way to an index in memory.
    void fail(const Error &error)
    {
        m_index.reset();
        m_hashes.clear();
        m_seen.clear();
        const bool permanent = m_inMemory;
        if (!m_inMemory) {
            RecordStore::removeDatabaseFiles(m_path);
            if (++m_failures >= 2)
                m_inMemory = true;
        }
        post([error, permanent](NoteSearchEngine *e) { e->onIndexLost(error, permanent); });
    }

    QString m_path;
    std::shared_ptr<std::atomic<int>> m_currentSearch;
    NoteSearchEngine *m_engine; // only as the target of queued calls
    std::unique_ptr<SearchIndex> m_index;
    QHash<int, quint64> m_hashes; // the index's hashes, mirrored
    QSet<int> m_seen;             // notes handed over in this reconciliation
    quint64 m_epoch = 0;
    bool m_inMemory = false;
    int m_failures = 0;
};

NoteSearchEngine::NoteSearchEngine(Collection &collection, const QString &indexPath, QObject *parent)
    : QObject(parent), m_collection(collection), m_currentSearch(std::make_shared<std::atomic<int>>(0))
{
    qRegisterMetaType<SearchHit>();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("note search"));
    m_worker = new NoteSearchWorker(indexPath, m_currentSearch, this);
    m_worker->moveToThread(m_thread);
    // Background work: where the system honours it, the window thread goes first. (Not niced
    // on Linux: the same thread runs the searches, which must not wait behind other programs.)
    m_thread->start(QThread::LowPriority);

    m_reindexTimer = new QTimer(this);
    m_reindexTimer->setSingleShot(true);
    m_reindexTimer->setInterval(ReindexDelayMs);
    connect(m_reindexTimer, &QTimer::timeout, this, &NoteSearchEngine::startIndexing);

    connect(&m_collection, &Collection::opened, this, &NoteSearchEngine::onCollectionOpened);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(IdleFlushMs);
    connect(m_flushTimer, &QTimer::timeout, this, &NoteSearchEngine::flushMarked);
    // On the keystroke path: remember the note, nothing more; it is indexed again once the
    // writing pauses.
    connect(&m_collection, &Collection::recordWritten, this, [this](int uid) {
        m_marked.insert(uid);
        if (m_ready)
            m_flushTimer->start();
    });
    NoteTreeModel *tree = &m_collection.tree();
    const auto invalidate = [this] { m_orderValid = false; };
    connect(tree, &NoteTreeModel::treeEdited, this, invalidate);
    connect(tree, &QAbstractItemModel::modelReset, this, invalidate);
    connect(tree, &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(tree, &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(tree, &QAbstractItemModel::rowsMoved, this, invalidate);
}

NoteSearchEngine::~NoteSearchEngine()
{
    m_currentSearch->store(-1);
    m_thread->quit();
    m_thread->wait();
    delete m_worker; // its thread has ended: no call of it can be running
}

template<typename Fn> void NoteSearchEngine::toWorker(Fn fn)
{
    NoteSearchWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, fn] { fn(worker); }, Qt::QueuedConnection);
}

void NoteSearchEngine::onCollectionOpened()
{
    // Another set of notes: whatever was being handed over or searched belongs to the old one.
    ++m_epoch;
    m_feeding = false;
    m_ready = false;
    m_nextUid.reset();
    m_slicesInFlight = 0;
    m_marked.clear();
    m_orderValid = false;
    cancel();
    if (m_autoIndex)
        m_reindexTimer->start();
    emit resultsInvalidated();
}

void NoteSearchEngine::startIndexing()
{
    m_autoIndex = true;
    m_reindexTimer->stop();
    if (m_ready || m_feeding || m_broken || !m_collection.isOpen())
        return;
    beginReconcile();
}

void NoteSearchEngine::beginReconcile()
{
    m_reindexTimer->stop();
    m_feeding = true;
    m_ready = false;
    m_nextUid = 1;
    m_slicesInFlight = 0;
    m_indexed = 0;
    m_total = m_collection.tree().count();
    // Every note is read from here on: earlier marks are covered.
    m_marked.clear();
    const quint64 epoch = m_epoch;
    toWorker([epoch](NoteSearchWorker *w) { w->beginReconcile(epoch); });
    emit indexProgress(0, m_total);
    for (int i = 0; i < SlicesAhead; ++i)
        feedNextSlice();
}

void NoteSearchEngine::feedNextSlice()
{
    if (!m_feeding || !m_nextUid)
        return;
    RecordStore *records = m_collection.records();
    if (!records) {
        m_feeding = false;
        return;
    }
    QList<IndexedRecord> slice;
    qsizetype bytes = 0;
    auto next = records->readFrom(*m_nextUid, SliceNotes, [&](int uid, const RecordStore::Record &record) {
        slice.append(IndexedRecord{uid, record.isNull, record.data});
        bytes += record.data.size();
        return bytes < SliceBytes;
    });
    if (!next) {
        m_feeding = false;
        emit indexFailed(next.error());
        return;
    }
    m_nextUid = next.value();
    const quint64 epoch = m_epoch;
    ++m_slicesInFlight;
    toWorker([epoch, slice](NoteSearchWorker *w) { w->ingest(epoch, slice, true); });
    if (!m_nextUid) {
        m_feeding = false;
        toWorker([epoch](NoteSearchWorker *w) { w->endReconcile(epoch); });
    }
}

void NoteSearchEngine::onSliceIndexed(quint64 epoch, int count)
{
    if (epoch != m_epoch)
        return;
    --m_slicesInFlight;
    m_indexed += count;
    emit indexProgress(std::min(m_indexed, m_total), m_total);
    feedNextSlice();
}

void NoteSearchEngine::onReconciled(quint64 epoch)
{
    if (epoch != m_epoch)
        return;
    m_ready = true;
    emit indexProgress(m_total, m_total);
    emit indexReady();
    sendPendingSearch();
}

void NoteSearchEngine::flushMarked()
{
    m_flushTimer->stop();
    RecordStore *records = m_collection.records();
    if (m_marked.isEmpty() || !records)
        return;
    QList<IndexedRecord> changed;
    QList<int> removed;
    for (int uid : std::as_const(m_marked)) {
        if (uid < 1)
            continue; // the tree and version records hold no note text
        const auto record = records->read(uid);
        if (!record)
            continue;
        if (record->exists)
            changed.append(IndexedRecord{uid, record->isNull, record->data});
        else
            removed.append(uid);
    }
    m_marked.clear();
    const quint64 epoch = m_epoch;
    if (!changed.isEmpty())
        toWorker([epoch, changed](NoteSearchWorker *w) { w->ingest(epoch, changed, false); });
    if (!removed.isEmpty())
        toWorker([epoch, removed](NoteSearchWorker *w) { w->removeNotes(epoch, removed); });
}

const std::vector<int> &NoteSearchEngine::treeOrder()
{
    if (!m_orderValid) {
        m_order.clear();
        const NoteTreeModel &tree = m_collection.tree();
        m_order.reserve(size_t(tree.count()));
        tree.forEachNode([&](const QModelIndex &index) { m_order.push_back(NoteTreeModel::uidFromKey(tree.key(index))); });
        m_orderValid = true;
    }
    return m_order;
}

int NoteSearchEngine::search(const SearchQuery &query)
{
    const int id = ++m_lastSearch;
    m_currentSearch->store(id);
    m_pendingQuery.reset();
    if (query.text.isEmpty() || !m_collection.isOpen() || m_broken) {
        QMetaObject::invokeMethod(this, [this, id] { onSearchDone(id, 0); }, Qt::QueuedConnection);
        return id;
    }
    m_pendingQuery = query;
    m_pendingId = id;
    if (!m_ready) {
        if (!m_feeding)
            startIndexing();
        return id;
    }
    sendPendingSearch();
    return id;
}

void NoteSearchEngine::sendPendingSearch()
{
    if (!m_pendingQuery || !m_ready)
        return;
    flushMarked();
    const int id = m_pendingId;
    const SearchQuery query = *m_pendingQuery;
    const std::vector<int> order = treeOrder();
    m_pendingQuery.reset();
    m_runningQuery = query;
    toWorker([id, query, order](NoteSearchWorker *w) { w->runSearch(id, query, order); });
}

void NoteSearchEngine::requestSnippets(int id, const QList<int> &uids)
{
    if (id != m_currentSearch->load() || uids.isEmpty() || m_pendingQuery)
        return;
    const SearchQuery query = m_runningQuery;
    toWorker([id, query, uids](NoteSearchWorker *w) { w->snippets(id, query, uids); });
}

void NoteSearchEngine::onSnippets(int id, const QList<SearchHit> &hits)
{
    if (id == m_currentSearch->load())
        emit snippetsFound(id, hits);
}

void NoteSearchEngine::cancel()
{
    m_pendingQuery.reset();
    m_currentSearch->store(++m_lastSearch);
}

void NoteSearchEngine::onHits(int id, const QList<SearchHit> &hits)
{
    if (id == m_currentSearch->load())
        emit hitsFound(id, hits);
}

void NoteSearchEngine::onSearchDone(int id, int hitCount)
{
    if (id == m_currentSearch->load())
        emit searchFinished(id, hitCount);
}

void NoteSearchEngine::onIndexLost(const Error &error, bool permanent)
{
    ++m_epoch;
    cancel();
    m_feeding = false;
    m_ready = false;
    if (permanent) {
        m_broken = true;
        emit indexFailed(error);
    } else {
        // The worker starts afresh: every note is handed over again.
        beginReconcile();
    }
    emit resultsInvalidated();
}
