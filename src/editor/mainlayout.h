// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/settings.h"

#include <QMargins>
#include <QRect>
#include <QWidget>

#include <array>

class QFrame;
class SplitterBar;

// The main window's client area, laid out by hand (all values in pixels): the row of large
// toolbar buttons with its separator lines, the formatting toolbar below it, the framed strip
// of small buttons above the tree, the tree on the left, the splitter bar and the text area on
// the right. The tree keeps its width when the window grows; the splitter moves the border
// between tree and text area, keeping the tree at least 202 pixels wide and the text area
// usable.
//
// The classic window measured `Width` and `Height` over its frame, caption and menu; those are
// the client size plus FrameWidth and FrameHeight here, so the limits keep their old values.
class MainLayout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 8;
    static constexpr int FrameHeight = 58;
    static constexpr int TreeLeft = 4;
    static constexpr int TreeTop = 106;
    static constexpr int StripTop = 76;
    static constexpr int StripHeight = 29;
    static constexpr int SplitterWidth = 5;
    static constexpr int MinTreeWidth = 202;
    static constexpr int MinTextWidth = 200;
    static constexpr int MinOuterWidth = 575; // the main window's minimum width

    explicit MainLayout(QWidget *parent = nullptr);

    // Places a toolbar button by its index (0..18: the large row and the small tree row).
    void setToolbarButton(int index, QWidget *button);
    // The formatting toolbar with its font combos, under the large buttons.
    void setFormatBar(QWidget *bar);
    void setTree(QWidget *tree);
    void setTextArea(QWidget *textArea);
    QWidget *textArea() const { return m_text; }

    int treeWidth() const { return m_treeWidth; }
    int textLeft() const { return m_textLeft; }
    int splitterLeft() const { return m_splitterLeft; }
    int textWidth() const;
    QWidget *splitter() const;
    // The classic outer width and height (see the class comment).
    int outerWidth() const { return width() + FrameWidth; }
    int outerHeight() const { return height() + FrameHeight; }

    // The splitter's move step for a mouse at `x` within the splitter bar.
    void moveSplitter(int x);
    // Applies stored positions (each only when greater than 0, rounded to whole pixels).
    void applySplitterPositions(double treeWidth, double textLeft, double splitterLeft);
    bool isSplitterDragging() const { return m_dragging; }

    // Design place of a toolbar button (invalid for an unknown index).
    static QRect buttonRect(int index);

signals:
    // The splitter was released: the positions to remember, in pixels.
    void splitterReleased(int treeWidth, int textLeft, int splitterLeft);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class SplitterBar;
    void relayout();
    void place();

    std::array<QWidget *, 19> m_buttons{};
    QWidget *m_formatBar = nullptr;
    QWidget *m_tree = nullptr;
    QWidget *m_text = nullptr;
    QFrame *m_strip = nullptr;
    SplitterBar *m_splitter = nullptr;
    std::array<QFrame *, 4> m_separators{};
    QFrame *m_shadowLine = nullptr;
    QFrame *m_lightLine = nullptr;
    int m_treeWidth = 203;
    int m_textLeft = 214;
    int m_splitterLeft = 208;
    int m_textWidth = 491;
    bool m_dragging = false;
};

// Where a window sits between runs, under the placement keys Settings names for it (for the main
// window "frmMainX", "frmMainY", "frmMainWasMaximized" and "Format" in section "WindowPos",
// "frmMainWidth" and "frmMainHeight" in "WindowSize"; pixels of the scaled screen). X and Y are
// the top left of the window with its frame (where window managers place a window), the size
// is the inner one; both of the normal window, also while it is maximised.
namespace WindowPlacement {

struct Placement
{
    QRect geometry; // top left of the framed window, inner size
    bool maximized = false;
};

// The placement `restore` applies for a window of `current` geometry (only its size counts)
// on a screen whose available area is `screen`; `frame` is the window manager's frame around
// the inner rectangle. A missing or negative left and a top of 0 or less centre the window; a
// left beyond the screen puts it against the right edge; a top too low puts its bottom 66
// pixels above the screen's bottom. Whatever was stored, the framed window fits the available
// area: the size shrinks to it and the position moves into it.
Placement compute(const Settings &settings, const Settings::PlacementKeys &keys, const QRect &current,
                  const QRect &screen, const QMargins &frame = QMargins());
// Applies a placement to a window that is not shown yet (maximised after its normal geometry).
void apply(QWidget *window, const Placement &placement);
// Writes the position and, unless `positionOnly`, the maximised flag and (for a normal window)
// the size, all of `normal` (top left of the framed normal window, inner size).
void save(Settings &settings, const Settings::PlacementKeys &keys, bool positionOnly, bool maximized,
          const QRect &normal);

} // namespace WindowPlacement
