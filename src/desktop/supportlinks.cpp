// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/supportlinks.h"

#include "desktop/supportaddresses.h"

#include <QDesktopServices>

UrlOpener desktopUrlOpener()
{
    // The lambda passes on QDesktopServices' result, so callers get false when no program took the
    // address.
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

SupportLinks SupportLinks::configured()
{
    return {QStringLiteral(QUILLMARK_WEBSITE), QStringLiteral(QUILLMARK_SUPPORT_EMAIL)};
}

QUrl SupportLinks::websiteUrl() const
{
    // StrictMode makes a malformed website address give an invalid QUrl instead of a repaired one.
    return hasWebsite() ? QUrl(website, QUrl::StrictMode) : QUrl();
}

QUrl SupportLinks::mailUrl() const
{
    if (!hasEmail())
        return {};
    QUrl url;
    // The scheme and the path are set separately, and setPath takes the address whole. The result
    // is "mailto:" followed by the address.
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email);
    return url;
}
