// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once


#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Prompts;
class RichTextBox;

// The modeless Find dialog ("frmFindReplace") over the note's text area. It has two modes: find
// mode (the text to find, the options and "&Replace..." to switch) and replace mode (also the
// replacement, "&Replace" and "Replace &All"); replace mode lasts until the dialog is closed.
//
// The caption of the Find button is the search state: "&Find" searches from the start of the
// text, "&Find Next" from the end of the editor's selection. A search never wraps around:
// "Text not found!" sets the caption back to "&Find", so the next search starts at the top.
// The editor may be edited between two searches; each search works on what it then shows and
// selects.
//
// Closing it (Close, Escape or the window's close box) deletes it: the next opening makes a
// fresh one in find mode, with the editor's selection as the text to find.
//
// Non-owning: the box must outlive it.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QString FindCaption = QStringLiteral("&Find");
    static inline const QString FindNextCaption = QStringLiteral("&Find Next");
    static inline const QString SwitchCaption = QStringLiteral("&Replace...");
    static inline const QString ReplaceCaption = QStringLiteral("&Replace");
    static inline const QString NotFound = QStringLiteral("Text not found!");

    // Takes the box's selected text (up to its first line break) as the text to find.
    FindReplaceDialog(RichTextBox &box, QWidget *parent);

    // Where its messages go ("Text not found!", the count of Replace All); null (the default):
    // message boxes over the dialog (over its parent while hidden). Not owned; must outlive
    // the dialog.
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }

    bool isReplaceMode() const;
    void setReplaceMode();
    // Sets the Find button's caption (the search state), e.g. FindNextCaption.
    void setSearchState(const QString &caption);
    QString searchState() const;

    // The buttons' actions.
    void findClicked();
    void replaceClicked();
    void replaceAllClicked();

    // 2 for whole word plus 4 for match case, as the box's find() takes them.
    int options() const;

    QLineEdit *findText() const { return m_find; }
    QLineEdit *replaceText() const { return m_replace; }
    QCheckBox *wholeWord() const { return m_wholeWord; }
    QCheckBox *matchCase() const { return m_matchCase; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }
    QPushButton *closeButton() const { return m_closeButton; }

signals:
    // A search found its text (Find Next becomes available) or did not (it becomes unavailable).
    void searched(bool found);

private:
    void inform(const QString &message);
    void setReplaceEnabled(bool enabled);

    RichTextBox &m_box;
    Prompts *m_prompts = nullptr;
    QLabel *m_replaceLabel = nullptr;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QGroupBox *m_options = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
    QWidget *m_replaceSlot = nullptr; // the place "&Replace" leaves free in find mode
};
