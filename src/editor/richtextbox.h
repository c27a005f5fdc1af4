// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "editor/formatstate.h"
#include "editor/notefile.h"

#include <QByteArray>
#include <QTextEdit>

#include <optional>

class LinkDetector;

// The rich-text box of the program: a QTextEdit with the members the note editor, the
// formatting commands, find and replace and the exporters work through. Positions are document
// positions (a paragraph break counts as one). Indents are twips. Colours are Windows colour
// numbers (blue * 65536 + green * 256 + red). Selection properties are std::nullopt when the
// selection is mixed; set, they apply to the selection, or (character properties) to what is
// typed next when nothing is selected, (paragraph properties) to the caret's paragraph.
//
// The box has no undo of its own, and leaves the undo and redo keys to the window's commands.
// The clipboard (cut(), copy(), paste(), drag and drop):
// copying offers the selection as plain text, as RTF ("text/rtf" and "application/rtf") and as
// the HTML fragment the note exports ("text/html"); pasting takes RTF first (through our RTF
// reader), then HTML (through HtmlPaste), then plain text, and never pictures. The default
// font ("Font") is the widget's font: QWidget::font() and QWidget::setFont(), which QTextEdit
// passes on to the document's default font.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    enum FindOption { FindWholeWord = 2, FindMatchCase = 4 };

    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // The whole document as RTF. Setting it reads the RTF into a new document that replaces
    // document() (the old one is deleted: hold no pointer to it), raises change() once and
    // puts the caret at the start; an empty value empties the box, text that is not RTF is
    // taken as plain text. A new document is laid out in the background, the visible part
    // first, and is faster to read than the box's own laid-out document.
    // Replace the content through this or setFileContent(), not document()->clear(): the box
    // must move its link detection over.
    QByteArray textRTF() const;
    void setTextRTF(const QByteArray &rtf);

    // The document as plain text, paragraphs (and line breaks) separated by CR LF. Setting it
    // replaces the whole text in the format of the text's start and puts the caret at the
    // start; CR LF, CR and LF end paragraphs.
    QString text() const;
    void setText(const QString &text);

    int selStart() const;
    void setSelStart(int position); // places the caret, selecting nothing
    int selLength() const;
    void setSelLength(int length); // selects from selStart()

    // Setting either replaces the selection, or inserts at the caret.
    QString selText() const; // paragraph breaks as CR LF
    void setSelText(const QString &text);
    QByteArray selRTF() const;
    void setSelRTF(const QByteArray &rtf);

    std::optional<bool> selBold() const;
    void setSelBold(bool on);
    std::optional<bool> selItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> selUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> selStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<bool> selProtected() const;
    void setSelProtected(bool on);
    std::optional<int> selColor() const; // text without a colour of its own is black (0)
    void setSelColor(int color);
    std::optional<QString> selFontName() const;
    void setSelFontName(const QString &name);
    std::optional<double> selFontSize() const; // points
    void setSelFontSize(double points);

    std::optional<int> selAlignment() const; // 0 left, 1 right, 2 centre (3 justified)
    void setSelAlignment(int alignment);
    std::optional<bool> selBullet() const;
    void setSelBullet(bool on);
    std::optional<int> selIndent() const; // left edge of the first line, twips
    void setSelIndent(int twips);         // keeps the hanging indent
    std::optional<int> selHangingIndent() const; // further lines right of the first, twips
    void setSelHangingIndent(int twips);         // keeps the first line where it is

    // Every character or paragraph property of the selection in one walk (for showing the
    // format state of toolbar and menus).
    FormatState::CharState selCharState(int which = FormatState::AllCharProperties) const;
    FormatState::ParagraphState selParagraphState(
        int which = FormatState::AllParagraphProperties) const;

    int backColor() const;
    void setBackColor(int color);

    // Searches from `start` to the end of the document; options: FindWholeWord | FindMatchCase.
    // Selects the match and returns its position, or returns -1 (the selection stays).
    int find(const QString &text, int start, int options = 0);

    // Replaces the document with a note file's bytes as NoteFile::fill reads them (RTF, or
    // plain text in UTF-8 or Windows-1252), like setTextRTF(): one change(), caret at the start.
    // The box reads no files itself: NoteFile does.
    void setFileContent(const QByteArray &bytes, NoteFile::Type type = NoteFile::Type::Rtf);

    // Embedded objects (pictures). Counting is free while no change has brought any in.
    int objectCount() const;
    void clearObjects(); // raises no change(): the caller is the change handler


    // Web and mail addresses shown as links; a double click opens one. Off at start.
    void setLinkDetection(bool on);
    LinkDetector *linkDetector() const { return m_links; }

    // The document position of the character under a viewport point, or -1.
    int characterAt(const QPoint &viewportPoint) const;

signals:
    // After every change of the content or its formatting, also one the program makes.
    void change();
    // After the selection or the caret moved.
    void selChange();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Once per release of a key: a held key's repeats raise keyDown only.
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    void mouseUp(Qt::MouseButton button);
    // The context-menu key was pressed; `globalPos` is below the caret. (A right click is
    // mouseUp() with the right button.)
    void contextMenuKey(const QPoint &globalPos);
    void lostFocus();

protected:
    bool event(QEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void mergeSelCharFormat(const QTextCharFormat &format);
    template<typename Fn> void forEachSelectedBlock(Fn fn);
    void onContentsChange(int from, int removed, int added);
    void onSelectionMoved();
    QTextDocument *newDocument() const;
    void replaceDocument(QTextDocument *fresh);

    LinkDetector *m_links = nullptr;
    int m_silent = 0; // while > 0, document changes raise no change()
    bool m_mayHaveObjects = false;
    int m_lastAnchor = -1;
    int m_lastPosition = -1;
    int m_backColor;
};
