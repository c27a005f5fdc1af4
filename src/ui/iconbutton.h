// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

class QAction;

// A flat button that shows one icon and no text: it lights up while the mouse is over it
// (highlight background, frame, the icon lifted over a grey shadow), looks pressed while the
// left button is held (darker background, icon one pixel down and right) and shows a grey
// icon when disabled. Only the left button clicks.
class IconButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Align { Center = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };
    enum class Look { Normal = 1, Hot = 2, Pressed = 3, Disabled = 4 };
    static constexpr int IconMargin = 3; // pixels
    static constexpr int MinimumSide = 20; // pixels (300 twips)

    explicit IconButton(QWidget *parent = nullptr);

    // Size in pixels at which the icon is drawn (default 16).
    int iconPixels() const { return m_iconSize; }
    void setIconPixels(int pixels);
    Align iconAlign() const { return m_align; }
    void setIconAlign(Align align);
    // Kept for callers that set them; painting uses the system colours.
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color);

    // The tag names the button's command ("ITEMUP"); the window routes clicks by it.
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Clicking triggers `action`; the button's enabled state follows the action's.
    void bindAction(QAction *action);

    Look look() const;

    // Where the icon's top-left corner goes in a W x H area (before the pressed/hot offsets).
    static QPoint iconPosition(Align align, int width, int height, int iconSize);
    // The weighted blend of a colour with white: w + channel * (255 - w) / 255 per channel.
    static QColor blendWithWhite(const QColor &color, int weight);
    // Grey copy of an image: every pixel except black, white and the pure greys whose channels
    // are a multiple of 16 becomes round(0.33 r + 0.59 g + 0.11 b); alpha is kept.
    static QImage grayscale(const QImage &image);
    // Paints the button into an image of its size (what paintEvent shows).
    QImage render() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();
    // The button received the keyboard focus (the window passes it on).
    void focusReceived();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int m_iconSize = 16;
    Align m_align = Align::Left;
    QColor m_backColor;
    QColor m_highlightColor;
    QString m_tag;
    bool m_hover = false;
};
