// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfdocumentbuilder.h"

#include <QTextList>
#include <QTextListFormat>

RtfDocumentBuilder::RtfDocumentBuilder(QTextCursor &cursor, bool replacing)
    : m_cursor(cursor), m_replacing(replacing)
{
    if (!replacing)
        m_tailFormat = cursor.blockFormat(); // list membership included: the tail stays in it
}

void RtfDocumentBuilder::openPendingBlock()
{
    if (!m_breakPending)
        return;
    m_breakPending = false;
    m_cursor.insertBlock(m_tailFormat);
}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    openPendingBlock();
    m_cursor.insertText(text, format);
}

void RtfDocumentBuilder::applyParagraph(const QTextBlockFormat &format, bool bullet)
{
    const QTextBlock block = m_cursor.block();
    QTextList *current = block.textList();
    // A paragraph already in a bullet list (the text behind a paste) stays in it.
    QTextList *target = bullet && current && current->format().style() == QTextListFormat::ListDisc
        ? current
        : nullptr;
    if (current && current != target)
        current->remove(block);
    m_cursor.setBlockFormat(format); // keeps list membership
    if (!bullet || target)
        return;
    // Every bulleted paragraph gets a list of its own: Qt marks every block of a list dirty
    // each time one joins it, so one list over n paragraphs costs n * n.
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDisc);
    // Qt's one list level (40 px), as QTextCursor::createList makes it; \li and \fi stay in
    // the block format, so list and margins round-trip unchanged.
    listFormat.setIndent(1);
    m_cursor.createList(listFormat);
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat &format, bool bullet,
                                      const QTextCharFormat &markFormat)
{
    openPendingBlock();
    applyParagraph(format, bullet);
    if (m_cursor.block().length() <= 1)
        m_cursor.setBlockCharFormat(markFormat);
    m_breakPending = true;
}

void RtfDocumentBuilder::finish(const QTextBlockFormat &format, bool bullet, const QTextCharFormat &markFormat)
{
    if (m_breakPending) {
        if (!m_replacing)
            openPendingBlock();
        return;
    }
    if (m_replacing) {
        applyParagraph(format, bullet);
        if (m_cursor.block().length() <= 1)
            m_cursor.setBlockCharFormat(markFormat);
    }
}
