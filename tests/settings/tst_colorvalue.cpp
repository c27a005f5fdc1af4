// SPDX-License-Identifier: GPL-3.0-or-later
// Colour numbers of settings and notes: plain colours and system colour references.
#include "settings/colorvalue.h"

#include <QPalette>
#include <QTest>

// Checks conversions between stored colour numbers and QColor. Plain numbers carry red in the low
// byte, green in the next and blue in the third, while system references stand for a palette role.
// Each data row goes through toColor, fromColor, resolved and isSystem, so one table checks that
// these functions agree with each other. systemNumbers pins down the numbers that the named system
// constants produce.
class TestColorValue : public QObject
{
    Q_OBJECT

private slots:
    void plainColors_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("black") << 0 << QColor(0, 0, 0);
        QTest::newRow("red") << 255 << QColor(255, 0, 0);
        QTest::newRow("green") << 65280 << QColor(0, 255, 0);
        QTest::newRow("blue") << 16711680 << QColor(0, 0, 255);
        // 0x123456 gives red 0x56 from the low byte, green 0x34 and blue 0x12 from the third byte,
        // the reverse of the usual hex colour order.
        QTest::newRow("mixed") << 0x123456 << QColor(0x56, 0x34, 0x12);
        QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
    }

    void plainColors()
    {
        QFETCH(int, value);
        QFETCH(QColor, color);
        // A default palette is enough here, because plain numbers do not depend on it and resolved
        // must hand them back unchanged.
        const QPalette palette;
        QVERIFY(!ColorValue::isSystem(value));
        QCOMPARE(ColorValue::toColor(value, palette), color);
        QCOMPARE(ColorValue::fromColor(color), value);
        QCOMPARE(ColorValue::resolved(value, palette), value);
    }

    // A system reference stands for the palette's colour of its role, never for its low bytes.
    void systemReferences_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("role");
        // These two literal numbers are the ones systemNumbers expects from system(ButtonText) and
        // system(WindowBackground), so raw values as read from files and values built with system
        // are both covered.
        QTest::newRow("button text -2147483630") << -2147483630 << int(QPalette::ButtonText);
        QTest::newRow("window background -2147483643") << -2147483643 << int(QPalette::Base);
        QTest::newRow("scroll bar") << ColorValue::system(0) << int(QPalette::Button);
        QTest::newRow("desktop") << ColorValue::system(1) << int(QPalette::Window);
        QTest::newRow("menu") << ColorValue::system(4) << int(QPalette::Window);
        QTest::newRow("menu text") << ColorValue::system(7) << int(QPalette::WindowText);
        QTest::newRow("window text") << ColorValue::system(8) << int(QPalette::Text);
        QTest::newRow("caption text") << ColorValue::system(9) << int(QPalette::WindowText);
        QTest::newRow("highlight") << ColorValue::system(13) << int(QPalette::Highlight);
        QTest::newRow("highlighted text") << ColorValue::system(14) << int(QPalette::HighlightedText);
        QTest::newRow("button face") << ColorValue::system(15) << int(QPalette::Button);
        QTest::newRow("button shadow") << ColorValue::system(16) << int(QPalette::Mid);
        QTest::newRow("grey text") << ColorValue::system(17) << int(QPalette::PlaceholderText);
        QTest::newRow("button highlight") << ColorValue::system(20) << int(QPalette::Light);
        QTest::newRow("dark shadow") << ColorValue::system(21) << int(QPalette::Shadow);
        QTest::newRow("3-D light") << ColorValue::system(22) << int(QPalette::Midlight);
        QTest::newRow("tooltip text") << ColorValue::system(23) << int(QPalette::ToolTipText);
        QTest::newRow("tooltip") << ColorValue::system(24) << int(QPalette::ToolTipBase);
        // An index with no role of its own falls back to the Window colour.
        QTest::newRow("unknown index") << ColorValue::system(40) << int(QPalette::Window);
    }

    void systemReferences()
    {
        QFETCH(int, value);
        QFETCH(int, role);
        // The palette is filled role by role below, so a lookup of the wrong role gives a
        // different colour and fails the comparison.
        QPalette palette;
        // Every role its own colour, so that a wrong role shows.
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            palette.setColor(QPalette::ColorRole(r), QColor(r * 9, 200 - r * 5, 100 + r));
        QVERIFY(ColorValue::isSystem(value));
        const QColor expected = palette.color(QPalette::ColorRole(role));
        QCOMPARE(ColorValue::toColor(value, palette), expected);
        // resolved turns a reference into the plain number of its role's current colour, so it
        // must equal fromColor of that colour.
        QCOMPARE(ColorValue::resolved(value, palette), ColorValue::fromColor(expected));
    }

    void systemNumbers()
    {
        QCOMPARE(ColorValue::system(ColorValue::ButtonText), -2147483630);
        QCOMPARE(ColorValue::system(ColorValue::WindowBackground), -2147483643);
        QCOMPARE(ColorValue::system(ColorValue::WindowText), -2147483640);
    }
};

QTEST_MAIN(TestColorValue)
#include "tst_colorvalue.moc"
