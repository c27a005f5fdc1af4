// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/richtextbox.h"

#include "editor/htmlpaste.h"
#include "editor/linkdetector.h"
#include "editor/notedocument.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"
#include "export/rtftohtml.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <cmath>

namespace {

// Pasting tries these MIME names in this order, and canInsertFromMimeData() checks them too.
// Copying sets only the first two.
const char *const rtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
    // The palette's Base colour as a Windows colour number, so backColor() has a value before
    // setBackColor() is ever called.
    m_backColor = FormatState::colorNumber(palette().color(QPalette::Base));
    m_links = new LinkDetector(this);
    // The first document also goes through replaceDocument(), so its change connections and link
    // detection are set up exactly as for every later replacement.
    replaceDocument(newDocument());
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::onSelectionMoved);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::onSelectionMoved);
}

RichTextBox::~RichTextBox() = default;

QByteArray RichTextBox::textRTF() const
{
    return RtfWriter::write(document());
}

void RichTextBox::setTextRTF(const QByteArray &rtf)
{
    // The RTF is read into a document that is not yet connected to the box. Reading it raises
    // nothing, and replaceDocument() emits change() just once.
    QTextDocument *fresh = newDocument();
    NoteDocument::read(rtf, fresh);
    replaceDocument(fresh);
}

// An empty document set up as the box's own: default font, no undo.
QTextDocument *RichTextBox::newDocument() const
{
    // Parented to the box so that replaceDocument() later deletes it as its own. const_cast is
    // needed only because this method is const.
    auto *doc = new QTextDocument(const_cast<RichTextBox *>(this));
    // Font, indent width and margin are copied from the current document, so a replacement is laid
    // out like the one it replaces.
    doc->setDefaultFont(document()->defaultFont());
    doc->setUndoRedoEnabled(false);
    doc->setIndentWidth(document()->indentWidth());
    doc->setDocumentMargin(document()->documentMargin());
    return doc;
}

void RichTextBox::replaceDocument(QTextDocument *fresh)
{
    QTextDocument *old = document();
    // Documents the box made are its children; Qt deletes only the one it made itself.
    const bool ownsOld = old->parent() == this;
    // beginReplace() and endReplace() bracket the swap so that link detection moves over to the
    // new document.
    m_links->beginReplace();
    // Every connection from the old document to the box is cut, so the old document's signals can
    // no longer raise change() or reach onContentsChange() while it waits for deletion.
    disconnect(old, nullptr, this, nullptr);
    setDocument(fresh);
    // contentsChanged becomes change() except while clearObjects() runs (m_silent above zero).
    connect(fresh, &QTextDocument::contentsChanged, this, [this] {
        if (m_silent == 0)
            emit change();
    });
    connect(fresh, &QTextDocument::contentsChange, this, &RichTextBox::onContentsChange);
    m_links->endReplace();
    // deleteLater() defers deletion to the event loop, so code still running in this event that
    // holds the old document does not touch freed memory.
    if (ownsOld)
        old->deleteLater();
    // A whole new document arrives without any contentsChange, so it is searched for objects once
    // here. After that, onContentsChange() scans only the changed range.
    m_mayHaveObjects = fresh->toRawText().contains(QChar::ObjectReplacementCharacter);
    // A fresh cursor puts the caret at position 0 of the new document.
    setTextCursor(QTextCursor(fresh));
    // Emitted explicitly because the fresh document was filled before it was connected.
    emit change();
}

QString RichTextBox::text() const
{
    return NoteFile::plainText(document());
}

void RichTextBox::setText(const QString &text)
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.insertText(NoteFile::normaliseBreaks(text));
    // Puts the caret back at the start; otherwise it would stay after the inserted text.
    setTextCursor(QTextCursor(document()));
}

int RichTextBox::selStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int position)
{
    QTextCursor c = textCursor();
    // characterCount() includes the final paragraph separator, which is not a caret position, so
    // the last valid position is characterCount() - 1. Out-of-range values are clamped, for
    // example -5 becomes 0.
    c.setPosition(qBound(0, position, document()->characterCount() - 1));
    setTextCursor(c);
}

int RichTextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // A negative length selects nothing, and the end is clamped. Example: with 10 characters
    // (characterCount 11), setSelLength(50) from position 4 selects 4 to 10.
    c.setPosition(qBound(0, start + qMax(0, length), document()->characterCount() - 1),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const
{
    // selectedText() gives paragraph breaks as U+2029, and withCrLf() turns them into CR LF.
    return NoteFile::withCrLf(textCursor().selectedText());
}

void RichTextBox::setSelText(const QString &text)
{
    QTextCursor c = textCursor();
    // The cursor ends after the inserted text, and that position becomes the caret.
    c.insertText(NoteFile::normaliseBreaks(text));
    setTextCursor(c);
}

QByteArray RichTextBox::selRTF() const
{
    return RtfWriter::writeSelection(textCursor());
}

void RichTextBox::setSelRTF(const QByteArray &rtf)
{
    QTextCursor c = textCursor();
    // One edit block, so the whole RTF insert raises contentsChanged, and with it change(), once.
    c.beginEditBlock();
    RtfReader::insert(rtf, c);
    c.endEditBlock();
    setTextCursor(c);
}

FormatState::CharState RichTextBox::selCharState(int which) const
{
    // The document's default font supplies the properties the text leaves unset.
    return FormatState::charState(textCursor(), document()->defaultFont(), which);
}

FormatState::ParagraphState RichTextBox::selParagraphState(int which) const
{
    return FormatState::paragraphState(textCursor(), which);
}

std::optional<bool> RichTextBox::selBold() const
{
    return selCharState(FormatState::Bold).bold;
}

std::optional<bool> RichTextBox::selItalic() const
{
    return selCharState(FormatState::Italic).italic;
}

std::optional<bool> RichTextBox::selUnderline() const
{
    return selCharState(FormatState::Underline).underline;
}

std::optional<bool> RichTextBox::selStrikeThru() const
{
    return selCharState(FormatState::StrikeThru).strikeThru;
}

std::optional<bool> RichTextBox::selProtected() const
{
    return selCharState(FormatState::Protected).isProtected;
}

std::optional<int> RichTextBox::selColor() const
{
    return selCharState(FormatState::Color).color;
}

std::optional<QString> RichTextBox::selFontName() const
{
    return selCharState(FormatState::FontName).fontName;
}

std::optional<double> RichTextBox::selFontSize() const
{
    return selCharState(FormatState::FontSize).fontSize;
}

void RichTextBox::mergeSelCharFormat(const QTextCharFormat &format)
{
    // Without a selection this sets the format of what is typed next.
    mergeCurrentCharFormat(format);
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelCharFormat(f);
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeSelCharFormat(f);
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeSelCharFormat(f);
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeSelCharFormat(f);
}

void RichTextBox::setSelProtected(bool on)
{
    QTextCharFormat f;
    // Protection is kept as a custom character property, which selProtected() reads back through
    // FormatState.
    f.setProperty(FormatState::ProtectedProperty, on);
    mergeSelCharFormat(f);
}

void RichTextBox::setSelColor(int color)
{
    QTextCharFormat f;
    f.setForeground(FormatState::colorFromNumber(color));
    mergeSelCharFormat(f);
}

void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat f;
    // Merging sets only the family list; each character keeps its size, weight and other
    // properties.
    f.setFontFamilies({name});
    mergeSelCharFormat(f);
}

void RichTextBox::setSelFontSize(double points)
{
    // Written as !(points > 0) so that NaN is refused along with zero and negative sizes.
    if (!(points > 0))
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelCharFormat(f);
}

