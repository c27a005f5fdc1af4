// SPDX-License-Identifier: GPL-3.0-or-later
#include "tree/notetreeview.h"

#include "tree/notetreemodel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

NoteTreeView::NoteTreeView(QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("tvTree"));
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming goes through the EditNote command that Enter, F2 and a double-click request, never
    // through in-place editing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click is taken by mouseDoubleClickEvent for Edit, so it must not also expand or
    // collapse the row.
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setAcceptDrops(true);
    // Drops arrive at the viewport of a scroll area, so the viewport must accept them as well as
    // the view.
    viewport()->setAcceptDrops(true);
    setDragEnabled(false); // drags are started here, not by the item view
    // Every collapse, the user's or the view's own, reaches onCollapsed; the view's own collapses
    // run under Quiet so that handler ignores them.
    connect(this, &QTreeView::collapsed, this, &NoteTreeView::onCollapsed);
}

void NoteTreeView::setNoteModel(NoteTreeModel *model)
{
    m_model = model;
    setModel(model);
}

QString NoteTreeView::currentKey() const
{
    return m_model ? m_model->key(currentIndex()) : QString();
}

void NoteTreeView::selectQuietly(const QModelIndex &index)
{
    // Quiet makes currentChanged skip runNodeClick, so no expansion, collapse or noteClicked
    // follows.
    Quiet quiet(*this);
    setCurrentIndex(index);
    if (index.isValid())
        scrollTo(index);
}

void NoteTreeView::collapseSubtree(const QModelIndex &index)
{
    if (!m_model || !index.isValid())
        return;
    // Quiet keeps each collapse from reaching onCollapsed, which would otherwise move the
    // selection and emit noteClicked once per node.
    Quiet quiet(*this);
    for (const QString &key : m_model->subtreeKeys(index))
        collapse(m_model->indexOfKey(key));
}

void NoteTreeView::expandAllNotes()
{
    Quiet quiet(*this);
    expandAll();
    // Expanding rows above the selection pushes it down, so it is scrolled back into view.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void NoteTreeView::collapseAllNotes()
{
    Quiet quiet(*this);
    // Walks up to the top-level ancestor, the only level still visible once all is collapsed; a
    // selection three levels deep ends at its root.
    QModelIndex root = currentIndex();
    while (root.isValid() && root.parent().isValid())
        root = root.parent();
    // Under Quiet neither these collapses nor the new current index emit noteClicked.
    collapseAll();
    if (root.isValid()) {
        setCurrentIndex(root);
        scrollTo(root);
    }
}

std::optional<CommandId> NoteTreeView::keyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // KeypadModifier is masked out so Ctrl+Up from the keypad counts as Ctrl alone: Ctrl|Keypad
    // gives MoveUp, Ctrl|Shift gives no command.
    const Qt::KeyboardModifiers plain = modifiers & ~Qt::KeypadModifier;
    switch (key) {
    // Delete, Return, Enter and F2 map whatever modifiers are held.
    case Qt::Key_Delete:
        return CommandId::RemoveNote;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        return CommandId::EditNote;
    case Qt::Key_Up:
        if (plain == Qt::ControlModifier)
            return CommandId::MoveUp;
        break;
    case Qt::Key_Down:
        if (plain == Qt::ControlModifier)
            return CommandId::MoveDown;
        break;
    // Only the keypad's + and - map; the main keyboard's keys fall through to the item view.
    case Qt::Key_Plus:
        if (modifiers & Qt::KeypadModifier)
            return CommandId::ExpandAll;
        break;
    case Qt::Key_Minus:
        if (modifiers & Qt::KeypadModifier)
            return CommandId::CollapseAll;
        break;
    default:
        break;
    }
    return std::nullopt;
}

void NoteTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Quiet selection changes and a cleared current index run none of the click steps.
    if (m_quiet || !current.isValid())
        return;
    if (m_inMousePress) {
        // Expanding and collapsing while the item view is still handling the press would
        // move the rows under the pointer; the steps run once the press is handled.
        m_pendingCurrent = current;
        m_pendingPrevious = previous;
        m_clickPending = true;
        return;
    }
    // Keyboard selection outside a mouse press runs the steps at once.
    runNodeClick(current, previous);
}

