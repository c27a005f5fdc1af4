// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/findcommands.h"

#include "app/commandregistry.h"
#include "editor/richtextbox.h"
#include "search/findreplacedialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

FindCommands::FindCommands(RichTextBox &box, QWidget *window, QObject *parent)
    : QObject(parent), m_box(box), m_window(window)
{
}

FindCommands::~FindCommands()
{
    delete m_dialog;
}

void FindCommands::bind(CommandRegistry &commands)
{
    m_findNext = commands.action(CommandId::FindNext);
    m_findNext->setEnabled(false);
    // Their keys work in the find dialog too, not only in the main window.
    for (CommandId id : {CommandId::Find, CommandId::FindNext, CommandId::FindReplace})
        commands.action(id)->setShortcutContext(Qt::ApplicationShortcut);
    connect(commands.action(CommandId::Find), &QAction::triggered, this, &FindCommands::find);
    connect(m_findNext, &QAction::triggered, this, &FindCommands::findNext);
    connect(commands.action(CommandId::FindReplace), &QAction::triggered, this, &FindCommands::findReplace);
    commands.setAvailable({CommandId::Find, CommandId::FindNext, CommandId::FindReplace});
}

FindReplaceDialog *FindCommands::dialog() const
{
    return m_dialog;
}

FindReplaceDialog *FindCommands::ensureDialog()
{
    if (!m_dialog) {
        m_dialog = new FindReplaceDialog(m_box, m_window);
        if (m_prompts.inform)
            m_dialog->setPrompts(m_prompts);
        connect(m_dialog, &FindReplaceDialog::searched, this, [this](bool found) {
            if (m_findNext)
                m_findNext->setEnabled(found);
        });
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
    dialog->setSearchState(FindReplaceDialog::FindNextCaption);
    dialog->findClicked();
}

void FindCommands::findReplace()
{
    show();
    m_dialog->setReplaceMode();
}

void FindCommands::continueSearch(const QString &text, int options)
{
    FindReplaceDialog *dialog = ensureDialog();
    dialog->findText()->setText(text);
    dialog->wholeWord()->setChecked(options & RichTextBox::FindWholeWord);
    dialog->matchCase()->setChecked(options & RichTextBox::FindMatchCase);
    dialog->setSearchState(FindReplaceDialog::FindNextCaption);
    if (m_findNext)
        m_findNext->setEnabled(true);
}
