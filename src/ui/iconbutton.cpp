// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/iconbutton.h"

#include <QAction>
#include <QEnterEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

IconButton::IconButton(QWidget *parent) : QAbstractButton(parent)
{
    // Both colours are copied from the palette once, at construction; later palette changes do not
    // update them.
    m_backColor = palette().color(QPalette::Button);
    m_highlightColor = palette().color(QPalette::Highlight);
    // 20 x 20 pixels is the floor; sizeHint also never returns less than this.
    setMinimumSize(MinimumSide, MinimumSide);
    // WA_Hover makes Qt repaint the button when the mouse enters or leaves it.
    setAttribute(Qt::WA_Hover);
}

void IconButton::setIconPixels(int pixels)
{
    m_iconSize = pixels;
    // The icon size feeds sizeHint, so layouts are told to ask for it again.
    updateGeometry();
    update();
}

void IconButton::setIconAlign(Align align)
{
    m_align = align;
    update();
}

void IconButton::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void IconButton::setHighlightColor(const QColor &color)
{
    m_highlightColor = color;
    update();
}

void IconButton::bindAction(QAction *action)
{
    setEnabled(action->isEnabled());
    // Each call adds one more connection: binding the same action twice triggers it twice per
    // click.
    connect(this, &QAbstractButton::clicked, action, &QAction::trigger);
    // `this` is the context object, so the connection goes away when either the button or the
    // action is destroyed.
    connect(action, &QAction::changed, this, [this, action] { setEnabled(action->isEnabled()); });
}

IconButton::Look IconButton::look() const
{
    // The order sets precedence: disabled beats pressed, and pressed beats hover.
    if (!isEnabled())
        return Look::Disabled;
    if (isDown())
        return Look::Pressed;
    if (m_hover)
        return Look::Hot;
    return Look::Normal;
}

QPoint IconButton::iconPosition(Align align, int w, int h, int s)
{
    // lround rounds halves away from zero: w - s = 5 gives 3, and -5 gives -3.
    const auto half = [](int v) { return int(std::lround(v / 2.0)); };
    switch (align) {
    case Align::Center:
        return {half(w - s), half(h - s)};
    case Align::Left:
        return {IconMargin, half(h - s)};
    case Align::Right:
        // Example: w = 40 and s = 16 put the icon's left edge at 40 - 16 - 3 = 21.
        return {w - s - IconMargin, half(h - s)};
    case Align::Top:
        return {half(w - s), IconMargin};
    case Align::Bottom:
        return {half(w - s), h - s - IconMargin};
    }
    return {0, 0};
}

QColor IconButton::blendWithWhite(const QColor &color, int weight)
{
    // Integer division truncates. Weight 176 turns channel 0 into 176 and 255 into 255. Weight 128
    // turns 100 into 128 + 12700 / 255 = 177.
    const auto channel = [weight](int c) { return qMin(255, weight + c * (255 - weight) / 255); };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()));
}

QImage IconButton::grayscale(const QImage &image)
{
    // Straight (not premultiplied) ARGB32, so qRed and the other helpers read true channel values
    // and alpha can be written back unchanged.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Example: (32, 32, 32) is kept, while (40, 40, 40) becomes round(41.2) = 41, because
            // the weights add up to 1.03.
            const bool pureGrey = r == g && g == b && (r == 0 || r == 255 || r % 16 == 0);
            if (pureGrey)
                continue;
            // The cap is needed because the weights exceed 1: (250, 250, 250) would give 258.
            const int grey = qMin(255, int(std::lround(0.33 * r + 0.59 * g + 0.11 * b)));
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return out;
}

