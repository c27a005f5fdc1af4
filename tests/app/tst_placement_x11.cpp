// SPDX-License-Identifier: GPL-3.0-or-later
// Where the real program's window goes on a real X server with a window manager, at the
// scales 1 and 2 (QT_SCALE_FACTOR) of a 1280 x 1024 screen: the first window fits the screen,
// a stored negative left centres it, and an exit from the maximised window keeps the normal
// window's place for the next start.
#include "programtest.h"

using namespace ProgramTest;

namespace {

// Numbers of an X property ("_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 994, ...").
QList<int> propertyNumbers(const QStringList &xpropArguments)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), xpropArguments);
    if (!xprop.waitForFinished(10000))
        return {};
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput());
    QList<int> numbers;
    for (const QString &part : out.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            numbers << n;
    }
    return numbers;
}

QRect workArea()
{
    const QList<int> n = propertyNumbers({QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    return n.size() >= 4 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
}

// The window's inner rectangle on the screen, in device pixels (xwininfo: xdotool's
// getwindowgeometry counts a reparented window's offset in its frame twice).
QRect innerGeometry(const QString &window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    if (!xwininfo.waitForFinished(10000))
        return {};
    QHash<QString, int> v;
    for (const QString &line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n')))
        v.insert(line.section(QLatin1Char(':'), 0, 0).trimmed(), line.section(QLatin1Char(':'), 1).trimmed().toInt());
    return QRect(v.value(QStringLiteral("Absolute upper-left X")), v.value(QStringLiteral("Absolute upper-left Y")),
                 v.value(QStringLiteral("Width")), v.value(QStringLiteral("Height")));
}

// The window manager's frame around it (left, top, right, bottom), null until it is framed.
QMargins frameOf(const QString &window)
{
    const QList<int> n = propertyNumbers({QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    return n.size() == 4 ? QMargins(n[0], n[2], n[1], n[3]) : QMargins();
}

QRect framedGeometry(const QString &window)
{
    return innerGeometry(window).marginsAdded(frameOf(window));
}

// Double-clicks the window's title bar, which maximises or restores it.
bool doubleClickTitle(const QString &window)
{
    const QRect inner = innerGeometry(window);
    const QMargins frame = frameOf(window);
    return frame.top() > 0 && waitActive(window)
        && runXdotool({QStringLiteral("mousemove"), QString::number(inner.center().x()),
                       QString::number(inner.top() - frame.top() / 2), QStringLiteral("click"),
                       QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                       QStringLiteral("80"), QStringLiteral("1")});
}

// Waits until `condition` holds for the window's geometry, which changes in several steps while
// the window manager places it.
template<typename Condition>
bool waitForGeometry(const QString &window, Condition condition, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (!frameOf(window).isNull() && condition(innerGeometry(window)))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Double-clicks the title bar until the window's geometry meets `condition`: a double click
// that reaches a window still being mapped is taken as two single clicks, so it is repeated
// (a recognised one changes the state within moments).
template<typename Condition>
bool toggleMaximised(const QString &window, Condition condition)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (doubleClickTitle(window) && waitForGeometry(window, condition, 3000))
            return true;
    }
    return false;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestPlacementX11 : public QObject
{
    Q_OBJECT

    QRect m_work;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
        m_work = workArea();
        QVERIFY(m_work.isValid());
    }

    void firstWindowFits_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("scale 1") << 1;
        QTest::newRow("scale 2") << 2;
    }

    // With nothing stored, the window is centred and, framed, lies inside the work area.
    void firstWindowFits()
    {
        QFETCH(int, scale);
        Home home;
        home.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        const bool fits = waitForGeometry(window, [&](const QRect &) { return m_work.contains(framedGeometry(window)); });
        QVERIFY2(fits, qPrintable(describe(framedGeometry(window)) + QStringLiteral(" outside ") + describe(m_work)));
        // The menu bar is on the screen: the inner top left is.
        QVERIFY(m_work.contains(innerGeometry(window).topLeft()));
        const QPoint offset = framedGeometry(window).center() - m_work.center();
        QVERIFY2(qAbs(offset.x()) <= 8 * scale && qAbs(offset.y()) <= 20 * scale, qPrintable(describe(framedGeometry(window))));
    }

    void negativeLeftCentres_data() { firstWindowFits_data(); }

    // A stored negative left with a positive top centres the window.
    void negativeLeftCentres()
    {
        QFETCH(int, scale);
        Home home;
        home.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        QVERIFY(home.writeSetting(QStringLiteral("WindowPos"), QStringLiteral("frmMainX"), QStringLiteral("-20")));
        QVERIFY(home.writeSetting(QStringLiteral("WindowPos"), QStringLiteral("frmMainY"), QStringLiteral("150")));
        QVERIFY(home.writeSetting(QStringLiteral("WindowSize"), QStringLiteral("frmMainWidth"), QStringLiteral("580")));
        QVERIFY(home.writeSetting(QStringLiteral("WindowSize"), QStringLiteral("frmMainHeight"), QStringLiteral("300")));
        QProcess *p = home.start({});
        const QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        const bool centred = waitForGeometry(window, [&](const QRect &inner) {
            const QPoint offset = framedGeometry(window).center() - m_work.center();
            return inner.size() == QSize(580, 300) * scale && qAbs(offset.x()) <= 8 * scale && qAbs(offset.y()) <= 20 * scale;
        });
        QVERIFY2(centred, qPrintable(describe(framedGeometry(window)) + QStringLiteral(" in ") + describe(m_work)));
    }

    void exitWhileMaximised_data() { firstWindowFits_data(); }

    // The normal window's place survives an exit from the maximised window: the stored
    // position stays that of the normal window (not the maximised one's 0, 0), the next start
    // opens maximised, and restoring the window brings it back to where it was.
    void exitWhileMaximised()
    {
        QFETCH(int, scale);
        Home home;
        home.setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        const QRect normal(40, 80, 580, 300); // pixels of the scaled screen
        QVERIFY(home.writeSetting(QStringLiteral("WindowPos"), QStringLiteral("frmMainX"), QString::number(normal.x())));
        QVERIFY(home.writeSetting(QStringLiteral("WindowPos"), QStringLiteral("frmMainY"), QString::number(normal.y())));
        QVERIFY(home.writeSetting(QStringLiteral("WindowSize"), QStringLiteral("frmMainWidth"), QString::number(normal.width())));
        QVERIFY(home.writeSetting(QStringLiteral("WindowSize"), QStringLiteral("frmMainHeight"), QString::number(normal.height())));

        QProcess *p = home.start({});
        QString window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window");
        // The stored position is that of the framed window.
        QVERIFY(waitForGeometry(window, [&](const QRect &inner) { return inner.size() == normal.size() * scale; }));
        const QRect placed = innerGeometry(window);
        QCOMPARE(framedGeometry(window).topLeft(), normal.topLeft() * scale);

        QVERIFY2(toggleMaximised(window, [&](const QRect &inner) { return inner.width() > placed.width(); }),
                 "the window did not maximise");
        QTRY_COMPARE_WITH_TIMEOUT(home.setting(QStringLiteral("WindowPos"), QStringLiteral("frmMainWasMaximized")),
                                  QStringLiteral("1"), 5000);
        QVERIFY(sendKeys(window, {QStringLiteral("alt+f"), QStringLiteral("x")}));
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(home.setting(QStringLiteral("WindowPos"), QStringLiteral("frmMainX")), QString::number(normal.x()));
        QCOMPARE(home.setting(QStringLiteral("WindowPos"), QStringLiteral("frmMainY")), QString::number(normal.y()));
        QCOMPARE(home.setting(QStringLiteral("WindowPos"), QStringLiteral("frmMainWasMaximized")), QStringLiteral("1"));
        QCOMPARE(home.setting(QStringLiteral("WindowSize"), QStringLiteral("frmMainWidth")), QString::number(normal.width()));

        p = home.start({});
        window = waitForWindow(p->processId(), MainTitle);
        QVERIFY2(!window.isEmpty(), "no main window at the second start");
        QVERIFY2(waitForGeometry(window, [&](const QRect &inner) { return inner.width() > placed.width(); }),
                 "the second start is not maximised");
        QVERIFY2(toggleMaximised(window, [&](const QRect &inner) { return inner == placed; }),
                 qPrintable(describe(innerGeometry(window)) + QStringLiteral(" instead of ") + describe(placed)));
    }
};

QTEST_GUILESS_MAIN(TestPlacementX11)
#include "tst_placement_x11.moc"