QItemSelectionModel::SelectionFlags NoteTreeView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    // Nothing takes the highlight off the shown note (Ctrl+click, Ctrl+Space would).
    const QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    // Deselect or Toggle would leave the shown note unhighlighted, so such a request changes
    // nothing.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void NoteTreeView::runNodeClick(const QModelIndex &index, const QModelIndex &previous)
{
    {
        // Quiet keeps these collapses from reaching onCollapsed, which would move the selection
        // and emit a noteClicked of its own.
        Quiet quiet(*this);
        if (m_autoCollapse && m_model) {
            // Close the branch selected before, up to the first node that also holds the new one.
            for (QModelIndex p = previous; p.isValid(); p = p.parent()) {
                // A shared ancestor keeps the new note's branch open: previous A/B/C and new A/D
                // collapse C, then B, and stop at A.
                if (p == index || m_model->isAncestorOf(p, index))
                    break;
                collapse(p);
            }
        }
        expand(index);
    }
    // Emitted once, after the Quiet scope has ended and the tree is settled.
    emit noteClicked(m_model ? m_model->key(index) : QString());
}

void NoteTreeView::onCollapsed(const QModelIndex &index)
{
    // Collapses made under Quiet, including the nested one below, return here at once.
    if (m_quiet || !m_model)
        return;
    // A selection inside the collapsed branch moves to the collapsed node; the selected note
    // is collapsed too.
    if (m_model->isAncestorOf(index, currentIndex()))
        selectQuietly(index);
    {
        Quiet quiet(*this);
        // Quiet keeps this nested collapse from re-entering the handler.
        collapse(currentIndex());
    }
    // The current note may now be the collapsed node itself.
    emit noteClicked(currentKey());
}

