// SPDX-License-Identifier: GPL-3.0-or-later
// The flat icon button: its looks as painted, its clicks and its hover signals.
#include "ui/iconbutton.h"

#include <QAction>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QIcon solidIcon(const QColor &color)
{
    // A single-colour 16 by 16 icon, so any pixel painted from the icon reads back as exactly that
    // colour.
    QPixmap pix(16, 16);
    pix.fill(color);
    return QIcon(pix);
}

void enter(IconButton &b)
{
    // Sends the enter event straight to the button at local point (5, 5), so hover can be tested
    // without moving the real pointer.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&b, &e);
}

void leave(IconButton &b)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &e);
}

} // namespace

class TestIconButton : public QObject
{
    Q_OBJECT
private slots:
    void grayscale_data();
    void grayscale();
    void iconPosition_data();
    void iconPosition();
    void looksAsPainted();
    void clicksOnlyWithLeftButtonWhenEnabled();
    void hoverSignalsOnce();
    void minimumSizeAndAction();
};

void TestIconButton::grayscale_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<int>("grey");
    QTest::newRow("pure red") << QColor(255, 0, 0) << 84;
    QTest::newRow("pure grey 128 kept") << QColor(128, 128, 128) << 128;
    QTest::newRow("grey 100 converted") << QColor(100, 100, 100) << 103;
    QTest::newRow("white kept") << QColor(255, 255, 255) << 255;
    QTest::newRow("black kept") << QColor(0, 0, 0) << 0;
    // Expects 255 from an input already at or near white, so results above 255 are clamped.
    QTest::newRow("bright capped") << QColor(250, 255, 255) << 255;
}

void TestIconButton::grayscale()
{
    QFETCH(QColor, in);
    QFETCH(int, grey);
    // A one-pixel ARGB32 image; the result must have equal red, green and blue at the expected
    // level.
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, in.rgb());
    const QColor out = IconButton::grayscale(img).pixelColor(0, 0);
    QCOMPARE(out, QColor(grey, grey, grey));
}

void TestIconButton::iconPosition_data()
{
    QTest::addColumn<int>("align");
    // Alignments are given as integers and cast to IconButton::Align; the spare room is 45 - 32 =
    // 13 across and 39 - 32 = 7 down.
    QTest::addColumn<QPoint>("pos");
    // 45 x 39 area, 32-pixel icon.
    QTest::newRow("centre") << 0 << QPoint(7, 4); // 6.5 and 3.5 rounded
    QTest::newRow("left") << 1 << QPoint(3, 4);
    // Right gives x = 13 - 3 = 10, a 3-pixel margin that mirrors the left case.
    QTest::newRow("right") << 2 << QPoint(10, 4);
    QTest::newRow("top") << 3 << QPoint(7, 3);
    // Bottom gives y = 7 - 3 = 4, a 3-pixel margin that mirrors the top case.
    QTest::newRow("bottom") << 4 << QPoint(7, 4);
}

void TestIconButton::iconPosition()
{
    QFETCH(int, align);
    QFETCH(QPoint, pos);
    QCOMPARE(IconButton::iconPosition(IconButton::Align(align), 45, 39, 32), pos);
}

void TestIconButton::looksAsPainted()
{
    IconButton b;
    b.setIcon(solidIcon(Qt::red));
    b.setIconAlign(IconButton::Align::Center);
    b.resize(24, 24);
    b.show();
    const QPoint at = IconButton::iconPosition(IconButton::Align::Center, 24, 24, 16); // (4, 4)
    // The expected face colour is the palette's Button colour blended with white at 32; pixel (1,
    // 1) lies inside the one-pixel frame.
    const QColor face = IconButton::blendWithWhite(b.palette().color(QPalette::Button), 32);
    const QColor highlight = b.palette().color(QPalette::Highlight);

    QImage img = b.render();
    QCOMPARE(b.look(), IconButton::Look::Normal);
    QCOMPARE(img.pixelColor(1, 1), face);
    QCOMPARE(img.pixelColor(at), QColor(Qt::red));

    // Hot: highlight blend, frame, icon two pixels up-left over a grey shadow.
    enter(b);
    QCOMPARE(b.look(), IconButton::Look::Hot);
    img = b.render();
    QCOMPARE(img.pixelColor(0, 0), highlight);
    QCOMPARE(img.pixelColor(1, 1), IconButton::blendWithWhite(highlight, 176));
    QCOMPARE(img.pixelColor(at - QPoint(2, 2)), QColor(Qt::red));
    // The 16-pixel icon drawn at at - (2, 2) ends at at + (13, 13), so at + (15, 15) falls outside
    // it, where the grey shadow shows.
    QCOMPARE(img.pixelColor(at + QPoint(15, 15)), QColor(128, 128, 128));

    // Pressed: darker blend, icon one pixel down-right.
    b.setDown(true);
    img = b.render();
    QCOMPARE(img.pixelColor(1, 1), IconButton::blendWithWhite(highlight, 128));
    // The pressed icon starts at at + (1, 1), so the pixel at at shows the face blend instead of
    // the icon.
    QCOMPARE(img.pixelColor(at), IconButton::blendWithWhite(highlight, 128));
    QCOMPARE(img.pixelColor(at + QPoint(1, 1)), QColor(Qt::red));
    b.setDown(false);

    // Disabled: plain face, grey icon.
    b.setEnabled(false);
    img = b.render();
    QCOMPARE(b.look(), IconButton::Look::Disabled);
    QCOMPARE(img.pixelColor(1, 1), face);
    // The disabled icon's red becomes 84, the same grey as the pure red row in grayscale_data.
    QCOMPARE(img.pixelColor(at), QColor(84, 84, 84));
    b.setEnabled(true);
    QCOMPARE(b.render().pixelColor(at), QColor(Qt::red));
}

void TestIconButton::clicksOnlyWithLeftButtonWhenEnabled()
{
    IconButton b;
    b.resize(24, 24);
    b.show();
    QSignalSpy clicked(&b, &QAbstractButton::clicked);
    // Only the left button counts; a right click emits nothing.
    QTest::mouseClick(&b, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestIconButton::hoverSignalsOnce()
{
    IconButton b;
    b.resize(24, 24);
    b.show();
    QSignalSpy entered(&b, &IconButton::mouseEntered);
    QSignalSpy left(&b, &IconButton::mouseLeft);
    enter(b);
    enter(b);
    // A second enter without a leave in between emits no further mouseEntered, and likewise for
    // mouseLeft.
    QCOMPARE(entered.count(), 1);
    leave(b);
    leave(b);
    QCOMPARE(left.count(), 1);
    QCOMPARE(b.look(), IconButton::Look::Normal);
    b.setEnabled(false);
    // A disabled button does not react to entering.
    enter(b);
    QCOMPARE(entered.count(), 1);
}

void TestIconButton::minimumSizeAndAction()
{
    IconButton b;
    b.resize(5, 5);
    // The minimum size stays at 20 by 20 even after a resize to 5 by 5.
    QCOMPARE(b.minimumSize(), QSize(20, 20));
    QAction action;
    QSignalSpy triggered(&action, &QAction::triggered);
    b.bindAction(&action);
    action.setEnabled(false);
    // After bindAction, the button's enabled state follows the action's, and a click on the button
    // triggers the action.
    QVERIFY(!b.isEnabled());
    action.setEnabled(true);
    QVERIFY(b.isEnabled());
    b.click();
    QCOMPARE(triggered.count(), 1);
}

QTEST_MAIN(TestIconButton)
#include "tst_iconbutton.moc"
