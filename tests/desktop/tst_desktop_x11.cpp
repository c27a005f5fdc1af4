// SPDX-License-Identifier: GPL-3.0-or-later
// The program on a real X server with a window manager. Always on top: the View menu's command
// puts the window into the window manager's top layer and takes it out again without remapping
// it; the program's other windows step it out while they are shown; the state survives a
// restart. Help: F1 in the program started from the build finds the help pages of the build.
#include "../app/programtest.h"

#include "common/commandregistry.h"
#include "desktop/alwaysontop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

using namespace ProgramTest;

namespace {

// The window manager's view of a window: its _NET_WM_STATE holds _NET_WM_STATE_ABOVE.
bool aboveInWindowManager(const QString &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    if (!xprop.waitForFinished(10000))
        return false;
    return xprop.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE");
}

QString idOf(const QWidget &w)
{
    return QString::number(w.winId());
}

// Opens a menu of `window` (of process `pid`) with `menuKey` and, once the menu is up, chooses
// its item with `itemKey`. A menu is a popup window of the process whose title (only in
// _NET_WM_NAME, which xdotool's name search does not read) is the program's name; the tray icon
// has that title too and does not count.
bool chooseMenuItem(qint64 pid, const QString &window, const QString &menuKey, const QString &itemKey)
{
    if (!sendKeys(window, {menuKey}))
        return false;
    const auto menuShown = [pid] {
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(pid)});
        for (const QString &w : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (windowTitle(w) == QLatin1String("Quillmark") && !isTrayIcon(w))
                return true;
        }
        return false;
    };
    QElapsedTimer t;
    t.start();
    while (!menuShown()) {
        if (t.elapsed() > 5000)
            return false;
        QTest::qWait(50);
    }
    return runXdotool({QStringLiteral("key"), itemKey});
}

} // namespace

class TestDesktopX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
    }

    // Toggling twice: in the top layer and out again, the menu item ticked and clear, the same
    // native window at the same place all along.
    void toggles()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("always on top test"));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Placed by the window manager once it has activated the window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        CommandRegistry commands;
        AlwaysOnTop top(window);
        top.bind(commands);
        QAction *action = commands.action(CommandId::AlwaysOnTop);
        QVERIFY(commands.isAvailable(CommandId::AlwaysOnTop));
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
        QTRY_VERIFY(!aboveInWindowManager(idOf(window)));
        const WId id = window.winId();
        const QRect before = window.geometry();

        action->trigger();
        QVERIFY(top.isEnabled());
        QVERIFY(action->isChecked());
        QVERIFY(top.isTopmost());
        QTRY_VERIFY(aboveInWindowManager(idOf(window)));
        QVERIFY(window.isVisible());
        QCOMPARE(window.winId(), id);

        action->trigger();
        QVERIFY(!top.isEnabled());
        QVERIFY(!action->isChecked());
        QTRY_VERIFY(!aboveInWindowManager(idOf(window)));
        QVERIFY(window.isVisible());
        QCOMPARE(window.winId(), id);
        QTRY_COMPARE(window.geometry(), before);
    }

    // A dialog over the window, or another window of the program, steps it out of the top
    // layer while shown; it steps back in when the last one closes. Menus do not count.
    void otherWindowsStepItOut()
    {
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AlwaysOnTop top(window);
        top.setEnabled(true);
        QTRY_VERIFY(aboveInWindowManager(idOf(window)));

        QMenu menu;
        menu.addAction(QStringLiteral("item"));
        menu.popup(window.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(top.isTopmost());
        menu.close();

        auto *free = new QDialog; // no owner, like the wizard
        free->setAttribute(Qt::WA_DeleteOnClose);
        free->show();
        QVERIFY(QTest::qWaitForWindowExposed(free));
        QVERIFY(!top.isTopmost());
        QTRY_VERIFY(!aboveInWindowManager(idOf(window)));

        bool outWhileModal = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            outWhileModal = !top.isTopmost();
            if (dialog)
                dialog->accept();
        });
        QDialog modal(&window);
        modal.exec();
        QVERIFY(outWhileModal);
        QVERIFY(!top.isTopmost()); // the free dialog is still open

        free->close(); // deleted on close
        QTRY_VERIFY(top.isTopmost());
        QTRY_VERIFY(aboveInWindowManager(idOf(window)));
        QVERIFY(window.isVisible());

        top.setEnabled(false);
        QTRY_VERIFY(!aboveInWindowManager(idOf(window)));
    }

    // The real program: View > Always On Top puts the window on top; the state is written at
    // exit and applied at the next start; switched off, the exit writes "0".
    void programKeepsTheState()
    {
        Home home;
        QProcess *p = home.start({});
        QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(!aboveInWindowManager(window));
        QVERIFY(chooseMenuItem(p->processId(), window, QStringLiteral("alt+v"), QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(aboveInWindowManager(window), 5000);
        QVERIFY(chooseMenuItem(p->processId(), window, QStringLiteral("alt+f"), QStringLiteral("x")));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(home.setting(QStringLiteral("General"), QStringLiteral("AlwaysOnTop")), QStringLiteral("1"));

        p = home.start({});
        window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window the second time");
        QTRY_VERIFY_WITH_TIMEOUT(aboveInWindowManager(window), 5000);
        // The Settings dialog steps the window out while it is open.
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+e")}));
        const QString settings = waitForWindow(p->processId(), QStringLiteral("^Settings$"));
        QVERIFY2(!settings.isEmpty(), "no Settings dialog");
        QTRY_VERIFY_WITH_TIMEOUT(!aboveInWindowManager(window), 5000);
        QVERIFY(sendKeys(settings, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(aboveInWindowManager(window), 5000);

        QVERIFY(chooseMenuItem(p->processId(), window, QStringLiteral("alt+v"), QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(!aboveInWindowManager(window), 5000);
        QVERIFY(chooseMenuItem(p->processId(), window, QStringLiteral("alt+f"), QStringLiteral("x")));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(home.setting(QStringLiteral("General"), QStringLiteral("AlwaysOnTop")), QStringLiteral("0"));
    }

    void helpFromTheProgram()
    {
        Home home;
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        QVERIFY(sendKeys(window, {QStringLiteral("F1")}));
        const QString help = waitForWindow(p->processId(), QStringLiteral("^Contents - Quillmark Help$"));
        QVERIFY2(!help.isEmpty(), "no help window");
        QVERIFY(sendKeys(help, {QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(windows(p->processId(), QStringLiteral("Quillmark Help$")).isEmpty(), 5000);
        QCOMPARE(p->state(), QProcess::Running);
    }
};

QTEST_MAIN(TestDesktopX11)
#include "tst_desktop_x11.moc"
