// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/helpwindow.h"

#include <QDir>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

// Qt::Window keeps this a top-level window even when a parent is given.
HelpWindow::HelpWindow(const QString &folder, UrlOpener openUrl, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(folder), m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Quillmark Help"));
    resize(780, 600);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // The search path lets relative links and images inside a page resolve against the help
    // folder.
    m_browser->setSearchPaths({folder});
    // The browser does not follow links by itself. The anchorClicked handler below decides where
    // each one goes.
    m_browser->setOpenLinks(false);
    m_browser->document()->setDocumentMargin(12);
    // A relative link such as "tree.html#moving", or a file URL, loads in this browser. An http or
    // mailto address goes to the opener. Without an opener, such a link does nothing.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Pages of the help open here; anything else (the web, mail) goes to the desktop.
        if (url.isRelative() || url.isLocalFile())
            m_browser->setSource(url);
        else if (m_openUrl)
            m_openUrl(url);
    });

    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = bar->addAction(QIcon(QStringLiteral(":/icons/tango/go-previous.png")), QStringLiteral("&Back"));
    QAction *forward = bar->addAction(QIcon(QStringLiteral(":/icons/tango/go-next.png")), QStringLiteral("&Forward"));
    QAction *contents = bar->addAction(QIcon(QStringLiteral(":/icons/silk/help.png")), QStringLiteral("&Contents"));
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // Both buttons start disabled. The backwardAvailable and forwardAvailable connections below
    // switch them on and off as the browser's history changes.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // Contents goes through showPage, so the index loads from the folder as an absolute file URL,
    // just like the first page.
    connect(contents, &QAction::triggered, this, [this] { showPage(QStringLiteral("index.html")); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // This runs after every page change, Back and Forward included. A page without a title leaves
    // the plain window title; otherwise the page title is put in front of it.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Quillmark Help") : title + QStringLiteral(" - Quillmark Help"));
    });

    auto *layout = new QVBoxLayout(this);
    // With no margins and no spacing, the toolbar and the browser sit flush with the window's
    // edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_browser);
}

void HelpWindow::showPage(const QString &page)
{
    // The anchor is split off first, because fromLocalFile would keep a '#' as part of the file
    // name. For "tree.html#moving", hash is 9, the file is "tree.html" and the fragment is
    // "moving". A page without '#' gives -1 and is used whole.
    const int hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    m_browser->setSource(url);
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the window. Escape with a modifier, and every other key, goes to
    // QWidget's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
