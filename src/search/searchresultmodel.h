// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/notesearchengine.h"

#include <QAbstractListModel>
#include <QList>

class NoteTreeModel;

// The hits of one search, a row each in tree order: the note's path (DisplayRole), its icon
// (DecorationRole) and a snippet with the match marked (SnippetRole, MatchStartRole,
// MatchLengthRole). The path is looked up in the tree when shown, so a renamed note shows its
// new name; a note removed since shows an empty path.
//
// Non-owning: the tree must outlive the model.
class SearchResultModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        UidRole = Qt::UserRole + 1, // int
        SnippetRole,                // QString
        MatchStartRole,             // int, within the snippet
        MatchLengthRole,            // int
    };

    explicit SearchResultModel(const NoteTreeModel &tree, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces every row, or adds rows behind the last one.
    void setHits(const QList<SearchHit> &hits);
    void appendHits(const QList<SearchHit> &hits);
    void clear();

    int uidAt(int row) const;
    // "Work -> Plans": the names from the root down to the note, or "" when it is gone.
    static QString notePath(const NoteTreeModel &tree, int uid);
    static QString notePath(const NoteTreeModel &tree, const QModelIndex &node);

private:
    const NoteTreeModel &m_tree;
    QList<SearchHit> m_hits;
};
