// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogheader.h"

#include <QIcon>
#include <QLabel>

DialogHeader::DialogHeader(QWidget *parent) : QWidget(parent)
{
    // The band is filled with the palette's window colour.
    setAutoFillBackground(true);
    setFixedHeight(52);
    m_picture = new QLabel(this);
    m_picture->setGeometry(10, 10, 32, 32);
    m_shadow = new QLabel(this);
    m_title = new QLabel(this);
    for (QLabel *label : {m_shadow, m_title}) {
        label->setFont(titleFont());
        label->setTextFormat(Qt::PlainText);
    }
    QPalette shadowPalette = m_shadow->palette();
    // The shadow copy is drawn in the palette's Light colour.
    shadowPalette.setColor(QPalette::WindowText, palette().color(QPalette::Light));
    m_shadow->setPalette(shadowPalette);
    m_title->setGeometry(52, 6, 300, 40);
    // The shadow sits two pixels right of and below the title. The title was created later, so it
    // is stacked above the shadow.
    m_shadow->setGeometry(54, 8, 300, 40);
}

QFont DialogHeader::titleFont(qreal points)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void DialogHeader::setTitle(const QString &title)
{
    m_title->setText(title);
    m_shadow->setText(title);
}

void DialogHeader::setPicture(const QString &path)
{
    // The picture is drawn as a 32 x 32 pixmap, whatever the source size.
    m_picture->setPixmap(QIcon(path).pixmap(32, 32));
}

void DialogHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both labels take the band's width minus 56 pixels, but never less than 300.
    const int width = qMax(300, this->width() - 56);
    m_title->setGeometry(52, 6, width, 40);
    m_shadow->setGeometry(54, 8, width, 40);
}
