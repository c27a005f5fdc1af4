// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QPersistentModelIndex>
#include <QTreeView>

#include <optional>

class NoteTreeModel;

// The tree of notes on the main window. Every selection the user makes (mouse or keyboard),
// a click on the selected note and the collapse of a branch end in noteClicked, after which
// the window shows the selected note. Expansion is the view's state, never the model's.
//
// The selected note stays highlighted while it is shown: a click on empty space and Ctrl+click
// change nothing. A click on a branch arrow only expands or collapses that branch; collapsing
// any branch also collapses the selected note.
//
// Drag and drop: a note dragged with the left button and dropped on another note becomes that
// note's last child; dropped on empty space it becomes the last root. A drag released outside
// the tree or cancelled with Escape moves nothing.
class NoteTreeView : public QTreeView
{
    Q_OBJECT
public:
    static inline const QString DragMimeType = QStringLiteral("application/x-quillmark-note-key");

    explicit NoteTreeView(QWidget *parent = nullptr);

    // While one exists, selection changes that the tree makes by itself (a removed note's
    // neighbour becoming current) run none of the steps of a user selection.
    class Quiet
    {
    public:
        explicit Quiet(NoteTreeView &view) : m_view(view) { ++m_view.m_quiet; }
        ~Quiet() { --m_view.m_quiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        NoteTreeView &m_view;
    };

    void setNoteModel(NoteTreeModel *model);
    NoteTreeModel *noteModel() const { return m_model; }

    QString currentKey() const;
    // Selects the note without the steps of a user selection (no expand/collapse, no signal).
    void selectQuietly(const QModelIndex &index);
    // Collapses the node and every node below it.
    void collapseSubtree(const QModelIndex &index);

    // Auto-collapse on: selecting a note expands it and collapses the branch selected before.
    // Off: selecting a note expands it and leaves other branches as they are.
    bool autoCollapse() const { return m_autoCollapse; }
    void setAutoCollapse(bool on) { m_autoCollapse = on; }

    // Every node expanded; the selected note scrolled into view.
    void expandAllNotes();
    // Every node collapsed; the selection moves up to its root.
    void collapseAllNotes();

    // True once the tree has had the keyboard focus since the program started.
    bool hadFocus() const { return m_hadFocus; }

    // The command a key in the tree runs: Delete removes, Enter and F2 edit, Ctrl+Up/Down
    // (Ctrl alone) move, + and - of the numeric keypad expand and collapse all.
    static std::optional<CommandId> keyCommand(int key, Qt::KeyboardModifiers modifiers);

    // The note under the last mouse press, and the note the drag last passed over ("" for none).
    QString dragSourceKey() const { return m_dragSource; }
    QString dropTargetKey() const { return m_dropTarget; }

signals:
    // The user selected a note, clicked the selected one, or collapsed a branch: show the
    // selected note.
    void noteClicked(const QString &key);
    // A tree key or the double-click asks for a command (run only while it is enabled).
    void commandRequested(CommandId id);
    // Right click: the "&Tree" menu opens at this point.
    void contextMenuRequested(const QPoint &globalPos);
    // A drag of `sourceKey` was dropped on the tree: on `targetKey`, or "" for empty space.
    void noteDropped(const QString &sourceKey, const QString &targetKey);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void runNodeClick(const QModelIndex &index, const QModelIndex &previous);
    void onCollapsed(const QModelIndex &index);
    void startNoteDrag();

    NoteTreeModel *m_model = nullptr;
    bool m_autoCollapse = true;
    bool m_hadFocus = false;
    int m_quiet = 0; // > 0 while the view changes selection or expansion itself
    bool m_pressedOnCurrent = false;
    bool m_pressIgnored = false; // the last press hit no note and was not handled
    QPoint m_pressPos;
    QString m_dragSource;
    QString m_dropTarget;
    bool m_dragging = false;
    bool m_inMousePress = false;
    bool m_clickPending = false;
    QPersistentModelIndex m_pendingCurrent;
    QPersistentModelIndex m_pendingPrevious;
};