// Calls fn(block) for every paragraph the selection touches (as paragraphState() counts
// them), inside one edit so that the change is reported once.
template<typename Fn>
void RichTextBox::forEachSelectedBlock(Fn fn)
{
    const QTextCursor sel = textCursor();
    const int start = sel.selectionStart();
    // The selection end is exclusive, so its last character is at end - 1. Example: a selection of
    // 0 to 6, where the second paragraph starts at 6, changes only the first paragraph.
    const int last = sel.hasSelection() ? qMax(start, sel.selectionEnd() - 1) : start;
    const QTextBlock lastBlock = document()->findBlock(last);
    // A separate cursor holds the edit block, so all the block changes are grouped into one
    // reported change.
    QTextCursor edit(document());
    edit.beginEditBlock();
    // b.isValid() stops the walk at the end of the document if lastBlock is never reached.
    for (QTextBlock b = document()->findBlock(start); b.isValid(); b = b.next()) {
        fn(b);
        if (b == lastBlock)
            break;
    }
    edit.endEditBlock();
}

std::optional<int> RichTextBox::selAlignment() const
{
    return selParagraphState(FormatState::Alignment).alignment;
}

void RichTextBox::setSelAlignment(int alignment)
{
    QTextBlockFormat f;
    f.setAlignment(FormatState::alignmentFromCode(alignment));
    forEachSelectedBlock([&](const QTextBlock &b) { QTextCursor(b).mergeBlockFormat(f); });
}

std::optional<bool> RichTextBox::selBullet() const
{
    return selParagraphState(FormatState::Bullet).bullet;
}

void RichTextBox::setSelBullet(bool on)
{
    forEachSelectedBlock([&](const QTextBlock &b) {
        // Only a list that FormatState counts as bulleted is current. A numbered list counts as
        // none, so turning bullets on replaces it.
        QTextList *current = FormatState::isBulleted(b) ? b.textList() : nullptr;
        if (on && !current) {
            if (b.textList()) // a numbered paragraph becomes a bulleted one
                b.textList()->remove(b);
            // A list of its own, as the RTF reader makes them: Qt marks every block of a list
            // dirty each time one joins it, so one list over n paragraphs costs n * n.
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            lf.setIndent(1);
            QTextCursor(b).createList(lf);
        } else if (!on && current) {
            // Turning bullets off also sets the paragraph's indent level to 0, so no level from
            // the list stays on it.
            current->remove(b);
            QTextBlockFormat f;
            f.setIndent(0);
            QTextCursor(b).mergeBlockFormat(f);
        }
    });
}

std::optional<int> RichTextBox::selIndent() const
{
    return selParagraphState(FormatState::Indent).indent;
}

void RichTextBox::setSelIndent(int twips)
{
    forEachSelectedBlock([&](const QTextBlock &b) {
        // Indent levels are folded into the margin, which then says it all.
        QTextBlockFormat f;
        // The hanging indent is the negated text indent. Adding it to the margin puts the first
        // line, not the later lines, at `twips`.
        const double hanging = -b.blockFormat().textIndent();
        f.setIndent(0);
        // The subtracted term is the part of leftEdge() that comes from neither the margin nor the
        // indent levels, such as a list's offset. Example: no list, text indent -10 px gives
        // margin = twips / TwipsPerPixel + 10, so the first line starts at the requested position.
        f.setLeftMargin(double(twips) / FormatState::TwipsPerPixel + hanging
                        - (FormatState::leftEdge(b) - b.blockFormat().leftMargin()
                           - b.blockFormat().indent() * document()->indentWidth()));
        QTextCursor(b).mergeBlockFormat(f);
    });
}

std::optional<int> RichTextBox::selHangingIndent() const
{
    return selParagraphState(FormatState::HangingIndent).hangingIndent;
}

void RichTextBox::setSelHangingIndent(int twips)
{
    forEachSelectedBlock([&](const QTextBlock &b) {
        const QTextBlockFormat old = b.blockFormat();
        // listLevel is the part of the left edge that comes from neither the margin nor the indent
        // levels, and firstLine is where the first line starts now.
        const double listLevel = FormatState::leftEdge(b) - old.leftMargin()
            - old.indent() * document()->indentWidth();
        const double firstLine = FormatState::leftEdge(b) + old.textIndent();
        const double hanging = double(twips) / FormatState::TwipsPerPixel;
        QTextBlockFormat f;
        f.setIndent(0);
        // Later lines move `hanging` to the right of the first line, and the negative text indent
        // keeps the first line where it was. Example: first line at 20 px, hanging 15 px, no list:
        // margin 35, text indent -15, first line still at 20.
        f.setLeftMargin(firstLine + hanging - listLevel);
        f.setTextIndent(-hanging);
        QTextCursor(b).mergeBlockFormat(f);
    });
}

