// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The icon chooser of the add/edit note dialog: one 21 x 21 pixel cell per note icon, 12 to a
// row, neighbouring cells sharing their one-pixel border. The chosen cell is filled with the
// highlight colour, the others with the window background.
class IconGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CellSize = 21;
    static constexpr int PerRow = 12;

    explicit IconGrid(QWidget *parent = nullptr);

    // 0-based index of the chosen icon (the note's icon is this + 1).
    int selectedIcon() const { return m_selected; }
    void setSelectedIcon(int index);

    // The cell of icon `index` in the grid's coordinates.
    static QRect cellRect(int index);

    QSize sizeHint() const override;

signals:
    void iconChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_selected = 0;
};
