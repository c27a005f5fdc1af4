// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/auxiliarywindows.h"

#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "ui/aboutdialog.h"
#include "ui/bringforward.h"

#include <QAction>

AuxiliaryWindows::AuxiliaryWindows(QWidget &window, ModalDialogCounter *counter, SupportLinks links,
                                   WizardDialog::ToolbarPicture toolbarPicture, QObject *parent)
    : QObject(parent), m_window(window), m_counter(counter), m_links(std::move(links)),
      m_toolbarPicture(std::move(toolbarPicture)),
      m_openUrl(desktopUrlOpener())
{
}

AuxiliaryWindows::~AuxiliaryWindows()
{
    // The QPointers become null once a window has deleted itself on close, so only windows that
    // are still open are deleted here.
    delete m_wizard;
    delete m_about;
}

WizardDialog *AuxiliaryWindows::wizard() const
{
    return m_wizard;
}

AboutDialog *AuxiliaryWindows::about() const
{
    return m_about;
}

void AuxiliaryWindows::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::Wizard, this, &AuxiliaryWindows::showWizard);
    // The About command from the menu always opens the modal box.
    commands.bind(CommandId::About, this, [this] { showAbout(true); });
}

void AuxiliaryWindows::showWizard()
{
    if (m_wizard) {
        bringForward(m_wizard);
        return;
    }
    // With no parent, the wizard is a top-level window of its own.
    m_wizard = new WizardDialog(m_links, m_openUrl, m_toolbarPicture);
    m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    // Focus goes back to the main window only while the main window is visible.
    connect(m_wizard, &QDialog::finished, this, [this] {
        if (m_window.isVisible())
            m_window.activateWindow();
    });
    m_wizard->show();
}

void AuxiliaryWindows::showAbout(bool modal)
{
    if (m_about) {
        bringForward(m_about);
        return;
    }
    // Only the modal box is owned by the main window.
    m_about = new AboutDialog(m_links, m_openUrl, modal ? &m_window : nullptr);
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    if (!modal) {
        m_about->show();
        return;
    }
    // Only the modal box is counted, and only until exec returns.
    ModalDialogCounter::Scope counted(m_counter);
    // exec returns when the box is closed; it then deletes itself, and m_about becomes null.
    m_about->exec();
}
