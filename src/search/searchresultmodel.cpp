// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchresultmodel.h"

#include "tree/notetreemodel.h"

#include <QIcon>

#include <utility>

// Keeps one search's hits in m_hits, with m_rowOfUid mapping each UID to its row so that
// setSnippets can update rows in place. data() looks up the path and icon in the tree on every
// call rather than storing them. When a view asks for the snippet of a row that has none,
// wantSnippet records the UID and schedules one queued snippetsWanted for all UIDs gathered before
// control returns to the event loop. setHits forgets all earlier requests, so the rows of a new
// search can ask again.
SearchResultModel::SearchResultModel(const NoteTreeModel &tree, QObject *parent)
    : QAbstractListModel(parent), m_tree(tree)
{
}

int SearchResultModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_hits.size());
}

QString SearchResultModel::notePath(const NoteTreeModel &tree, int uid)
{
    // The UID goes to a tree key and then to an index; an invalid index, for a note that is gone,
    // gives "".
    return notePath(tree, tree.indexOfKey(NoteTreeModel::keyForUid(uid)));
}

QString SearchResultModel::notePath(const NoteTreeModel &tree, const QModelIndex &node)
{
    QModelIndex index = node;
    if (!index.isValid())
        return {};
    QString path = tree.text(index);
    // Names are prepended while walking up: "Plans" under "Work" becomes "Work -> Plans".
    for (index = index.parent(); index.isValid(); index = index.parent())
        path = tree.text(index) + QLatin1String(" -> ") + path;
    return path;
}

QVariant SearchResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const SearchHit &hit = m_hits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return notePath(m_tree, hit.uid);
    case Qt::ToolTipRole:
        return notePath(m_tree, hit.uid) + QLatin1Char('\n') + hit.snippet.text;
    case Qt::DecorationRole: {
        const QModelIndex node = m_tree.indexOfKey(NoteTreeModel::keyForUid(hit.uid));
        return node.isValid() ? NoteTreeModel::noteIcon(m_tree.image(node)) : QVariant();
    }
    case UidRole:
        return hit.uid;
    case SnippetRole:
        // The request is made, but the text held now, "" until setSnippets fills it, is returned
        // at once.
        if (!hit.hasSnippet)
            wantSnippet(hit.uid);
        return hit.snippet.text;
    case MatchStartRole:
        return int(hit.snippet.matchStart);
    case MatchLengthRole:
        return int(hit.snippet.matchLength);
    default:
        return {};
    }
}

void SearchResultModel::setHits(const QList<SearchHit> &hits)
{
    beginResetModel();
    m_hits.clear();
    m_rowOfUid.clear();
    m_asked.clear();
    m_wanted.clear();
    for (const SearchHit &hit : hits) {
        // QHash::insert replaces, so if a UID appears twice it maps to the later row.
        m_rowOfUid.insert(hit.uid, int(m_hits.size()));
        m_hits.append(hit);
    }
    endResetModel();
}

void SearchResultModel::appendHits(const QList<SearchHit> &hits)
{
    if (hits.isEmpty())
        return;
    // New rows are numbered from the old end: 5 rows plus 3 hits gives rows 5 to 7.
    beginInsertRows({}, int(m_hits.size()), int(m_hits.size() + hits.size() - 1));
    for (const SearchHit &hit : hits) {
        m_rowOfUid.insert(hit.uid, int(m_hits.size()));
        m_hits.append(hit);
    }
    endInsertRows();
}

void SearchResultModel::setSnippets(const QList<SearchHit> &hits)
{
    for (const SearchHit &hit : hits) {
        const auto row = m_rowOfUid.constFind(hit.uid);
        // UIDs not among the current hits, such as replies for a search replaced since, are
        // skipped.
        if (row == m_rowOfUid.cend())
            continue;
        m_hits[*row] = hit;
        const QModelIndex changed = index(*row, 0);
        emit dataChanged(changed, changed);
    }
}

void SearchResultModel::wantSnippet(int uid) const
{
    // m_asked keeps each UID to one request per hit list, even when no reply comes.
    if (m_asked.contains(uid))
        return;
    m_asked.insert(uid);
    // The rows painted together are asked for together, once the painting is done.
    if (m_wanted.isEmpty()) {
        auto *self = const_cast<SearchResultModel *>(this);
        QMetaObject::invokeMethod(self, [self] {
            // Emptying m_wanted lets the next request schedule a new call; if setHits cleared it
            // in between, nothing is sent.
            const QList<int> uids = std::exchange(self->m_wanted, {});
            if (!uids.isEmpty())
                emit self->snippetsWanted(uids);
        }, Qt::QueuedConnection);
    }
    m_wanted.append(uid);
}

void SearchResultModel::clear()
{
    setHits({});
}

int SearchResultModel::uidAt(int row) const
{
    // A row out of range gives UID 0.
    return row >= 0 && row < m_hits.size() ? m_hits.at(row).uid : 0;
}
