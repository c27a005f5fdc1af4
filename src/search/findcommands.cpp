// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/findcommands.h"

#include "common/commandregistry.h"
#include "editor/richtextbox.h"
#include "search/findreplacedialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

// No dialog is made here; ensureDialog() makes it on first use.
FindCommands::FindCommands(RichTextBox &box, QWidget *window, QObject *parent)
    : QObject(parent), m_box(box), m_window(window)
{
}

FindCommands::~FindCommands()
{
    // The QPointer is null once a closed dialog has been deleted, and deleting null does nothing.
    delete m_dialog;
}

void FindCommands::bind(CommandRegistry &commands)
{
    // Their keys work in the find dialog too, not only in the main window.
    for (CommandId id : {CommandId::Find, CommandId::FindNext, CommandId::FindReplace})
        commands.action(id)->setShortcutContext(Qt::ApplicationShortcut);
    commands.bind(CommandId::Find, this, &FindCommands::find);
    commands.bind(CommandId::FindNext, this, &FindCommands::findNext);
    commands.bind(CommandId::FindReplace, this, &FindCommands::findReplace);
}

FindReplaceDialog *FindCommands::dialog() const
{
    return m_dialog;
}

FindReplaceDialog *FindCommands::ensureDialog()
{
    // The QPointer turns null when a closed dialog is deleted, so the next command builds a new
    // one.
    if (!m_dialog) {
        m_dialog = new FindReplaceDialog(m_box, m_window);
        // The prompts are handed over only when a dialog is made, so setPrompts() affects dialogs
        // made afterwards.
        m_dialog->setPrompts(m_prompts);
        connect(m_dialog, &FindReplaceDialog::searched, this, &FindCommands::searched);
        // Closing unloads it: the next one starts afresh.
        connect(m_dialog, &QDialog::finished, m_dialog, &QObject::deleteLater);
    }
    return m_dialog;
}

void FindCommands::show()
{
    FindReplaceDialog *dialog = ensureDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FindCommands::find()
{
    show();
}

void FindCommands::findNext()
{
    FindReplaceDialog *dialog = ensureDialog();
    // With this caption, findClicked() searches on from the end of the selection rather than from
    // the start of the note.
    dialog->setSearchState(FindReplaceDialog::FindNextCaption);
    dialog->findClicked();
}

void FindCommands::findReplace()
{
    show();
    // show() has just made the dialog if none existed, so m_dialog is not null here.
    m_dialog->setReplaceMode();
}

void FindCommands::continueSearch(const QString &text, int options)
{
    FindReplaceDialog *dialog = ensureDialog();
    // The dialog is neither shown nor searched with here; the next Find Next uses this text and
    // these options.
    dialog->findText()->setText(text);
    dialog->wholeWord()->setChecked(options & RichTextBox::FindWholeWord);
    dialog->matchCase()->setChecked(options & RichTextBox::FindMatchCase);
    dialog->setSearchState(FindReplaceDialog::FindNextCaption);
    emit searched(true);
}
