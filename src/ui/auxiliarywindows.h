// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/supportlinks.h"
#include "ui/wizarddialog.h"

#include <QObject>
#include <QPointer>

class AboutDialog;
class CommandRegistry;
class ModalDialogCounter;
class QWidget;

// The Help menu's "&Quick Overview Wizard" and "&About", and the tray menu's About.
//
// The wizard is a window of its own (not modal, no owner); opening it again brings the open one
// forward, and closing it gives the main window the focus. The About box from the Help menu is
// modal over the main window and counted as an open modal dialog; from the tray it opens without
// being modal. Asking for it while one is open brings that one forward and counts nothing.
class AuxiliaryWindows : public QObject
{
    Q_OBJECT
public:
    // `window` (the main window) must outlive this object; `counter` may be null.
    AuxiliaryWindows(QWidget &window, ModalDialogCounter *counter, SupportLinks links,
                     WizardDialog::ToolbarPicture toolbarPicture, QObject *parent = nullptr);
    ~AuxiliaryWindows() override;

    // Connects the two commands and shows them in the Help menu.
    void bind(CommandRegistry &commands);

    // Replaces the desktop's opener of web and mail addresses (tests).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    void showWizard();
    // `modal`: over the main window, returning when it is closed (Help menu); otherwise shown
    // and left open (tray menu).
    void showAbout(bool modal);

    // The open windows, or null.
    WizardDialog *wizard() const;
    AboutDialog *about() const;

private:
    QWidget &m_window;
    ModalDialogCounter *m_counter;
    SupportLinks m_links;
    WizardDialog::ToolbarPicture m_toolbarPicture;
    UrlOpener m_openUrl;
    QPointer<WizardDialog> m_wizard;
    QPointer<AboutDialog> m_about;
};