void NoteTreeView::keyPressEvent(QKeyEvent *event)
{
    // The key is accepted so the item view does not also act on it, such as moving the current
    // index.
    if (const auto command = keyCommand(event->key(), event->modifiers())) {
        event->accept();
        emit commandRequested(*command);
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl with other modifiers moves no note; like Ctrl+arrow in a tree, it scrolls.
        event->accept();
        // One single step per key press, as the scroll bar's arrow gives.
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Up ? QAbstractSlider::SliderSingleStepSub
                                                                      : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void NoteTreeView::mousePressEvent(QMouseEvent *event)
{
    viewport()->update();
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Empty over empty space, so mouseMoveEvent starts no drag from there.
    m_dragSource = m_model ? m_model->key(hit) : QString();
    m_pressPos = event->position().toPoint();
    // Recorded before the item view handles the press, since that may change the current index.
    m_pressedOnCurrent = hit.isValid() && hit == currentIndex();
    m_pressIgnored = false;

    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        if (hit.isValid()) {
            // On the note already selected no current change occurs, so the click steps are run
            // directly before the menu opens.
            if (hit == currentIndex())
                runNodeClick(hit, hit);
            else
                setCurrentIndex(hit);
        }
        emit contextMenuRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (!hit.isValid()) {
        // Empty space below the notes: the shown note stays selected and highlighted.
        setFocus(Qt::MouseFocusReason);
        m_pressIgnored = true;
        event->accept();
        return;
    }
    const bool wasExpanded = isExpanded(hit);
    // While set, currentChanged defers the click steps to the block just below.
    m_inMousePress = true;
    QTreeView::mousePressEvent(event);
    m_inMousePress = false;
    // A press on the branch arrow expands or collapses; its release is no click on the note.
    if (isExpanded(hit) != wasExpanded)
        m_pressedOnCurrent = false;
    // Persistent indexes follow row changes and turn invalid if the note vanished meanwhile.
    if (m_clickPending) {
        m_clickPending = false;
        if (m_pendingCurrent.isValid())
            runNodeClick(m_pendingCurrent, m_pendingPrevious);
    }
}

void NoteTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // A left-button move from a note never reaches the item view; the drag starts past
    // startDragDistance, e.g. with 10, moving 6 right and 5 down (11) starts it.
    if ((event->buttons() & Qt::LeftButton) && !m_dragSource.isEmpty()) {
        if ((event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            startNoteDrag();
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void NoteTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press on empty space was consumed, so its release is consumed too.
    if (m_pressIgnored) {
        m_pressIgnored = false;
        event->accept();
        return;
    }
    // Persistent, because the release may expand or collapse rows.
    const QPersistentModelIndex current = currentIndex();
    const bool wasExpanded = isExpanded(current);
    QTreeView::mouseReleaseEvent(event);
    // Styles that expand on the release: that release was on the branch arrow.
    if (current.isValid() && isExpanded(current) != wasExpanded)
        m_pressedOnCurrent = false;
    // A click on the note that is already selected shows it again.
    if (event->button() == Qt::LeftButton && m_pressedOnCurrent
        && indexAt(event->position().toPoint()) == currentIndex())
        runNodeClick(currentIndex(), currentIndex());
    // Reset so the next release counts only its own press.
    m_pressedOnCurrent = false;
}

void NoteTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // Left of the note's own rectangle lies its branch arrow: no Edit there.
    if (event->button() == Qt::LeftButton && hit.isValid() && event->position().x() >= visualRect(hit).left()) {
        event->accept();
        emit commandRequested(CommandId::EditNote);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void NoteTreeView::focusInEvent(QFocusEvent *event)
{
    // Set once and never reset.
    m_hadFocus = true;
    QTreeView::focusInEvent(event);
}

void NoteTreeView::startNoteDrag()
{
    const QString source = m_dragSource;
    // The QDrag takes ownership of the mime data.
    auto *mime = new QMimeData;
    // The payload is the note key in UTF-8, read back in dropEvent.
    mime->setData(DragMimeType, source.toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    if (m_model)
        drag->setPixmap(NoteTreeModel::noteIcon(m_model->image(m_model->indexOfKey(source))).pixmap(16, 16));
    m_dragging = true;
    m_dropTarget.clear();
    // exec blocks until the drop or the cancel; dragMoveEvent and drawRow run meanwhile with
    // m_dragging set.
    drag->exec(Qt::MoveAction);
    // Whatever ended the drag, it is over now.
    m_dragging = false;
    m_dropTarget.clear();
    m_dragSource.clear();
    viewport()->update();
}

void NoteTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags started by this view are taken; payloads from other widgets or programs are
    // ignored.
    if (event->source() == this && event->mimeData()->hasFormat(DragMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(DragMimeType)) {
        event->ignore();
        return;
    }
    // An empty key over empty space; the repaint happens only when the target changes, and drawRow
    // highlights it.
    const QString target = m_model ? m_model->key(indexAt(event->position().toPoint())) : QString();
    if (target != m_dropTarget) {
        m_dropTarget = target;
        viewport()->update();
    }
    event->acceptProposedAction();
}

void NoteTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Only the highlight goes; the drag itself continues until exec returns.
    m_dropTarget.clear();
    viewport()->update();
    event->accept();
}

void NoteTreeView::dropEvent(QDropEvent *event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(DragMimeType)) {
        event->ignore();
        return;
    }
    const QString source = QString::fromUtf8(event->mimeData()->data(DragMimeType));
    const QString target = m_model ? m_model->key(indexAt(event->position().toPoint())) : QString();
    // The move itself is left to the receiver of noteDropped; the view changes no rows.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_dropTarget.clear();
    emit noteDropped(source, target);
}

void NoteTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Drawn as selected so the drop target stands out; matched by key, so only the row under the
    // pointer qualifies.
    if (m_dragging && !m_dropTarget.isEmpty() && m_model && m_model->key(index) == m_dropTarget) {
        QStyleOptionViewItem highlighted = option;
        highlighted.state |= QStyle::State_Selected;
        QTreeView::drawRow(painter, highlighted, index);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}
