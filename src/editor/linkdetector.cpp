// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linkdetector.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

struct BlockLinks : QTextBlockUserData
{
    QList<LinkScanner::Link> links;
};

QList<LinkScanner::Link> storedLinks(const QTextBlock &block)
{
    const auto *data = static_cast<const BlockLinks *>(block.userData());
    return data ? data->links : QList<LinkScanner::Link>();
}

} // namespace

LinkDetector::LinkDetector(QTextEdit *edit) : QObject(edit), m_edit(edit)
{
    connect(edit->document(), &QTextDocument::contentsChange, this,
            &LinkDetector::onContentsChange);
}

void LinkDetector::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        rescan(0, m_edit->document()->characterCount());
        rebuild();
    } else {
        for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next())
            b.setUserData(nullptr);
        m_edit->setExtraSelections({});
    }
}

void LinkDetector::onContentsChange(int from, int removed, int added)
{
    Q_UNUSED(removed)
    if (!m_enabled)
        return;
    rescan(from, from + added);
}

void LinkDetector::rescan(int from, int to)
{
    const QTextDocument *doc = m_edit->document();
    bool changed = doc->blockCount() != m_blockCount;
    m_blockCount = doc->blockCount();
    const QTextBlock last = doc->findBlock(qMax(from, to));
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        const QList<LinkScanner::Link> found = LinkScanner::scan(b.text());
        if (found != storedLinks(b)) {
            changed = true;
            if (found.isEmpty()) {
                b.setUserData(nullptr);
            } else {
                auto *data = static_cast<BlockLinks *>(b.userData());
                if (!data) {
                    data = new BlockLinks;
                    b.setUserData(data);
                }
                data->links = found;
            }
        }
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
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.userData())
            continue;
        for (const LinkScanner::Link &link : storedLinks(b)) {
            QTextCursor c(doc);
            c.setPosition(b.position() + link.start);
            c.setPosition(b.position() + link.start + link.length, QTextCursor::KeepAnchor);
            selections.append({c, format});
        }
    }
    m_edit->setExtraSelections(selections);
}

std::optional<LinkScanner::Link> LinkDetector::linkAt(int position) const
{
    if (!m_enabled || position < 0)
        return std::nullopt;
    const QTextBlock b = m_edit->document()->findBlock(position);
    const int rel = position - b.position();
    for (LinkScanner::Link link : storedLinks(b)) {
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
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next()) {
        for (LinkScanner::Link link : storedLinks(b)) {
            link.start += b.position();
            all.append(link);
        }
    }
    return all;
}
