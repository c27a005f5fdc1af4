// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class CommandRegistry;
class FindReplaceDialog;
class Prompts;
class QAction;
class QWidget;
class RichTextBox;

// Find, Find Next and Find & Replace in the shown note: the owner of the modeless find dialog.
// Find (also the toolbar's Search button) shows the dialog; Find & Replace shows it in replace
// mode; Find Next searches on from the editor's selection, through the dialog, which it makes
// (hidden) when none is open, with the editor's selection as the text to find. Find Next is
// enabled after a successful search until a search fails, Find and Find & Replace while the
// note holds text; the command state sees to both (searched()).
//
// Non-owning: the box and the window must outlive it.
class FindCommands : public QObject
{
    Q_OBJECT
public:
    FindCommands(RichTextBox &box, QWidget *window, QObject *parent = nullptr);
    ~FindCommands() override;

    // Connects Find, Find Next and Find & Replace and marks them available.
    void bind(CommandRegistry &commands);

    // The dialog while one exists (shown or made hidden by Find Next), else null.
    FindReplaceDialog *dialog() const;
    // Where the dialogs made from now on say their messages; null (the default): message boxes
    // over the dialog. Not owned; must outlive this object.
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }

    void find();
    void findNext();
    void findReplace();
    // Makes `text` with `options` (2 whole word, 4 match case) the search that Find Next goes on
    // with, from the editor's selection, and enables Find Next (searched(true)): another part of
    // the program (Search All Notes) has selected a match of it.
    void continueSearch(const QString &text, int options);

signals:
    // A search found its text or did not: Find Next is enabled from the first until the
    // second (the command state follows this).
    void searched(bool found);

private:
    FindReplaceDialog *ensureDialog();
    void show();

    RichTextBox &m_box;
    QWidget *m_window;
    Prompts *m_prompts = nullptr;
    QPointer<FindReplaceDialog> m_dialog;
};
