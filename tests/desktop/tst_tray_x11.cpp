// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a real X server with a window manager (openbox) and a panel with a tray
// (tint2), driven as a user would with xdotool: the tray icon and its clicks, the minimise
// modes, the global hotkey, and a start with "minimized".
//
// When QUILLMARK_SHOTS is set, pictures of the tray menu are written into that folder.
#include "../app/programtest.h"

#include <QProcess>

using namespace ProgramTest;

namespace {

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometry(const QString &window)
{
    Geometry g;
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            g.x = value.toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            g.y = value.toInt();
        else if (line.startsWith(QLatin1String("WIDTH=")))
            g.width = value.toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            g.height = value.toInt();
    }
    return g;
}

// The program's icon in the tray.
QString trayIcon(qint64 pid, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QStringList found = windows(pid, QStringLiteral("^Quillmark$"), true, true);
        if (!found.isEmpty())
            return found.constFirst();
        QTest::qWait(100);
    }
    return {};
}

// The visible windows of the program that are neither the main window nor the tray icon
// (a popup menu, a dialog).
QStringList otherWindows(qint64 pid, const QString &mainWindow)
{
    // xdotool's process filter also lets the panel that holds the icon through.
    QStringList found;
    for (const QString &w : windows(pid, QStringLiteral("."))) {
        QProcess p;
        p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), w, QStringLiteral("_NET_WM_PID")});
        p.waitForFinished(10000);
        if (p.readAllStandardOutput().trimmed().endsWith(" " + QByteArray::number(pid)))
            found << w;
    }
    found.removeAll(mainWindow);
    return found;
}

// The window manager's state of a window: "Normal", "Iconic" (minimised on the taskbar) or
// "Withdrawn" (hidden: only the tray icon is left).
QString wmState(const QString &window)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    p.waitForFinished(10000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.contains(QLatin1String("Iconic")))
        return QStringLiteral("Iconic");
    if (out.contains(QLatin1String("Normal")))
        return QStringLiteral("Normal");
    return QStringLiteral("Withdrawn");
}

bool click(const QString &window, int button)
{
    const Geometry g = geometry(window);
    return runXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(g.width / 2),
                       QString::number(g.height / 2), QStringLiteral("click"), QString::number(button)});
}

// Shown, not minimised, and the active window.
bool isShownAndActive(const QString &window)
{
    return wmState(window) == QLatin1String("Normal") && xdotool({QStringLiteral("getactivewindow")}) == window;
}

void shoot(const QString &name, const Geometry &around)
{
    const QString folder = qEnvironmentVariable("QUILLMARK_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString crop = QStringLiteral("%1x%2+%3+%4")
                             .arg(around.width).arg(around.height).arg(qMax(0, around.x)).arg(qMax(0, around.y));
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                                 crop, folder + QLatin1Char('/') + name});
}

} // namespace

