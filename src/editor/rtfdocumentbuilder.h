// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextList;

// Builds document content for RtfReader through a cursor, one run of equal format at a time.
//
// A paragraph mark does not open the next block at once: the block is opened when more content
// follows. So a final "\par" (our own writer ends every paragraph with one) adds no empty block
// when a whole document is read; when RTF is inserted, a final mark is kept as a break.
//
// Bullets: a bulleted paragraph is the member of a QTextList of its own with style ListDisc and
// indent 1 (Qt's standard list level). Its indents stay in the block format (left margin and
// text indent in pixels).
class RtfDocumentBuilder
{
public:
    // `replacing`: the cursor sits in an emptied document (RtfReader::read). Otherwise content
    // goes in at the cursor and the text behind it keeps its own paragraph format.
    RtfDocumentBuilder(QTextCursor &cursor, bool replacing);

    void insertText(const QString &text, const QTextCharFormat &format);

    // Ends the current paragraph with the paragraph format in effect at its mark. An empty
    // paragraph takes `markFormat` as its block character format (what typing there gives).
    void endParagraph(const QTextBlockFormat &format, bool bullet,
                      const QTextCharFormat &markFormat);

    // Content without a final paragraph mark: when replacing, the last paragraph takes the
    // format in effect at the end, and an empty one also `markFormat` as its block character
    // format (so an empty note keeps the font it sets); when inserting, it joins the text
    // behind the cursor.
    void finish(const QTextBlockFormat &format, bool bullet, const QTextCharFormat &markFormat);

    bool atParagraphStart() const { return m_breakPending || m_cursor.atBlockStart(); }

private:
    void openPendingBlock();
    void applyParagraph(const QTextBlockFormat &format, bool bullet);

    QTextCursor &m_cursor;
    bool m_replacing;
    bool m_breakPending = false;
    QTextBlockFormat m_tailFormat; // format of blocks opened after a mark (the tail's own)
};