int RichTextBox::backColor() const
{
    return m_backColor;
}

void RichTextBox::setBackColor(int color)
{
    // The number itself is kept rather than read back from the palette, and the palette's Base
    // role is what QTextEdit paints behind the text.
    m_backColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, FormatState::colorFromNumber(color));
    setPalette(p);
}

int RichTextBox::find(const QString &text, int start, int options)
{
    QTextDocument::FindFlags flags;
    if (options & FindWholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (options & FindMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    // An empty text, or a start outside 0 to characterCount() - 1, finds nothing and leaves the
    // selection unchanged.
    if (text.isEmpty() || start < 0 || start >= document()->characterCount())
        return -1;
    // Searches forward from start only; it does not wrap around to the top.
    const QTextCursor found = document()->find(text, start, flags);
    if (found.isNull())
        return -1;
    setTextCursor(found);
    return found.selectionStart();
}

void RichTextBox::setFileContent(const QByteArray &bytes, NoteFile::Type type)
{
    QTextDocument *fresh = newDocument();
    // Filled before the swap, as in setTextRTF(), so only one change() is raised.
    NoteFile::fill(fresh, bytes, type);
    replaceDocument(fresh);
}

void RichTextBox::onContentsChange(int from, int removed, int added)
{
    Q_UNUSED(removed)
    if (m_mayHaveObjects || added <= 0)
        return;
    const QTextDocument *doc = document();
    // Only the paragraphs from `from` to from + added are scanned, so typing costs about one
    // paragraph's text per keystroke.
    const QTextBlock last = doc->findBlock(from + added);
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        if (b.text().contains(QChar::ObjectReplacementCharacter)) {
            m_mayHaveObjects = true;
            return;
        }
        if (b == last)
            break;
    }
}

int RichTextBox::objectCount() const
{
    if (!m_mayHaveObjects)
        return 0;
    // toRawText() keeps one U+FFFC per embedded object, so counting those characters counts the
    // objects.
    return int(document()->toRawText().count(QChar::ObjectReplacementCharacter));
}

void RichTextBox::clearObjects()
{
    if (!m_mayHaveObjects)
        return;
    const QString object(QChar::ObjectReplacementCharacter);
    // change() is suppressed for these removals because the caller is the change handler, and a
    // change() here would run it again.
    ++m_silent;
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextCursor c = document()->find(object); !c.isNull();
         c = document()->find(object, c.selectionStart())) {
        c.removeSelectedText();
    }
    edit.endEditBlock();
    --m_silent;
    // No object is left after the loop, so the flag can be cleared.
    m_mayHaveObjects = false;
}

void RichTextBox::setLinkDetection(bool on)
{
    m_links->setEnabled(on);
}

