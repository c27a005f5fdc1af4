// SPDX-License-Identifier: GPL-3.0-or-later
#include "tree/notetreemodel.h"

#include "desktop/iconset.h"

#include <QIcon>

#include <array>

namespace {
// Separator after each of the first three fields of a group in the tree record.
constexpr QChar FieldEnd(0x1F);
// Separator after a group's fourth field, ending one node's entry.
constexpr QChar GroupEnd(0x1D);
// The whole record for a tree with no notes.
const QString EmptyTree = QStringLiteral("empty");

// A key or field of a damaged record as it can be shown in a message: control characters as
// "?", at most 40 characters.
QString printable(const QString &text)
{
    // For a 50-character key this keeps 40 characters, replaces control characters by "?" and
    // appends "...".
    QString out = text.left(40);
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text.size() > 40 ? out + QStringLiteral("...") : out;
}

// Visits the subtrees of `first` (in that order) in display pre-order, with an explicit
// stack: deep chains must not grow the call stack.
template<typename NodeT, typename Visit>
void preOrder(std::vector<const NodeT *> first, Visit visit)
{
    // The first subtree is pushed last so it is popped first, and children are pushed in reverse
    // for the same reason. Roots A and B, with C under A, are visited A, C, B.
    std::vector<const NodeT *> stack(first.rbegin(), first.rend());
    while (!stack.empty()) {
        const NodeT *n = stack.back();
        stack.pop_back();
        visit(n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(it->get());
    }
}

template<typename NodeT>
std::vector<const NodeT *> childrenOf(const NodeT *parent)
{
    std::vector<const NodeT *> children;
    // Collects a node's children as plain pointers so preOrder can start from them without taking
    // the node itself.
    children.reserve(parent->children.size());
    for (const auto &c : parent->children)
        children.push_back(c.get());
    return children;
}
} // namespace

// A node owns its children. Its row always equals its position in the parent's children, kept so
// by renumber, and its key is unique in the model through m_byKey.
struct NoteTreeModel::Node
{
    QString key;
    QString text;
    int image = 1;
    Node *parent = nullptr;
    int row = 0; // position among the parent's children
    std::vector<std::unique_ptr<Node>> children;
};

// The root node holds the top-level notes; it has no key and is never handed out, because its
// index is the invalid one.
NoteTreeModel::NoteTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

NoteTreeModel::~NoteTreeModel() = default;

NoteTreeModel::Node *NoteTreeModel::nodeFrom(const QModelIndex &index) const
{
    // Each valid index carries its Node in its internal pointer, and the invalid index stands for
    // the root, which lets every lookup handle the top level the same way.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex NoteTreeModel::indexOf(const Node *node) const
{
    if (!node || node == m_root.get())
        return {};
    // The stored row lets a node's index be made without searching its parent's children.
    return createIndex(node->row, 0, const_cast<Node *>(node));
}

QModelIndex NoteTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *p = nodeFrom(parent);
    // The model has a single column; any other column or a row out of range gives the invalid
    // index.
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex NoteTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeFrom(child)->parent);
}

int NoteTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 can have children, following the usual rule for tree models.
    if (parent.column() > 0)
        return 0;
    return int(nodeFrom(parent)->children.size());
}

int NoteTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool NoteTreeModel::hasChildren(const QModelIndex &parent) const
{
    return !nodeFrom(parent)->children.empty();
}

QIcon NoteTreeModel::noteIcon(int image)
{
    // The cache is indexed by image number, leaving slot 0 unused, and each icon is loaded on
    // first use. Image 7 loads ":/icons/notes/07.png".
    static std::array<QIcon, IconCount + 1> icons;
    // Numbers outside 1 to IconCount give a null icon instead of reading past the cache.
    if (image < 1 || image > IconCount)
        return {};
    QIcon &icon = icons[size_t(image)];
    if (icon.isNull())
        icon = IconSet::fromResource(QStringLiteral(":/icons/notes/%1.png").arg(image, 2, 10, QLatin1Char('0')));
    return icon;
}

QVariant NoteTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *n = nodeFrom(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return n->text;
    case Qt::DecorationRole:
        return noteIcon(n->image);
    case KeyRole:
        return n->key;
    case ImageRole:
        return n->image;
    default:
        return {};
    }
}

QModelIndex NoteTreeModel::indexOfKey(const QString &key) const
{
    // An unknown key finds nullptr, which indexOf turns into the invalid index.
    return indexOf(m_byKey.value(key, nullptr));
}

