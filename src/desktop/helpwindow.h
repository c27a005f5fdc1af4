// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/supportlinks.h"

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

// The help window: the program's HTML help pages in a browser with Back, Forward and Contents.
// Links between the pages stay in the window; web and mail addresses go to the desktop's
// programs for them. Escape closes the window.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // `folder` holds the pages (see HelpFiles); `openUrl` opens addresses outside the help.
    HelpWindow(const QString &folder, UrlOpener openUrl, QWidget *parent = nullptr);

    // Shows a page of the folder ("index.html", "tree.html#moving").
    void showPage(const QString &page);
    QUrl currentPage() const;
    QTextBrowser *browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_folder;
    UrlOpener m_openUrl;
    QTextBrowser *m_browser;
};
