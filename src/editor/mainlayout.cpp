// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/mainlayout.h"

#include <QFrame>
#include <QMouseEvent>

#include <cmath>

// The bar between tree and text area; dragging it moves the border.
class SplitterBar : public QFrame
{
public:
    // The bar is a child of the layout, placed by MainLayout::place, and filled with the palette's
    // Mid colour.
    explicit SplitterBar(MainLayout *layout) : QFrame(layout), m_layout(layout)
    {
        setObjectName(QStringLiteral("lblSizer"));
        setCursor(Qt::SplitHCursor);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::Mid));
        setPalette(p);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The drag flag lives in the layout, so relayout can see that a drag is running.
        if (event->button() == Qt::LeftButton)
            m_layout->m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The x position is relative to the bar; moveSplitter turns it into layout positions.
        if (m_layout->m_dragging)
            m_layout->moveSplitter(int(event->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_layout->m_dragging)
            return;
        m_layout->m_dragging = false;
        // The final positions are handed out for storage only when a left-button drag ends.
        emit m_layout->splitterReleased(m_layout->m_treeWidth, m_layout->m_textLeft, m_layout->m_splitterLeft);
    }

private:
    MainLayout *m_layout;
};

namespace {

// Maps a toolbar index to its design rectangle. Indexes 13 and 16 have no entry, so buttonRect
// gives a null rectangle for them and setToolbarButton ignores them.
struct ButtonPlace
{
    int index;
    QRect rect;
};

// Large buttons 45 x 39 along the top, small ones 23 x 23 in the strip above the tree.
const ButtonPlace ButtonPlaces[] = {
    {0, {4, 0, 45, 39}},    {1, {49, 0, 45, 39}},   {2, {94, 0, 45, 39}},
    {5, {148, 0, 45, 39}},  {17, {202, 0, 45, 39}}, {3, {254, 0, 45, 39}},
    {4, {299, 0, 45, 39}},  {12, {352, 0, 45, 39}}, {11, {397, 0, 45, 39}},
    {6, {8, 80, 23, 23}},   {18, {31, 80, 23, 23}}, {15, {56, 80, 23, 23}},
    {14, {79, 80, 23, 23}}, {7, {106, 80, 23, 23}}, {8, {129, 80, 23, 23}},
    {10, {156, 80, 23, 23}}, {9, {180, 80, 23, 23}},
};

// x positions of the vertical separators in the large button row; place makes each 1 pixel wide
// and 40 high.
constexpr int SeparatorX[] = {143, 196, 250, 348};

// A filled frame coloured by `role`. `shape` has no effect; the line's direction comes only from
// the geometry place gives it.
QFrame *line(QWidget *parent, QFrame::Shape shape, QPalette::ColorRole role)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, p.color(role));
    f->setPalette(p);
    Q_UNUSED(shape);
    return f;
}

} // namespace

MainLayout::MainLayout(QWidget *parent) : QWidget(parent)
{
    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("lblDesign"));
    m_strip->setFrameShape(QFrame::Box);
    // The strip is lowered behind its siblings so the small buttons set on top of it stay visible.
    m_strip->lower();
    for (size_t i = 0; i < m_separators.size(); ++i)
        m_separators[i] = line(this, QFrame::VLine, QPalette::Mid);
    m_shadowLine = line(this, QFrame::HLine, QPalette::Mid);
    m_lightLine = line(this, QFrame::HLine, QPalette::Light);
    m_splitter = new SplitterBar(this);
}

QRect MainLayout::buttonRect(int index)
{
    for (const ButtonPlace &p : ButtonPlaces) {
        if (p.index == index)
            return p.rect;
    }
    return {};
}

void MainLayout::setToolbarButton(int index, QWidget *button)
{
    // Indexes outside 0..18, and those without a design place, are ignored and the button is left
    // untouched.
    if (index < 0 || index >= int(m_buttons.size()) || buttonRect(index).isNull())
        return;
    button->setParent(this);
    button->setGeometry(buttonRect(index));
    // Raised so the button stays above the strip and the separator lines.
    button->raise();
    m_buttons[size_t(index)] = button;
}

void MainLayout::setFormatBar(QWidget *bar)
{
    bar->setParent(this);
    m_formatBar = bar;
    // Each setter reparents the widget and places everything again at once.
    place();
}

void MainLayout::setTree(QWidget *tree)
{
    tree->setParent(this);
    m_tree = tree;
    place();
}

void MainLayout::setTextArea(QWidget *textArea)
{
    textArea->setParent(this);
    m_text = textArea;
    place();
}

QWidget *MainLayout::splitter() const
{
    return m_splitter;
}

int MainLayout::textWidth() const
{
    return m_textWidth;
}

void MainLayout::moveSplitter(int x)
{
    const int outer = outerWidth();
    // Example: outer width 800, bar at 208, mouse x = 50 → tree width 50 + 208 - 4 - 3 = 251 and
    // text left 4 + 251 + 7 = 262. 251 >= 202 and 598 > 262, so both are accepted. The bar moves
    // to 256 and the text width becomes 800 - 251 - 25 = 524.
    int w = x + m_splitterLeft - TreeLeft - 3;
    int l = TreeLeft + w + 7;
    if (!(w >= MinTreeWidth && outer - MinTreeWidth > l)) {
        // Too narrow a tree takes the minimum width. A text area pushed too far right gives the
        // tree outer - 190.
        w = w < MinTreeWidth ? MinTreeWidth : outer - 190;
        l = TreeLeft + w + 7;
    }
    m_treeWidth = w;
    m_textLeft = l;
    m_splitterLeft = TreeLeft + w + 1;
    m_textWidth = outer - w - 25;
    place();
}

