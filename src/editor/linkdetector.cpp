// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linkdetector.h"

#include <QEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Per-paragraph store of the links found in that block, with starts relative to the block's
// position. Once set with setUserData, the block's document owns it.
struct BlockLinks : QTextBlockUserData
{
    QList<LinkScanner::Link> links;
};

// Returns a copy of the block's stored links, or an empty list when the block has no user data.
// The static_cast relies on every user data set in this file being a BlockLinks.
QList<LinkScanner::Link> storedLinks(const QTextBlock &block)
{
    const auto *data = static_cast<const BlockLinks *>(block.userData());
    return data ? data->links : QList<LinkScanner::Link>();
}

} // namespace

// Watches the edit's current document for changes. It also follows scrolling, and viewport resizes
// through the event filter, so the shown range can be widened when the view leaves it.
LinkDetector::LinkDetector(QTextEdit *edit) : QObject(edit), m_edit(edit)
{
    watch(edit->document());
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, &LinkDetector::followView);
    edit->viewport()->installEventFilter(this);
}

// A viewport resize can bring text outside the shown range into view. The event itself is passed
// on unchanged.
bool LinkDetector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit->viewport() && event->type() == QEvent::Resize)
        followView();
    return QObject::eventFilter(watched, event);
}

// The document range of the text the edit shows now.
static std::pair<int, int> visibleRange(const QTextEdit *edit)
{
    // The document positions under the viewport's top-left and bottom-right corners bound the text
    // the user can see.
    const QRect view = edit->viewport()->rect();
    return {edit->cursorForPosition(view.topLeft()).position(), edit->cursorForPosition(view.bottomRight()).position()};
}

void LinkDetector::followView()
{
    // m_shownTo stays -1 until the first rebuild, so there is nothing to follow before that.
    // During a replace the document may not be the one that was scanned.
    if (!m_enabled || m_replacing || m_shownTo < 0)
        return;
    const int end = m_edit->document()->characterCount();
    const auto [top, bottom] = visibleRange(m_edit);
    // Rebuilds only when the view passes the shown range on a side where that range does not
    // already reach the document's edge. Example: shown 0..12000 of 50000 characters, bottom now
    // 12500 → rebuild.
    if ((top < m_shownFrom && m_shownFrom > 0) || (bottom > m_shownTo && m_shownTo < end))
        rebuild();
}

void LinkDetector::watch(QTextDocument *doc)
{
    // disconnect removes every connection from the old document to this object. The QPointer is
    // null if the old document was deleted, and then there is nothing to disconnect.
    if (m_doc == doc)
        return;
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = doc;
    connect(doc, &QTextDocument::contentsChange, this, &LinkDetector::onContentsChange);
    connect(doc, &QTextDocument::contentsChanged, this, &LinkDetector::onContentsChanged);
}

void LinkDetector::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        // The whole document is scanned. The explicit rebuild afterwards sets the shown range even
        // when rescan found no change.
        rescan(0, m_edit->document()->characterCount());
        rebuild();
    } else {
        // Dropping every block's user data empties links(). Clearing the extra selections removes
        // the underlines.
        for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
            b.setUserData(nullptr);
        m_edit->setExtraSelections({});
    }
}

void LinkDetector::beginReplace()
{
    // Pending dirty ranges refer to the old content, so they are discarded. The selections are
    // dropped while their cursors still point into live content.
    m_replacing = true;
    m_dirtyFrom = m_dirtyTo = -1;
    if (m_enabled)
        m_edit->setExtraSelections({});
}

void LinkDetector::endReplace()
{
    watch(m_edit->document());
    m_replacing = false;
    m_dirtyFrom = m_dirtyTo = -1;
    if (!m_enabled)
        return;
    // A block count of -1 never matches, so rescan always calls rebuild here. The scan end,
    // characterCount() - 1, is the last valid position.
    m_blockCount = -1; // forces the rebuild
    rescan(0, m_edit->document()->characterCount() - 1);
}

void LinkDetector::onContentsChange(int from, int removed, int added)
{
    // Only noted here: the document may be in the middle of clear(), when neither its blocks
    // nor the edit's extra selections may be touched.
    if (!m_enabled || m_replacing)
        return;
    // The first change since the last scan opens the dirty range at from..from+added.
    if (m_dirtyFrom < 0) {
        m_dirtyFrom = from;
        m_dirtyTo = from + added;
        return;
    }
    // A change at or before the dirty end shifts that end by added - removed, but never below
    // `from`. Example: dirty 10..20, 3 characters removed at 15 → end max(15, 17) = 17. The range
    // stays 10..17 after the min/max that follow.
    if (from <= m_dirtyTo)
        m_dirtyTo = qMax(from, m_dirtyTo + added - removed);
    m_dirtyFrom = qMin(m_dirtyFrom, from);
    m_dirtyTo = qMax(m_dirtyTo, from + added);
}

