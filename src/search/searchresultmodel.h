// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/notesearchengine.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QList>

class NoteTreeModel;

// The hits of one search, a row each in tree order: the note's path (DisplayRole), its icon
// (DecorationRole) and a snippet with the match marked (SnippetRole, MatchStartRole,
// MatchLengthRole). The path is looked up in the tree when shown, so a renamed note shows its
// new name; a note removed since shows an empty path. A hit that came without its snippet asks
// for it (snippetsWanted) the first time a view shows the row; until then SnippetRole is "".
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
    // Fills in snippets that were asked for.
    void setSnippets(const QList<SearchHit> &hits);

    int uidAt(int row) const;
    // "Work -> Plans": the names from the root down to the note, or "" when it is gone.
    static QString notePath(const NoteTreeModel &tree, int uid);
    static QString notePath(const NoteTreeModel &tree, const QModelIndex &node);

signals:
    // Rows of these notes were shown without a snippet (sent once per batch of rows shown).
    void snippetsWanted(const QList<int> &uids);

private:
    void wantSnippet(int uid) const;

    const NoteTreeModel &m_tree;
    QList<SearchHit> m_hits;
    QHash<int, int> m_rowOfUid;
    mutable QSet<int> m_asked;  // snippets asked for, for the current hits
    mutable QList<int> m_wanted; // to ask for with the next snippetsWanted
};