QImage IconButton::render() const
{
    // Painted in device pixels: on a screen at twice the scale the icon's larger picture is
    // drawn pixel for pixel instead of being enlarged.
    const qreal dpr = qMax<qreal>(1, devicePixelRatioF());
    const int w = width(), h = height();
    // The buffer is sized in device pixels, so a 30 x 20 button at ratio 2 gets 60 x 40. Setting
    // the ratio lets the painter keep using widget coordinates.
    QImage img(QSize(w, h) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    const Look state = look();
    // The highlight is read from the palette at every paint; m_highlightColor is not used here.
    const QColor highlight = palette().color(QPalette::Highlight);
    {
        QPainter p(&img);
        if (state == Look::Hot || state == Look::Pressed) {
            // Hot blends further toward white (176) than Pressed (128), so the pressed background
            // is darker.
            p.fillRect(0, 0, w, h, blendWithWhite(highlight, state == Look::Hot ? 176 : 128));
            p.setPen(highlight);
            // Using w - 1 and h - 1 keeps the one-pixel frame's right and bottom edges inside the
            // image.
            p.drawRect(0, 0, w - 1, h - 1);
        } else {
            p.fillRect(0, 0, w, h, blendWithWhite(palette().color(QPalette::Button), 32));
        }
    }
    // Without an icon, only the background (and the frame when hot or pressed) is drawn.
    if (icon().isNull())
        return img;

    const int s = m_iconSize;
    QPoint at = iconPosition(m_align, w, h, s);
    if (state == Look::Pressed)
        at += QPoint(1, 1);
    // The pixmap is requested at the device pixel ratio: on a 2x screen it holds 2s x 2s pixels.
    const QPixmap pix = icon().pixmap(QSize(s, s), dpr);
    if (state == Look::Hot) {
        // Draw the icon, grey out everything that differs from the background, and draw the
        // icon again two pixels up and left: the grey copy stays as its shadow.
        {
            QPainter p(&img);
            p.drawPixmap(QRect(at, QSize(s, s)), pix);
        }
        // Samples logical point (1, 1), inside the frame, in device pixels, which holds the plain
        // fill colour.
        const QRgb background = img.pixel(QPoint(1, 1) * dpr);
        const QRgb shadow = qRgb(128, 128, 128);
        const QRect area(at * dpr, QSize(s, s) * dpr);
        // The scan runs int(dpr) device pixels past the icon's area on the right and bottom, and
        // is clamped to the image. Every pixel in that range that differs from the sampled
        // background turns mid grey.
        for (int y = area.top(); y <= area.bottom() + int(dpr) && y < img.height(); ++y) {
            for (int x = area.left(); x <= area.right() + int(dpr) && x < img.width(); ++x) {
                if (x >= 0 && y >= 0 && img.pixel(x, y) != background)
                    img.setPixel(x, y, shadow);
            }
        }
        // The final copy is drawn two pixels up and left of the grey one.
        at -= QPoint(2, 2);
    }
    QPainter p(&img);
    // Normal, Hot and Pressed draw the pixmap as it is; only Disabled uses the grey copy.
    if (isEnabled())
        p.drawPixmap(QRect(at, QSize(s, s)), pix);
    else
        p.drawImage(QRect(at, QSize(s, s)), grayscale(pix.toImage()));
    return img;
}

QSize IconButton::sizeHint() const
{
    // Example: a 16-pixel icon gives 16 + 6 + 1 = 23 per side; a 12-pixel icon gives 19, which is
    // raised to 20.
    return QSize(m_iconSize + 2 * IconMargin + 1, m_iconSize + 2 * IconMargin + 1)
        .expandedTo(QSize(MinimumSide, MinimumSide));
}

QSize IconButton::minimumSizeHint() const
{
    return QSize(MinimumSide, MinimumSide);
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Every paint renders the whole button again into a fresh image.
    p.drawImage(0, 0, render());
}

void IconButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Disabled buttons do not light up. The m_hover check keeps mouseEntered from being emitted
    // twice without a leave in between.
    if (!isEnabled() || m_hover)
        return;
    m_hover = true;
    update();
    emit mouseEntered();
}

void IconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // mouseLeft is emitted only after a matching mouseEntered.
    if (!m_hover)
        return;
    m_hover = false;
    update();
    emit mouseLeft();
}

void IconButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    emit focusReceived();
}

void IconButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Hover is dropped on any enable change, so a button re-enabled under the mouse looks
        // Normal until the mouse enters it again.
        m_hover = false;
        update();
    }
}