QString NoteTreeModel::key(const QModelIndex &index) const
{
    return index.isValid() ? nodeFrom(index)->key : QString();
}

QString NoteTreeModel::text(const QModelIndex &index) const
{
    return index.isValid() ? nodeFrom(index)->text : QString();
}

int NoteTreeModel::image(const QModelIndex &index) const
{
    // 0 for the invalid index, a number no note's image can have after loadTreeRecord's check.
    return index.isValid() ? nodeFrom(index)->image : 0;
}

QModelIndex NoteTreeModel::firstRoot() const
{
    return index(0, 0);
}

// Walks up from node's parent and stops at the root, so a node is not its own ancestor and
// top-level notes have none.
bool NoteTreeModel::isAncestorOf(const QModelIndex &candidate, const QModelIndex &node) const
{
    if (!candidate.isValid() || !node.isValid())
        return false;
    const Node *c = nodeFrom(candidate);
    for (const Node *p = nodeFrom(node)->parent; p && p != m_root.get(); p = p->parent) {
        if (p == c)
            return true;
    }
    return false;
}

void NoteTreeModel::forEachNode(const std::function<void(const QModelIndex &)> &visit) const
{
    preOrder(childrenOf(m_root.get()), [&](const Node *n) { visit(indexOf(n)); });
}

QStringList NoteTreeModel::subtreeKeys(const QModelIndex &index) const
{
    QStringList keys;
    if (index.isValid())
        preOrder(std::vector<const Node *>{nodeFrom(index)}, [&](const Node *n) { keys.append(n->key); });
    return keys;
}

int NoteTreeModel::uidFromKey(const QString &key)
{
    // Only the canonical form names a note: "k", then 1 to 32767 in decimal without leading
    // zeros or a sign. "k0", "k02", "k-1" or "kabc" name no note at all.
    const QString trimmed = key.trimmed();
    // At most six characters allows up to "k32767". A second character of '0' rules out "k0" and
    // leading zeros before any digit is read.
    if (trimmed.size() < 2 || trimmed.size() > 6 || trimmed.at(0) != QLatin1Char('k') || trimmed.at(1) == QLatin1Char('0'))
        return 0;
    int uid = 0;
    for (qsizetype i = 1; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        // "k12" gives 1 * 10 + 2 = 12; "k99999" parses to 99999, which is above MaxUid and so
        // yields 0.
        uid = uid * 10 + (c.unicode() - '0');
    }
    return uid <= MaxUid ? uid : 0;
}

bool NoteTreeModel::isNoteKey(const QString &key)
{
    // uidFromKey trims first, so surrounding whitespace is refused here: " k5" is no note key even
    // though its uid is 5.
    return !key.isEmpty() && !key.at(0).isSpace() && !key.back().isSpace() && uidFromKey(key) != 0;
}

int NoteTreeModel::newNoteUid(const std::function<bool(int)> &recordExists) const
{
    // Gives the lowest number free in the tree and, when recordExists is given, with no stored
    // record either; 0 when all numbers up to MaxUid are taken.
    for (int uid = 1; uid <= MaxUid; ++uid) {
        if (!m_usedUids.test(size_t(uid)) && !(recordExists && recordExists(uid)))
            return uid;
    }
    return 0;
}

void NoteTreeModel::remember(Node *node)
{
    m_byKey.insert(node->key, node);
    // The key was checked by isNoteKey before a node is added, so its uid is never 0 here.
    m_usedUids.set(size_t(uidFromKey(node->key)));
}

void NoteTreeModel::forget(Node *node)
{
    // Clears the key and uid of the node and of every descendant, so numbers of a removed subtree
    // become free again.
    std::vector<Node *> stack{node};
    while (!stack.empty()) {
        Node *n = stack.back();
        stack.pop_back();
        m_byKey.remove(n->key);
        m_usedUids.reset(size_t(uidFromKey(n->key)));
        for (auto &c : n->children)
            stack.push_back(c.get());
    }
}

