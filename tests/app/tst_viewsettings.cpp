// SPDX-License-Identifier: GPL-3.0-or-later
// The tree's font and auto-collapse mode and the text area's background follow the settings:
// at start-up with the start-up rules, and at once whenever a key is written (the Settings
// dialog's OK included).
#include "app/viewsettings.h"

#include "editor/richtextbox.h"
#include "settings/colorvalue.h"
#include "settings/settingsdialog.h"
#include "settings/settingsstore.h"
#include "tree/notetreeview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Key = Settings::Key;

namespace {

int systemBase()
{
    return ColorValue::fromColor(QApplication::palette().color(QPalette::Base));
}

} // namespace

class TestViewSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NoteTreeView> m_tree;
    std::unique_ptr<RichTextBox> m_box;
    std::unique_ptr<ViewSettings> m_view;

    void set(Key key, const QString &value) { QVERIFY(m_settings->setText(key, value).ok()); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_settings = std::make_unique<Settings>(*m_store);
        QVERIFY(m_settings->createDefaults().ok());
        m_tree = std::make_unique<NoteTreeView>();
        m_box = std::make_unique<RichTextBox>();
        m_view = std::make_unique<ViewSettings>(*m_settings, *m_tree, *m_box);
    }

    void cleanup()
    {
        m_view.reset();
        m_box.reset();
        m_tree.reset();
    }

    // The tree's size is taken only from 1 to 16 points, at start and later alike.
    void treeFontSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("applied");
        QTest::newRow("16") << "16" << true;
        QTest::newRow("12.5") << "12.5" << true;
        QTest::newRow("17") << "17" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
    }

    void treeFontSize()
    {
        QFETCH(QString, stored);
        QFETCH(bool, applied);
        QFont font = m_tree->font();
        font.setPointSizeF(7);
        m_tree->setFont(font);
        set(Key::TreeFontSize, stored);
        QCOMPARE(m_tree->font().pointSizeF(), applied ? stored.toDouble() : 7.0);
        font.setPointSizeF(7);
        m_tree->setFont(font);
        m_view->applyAll();
        QCOMPARE(m_tree->font().pointSizeF(), applied ? stored.toDouble() : 7.0);
    }

    void treeFontNameAndAutoCollapse()
    {
        set(Key::TreeFontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(m_tree->font().family(), QStringLiteral("DejaVu Serif"));
        set(Key::AutoCollapse, QStringLiteral("1"));
        QVERIFY(!m_tree->autoCollapse());
        set(Key::AutoCollapse, QStringLiteral("0"));
        QVERIFY(m_tree->autoCollapse());
        set(Key::AutoCollapse, QStringLiteral("2"));
        QVERIFY(m_tree->autoCollapse());
    }

    // The background follows the custom colours: a colour number, a system reference (the
    // colour of its role), "default"; switching custom colours off gives the system's
    // background back at once.
    void background()
    {
        set(Key::TextAreaBackColor, QStringLiteral("255"));
        QCOMPARE(m_box->backColor(), systemBase()); // custom colours still off
        set(Key::UseCustomTextColors, QStringLiteral("1"));
        QCOMPARE(m_box->backColor(), 255);
        QCOMPARE(m_box->palette().color(QPalette::Base), QColor(255, 0, 0));
        set(Key::TextAreaBackColor, QString::number(ColorValue::system(ColorValue::ButtonText)));
        QCOMPARE(m_box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ButtonText));
        set(Key::TextAreaBackColor, QStringLiteral("16711680"));
        QCOMPARE(m_box->palette().color(QPalette::Base), QColor(0, 0, 255));
        set(Key::UseCustomTextColors, QStringLiteral("0"));
        QCOMPARE(m_box->backColor(), systemBase());
    }

    // At start "default" leaves the box as it is; a stored colour applies.
    void backgroundAtStart()
    {
        set(Key::UseCustomTextColors, QStringLiteral("1"));
        m_box->setBackColor(4242);
        set(Key::TextAreaBackColor, QStringLiteral("default"));
        m_box->setBackColor(4242);
        m_view->applyAll();
        QCOMPARE(m_box->backColor(), 4242);
        set(Key::TextAreaBackColor, QStringLiteral("65280"));
        m_box->setBackColor(4242);
        m_view->applyAll();
        QCOMPARE(m_box->backColor(), 65280);
    }

    // A note that never held text takes the font and, with custom colours, the text colour;
    // a system reference becomes its colour, not the colour of its low bytes.
    void noteDefaults()
    {
        set(Key::FontName, QStringLiteral("DejaVu Sans"));
        set(Key::FontSize, QStringLiteral("11"));
        set(Key::TextAreaForeColor, QStringLiteral("-2147483630"));
        NoteDefaults d = m_view->noteDefaults();
        QCOMPARE(d.fontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(d.fontSize, 11.0);
        QVERIFY(!d.textColor);
        set(Key::UseCustomTextColors, QStringLiteral("1"));
        d = m_view->noteDefaults();
        QCOMPARE(d.textColor, std::optional<int>(ColorValue::fromColor(QApplication::palette().color(QPalette::ButtonText))));
        set(Key::TextAreaForeColor, QStringLiteral("default"));
        QVERIFY(!m_view->noteDefaults().textColor);
    }

    // The Settings dialog's OK changes the tree and the text area at once.
    void dialogOkAppliesAtOnce()
    {
        m_view->applyAll();
        QVERIFY(m_tree->autoCollapse());
        SettingsDialog dialog(*m_settings);
        dialog.setColorChooser([](const QColor &, QWidget *) { return std::optional<QColor>(QColor(10, 20, 30)); });
        dialog.findChild<QComboBox *>(QStringLiteral("cmbTreeFontSize"))->setCurrentText(QStringLiteral("14"));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkAutoCollapse"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("chkTextAreaColors"))->setChecked(true);
        dialog.showPage(QStringLiteral("TEXTAREA"));
        QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("lblTextBackgroundColor")), Qt::LeftButton);
        dialog.accept();
        QCOMPARE(m_tree->font().pointSizeF(), 14.0);
        QVERIFY(!m_tree->autoCollapse());
        QCOMPARE(m_box->palette().color(QPalette::Base), QColor(10, 20, 30));
    }
};

QTEST_MAIN(TestViewSettings)
#include "tst_viewsettings.moc"
