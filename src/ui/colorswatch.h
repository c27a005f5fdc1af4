// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

// A small bordered square filled with one colour, with a hand pointer; a click (or Space or
// Enter while it has the focus) emits clicked(). The colour is a colour number as settings store
// it (see ColorValue): a system colour reference is kept as such and painted in the palette's
// colour for its role.
class ColorSwatch : public QFrame
{
    Q_OBJECT
public:
    explicit ColorSwatch(int value, QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    // The colour painted now.
    QColor color() const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_value;
};
