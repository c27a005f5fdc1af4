// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/linkscanner.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QTextDocument;
class QTextEdit;

// Shows the web and mail addresses of a text edit's document as links without changing the
// document: the links are extra selections of the edit. Only the paragraphs that a change
// touches are scanned again; each paragraph keeps its links (relative to its start) in its
// block user data, and the extra selections are rebuilt only when some paragraph's links
// changed or an edit touched a link.
//
// Only the links near the visible part of the text get an extra selection (ShownMargin
// characters either side of it): the cursor of a selection has the document laid out up to
// it, so selections over the whole of a long note would lay all of it out at once, where the
// edit otherwise lays out the visible part first and the rest in the background. Scrolling
// or resizing beyond that part makes the selections anew.
class LinkDetector : public QObject
{
    Q_OBJECT
public:
    // `edit` must outlive the detector (it is the detector's parent in RichTextBox).
    explicit LinkDetector(QTextEdit *edit);

    // Off at start. Switching on scans the whole document once.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Around replacing the edit's document (QTextEdit::setDocument) or its whole content: the
    // links' extra selections, which hold cursors into the old content, are dropped first;
    // the new document is then watched and scanned once.
    void beginReplace();
    void endReplace();

    // The link that holds the character at `position` (a document position), if any; the
    // returned start is a document position too.
    std::optional<LinkScanner::Link> linkAt(int position) const;

    // Every link in document order, with document positions.
    QList<LinkScanner::Link> links() const;

    // Characters either side of the visible text whose links are shown.
    static constexpr int ShownMargin = 10000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onContentsChange(int from, int removed, int added);
    void onContentsChanged();
    void rescan(int from, int to);
    void rebuild();
    // Rebuilds when the visible text left the part whose links are shown.
    void followView();

    void watch(QTextDocument *doc);

    QTextEdit *m_edit;
    QPointer<QTextDocument> m_doc; // the document whose changes are watched
    bool m_enabled = false;
    bool m_replacing = false;
    int m_blockCount = 0;
    int m_dirtyFrom = -1; // document range changed since the last scan; -1: none
    int m_dirtyTo = -1;
    int m_shownFrom = 0; // document range whose links have extra selections
    int m_shownTo = -1;
};
