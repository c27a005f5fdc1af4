// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QStringList>

#include <bitset>
#include <functional>
#include <memory>
#include <vector>

// The tree of notes: every node has a key ("k" followed by the note's UID), a name and an icon
// (1 to 24); its parent and position among its siblings are the tree's shape and order. The
// note's text lives in the record whose UID the key names.
//
// Lookups by key are hashed; the UIDs in use are kept in a bitmap, so loading, saving and
// allocating are linear in the number of notes. Expansion and selection are the view's.
class NoteTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int IconCount = 24;
    static constexpr int MaxUid = 32767;

    enum Role {
        KeyRole = Qt::UserRole + 1, // QString
        ImageRole,                  // int, 1-based icon index
    };

    explicit NoteTreeModel(QObject *parent = nullptr);
    ~NoteTreeModel() override;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

    // Number of nodes in the whole tree.
    int count() const { return int(m_byKey.size()); }
    bool isEmpty() const { return m_byKey.isEmpty(); }

    QModelIndex indexOfKey(const QString &key) const;
    QString key(const QModelIndex &index) const;
    QString text(const QModelIndex &index) const;
    int image(const QModelIndex &index) const;
    int childCount(const QModelIndex &index) const { return rowCount(index); }

    // The first root in display order, or an invalid index for an empty tree.
    QModelIndex firstRoot() const;
    // True when `candidate` is the parent of `node`, or its parent's parent, and so on.
    bool isAncestorOf(const QModelIndex &candidate, const QModelIndex &node) const;
    // The keys of `index` and every node below it, in display pre-order.
    QStringList subtreeKeys(const QModelIndex &index) const;
    // Visits every node in display pre-order.
    void forEachNode(const std::function<void(const QModelIndex &)> &visit) const;

    // The UID for a new note: the smallest positive number that no key uses and for which
    // `recordExists` (when given) answers false, so that a record without a node is never
    // overwritten; 0 when there is none left.
    int newNoteUid(const std::function<bool(int)> &recordExists = {}) const;
    // The UID a note key names: "k12" (surrounding blanks allowed) gives 12. Only the
    // canonical form counts: "k" and 1 to 32767 in decimal without leading zeros or sign;
    // any other key ("k0", "k02", "k-1", "kabc", "k40000") gives 0.
    static int uidFromKey(const QString &key);
    // True for a canonical note key without surrounding blanks ("k1" to "k32767").
    static bool isNoteKey(const QString &key);
    static QString keyForUid(int uid) { return QLatin1Char('k') + QString::number(uid); }

    // Adds a node under `parent` (invalid: a root) at `row` (-1: last). Fails (invalid index)
    // when the key is not a note key or is already in use. Names lose the characters the tree record reserves.
    QModelIndex addNode(const QModelIndex &parent, int row, const QString &key, const QString &text, int image);
    // Removes the node and everything below it; returns the removed keys in display pre-order.
    QStringList removeNode(const QModelIndex &index);
    // Moves the node with its subtree to `row` among the children of `newParent` (invalid: the
    // roots), `row` counted before the move (-1: last). Refuses (false) to move a node into
    // itself or below itself. Keys, names and icons are unchanged.
    bool moveNode(const QModelIndex &index, const QModelIndex &newParent, int row);
    void setText(const QModelIndex &index, const QString &text);
    void setImage(const QModelIndex &index, int image);
    void clear();
    // Replaces this tree by the tree of `other`, which is left empty (both report a reset).
    void adoptTree(NoteTreeModel &other);

    // The tree record: for every node in display pre-order its key, name, icon and parent key
    // ("0" for a root), the fields ended by 0x1F and the group by 0x1D; "empty" for no nodes.
    QString toTreeRecord() const;
    // Replaces the whole tree by the one the record describes. A damaged record is refused
    // (ErrorCode::InvalidData, the description says what is wrong) and the tree stays as it
    // was: a key that is not a note key, a repeated key, a parent that no earlier group
    // names, an icon outside 1..24, a blank record, or a record that does not end with a
    // complete group.
    Result<void> loadTreeRecord(const QString &record);

    // The icons of the tree (resource pictures), 1-based.
    static QIcon noteIcon(int image);

signals:
    // The shape, order, a name or an icon changed through one of the mutators above (not
    // through clear() or loadTreeRecord()).
    void treeEdited();

private:
    struct Node;
    Node *nodeFrom(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node) const;
    void renumber(Node *parent, int from);
    void forget(Node *node);
    void remember(Node *node);
    static QString cleanName(const QString &name);

    std::unique_ptr<Node> m_root;
    QHash<QString, Node *> m_byKey;
    std::bitset<MaxUid + 1> m_usedUids;
};
