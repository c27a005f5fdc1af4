// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/supportlinks.h"

#include <QDialog>
#include <QUrl>

class QLabel;

// The About box: the program's icon, name and version, links to the maker's web site and
// support address (each row only when this build has that address), the licences of what it is
// built with and of its icons, and "&Close". Escape closes it too.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // `openUrl` receives the web site's address or the support "mailto:" address on a click.
    AboutDialog(const SupportLinks &links, UrlOpener openUrl, QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    QLabel *webLink() const { return m_web; }
    QLabel *emailLink() const { return m_email; }

private:
    SupportLinks m_links;
    UrlOpener m_openUrl;
    QLabel *m_version;
    QLabel *m_web;
    QLabel *m_email;
};
