// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window goes when it is minimised or started hidden, with and without a tray:
// a window is only ever hidden while a tray icon can bring it back.
#include "desktop/windowvisibility.h"

#include <QMainWindow>
#include <QtTest>

class TestWindowVisibility : public QObject
{
    Q_OBJECT

private slots:
    // Minimising with minimise mode "to the tray" hides the window only where there is a
    // tray; Show brings it back, restored.
    void minimize_data()
    {
        QTest::addColumn<bool>("toTray");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("to the tray, tray") << true << true << true;
        QTest::newRow("to the tray, no tray") << true << false << false;
        QTest::newRow("to the taskbar, tray") << false << true << false;
    }

    void minimize()
    {
        QFETCH(bool, toTray);
        QFETCH(bool, tray);
        QFETCH(bool, hidden);
        QMainWindow window;
        WindowVisibility visibility(window, [tray] { return tray; });
        visibility.showAtStart(false);
        QVERIFY(window.isVisible());

        visibility.minimize(toTray);
        QCOMPARE(visibility.isHidden(), hidden);
        QCOMPARE(window.isVisible(), !hidden);
        QVERIFY(window.isMinimized());

        visibility.show();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QVERIFY(!visibility.isHidden());
    }

    // A hidden start waits a while for a tray to turn up (the panel may start after the
    // program at log-in); without one the window comes onto the taskbar, minimised. A tray
    // that goes away while the window is hidden leaves it on the taskbar at once.
    void withoutTray()
    {
        bool tray = false;
        QMainWindow window;
        WindowVisibility visibility(window, [&tray] { return tray; });
        visibility.setTrayGrace(1500);
        int firstShows = 0;
        visibility.setFirstShowAfterHiddenStart([&firstShows] { ++firstShows; });

        visibility.showAtStart(true);
        QVERIFY(!window.isVisible());
        QTest::qWait(600);
        QVERIFY(!window.isVisible()); // still waiting for the tray
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);
        QVERIFY(window.isMinimized());
        QCOMPARE(firstShows, 1);

        tray = true;
        visibility.show();
        visibility.minimize(true);
        QVERIFY(!window.isVisible());
        tray = false;
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
        QVERIFY(window.isMinimized());
        QCOMPARE(firstShows, 1);
    }

    // With a tray the hidden start stays hidden until Show; the saved maximised state comes
    // back the first time only.
    void hiddenStartWithTray()
    {
        QMainWindow window;
        WindowVisibility visibility(window, [] { return true; });
        int firstShows = 0;
        visibility.setFirstShowAfterHiddenStart([&firstShows] { ++firstShows; });
        visibility.showAtStart(true);
        QTest::qWait(1200);
        QVERIFY(!window.isVisible());
        QCOMPARE(firstShows, 0);
        visibility.show();
        QVERIFY(window.isVisible());
        QCOMPARE(firstShows, 1);
        visibility.minimize(true);
        visibility.show();
        QCOMPARE(firstShows, 1);
    }
};

QTEST_MAIN(TestWindowVisibility)
#include "tst_windowvisibility.moc"