void LinkDetector::onContentsChanged()
{
    if (!m_enabled || m_replacing || m_dirtyFrom < 0)
        return;
    // The dirty range is clamped to the document as it is now, because removals may have left its
    // ends beyond the last valid position.
    const int last = m_edit->document()->characterCount() - 1;
    const int from = qBound(0, m_dirtyFrom, last);
    const int to = qBound(from, m_dirtyTo, last);
    // The range is cleared before rescanning, so changes made during the scan start a new range.
    m_dirtyFrom = m_dirtyTo = -1;
    rescan(from, to);
}

void LinkDetector::rescan(int from, int to)
{
    const QTextDocument *doc = m_edit->document();
    // Any change in the number of paragraphs forces a rebuild, whatever the scanned blocks hold.
    bool changed = doc->blockCount() != m_blockCount;
    m_blockCount = doc->blockCount();
    // qMax keeps the end block at or after the start block if `to` < `from`.
    const QTextBlock last = doc->findBlock(qMax(from, to));
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        const QList<LinkScanner::Link> found = LinkScanner::scan(b.text());
        // An edit inside or at either end of a link may leave the found links as they were,
        // but the extra selection's cursors took the edit in (text typed right behind an
        // address widens its selection): such a link is shown anew.
        for (int i = 0; !changed && i < found.size(); ++i) {
            const int start = b.position() + found.at(i).start;
            // The ends count as touching (inclusive on both sides). Example: a link at 5 with
            // length 10 and an edit from 15 to 16 gives 5 <= 16 and 15 >= 15, so the link is shown
            // anew.
            changed = start <= to && start + found.at(i).length >= from;
        }
        if (found != storedLinks(b)) {
            changed = true;
            // A block without links keeps no user data; rebuild skips such blocks by that test.
            if (found.isEmpty()) {
                b.setUserData(nullptr);
            } else {
                // An existing store is reused; only its list is replaced.
                auto *data = static_cast<BlockLinks *>(b.userData());
                if (!data) {
                    data = new BlockLinks;
                    b.setUserData(data);
                }
                data->links = found;
            }
        }
        // The loop stops after the block holding the scan's end.
        if (b == last)
            break;
    }
    if (changed)
        rebuild();
}

void LinkDetector::rebuild()
{
    QTextCharFormat format;
    format.setForeground(m_edit->palette().color(QPalette::Link));
    format.setFontUnderline(true);
    QList<QTextEdit::ExtraSelection> selections;
    QTextDocument *doc = m_edit->document();
    const int end = doc->characterCount() - 1;
    const auto [top, bottom] = visibleRange(m_edit);
    // The shown range is the visible range widened by ShownMargin characters each way and clamped
    // to the document. It is then rounded out to whole blocks. Example: visible 50000..52000 →
    // blocks holding 40000 and 62000.
    const QTextBlock first = doc->findBlock(qBound(0, top - ShownMargin, end));
    const QTextBlock last = doc->findBlock(qBound(0, bottom + ShownMargin, end));
    m_shownFrom = first.position();
    // The end includes the last block's length, so its paragraph separator is counted.
    m_shownTo = last.position() + last.length();
    for (QTextBlock b = first; b.isValid() && b.position() <= last.position(); b = b.next()) {
        if (!b.userData())
            continue;
        for (const LinkScanner::Link &link : storedLinks(b)) {
            QTextCursor c(doc);
            c.setPosition(b.position() + link.start);
            c.setPosition(b.position() + link.start + link.length, QTextCursor::KeepAnchor);
            selections.append({c, format});
        }
    }
    // setExtraSelections replaces the edit's whole list, so the link selections are the only ones
    // kept.
    m_edit->setExtraSelections(selections);
}

std::optional<LinkScanner::Link> LinkDetector::linkAt(int position) const
{
    // Off, or given a negative position, there are no links to report.
    if (!m_enabled || position < 0)
        return std::nullopt;
    const QTextBlock b = m_edit->document()->findBlock(position);
    const int rel = position - b.position();
    for (LinkScanner::Link link : storedLinks(b)) {
        // The range is half-open: the position just after a link's last character is not in it.
        // The returned copy's start is shifted to a document position.
        if (rel >= link.start && rel < link.start + link.length) {
            link.start += b.position();
            return link;
        }
    }
    return std::nullopt;
}

QList<LinkScanner::Link> LinkDetector::links() const
{
    QList<LinkScanner::Link> all;
    // Walks blocks in document order, so the result is sorted by start.
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next()) {
        for (LinkScanner::Link link : storedLinks(b)) {
            link.start += b.position();
            all.append(link);
        }
    }
    return all;
}
