// SPDX-License-Identifier: GPL-3.0-or-later
// Sharp pictures on a screen at twice the scale (QT_SCALE_FACTOR=2, set before the application
// starts): the toolbar's Tango pictures are drawn from their larger sizes, the Silk pictures of
// the tree and the menus pixel for pixel, never as a blurred enlargement. Real widgets.
#include "app/mainwindow.h"
#include "app/toolbarbuttons.h"
#include "desktop/iconset.h"
#include "desktop/menuicons.h"
#include "common/commandregistry.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "tree/notetreemodel.h"
#include "ui/iconbutton.h"

#include <QAction>
#include <QApplication>
#include <QColorSpace>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every 2 x 2 block of the image holds one colour (a 16-pixel picture doubled).
bool isPixelDoubled(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                return false;
        }
    }
    return true;
}

// Pixels only, for comparing: one format (premultiplied: every fully transparent pixel alike),
// no scale, no colour space (a PNG's colour space is not a pixel).
QImage argb(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(1);
    out.setColorSpace(QColorSpace());
    return out;
}

} // namespace

class TestIconSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    // Tango pictures carry the sizes the package ships and its scalable drawing at 48 and 64.
    void tangoSizes()
    {
        const QIcon icon = IconSet::tango(QStringLiteral("document-new"));
        QList<int> sides;
        for (const QSize &s : icon.availableSizes())
            sides << s.width();
        std::sort(sides.begin(), sides.end());
        QCOMPARE(sides, (QList<int>{16, 22, 24, 32, 48, 64}));
        const QPixmap pix = icon.pixmap(QSize(32, 32), 2.0);
        QCOMPARE(pix.size(), QSize(64, 64));
        QCOMPARE(argb(pix.toImage()), argb(QImage(QStringLiteral(":/icons/tango/64/document-new.png"))));
    }

    // Silk pictures and note icons: 16 pixels, doubled pixel for pixel at scale 2; the note
    // icons of the tree and the menu pictures are such icons.
    void silkDoubled_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QString>("source");
        QTest::newRow("tree button") << IconSet::silk(QStringLiteral("note_add")) << ":/icons/silk/note_add.png";
        QTest::newRow("note icon in the tree")
            << NoteTreeModel::noteIcon(3) << ":/icons/notes/03.png";
        QTest::newRow("menu picture")
            << IconSet::fromResource(MenuIcons::picturePath(QStringLiteral("SAVE"))) << ":/icons/silk/disk.png";
    }

    void silkDoubled()
    {
        QFETCH(QIcon, icon);
        QFETCH(QString, source);
        const QImage original(source);
        QCOMPARE(original.size(), QSize(16, 16));
        const QImage doubled = argb(icon.pixmap(QSize(16, 16), 2.0).toImage());
        QCOMPARE(doubled.size(), QSize(32, 32));
        QVERIFY(isPixelDoubled(doubled));
        QCOMPARE(doubled, argb(original.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        // At scale 1 the picture itself.
        QCOMPARE(argb(icon.pixmap(QSize(16, 16), 1.0).toImage()), argb(original));
    }

    // The main window's buttons paint in device pixels: the large "New Database" button shows
    // the 64-pixel picture, a tree button the doubled Silk picture; menu items carry theirs.
    void mainWindowAtScale2()
    {
        QTemporaryDir dir;
        SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
        Settings settings(store);
        NoteTreeModel model;
        MainWindow window(model, settings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatioF(), 2.0);

        const auto expectedLook = [](IconButton *button, const QPixmap &picture) {
            const int s = button->iconPixels();
            QImage expected(QSize(s, s) * 2, QImage::Format_ARGB32_Premultiplied);
            expected.fill(IconButton::blendWithWhite(button->palette().color(QPalette::Button), 32));
            QPainter p(&expected);
            p.drawPixmap(0, 0, picture);
            p.end();
            return argb(expected);
        };
        const auto iconArea = [](IconButton *button) {
            const int s = button->iconPixels();
            const QPoint at = IconButton::iconPosition(button->iconAlign(), button->width(), button->height(), s) * 2;
            return argb(button->render()).copy(QRect(at, QSize(s, s) * 2));
        };

        IconButton *newButton = window.toolbarButton(QStringLiteral("NEW"));
        QVERIFY(newButton);
        QPixmap large(QStringLiteral(":/icons/tango/64/document-new.png"));
        QCOMPARE(iconArea(newButton), expectedLook(newButton, large));

        IconButton *addButton = window.toolbarButton(QStringLiteral("ROOTLISTPLUS"));
        QVERIFY(addButton);
        const QImage doubled = QImage(QStringLiteral(":/icons/silk/note_add.png"))
                                   .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QCOMPARE(iconArea(addButton), expectedLook(addButton, QPixmap::fromImage(doubled)));

        // The composed "Load This Note From File" picture has a drawing of its own at 64 pixels.
        QList<int> sides;
        for (const ToolbarButtons::Button &b : ToolbarButtons::all()) {
            if (b.command == CommandId::ImportNote) {
                for (const QSize &s : ToolbarButtons::icon(b).availableSizes())
                    sides << s.width();
            }
        }
        QCOMPARE(sides, (QList<int>{32, 64}));

        QAction *save = window.commands().action(CommandId::SaveCollection);
        QVERIFY(isPixelDoubled(argb(save->icon().pixmap(QSize(16, 16), 2.0).toImage())));
    }
};

int main(int argc, char **argv)
{
    // The scale must be set before the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestIconSet test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iconset.moc"
