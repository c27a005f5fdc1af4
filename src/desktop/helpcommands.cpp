// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/helpcommands.h"

#include "common/commandregistry.h"
#include "desktop/helpfiles.h"
#include "desktop/helpwindow.h"
#include "ui/bringforward.h"

#include <QAction>

// The help window copies the opener when it is created, so an opener set later through
// setUrlOpener reaches that window only after it has been closed and built again.
HelpCommands::HelpCommands(QWidget &window, SupportLinks links, Prompts &prompts, QObject *parent)
    : QObject(parent), m_window(window), m_links(std::move(links)),
      m_openUrl(desktopUrlOpener()),
      m_folders(HelpFiles::candidateFolders()), m_prompts(prompts)
{
}

HelpCommands::~HelpCommands()
{
    // m_helpWindow is a QPointer that turns null once the window deletes itself on close, so this
    // deletes only a window that is still open. The window has no parent that would delete it.
    delete m_helpWindow;
}

HelpWindow *HelpCommands::helpWindow() const
{
    return m_helpWindow;
}

void HelpCommands::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::Help, this, &HelpCommands::showHelp);
    // The web site and the support address are offered only when this build names them.
    if (m_links.hasWebsite())
        commands.bind(CommandId::Website, this, &HelpCommands::visitWebsite);
    if (m_links.hasEmail())
        commands.bind(CommandId::SendEmailToSupport, this, &HelpCommands::sendSupportEmail);
}

void HelpCommands::showHelp()
{
    // The folder is searched again each time no window exists. A closed window is deleted, so
    // pressing Help after a close searches anew and opens on the index page.
    if (!m_helpWindow) {
        const QString folder = HelpFiles::findFolder(m_folders);
        if (folder.isEmpty()) {
            m_prompts.warn(QStringLiteral("The help pages were not found. They are installed with Quillmark "
                                          "in share/quillmark/help."));
            return;
        }
        // The window is created without a parent, so it is top-level. WA_DeleteOnClose makes
        // closing it destroy it and clear m_helpWindow.
        m_helpWindow = new HelpWindow(folder, m_openUrl);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_helpWindow->showPage(HelpFiles::IndexPage);
    }
    // A window that is already open keeps the page it shows and is only raised.
    bringForward(m_helpWindow);
}

void HelpCommands::visitWebsite()
{
    // A launch the desktop refuses (no browser) leaves everything as it was.
    if (m_links.hasWebsite() && m_openUrl)
        m_openUrl(m_links.websiteUrl());
}

void HelpCommands::sendSupportEmail()
{
    if (m_links.hasEmail() && m_openUrl)
        m_openUrl(m_links.mailUrl());
}
