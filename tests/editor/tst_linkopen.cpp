// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a link by double click, on a real display.

#include "editor/linkdetector.h"
#include "editor/richtextbox.h"

#include <QDesktopServices>
#include <QTest>
#include <QTextCursor>

// Collects every URL handed to its open slot, in arrival order, so the test can check which links
// a double click opened without anything being launched.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Cleared before the clicks; the test then checks its size after each double click and its
    // contents after the ones that open a link.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class TestLinkOpen : public QObject
{
    Q_OBJECT

    UrlCatcher m_catcher;

    // The viewport point in the middle of the character at `position`.
    static QPoint pointOf(RichTextBox &box, int position)
    {
        // cursorRect gives the caret before a character; averaging the caret x before and after it
        // lands in the middle of the character, away from either boundary.
        QTextCursor c(box.document());
        c.setPosition(position);
        const QRect left = box.cursorRect(c);
        c.setPosition(position + 1);
        const QRect right = box.cursorRect(c);
        return QPoint((left.x() + right.x()) / 2, left.center().y());
    }

private slots:
    void initTestCase()
    {
        // QDesktopServices calls the slot by the name "open" through the meta-object system, so
        // open must stay a slot with this signature.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &m_catcher, "open");
    }
    void cleanupTestCase()
    {
        // Handlers are undone after the last test so the registry no longer points at m_catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    void doubleClickOpensSingleClickPlacesCaret()
    {
        RichTextBox box;
        box.resize(500, 200);
        box.setText(QStringLiteral("visit www.example.org today\nor write to me@example.com"));
        box.setLinkDetection(true);
        box.show();
        // Clicks go to screen points taken from cursorRect, which need a shown, laid-out window.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        m_catcher.opened.clear();

        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, 10));
        QCOMPARE(box.selStart(), box.textCursor().position());
        // A click in the middle of character 10 may put the caret on either side of it, so one
        // position either way is accepted.
        QVERIFY(qAbs(box.selStart() - 10) <= 1);
        QVERIFY(m_catcher.opened.isEmpty());

        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, 10));
        QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org"))});

        // Beside a link nothing opens; on the mail address, mail opens.
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, 2));
        QCOMPARE(m_catcher.opened.size(), 1);
        // Position 45 is the "a" of "example" in the mail address.
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, 45));
        QCOMPARE(m_catcher.opened.size(), 2);
        QCOMPARE(m_catcher.opened.last(), QUrl(QStringLiteral("mailto:me@example.com")));
        // The character right behind a link is not part of it.
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, 21));
        // Position 21 is the blank after "org", so the count stays at two.
        QCOMPARE(m_catcher.opened.size(), 2);
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, pointOf(box, 20));
        // Position 20 is the last "g" of the address and still opens it.
        QCOMPARE(m_catcher.opened.size(), 3);
    }
};

QTEST_MAIN(TestLinkOpen)
#include "tst_linkopen.moc"
