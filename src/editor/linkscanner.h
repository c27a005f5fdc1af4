// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Finds web and mail addresses in plain text: "http://", "https://", "ftp://", "file:",
// "mailto:", "news:" and "www." addresses and bare mail addresses (name@host.tld). Text inside
// an address runs to the next blank, control character, quote or angle bracket; trailing
// punctuation (. , ; : ! ? and a closing bracket without its opening one) is left out.
namespace LinkScanner {

struct Link
{
    int start = 0;  // index into the scanned text
    int length = 0;
    QString url;    // what to open: "www." addresses get "http://", mail addresses "mailto:"

    friend bool operator==(const Link &a, const Link &b)
    {
        return a.start == b.start && a.length == b.length && a.url == b.url;
    }
};

// One pass over the text, linear in its length.
QList<Link> scan(const QString &text);

} // namespace LinkScanner
