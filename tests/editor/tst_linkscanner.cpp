// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linkscanner.h"

#include <QTest>

// Each row gives a text and the links expected from it, flattened to "start:length:url" so that
// order, positions and the resulting URL are compared in one list.
class TestLinkScanner : public QObject
{
    Q_OBJECT
private slots:
    void scan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // "start:length:url"
        QTest::newRow("none") << "plain text, no address." << QStringList();
        QTest::newRow("http") << "see http://example.org/a?b=1 now"
                              << QStringList{"4:24:http://example.org/a?b=1"};
        QTest::newRow("https upper case") << "HTTPS://Example.org"
                                          << QStringList{"0:19:HTTPS://Example.org"};
        QTest::newRow("www gets http") << "go to www.example.org."
                                       << QStringList{"6:15:http://www.example.org"};
        // The address starts after "(see " at 5 and takes 14 characters; the closing bracket and
        // the full stop stay outside it.
        QTest::newRow("trailing punctuation") << "(see http://x.org/a)."
                                              << QStringList{"5:14:http://x.org/a"};
        // A bracket pair opened inside the address stays in it: all 34 characters.
        QTest::newRow("balanced brackets kept")
            << "http://en.wikipedia.org/wiki/A_(b)" << QStringList{"0:34:http://en.wikipedia.org/wiki/A_(b)"};
        // "write to " is 9 characters and the address 20; the comma is left out and the URL gains
        // mailto:.
        QTest::newRow("mail") << "write to john.doe@example.com, please"
                              << QStringList{"9:20:mailto:john.doe@example.com"};
        QTest::newRow("mailto") << "mailto:a@b.de" << QStringList{"0:13:mailto:a@b.de"};
        QTest::newRow("no tld is no mail") << "user@localhost and a@b.c" << QStringList();
        QTest::newRow("two links") << "http://a.org www.b.org"
                                   << QStringList{"0:12:http://a.org", "13:9:http://www.b.org"};
        QTest::newRow("inside a word is none") << "xhttp://a.org" << QStringList();
        QTest::newRow("scheme alone is none") << "http:// and www. only" << QStringList();
        QTest::newRow("ftp and file") << "ftp://f.org file:///tmp/x"
                                      << QStringList{"0:11:ftp://f.org", "12:13:file:///tmp/x"};
        // The "@" inside a URL does not start a separate mail address.
        QTest::newRow("user in url is no mail") << "http://u@h.org/"
                                                << QStringList{"0:15:http://u@h.org/"};
        // The angle brackets around the address are not part of it: start 1, length 12.
        QTest::newRow("ends at angle bracket") << "<http://a.org>"
                                               << QStringList{"1:12:http://a.org"};
    }
    void scan()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QStringList got;
        // scan returns the links in text order, which the list comparison relies on.
        for (const LinkScanner::Link &l : LinkScanner::scan(text))
            got << QStringLiteral("%1:%2:%3").arg(l.start).arg(l.length).arg(l.url);
        QCOMPARE(got, found);
    }
};

QTEST_MAIN(TestLinkScanner)
#include "tst_linkscanner.moc"
