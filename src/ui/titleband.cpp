// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/titleband.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int PictureSize = 32;
// Height of the band above its line; the widget itself is one pixel taller.
constexpr int BandHeight = 52;
}

TitleBand::TitleBand(const QString &title, const QIcon &picture, qreal points, const QColor &shadow,
                     QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // 53 pixels: the line starts at row 51 and is two pixels high, so its second pixel needs row
    // 52.
    setFixedHeight(BandHeight + 1);

    m_picture = new QLabel(this);
    // The picture sits 10 pixels from the left and is centred vertically: (52 - 32) / 2 = 10.
    m_picture->setGeometry(10, (BandHeight - PictureSize) / 2, PictureSize, PictureSize);
    m_shadow = new QLabel(this);
    m_title = new QLabel(this);
    QFont font = this->font();
    font.setPointSizeF(points);
    font.setBold(true);
    for (QLabel *label : {m_shadow, m_title}) {
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
    }
    // On the band's background the labels draw in the Text role.
    QPalette shadowPalette = m_shadow->palette();
    shadowPalette.setColor(QPalette::WindowText, shadow);
    shadowPalette.setColor(QPalette::Text, shadow);
    m_shadow->setPalette(shadowPalette);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line is 4000 pixels wide and clipped by the band, so it reaches the right edge without
    // being resized.
    line->setGeometry(0, BandHeight - 1, 4000, 2);

    setTitle(title);
    setPicture(picture);
}

QString TitleBand::title() const
{
    return m_title->text();
}

void TitleBand::setTitle(const QString &title)
{
    m_title->setText(title);
    m_shadow->setText(title);
    // The title and its shadow copy have the same font and text, so the title's size hint serves
    // both geometries.
    const int height = m_title->sizeHint().height();
    const int left = 12 + PictureSize + 10;
    // Example: a 20-pixel-high title gets top (52 - 20) / 2 = 16, with its left edge at 12 + 32 +
    // 10 = 54.
    const int top = (BandHeight - height) / 2;
    m_title->setGeometry(left, top, m_title->sizeHint().width(), height);
    m_shadow->setGeometry(left + 2, top + 2, m_title->sizeHint().width(), height);
    // The shadow label was created first, but raise() makes sure the title is drawn over it.
    m_title->raise();
    // The width of the picture, the title and a 14-pixel margin, so the whole title stays visible.
    setMinimumWidth(left + m_title->sizeHint().width() + 14);
}

void TitleBand::setPicture(const QIcon &picture)
{
    m_picture->setPixmap(picture.pixmap(PictureSize, PictureSize));
}
