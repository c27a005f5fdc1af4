// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/notesearchengine.h"

#include "search/notetext.h"
#include "search/searchindex.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// A slice of records handed to the worker at once: small enough that reading it never holds
// up the window, large enough to keep the worker busy.
constexpr int SliceNotes = 200;
constexpr qsizetype SliceBytes = 4 * 1024 * 1024;
// Slices on their way to the worker at a time: reading runs only as fast as indexing.
constexpr int SlicesAhead = 2;
// After another collection was opened, indexing starts once the window has settled.
constexpr int ReindexDelayMs = 1000;

// How a search runs (see NoteSearchWorker::runSearch): this long it reads notes in tree
// order at once, so the first hits show without waiting for the index...
constexpr qint64 DirectPhaseMs = 15;
// ...and when more than this share of those notes held the text, the index would narrow the
// rest too little to pay for itself.
constexpr double IndexNotWorthIt = 0.25;
// Hits go out in batches: the first as soon as there is one, then at this pace.
constexpr qint64 FirstBatchMs = 5;
constexpr qint64 BatchMs = 40;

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
            if (!r)
                break;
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

    // Checks the notes in `order` (tree order) and reports the ones that hold the text. First
    // it reads notes straight from the top, so the first hits show at once; then it asks the
    // index which of the remaining notes may hold the text and checks only those.
    void runSearch(int id, const SearchQuery &query, const std::vector<int> &order)
    {
        if (!ensureIndex())
            return post([id](NoteSearchEngine *e) { e->onSearchDone(id, 0); });
        QElapsedTimer clock;
        clock.start();
        QList<SearchHit> batch;
        int total = 0;
        qint64 lastPost = 0;
        const auto cancelled = [&] { return m_currentSearch->load(std::memory_order_relaxed) != id; };
        const auto flush = [&] {
            if (batch.isEmpty())
                return;
            post([id, hits = batch](NoteSearchEngine *e) { e->onHits(id, hits); });
            batch.clear();
            lastPost = clock.elapsed();
        };
        const auto check = [&](int uid) -> bool {
            auto text = m_index->text(uid);
            if (!text)
                return false;
            if (!text->has_value() || (*text)->isEmpty())
                return true;
            const qsizetype at = NoteMatcher::find(**text, query);
            if (at >= 0) {
                batch.append(SearchHit{uid, NoteMatcher::snippet(**text, at, query.text.size())});
                ++total;
            }
            const qint64 pace = total == qsizetype(batch.size()) ? FirstBatchMs : BatchMs;
            if (!batch.isEmpty() && clock.elapsed() - lastPost >= pace)
                flush();
            return true;
        };

        size_t i = 0;
        for (; i < order.size() && clock.elapsed() < DirectPhaseMs; ++i) {
            if ((i & 31) == 0 && cancelled())
                return;
            if (!check(order[i]))
                return fail(Error{ErrorCode::Database, QStringLiteral("Cannot read the search index")});
        }
        std::optional<std::vector<int>> candidates;
        if (i < order.size() && (i == 0 || double(total) / double(i) <= IndexNotWorthIt)) {
            auto found = m_index->candidates(query);
            if (found)
                candidates = std::move(found.value());
        }
        for (; i < order.size(); ++i) {
            if ((i & 31) == 0 && cancelled())
                return;
            const int uid = order[i];
            if (candidates && !std::binary_search(candidates->begin(), candidates->end(), uid))
                continue;
            if (!check(uid))
                return fail(Error{ErrorCode::Database, QStringLiteral("Cannot read the search index")});
        }
        if (cancelled())
            return;
        flush();
        post([id, total](NoteSearchEngine *e) { e->onSearchDone(id, total); });
    }

private:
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
    // Indexing yields to the window thread on a busy machine.
    m_thread->start(QThread::LowPriority);

    m_reindexTimer = new QTimer(this);
    m_reindexTimer->setSingleShot(true);
    m_reindexTimer->setInterval(ReindexDelayMs);
    connect(m_reindexTimer, &QTimer::timeout, this, &NoteSearchEngine::startIndexing);

    connect(&m_collection, &Collection::opened, this, &NoteSearchEngine::onCollectionOpened);
    // On the keystroke path: remember the note, nothing more.
    connect(&m_collection, &Collection::recordWritten, this, [this](int uid) { m_marked.insert(uid); });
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
    toWorker([id, query, order](NoteSearchWorker *w) { w->runSearch(id, query, order); });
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