void NoteTreeModel::renumber(Node *parent, int from)
{
    // Rows before `from` are unchanged by the edit; a negative start is treated as 0.
    for (size_t i = size_t(qMax(0, from)); i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
}

QString NoteTreeModel::cleanName(const QString &name)
{
    // Both separators are replaced by spaces, so a name can never split a group of the tree
    // record.
    QString clean = name;
    clean.replace(FieldEnd, QLatin1Char(' ')).replace(GroupEnd, QLatin1Char(' '));
    return clean;
}

QModelIndex NoteTreeModel::addNode(const QModelIndex &parent, int row, const QString &key, const QString &text, int image)
{
    // An invalid or already present key adds nothing and returns the invalid index.
    if (!isNoteKey(key) || m_byKey.contains(key))
        return {};
    Node *p = nodeFrom(parent);
    const int count = int(p->children.size());
    // Any row outside 0 to count appends the note.
    if (row < 0 || row > count)
        row = count;
    auto node = std::make_unique<Node>();
    node->key = key;
    node->text = cleanName(text);
    node->image = image;
    node->parent = p;
    Node *raw = node.get();
    // The node is inserted and indexed only between the begin and end notifications, so views
    // never see a half-made row.
    beginInsertRows(parent, row, row);
    p->children.insert(p->children.begin() + row, std::move(node));
    renumber(p, row);
    remember(raw);
    endInsertRows();
    emit treeEdited();
    return indexOf(raw);
}

QStringList NoteTreeModel::removeNode(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    // Keys are collected first because erasing the node destroys its whole subtree.
    const QStringList keys = subtreeKeys(index);
    Node *n = nodeFrom(index);
    Node *p = n->parent;
    const int row = n->row;
    beginRemoveRows(index.parent(), row, row);
    // forget walks the subtree, so it must run while the nodes still exist, before the erase.
    forget(n);
    p->children.erase(p->children.begin() + row);
    renumber(p, row);
    endRemoveRows();
    emit treeEdited();
    return keys;
}

bool NoteTreeModel::moveNode(const QModelIndex &index, const QModelIndex &newParent, int row)
{
    if (!index.isValid())
        return false;
    Node *n = nodeFrom(index);
    Node *target = nodeFrom(newParent);
    // A note cannot move under itself or under any of its descendants, which would cut the subtree
    // off from the root.
    if (newParent.isValid() && (target == n || isAncestorOf(index, newParent)))
        return false;
    Node *oldParent = n->parent;
    const int oldRow = n->row;
    const int count = int(target->children.size());
    if (row < 0 || row > count)
        row = count;
    // A move to the same place is no move (Qt refuses those ranges).
    if (target == oldParent && (row == oldRow || row == oldRow + 1))
        return true;
    // If Qt refuses the move, the tree is left untouched.
    if (!beginMoveRows(index.parent(), oldRow, oldRow, newParent, row))
        return false;
    std::unique_ptr<Node> owned = std::move(oldParent->children[size_t(oldRow)]);
    oldParent->children.erase(oldParent->children.begin() + oldRow);
    int insertAt = row;
    // Rows count positions before the move, so a later row in the same parent drops by one after
    // the erase: oldRow 1 and row 4 insert at 3.
    if (target == oldParent && row > oldRow)
        --insertAt;
    owned->parent = target;
    target->children.insert(target->children.begin() + insertAt, std::move(owned));
    // In the same parent both calls start at the lower of the two positions; in the example above
    // rows from 1 on are renumbered. Across parents the old parent is renumbered from oldRow and
    // the target from insertAt.
    renumber(oldParent, qMin(oldRow, target == oldParent ? insertAt : oldRow));
    renumber(target, target == oldParent ? qMin(oldRow, insertAt) : insertAt);
    endMoveRows();
    emit treeEdited();
    return true;
}

void NoteTreeModel::setText(const QModelIndex &index, const QString &text)
{
    if (!index.isValid())
        return;
    // Names pass cleanName here as in addNode, so a name with separators is stored with spaces.
    nodeFrom(index)->text = cleanName(text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::ToolTipRole});
    emit treeEdited();
}

void NoteTreeModel::setImage(const QModelIndex &index, int image)
{
    if (!index.isValid())
        return;
    // The image number is stored without a range check; out-of-range numbers show no icon.
    nodeFrom(index)->image = image;
    emit dataChanged(index, index, {Qt::DecorationRole, ImageRole});
    emit treeEdited();
}

// Every note, key and used uid goes at once; like loadTreeRecord, this emits no treeEdited.
void NoteTreeModel::clear()
{
    beginResetModel();
    m_root->children.clear();
    m_byKey.clear();
    m_usedUids.reset();
    endResetModel();
}

void NoteTreeModel::adoptTree(NoteTreeModel &other)
{
    if (&other == this)
        return;
    beginResetModel();
    other.beginResetModel();
    m_root->children.clear();
    // The other model's top-level notes move here and it is left empty. Only the top level needs
    // new parent pointers; deeper nodes keep their parents, which move along with them.
    m_root->children.swap(other.m_root->children);
    for (auto &child : m_root->children)
        child->parent = m_root.get();
    m_byKey.clear();
    m_byKey.swap(other.m_byKey);
    // The uid set is copied and then cleared in other, so both models stay consistent with their
    // keys.
    m_usedUids = other.m_usedUids;
    other.m_usedUids.reset();
    other.endResetModel();
    endResetModel();
}

