// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/helpcommands.h"

#include "app/commandregistry.h"
#include "desktop/helpfiles.h"
#include "desktop/helpwindow.h"
#include "ui/bringforward.h"

#include <QAction>

HelpCommands::HelpCommands(QWidget &window, SupportLinks links, QObject *parent)
    : QObject(parent), m_window(window), m_links(std::move(links)),
      m_openUrl(desktopUrlOpener()),
      m_folders(HelpFiles::candidateFolders()), m_prompts(Prompts::boxes(&window))
{
}

HelpCommands::~HelpCommands()
{
    delete m_helpWindow;
}

HelpWindow *HelpCommands::helpWindow() const
{
    return m_helpWindow;
}

void HelpCommands::bind(CommandRegistry &commands)
{
    connect(commands.action(CommandId::Help), &QAction::triggered, this, &HelpCommands::showHelp);
    connect(commands.action(CommandId::Website), &QAction::triggered, this, &HelpCommands::visitWebsite);
    connect(commands.action(CommandId::SendEmailToSupport), &QAction::triggered, this,
            &HelpCommands::sendSupportEmail);
    commands.setAvailable(CommandId::Help, true);
    commands.setAvailable(CommandId::Website, m_links.hasWebsite());
    commands.setAvailable(CommandId::SendEmailToSupport, m_links.hasEmail());
}

void HelpCommands::showHelp()
{
    if (!m_helpWindow) {
        const QString folder = HelpFiles::findFolder(m_folders);
        if (folder.isEmpty()) {
            m_prompts.warn(QStringLiteral("The help pages were not found. They are installed with Quillmark "
                                          "in share/quillmark/help."));
            return;
        }
        m_helpWindow = new HelpWindow(folder, m_openUrl);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_helpWindow->showPage(HelpFiles::IndexPage);
    }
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