class TestTrayX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
        QProcess p;
        p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        p.waitForFinished(10000);
        if (!p.readAllStandardOutput().contains("window id"))
            QSKIP("needs a window manager (scripts/test.sh starts openbox)");
    }

    // The icon appears in the tray; a left click shows the hidden window, a right click opens
    // the menu, and while a modal dialog is open neither click opens the menu or hides the
    // dialog. The menu's Exit ends the program.
    void trayIconClicks()
    {
        Home home;
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        const QString icon = trayIcon(p->processId());
        QVERIFY2(!icon.isEmpty(), "no tray icon");

        // Escape minimises, and minimise mode 0 hides the window: only the icon is left.
        QVERIFY(sendKeys(window, {QStringLiteral("Escape")}));
        QTRY_COMPARE_WITH_TIMEOUT(wmState(window), QStringLiteral("Withdrawn"), 5000);
        QVERIFY(click(icon, 1));
        QTRY_VERIFY_WITH_TIMEOUT(isShownAndActive(window), 5000);

        QVERIFY(click(icon, 3));
        QStringList menu;
        QTRY_VERIFY_WITH_TIMEOUT(!(menu = otherWindows(p->processId(), window)).isEmpty(), 5000);
        Geometry shot = geometry(menu.constFirst());
        shot.x -= 40;
        shot.y -= 20;
        shot.width += 200;
        shot.height += 60;
        shoot(QStringLiteral("tray-menu.png"), shot);
        // Escape closes the menu and nothing else.
        QVERIFY(runXdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(otherWindows(p->processId(), window).isEmpty(), 5000);
        QCOMPARE(wmState(window), QStringLiteral("Normal"));

        // A modal dialog is open: clicks bring the window forward and open no menu.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+n")}));
        const QString dialog = waitForWindow(p->processId(), QStringLiteral("^Add Note$"));
        QVERIFY2(!dialog.isEmpty(), "no Add Note dialog");
        for (int button : {3, 1}) {
            QVERIFY(click(icon, button));
            QTest::qWait(700); // time in which a wrongly opened menu would be mapped
            QCOMPARE(otherWindows(p->processId(), window), QStringList{dialog});
            QCOMPARE(wmState(window), QStringLiteral("Normal"));
        }
        QVERIFY(sendKeys(dialog, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(otherWindows(p->processId(), window).isEmpty(), 5000);

        // Exit, the menu's last item, ends the program at once.
        QVERIFY(click(icon, 3));
        QTRY_VERIFY_WITH_TIMEOUT(!otherWindows(p->processId(), window).isEmpty(), 5000);
        QVERIFY(runXdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                            QStringLiteral("Up"), QStringLiteral("Return")}));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(!QFileInfo::exists(home.workingCopy()));
    }

    // Minimising hides the window with minimise mode 0 and leaves it on the taskbar with 1;
    // Escape, File > Hide To Systray and the window manager's minimise (the title bar's button)
    // minimise. The tray icon brings it back either way.
    void minimizeModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("keys"); // empty: the window manager minimises
        QTest::addColumn<QString>("state");
        QTest::newRow("to the tray, Escape") << "0" << QStringList{"Escape"} << "Withdrawn";
        QTest::newRow("to the tray, Hide To Systray") << "0" << QStringList{"alt+f", "h"} << "Withdrawn";
        QTest::newRow("to the tray, window manager") << "0" << QStringList() << "Withdrawn";
        QTest::newRow("to the taskbar, Escape") << "1" << QStringList{"Escape"} << "Iconic";
        QTest::newRow("to the taskbar, window manager") << "1" << QStringList() << "Iconic";
    }

    void minimizeModes()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, keys);
        QFETCH(QString, state);
        Home home;
        QProcess *first = home.start({}, true); // writes the settings file with its defaults
        QVERIFY(first->waitForFinished(15000));
        QVERIFY(home.writeSetting(QStringLiteral("General"), QStringLiteral("MinimizeMode"), mode));

        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        const QString icon = trayIcon(p->processId());
        QVERIFY2(!icon.isEmpty(), "no tray icon");
        if (keys.isEmpty())
            QVERIFY(runXdotool({QStringLiteral("windowminimize"), window}));
        else
            QVERIFY(sendKeys(window, keys));
        QTRY_COMPARE_WITH_TIMEOUT(wmState(window), state, 5000);
        QTest::qWait(300);
        QCOMPARE(wmState(window), state);
        QVERIFY(click(icon, 1));
        QTRY_VERIFY_WITH_TIMEOUT(isShownAndActive(window), 5000);
    }

    // A start with "minimized" shows no window, only the tray icon, until the hotkey or the
    // tray icon brings the window; Control+Alt+T also brings a window hidden later.
    void startMinimized_data()
    {
        QTest::addColumn<bool>("byHotkey");
        QTest::newRow("hotkey") << true;
        QTest::newRow("tray icon") << false;
    }

    void startMinimized()
    {
        QFETCH(bool, byHotkey);
        Home home;
        QProcess *p = home.start({QStringLiteral("minimized")});
        const QString icon = trayIcon(p->processId());
        QVERIFY2(!icon.isEmpty(), "no tray icon");
        QTest::qWait(500); // time in which a wrongly shown window would be mapped
        QVERIFY(windows(p->processId(), MainTitle, false).isEmpty());

        if (byHotkey)
            QVERIFY(runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
        else
            QVERIFY(click(icon, 1));
        const QString window = waitForWindow(p->processId(), MainTitle, 5000);
        QVERIFY2(!window.isEmpty(), "the window did not come");
        QTRY_VERIFY_WITH_TIMEOUT(isShownAndActive(window), 5000);

        // Hidden again by the user, the hotkey brings it back.
        QVERIFY(sendKeys(window, {QStringLiteral("Escape")}));
        QTRY_COMPARE_WITH_TIMEOUT(wmState(window), QStringLiteral("Withdrawn"), 5000);
        QVERIFY(runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
        QTRY_VERIFY_WITH_TIMEOUT(isShownAndActive(window), 5000);
    }
};

QTEST_GUILESS_MAIN(TestTrayX11)
#include "tst_tray_x11.moc"