QString NoteTreeModel::toTreeRecord() const
{
    if (isEmpty())
        return EmptyTree;
    QString out;
    // Reserves an estimated 24 characters per note to limit reallocation.
    out.reserve(count() * 24);
    preOrder(childrenOf(m_root.get()), [&](const Node *n) {
        out += n->key;
        out += FieldEnd;
        out += n->text;
        out += FieldEnd;
        out += QString::number(n->image);
        out += FieldEnd;
        if (n->parent == m_root.get())
            out += QLatin1Char('0');
        else
            out += n->parent->key;
        out += GroupEnd;
    });
    return out;
}

Result<void> NoteTreeModel::loadTreeRecord(const QString &record)
{
    // The record is read into a tree of its own first: a record that is refused leaves the
    // model as it was.
    Node root;
    QHash<QString, Node *> byKey;
    std::bitset<MaxUid + 1> usedUids;
    const auto fail = [](const QString &why) { return Error{ErrorCode::InvalidData, why}; };

    // An empty string is refused; a tree with no notes is written as EmptyTree instead.
    if (record.isEmpty())
        return fail(QStringLiteral("The tree record is blank"));
    if (record != EmptyTree) {
        // Each field ends at the first terminator found from its second character on, so an
        // empty field takes the next terminator into its text (as files have always been read)
        // and the shifted group then fails the checks below.
        QString fields[4];
        int field = 0;
        qsizetype pos = 0;
        const qsizetype length = record.size();
        while (pos < length) {
            const QChar end = field == 3 ? GroupEnd : FieldEnd;
            const qsizetype stop = record.indexOf(end, pos + 1);
            // With no terminator left the loop ends early; the check after it then rejects the
            // unfinished group.
            if (stop < 0)
                break;
            fields[field] = record.mid(pos, stop - pos);
            pos = stop + 1;
            if (field < 3) {
                ++field;
                continue;
            }
            // A complete group of four fields is checked and added before the next group is read.
            field = 0;

            const QString &key = fields[0];
            if (!isNoteKey(key))
                return fail(QStringLiteral("The tree record holds the key \"%1\", which is not a note key (k1 to k%2)")
                                .arg(printable(key))
                                .arg(MaxUid));
            if (byKey.contains(key))
                return fail(QStringLiteral("The tree record repeats the key %1").arg(key));
            bool ok = false;
            // The image may carry surrounding spaces: " 5" reads as 5, while "0" or a non-number
            // is refused.
            const int image = fields[2].trimmed().toInt(&ok);
            if (!ok || image < 1 || image > IconCount)
                return fail(QStringLiteral("The tree record gives %1 an icon outside 1 to %2").arg(key).arg(IconCount));
            Node *parent = &root;
            // A parent must already have appeared earlier in the record, so a child listed before
            // its parent fails as an unknown parent.
            if (fields[3] != QLatin1String("0")) {
                parent = byKey.value(fields[3], nullptr);
                if (!parent)
                    return fail(QStringLiteral("The tree record names the unknown parent \"%1\" of %2")
                                    .arg(printable(fields[3]), key));
            }
            auto node = std::make_unique<Node>();
            node->key = key;
            node->text = fields[1];
            node->image = image;
            node->parent = parent;
            // Nodes are appended in record order, so each row is the count of siblings read before
            // it.
            node->row = int(parent->children.size());
            byKey.insert(key, node.get());
            usedUids.set(size_t(uidFromKey(key)));
            parent->children.push_back(std::move(node));
        }
        // A record that stops inside a group, or carries anything after its last group, is
        // damaged: showing the part before would hide notes whose records still exist.
        if (pos < length || field != 0)
            return fail(QStringLiteral("The tree record does not end with a complete group (%1 of %2 characters read)")
                            .arg(pos)
                            .arg(length));
    }

    // Only now, with the whole record accepted, is the model changed.
    beginResetModel();
    m_root->children.clear();
    m_root->children.swap(root.children);
    // The top-level nodes pointed at the local root, which is destroyed on return, so they are
    // moved onto the model's own root.
    for (auto &child : m_root->children)
        child->parent = m_root.get();
    // The old key map ends up in the local one and is discarded with it; the old nodes were
    // already freed by clear.
    m_byKey.swap(byKey);
    m_usedUids = usedUids;
    endResetModel();
    return {};
}