void MainLayout::applySplitterPositions(double treeWidth, double textLeft, double splitterLeft)
{
    // Values of 0 or less keep the current position. relayout then fits the result to the window.
    if (treeWidth > 0)
        m_treeWidth = int(std::lround(treeWidth));
    if (textLeft > 0)
        m_textLeft = int(std::lround(textLeft));
    if (splitterLeft > 0)
        m_splitterLeft = int(std::lround(splitterLeft));
    relayout();
}

void MainLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MainLayout::relayout()
{
    // Before the window is laid out the area has no real size yet (the window is never
    // narrower than its minimum): narrowing the tree now would lose the stored positions.
    if (outerWidth() < MinOuterWidth) {
        place();
        return;
    }
    // A text area narrower than 200 pixels narrows the tree instead.
    if (MinTextWidth > outerWidth() - m_treeWidth - 25) {
        if (!m_dragging) {
            m_dragging = true;
            moveSplitter(0);
            m_dragging = false;
        }
    } else {
        // When the text area fits, only its width follows the window; the tree keeps its width.
        m_textWidth = outerWidth() - m_treeWidth - 25;
    }
    place();
}

void MainLayout::place()
{
    // Heights follow the classic outer height. Example: client height 600 → outer 658, tree 658 -
    // 165 = 493 from y 106, and text 658 - 134 = 524 from y 76. Both end at the bottom, 599 and
    // 600.
    const int treeHeight = outerHeight() - 165;
    const int textHeight = outerHeight() - 134;
    for (size_t i = 0; i < m_separators.size(); ++i)
        m_separators[i]->setGeometry(SeparatorX[i], 0, 1, 40);
    m_shadowLine->setGeometry(0, 40, width(), 1);
    m_lightLine->setGeometry(0, 41, width(), 1);
    if (m_formatBar)
        m_formatBar->setGeometry(TreeLeft, 45, qMin(m_formatBar->sizeHint().width(), width() - TreeLeft), 28);
    m_strip->setGeometry(TreeLeft, StripTop, m_treeWidth, StripHeight);
    if (m_tree)
        m_tree->setGeometry(TreeLeft, TreeTop, m_treeWidth, qMax(0, treeHeight));
    // The splitter spans the strip and the tree, from the strip's top down.
    m_splitter->setGeometry(m_splitterLeft, StripTop, SplitterWidth, qMax(0, treeHeight + StripHeight));
    if (m_text)
        m_text->setGeometry(m_textLeft, StripTop, qMax(0, m_textWidth), qMax(0, textHeight));
}

namespace WindowPlacement {

Placement compute(const Settings &settings, const Settings::PlacementKeys &keys, const QRect &current,
                  const QRect &screen, const QMargins &frame)
{
    Placement p;
    QSize size = current.size();
    // A blank or missing stored X counts as nothing stored. Then the current size is used and the
    // window is centred.
    const bool stored = !settings.text(keys.x).trimmed().isEmpty();
    int x = -1, y = 0;
    if (stored) {
        p.maximized = settings.isOn(keys.wasMaximized);
        const int width = int(std::lround(settings.number(keys.width)));
        const int height = int(std::lround(settings.number(keys.height)));
        // A stored width or height of 0 or less keeps the current one.
        if (width > 0)
            size.setWidth(width);
        if (height > 0)
            size.setHeight(height);
        x = int(std::lround(settings.number(keys.x)));
        y = int(std::lround(settings.number(keys.y)));
    }
    // The framed window fits the available area (a size from a larger screen or another
    // scale shrinks).
    size = size.boundedTo(screen.size().shrunkBy(frame)).expandedTo(QSize(1, 1));
    // `outer` is the framed size, used for every fit against the screen.
    const QSize outer = size.grownBy(frame);
    QPoint at; // top left of the frame
    if (x < 0 || y <= 0) {
        // Example: screen 1920 x 1040 at the origin with a 1000 x 700 framed window → frame top
        // left (460, 170).
        at = screen.topLeft() + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
    } else {
        const int right = screen.right() + 1, bottom = screen.bottom() + 1;
        at.setX(qMin(x, right - outer.width()));
        // A top that would put the frame's bottom below the screen moves that bottom 66 pixels
        // above the screen's bottom.
        at.setY(y < bottom - outer.height() ? y : bottom - outer.height() - 66);
    }
    // The final clamp keeps the frame inside the available area. qMax keeps the upper bound from
    // falling below the lower one.
    at.setX(qBound(screen.left(), at.x(), qMax(screen.left(), screen.right() + 1 - outer.width())));
    at.setY(qBound(screen.top(), at.y(), qMax(screen.top(), screen.bottom() + 1 - outer.height())));
    // The rectangle mixes the frame's top left with the inner size, as Placement describes.
    p.geometry = QRect(at, size);
    return p;
}

void apply(QWidget *window, const Placement &placement)
{
    // move() places the window with its frame, as window managers take a requested position.
    window->resize(placement.geometry.size());
    window->move(placement.geometry.topLeft());
    if (placement.maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void save(Settings &settings, const Settings::PlacementKeys &keys, bool positionOnly, bool maximized,
          const QRect &normal)
{
    settings.setInteger(keys.x, normal.x());
    settings.setInteger(keys.y, normal.y());
    // A position-only save keeps the stored size and maximised flag as they were.
    if (positionOnly)
        return;
    if (maximized) {
        // While maximised, the stored normal size is left unchanged.
        settings.setOn(keys.wasMaximized, true);
    } else {
        settings.setOn(keys.wasMaximized, false);
        settings.setInteger(keys.width, normal.width());
        settings.setInteger(keys.height, normal.height());
    }
    settings.setText(keys.format, QStringLiteral("1"));
}

} // namespace WindowPlacement