int RichTextBox::characterAt(const QPoint &viewportPoint) const
{
    // The viewport point is shifted by the scroll offsets into document coordinates for hitTest().
    const QPointF docPoint = viewportPoint
        + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // With Qt::ExactHit, a point that hits no text gives -1.
    const int p = document()->documentLayout()->hitTest(docPoint, Qt::ExactHit);
    if (p < 0)
        return -1;
    QTextCursor c(document());
    c.setPosition(p);
    // hitTest gives the caret position nearest to the point; the character hit lies on the
    // side of it where the point is.
    return viewportPoint.x() < cursorRect(c).x() ? p - 1 : p;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Any RTF name is enough to accept the data, even if insertFromMimeData() later finds the
    // bytes are not RTF and falls through.
    for (const char *type : rtfMimeTypes)
        if (source->hasFormat(QLatin1String(type)))
            return true;
    return source->hasHtml() || source->hasText();
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    // RTF first (other word processors, this program), then HTML (web pages, mail), then
    // plain text. Pictures are never taken.
    for (const char *type : rtfMimeTypes) {
        const QByteArray rtf = source->data(QLatin1String(type));
        // A format that is offered but is empty or does not look like RTF is skipped, and the next
        // name, then HTML, is tried.
        if (!rtf.isEmpty() && RtfReader::looksLikeRtf(rtf)) {
            setSelRTF(rtf);
            ensureCursorVisible();
            return;
        }
    }
    if (source->hasHtml()) {
        // The caret's character format, resolved against the document's default font, gives
        // HtmlPaste a complete font instead of one with unset properties.
        const QByteArray rtf = HtmlPaste::toRtf(source->html(), currentCharFormat().font().resolve(document()->defaultFont()));
        // An empty conversion falls through to plain text.
        if (!rtf.isEmpty()) {
            setSelRTF(rtf);
            ensureCursorVisible();
            return;
        }
    }
    if (source->hasText()) {
        // Plain text goes through setSelText(), so CR LF, CR and LF end paragraphs as they do in
        // setText().
        setSelText(source->text());
        ensureCursorVisible();
    }
}

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    // Plain text, RTF under both its names, and the HTML fragment the note exports (for web
    // mail and other programs that take HTML).
    auto *data = new QMimeData;
    QString plain = textCursor().selectedText();
    // Separators become LF for other programs' plain text, and object characters are dropped so
    // that no placeholder is pasted elsewhere.
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    plain.remove(QChar::ObjectReplacementCharacter);
    data->setText(plain);
    // The RTF is made once and used for both RTF names and as the source of the HTML.
    const QByteArray rtf = selRTF();
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    data->setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>")
                  + RtfToHtml::convertRtf(rtf) + QStringLiteral("</body></html>"));
    return data;
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    // keyDown is raised before QTextEdit handles the key, so a handler sees the content and caret
    // as they were before the key.
    emit keyDown(e->key(), e->modifiers());
    QTextEdit::keyPressEvent(e);
}

void RichTextBox::keyReleaseEvent(QKeyEvent *e)
{
    QTextEdit::keyReleaseEvent(e);
    if (!e->isAutoRepeat())
        emit keyUp(e->key(), e->modifiers());
}

bool RichTextBox::event(QEvent *e)
{
    // QTextEdit claims the undo and redo keys even with its own undo off; the program's Undo
    // and Redo shortcuts must see them.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            e->ignore();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    // Raised after QTextEdit's own handling, so any selection the click made is already in place.
    emit mouseUp(e->button());
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTextEdit::mouseDoubleClickEvent(e);
    // The double click first selects a word as usual; a link under the point is opened only after
    // that.
    if (e->button() != Qt::LeftButton)
        return;
    if (const auto link = m_links->linkAt(characterAt(e->position().toPoint())))
        QDesktopServices::openUrl(QUrl(link->url));
}

void RichTextBox::focusOutEvent(QFocusEvent *e)
{
    QTextEdit::focusOutEvent(e);
    // Only focus that moves elsewhere counts; not a menu popping up or another window.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        emit lostFocus();
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *e)
{
    // The program pops up its own menu on mouseUp() with the right button, or at the caret
    // for the menu key.
    e->accept();
    // Only a keyboard request emits anything here, and the menu position is the bottom-left of the
    // caret in global coordinates.
    if (e->reason() == QContextMenuEvent::Keyboard)
        emit contextMenuKey(viewport()->mapToGlobal(cursorRect().bottomLeft()));
}

void RichTextBox::onSelectionMoved()
{
    const QTextCursor c = textCursor();
    // A move can raise both connected signals, so comparing with the last anchor and position
    // reports it only once. The stored values start at -1, so the first call always emits.
    if (c.anchor() == m_lastAnchor && c.position() == m_lastPosition)
        return;
    m_lastAnchor = c.anchor();
    m_lastPosition = c.position();
    emit selChange();
}
