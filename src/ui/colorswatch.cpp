// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/colorswatch.h"

#include "settings/colorvalue.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ColorSwatch::ColorSwatch(int value, QWidget *parent) : QFrame(parent), m_value(value)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The swatch is fixed at 22 x 22 pixels.
    setFixedSize(sizeHint());
}

void ColorSwatch::setValue(int value)
{
    // Setting the same value skips the repaint.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QColor ColorSwatch::color() const
{
    // The palette is needed to resolve a system colour reference into the colour for its role.
    return ColorValue::toColor(m_value, palette());
}

QSize ColorSwatch::sizeHint() const
{
    return {22, 22};
}

void ColorSwatch::paintEvent(QPaintEvent *event)
{
    // The fill is inset one pixel inside the frame, and the frame is drawn over it afterwards.
    QPainter(this).fillRect(contentsRect().adjusted(1, 1, -1, -1), color());
    QFrame::paintEvent(event);
    // With the focus, a dotted rectangle in the highlight colour is drawn inside the border.
    if (hasFocus()) {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the swatch clicks, so dragging off before releasing
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void ColorSwatch::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys are consumed here; every other key goes on to QFrame.
        emit clicked();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
