// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingscommands.h"

#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "settings/settingsdialog.h"

#include <QAction>

SettingsCommands::SettingsCommands(Settings &settings, QWidget &window, ModalDialogCounter *counter, QObject *parent)
    : QObject(parent), m_settings(settings), m_window(window), m_counter(counter)
{
}

void SettingsCommands::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::Settings, this, &SettingsCommands::openDialog);
}

bool SettingsCommands::openDialog()
{
    // The scope object lives until openDialog returns, so the dialog counts as open for the whole
    // of exec().
    ModalDialogCounter::Scope counted(m_counter);
    SettingsDialog dialog(m_settings, &m_window);
    // Set before the hook runs, so a hook already sees the hotkey note in its final state.
    dialog.setHotkeyAvailability(m_hotkeyAvailable);
    if (m_hook)
        m_hook(dialog);
    // The dialog lives on the stack and is destroyed on return. Only whether OK was pressed leaves
    // this method.
    return dialog.exec() == QDialog::Accepted;
}
