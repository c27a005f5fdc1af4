// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/supportlinks.h"
#include "common/prompts.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class CommandRegistry;
class HelpWindow;
class QWidget;

// The Help menu's "&Help" (F1, the toolbar's Help button, the tray menu), "Visit &Website" and
// "&Send Email To Support". Help opens the program's help pages in the help window (one window,
// brought forward when already open); the other two hand the maker's address to the desktop's
// browser or mail program. A build without those addresses hides their items.
class HelpCommands : public QObject
{
    Q_OBJECT
public:
    // `window` (the main window, which the help window stays beside) and `prompts` (which says
    // that the help pages are missing) must outlive this object.
    HelpCommands(QWidget &window, SupportLinks links, Prompts &prompts, QObject *parent = nullptr);
    ~HelpCommands() override;

    // Connects the commands; Help is always shown, the other two only with their address.
    void bind(CommandRegistry &commands);

    // Replaces the desktop's opener of web and mail addresses (tests).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // Replaces the folders searched for the help pages (tests).
    void setHelpFolders(QStringList folders) { m_folders = std::move(folders); }

    // Opens the help window on the contents page, or brings it forward. Without help pages it
    // says where they belong.
    void showHelp();
    void visitWebsite();
    void sendSupportEmail();

    // The help window while it exists, else null.
    HelpWindow *helpWindow() const;

private:
    QWidget &m_window;
    SupportLinks m_links;
    UrlOpener m_openUrl;
    QStringList m_folders;
    Prompts &m_prompts;
    QPointer<HelpWindow> m_helpWindow;
};
