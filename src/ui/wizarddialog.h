// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/supportlinks.h"

#include <QDialog>
#include <QIcon>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

// The quick overview wizard: four pages of short texts and pictures about the tree, writing
// notes, export and print, settings and help, paged with "&Previous" and "&Next" ("&Next" is the
// default button). "C&lose", Escape and the close box end it. The caption counts the pages:
// "Quick Overview Wizard (1/4)".
class WizardDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int PageCount = 4;
    // The picture of the toolbar button with that tag ("SETTINGS"); a null icon leaves a gap.
    using ToolbarPicture = std::function<QIcon(const QString &tag)>;

    // The support address appears on the last page only when `links` has one; a click on it
    // goes to `openUrl` as a "mailto:" address.
    WizardDialog(const SupportLinks &links, UrlOpener openUrl, ToolbarPicture toolbarPicture,
                 QWidget *parent = nullptr);

    // The page shown, 0 to 3.
    int page() const { return m_page; }
    void next();
    void previous();

    QPushButton *nextButton() const { return m_next; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *closeButton() const { return m_close; }
    QLabel *emailLink() const { return m_email; }

private:
    void showCurrentPage();

    SupportLinks m_links;
    UrlOpener m_openUrl;
    QStackedWidget *m_pages;
    QPushButton *m_close;
    QPushButton *m_previous;
    QPushButton *m_next;
    QLabel *m_email = nullptr;
    int m_page = 0;
};
