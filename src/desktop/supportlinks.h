// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands a web or mail address to the desktop's program for it; false when none took it.
using UrlOpener = std::function<bool(const QUrl &)>;
// The desktop's opener (QDesktopServices).
UrlOpener desktopUrlOpener();

// The maker's web site and support e-mail address. Both are given when the program is built
// (CMake cache variables QUILLMARK_WEBSITE and QUILLMARK_SUPPORT_EMAIL); a build without them
// has none, and every menu item and link that would lead there is hidden.
struct SupportLinks
{
    QString website; // an http or https address, or ""
    QString email;   // an address, or ""

    // The addresses this build was made with.
    static SupportLinks configured();

    bool hasWebsite() const { return !website.isEmpty(); }
    bool hasEmail() const { return !email.isEmpty(); }
    QUrl websiteUrl() const;
    // "mailto:" and the address: a new message to support in the user's mail program.
    QUrl mailUrl() const;
};
