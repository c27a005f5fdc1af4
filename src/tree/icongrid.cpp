// SPDX-License-Identifier: GPL-3.0-or-later
#include "tree/icongrid.h"

#include "tree/notetreemodel.h"

#include <QMouseEvent>
#include <QPainter>

IconGrid::IconGrid(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

// With the step of CellSize - 1 = 20 and 12 cells to a row, icon 13 lies at (20, 20), in the
// second column of the second row.
QRect IconGrid::cellRect(int index)
{
    // Each cell starts one pixel before the end of its neighbour: borders are shared.
    const int step = CellSize - 1;
    return QRect((index % PerRow) * step, (index / PerRow) * step, CellSize, CellSize);
}

QSize IconGrid::sizeHint() const
{
    const int rows = (NoteTreeModel::IconCount + PerRow - 1) / PerRow;
    // The final + 1 adds the closing border that no next cell shares; 12 columns give 12 * 20 + 1
    // = 241 pixels of width.
    return QSize(PerRow * (CellSize - 1) + 1, rows * (CellSize - 1) + 1);
}

void IconGrid::setSelectedIcon(int index)
{
    // Any index outside the icon range selects icon 0 instead of being refused.
    if (index < 0 || index >= NoteTreeModel::IconCount)
        index = 0;
    m_selected = index;
    update();
}

void IconGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor background = palette().color(QPalette::Window);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor border = palette().color(QPalette::Mid);
    for (int i = 0; i < NoteTreeModel::IconCount; ++i) {
        const QRect cell = cellRect(i);
        p.fillRect(cell, i == m_selected ? highlight : background);
        p.setPen(border);
        // drawRect with a one-pixel pen covers one pixel beyond the rectangle, so shrinking it by
        // one keeps the border inside the 21-pixel cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        // Note icons are numbered from 1, the grid from 0; each is drawn 16 x 16 at a 2-pixel
        // inset.
        NoteTreeModel::noteIcon(i + 1).paint(&p, QRect(cell.topLeft() + QPoint(2, 2), QSize(16, 16)));
    }
}

void IconGrid::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < NoteTreeModel::IconCount; ++i) {
        // A shared border pixel lies in two cells; the loop stops at the first, so it selects the
        // lower index. Clicks outside every cell change nothing.
        if (cellRect(i).contains(event->position().toPoint())) {
            setSelectedIcon(i);
            emit iconChosen(i);
            return;
        }
    }
}
