// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings dialog as a real widget over a real settings file: what each control shows for
// the stored values, what OK writes, and that Cancel, Escape and the close box write nothing.
#include "settings/colorvalue.h"
#include "settings/settings.h"
#include "settings/settingsdialog.h"
#include "settings/settingsstore.h"
#include "ui/colorswatch.h"

#include "scriptedprompts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using Key = Settings::Key;

namespace {

// Returns the whole file, or the text "<missing>" when it cannot be opened, so a comparison with
// expected bytes fails visibly instead of matching an empty array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A family installed here, for the rows that need one.
QString installedFamily()
{
    // Prefers the two named families, so font rows show the same family wherever both tests run.
    // Otherwise it takes the first family the font database lists. The result serves both as the
    // stored value and as the expected display text.
    const QStringList families = QFontDatabase::families();
    for (const QString &preferred : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")}) {
        if (families.contains(preferred))
            return preferred;
    }
    return families.value(0);
}

} // namespace

// Each private slot is one test. init runs before each and gives it a fresh temporary folder,
// store and settings object. Most tests then write the fixture with useFile, build the dialog with
// open, and after accept or reject read the file or the store back.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private:
    // Path of settings.ini inside the current temporary folder; useFile writes it and readAll
    // compares it.
    QString m_path;
    // Replacing the folder in init drops the previous test's folder together with its settings
    // file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // m_settings is built over *m_store, so the two are replaced together and in that order, as in
    // init and failedWriteIsReported.
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
    // Answers the dialog's questions and records what it was told; saidAs("warn") lists the
    // warnings shown.
    ScriptedPrompts m_prompts;
    QColor m_nextColor; // what the scripted colour dialog answers; invalid = cancelled

    // Starts from the file a first start writes, with `lines` ("Key=Value" in [General]) set
    // or, with a value of "@absent", removed.
    void useFile(const QMap<QString, QString> &lines = {})
    {
        // Starts from the fixture text; the marker check stops the helper with a failure when the
        // fixture cannot be read.
        QByteArray text = readAll(QStringLiteral(QM_FIXTURES "/settings/defaults.ini"));
        QVERIFY(!text.startsWith("<missing>"));
        QList<QByteArray> out;
        for (const QByteArray &line : text.split('\n')) {
            // Each line is matched by its text before the first '='. An override replaces the line
            // with Key=Value, or drops it for "@absent", and the original line is never kept
            // beside it.
            const QString name = QString::fromUtf8(line.left(line.indexOf('=')));
            if (lines.contains(name)) {
                if (lines[name] != QLatin1String("@absent"))
                    out << name.toUtf8() + '=' + lines[name].toUtf8();
                continue;
            }
            out << line;
            // Overrides for keys the fixture has no line for go right after the header, in the
            // map's key order. For example, an override X=1 for a missing X gives
            // "[General]\nX=1\n" followed by the fixture's own lines.
            if (line == "[General]") {
                // Keys a new file lacks go right after the header.
                for (const QString &key : lines.keys()) {
                    // The search includes the leading newline, so only a key that starts a line
                    // counts as present. "\nFontName=" does not match inside "TreeFontName=", for
                    // instance.
                    if (!text.contains('\n' + key.toUtf8() + '=') && lines[key] != QLatin1String("@absent"))
                        out << key.toUtf8() + '=' + lines[key].toUtf8();
                }
            }
        }
        // Truncate keeps a shorter rewrite from leaving stray bytes of an earlier useFile call in
        // the same test. Joining with '\n' restores a trailing newline, because splitting text
        // that ends in '\n' leaves an empty last element.
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(out.join('\n'));
    }

    std::unique_ptr<SettingsDialog> open()
    {
        // A new dialog is made on each call, over the current settings. Tests that reopen after OK
        // use this to see what the next opening shows.
        auto dialog = std::make_unique<SettingsDialog>(*m_settings);
        // Any prompt the test did not script is answered Yes, so confirmations never block an
        // accept.
        m_prompts.otherwise = Prompts::Answer::Yes;
        dialog->setPrompts(&m_prompts);
        // The chooser ignores the swatch's current colour and its parent and answers m_nextColor.
        // An invalid colour, the state init leaves, returns nullopt, which the dialog handles as a
        // cancelled choice, as colorChoices checks.
        dialog->setColorChooser([this](const QColor &, QWidget *) -> std::optional<QColor> {
            if (!m_nextColor.isValid())
                return std::nullopt;
            return m_nextColor;
        });
        return dialog;
    }

    template<typename W>
    static W *child(const SettingsDialog &dialog, const char *name)
    {
        // Searches all descendants by object name; a missing control is logged by name and comes
        // back null.
        W *w = dialog.findChild<W *>(QLatin1String(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }

    // The control named `name` changed as a user changes it: a check box or option clicked, a
    // list set to `value`, a text box given `value`, a swatch picked with colour `value`.
    void change(SettingsDialog &dialog, const QString &name, const QString &value)
    {
        // The control's page is shown first because only the current page is enabled, as
        // switchesPages checks. The isEnabled check below would otherwise fail for a control on
        // another page.
        dialog.showPage(pageOf(dialog, name));
        QWidget *w = dialog.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(w->isEnabled(), qPrintable(name));
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // A list value must equal one of the item texts exactly, or the row fails with that
            // value.
            const int index = combo->findText(value);
            QVERIFY2(index >= 0, qPrintable(value));
            combo->setCurrentIndex(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(value);
        } else if (auto *swatch = qobject_cast<ColorSwatch *>(w)) {
            // The colour is set before the click, because the click opens the chooser installed in
            // open, which answers with m_nextColor. QColor reads "#rrggbb" text.
            m_nextColor = QColor(value);
            QTest::mouseClick(swatch, Qt::LeftButton);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // click() selects an option button and flips a check box, so a check box row stores
            // the opposite of its loaded value.
            button->click();
        } else {
            QFAIL(qPrintable(QStringLiteral("cannot change ") + name));
        }
    }

    // The key of the page that holds the control.
    static QString pageOf(const SettingsDialog &dialog, const QString &name)
    {
        // Walks from the control up through its parents until one carries a frame name from the
        // table. A control outside every frame gives an empty key.
        const QWidget *w = dialog.findChild<QWidget *>(name);
        // Maps frame object names to the page keys used by showPage and currentPage; switchesPages
        // ties the same frames to the tree texts.
        static const QMap<QString, QString> pages = {
            {QStringLiteral("fraGeneral"), QStringLiteral("GENERAL")},   {QStringLiteral("fraMinimizing"), QStringLiteral("MINIMIZING")},
            {QStringLiteral("fraTextArea"), QStringLiteral("TEXTAREA")}, {QStringLiteral("fraTree"), QStringLiteral("TREE")},
            {QStringLiteral("fraNode"), QStringLiteral("NODE")},         {QStringLiteral("fraAutoSave"), QStringLiteral("AUTOSAVE")},
        };
        for (; w; w = w->parentWidget()) {
            if (pages.contains(w->objectName()))
                return pages[w->objectName()];
        }
        return {};
    }

private slots:
    void init()
    {
        // A new folder for each test, so no test sees another's settings.ini. The path need not
        // exist yet; useFile creates the file.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("settings.ini"));
        m_store = std::make_unique<SettingsStore>(m_path);
        m_settings = std::make_unique<Settings>(*m_store);
        // m_prompts lives across tests, so its record is cleared. An invalid m_nextColor makes
        // every colour choice count as cancelled until a test sets a colour.
        m_prompts.said.clear();
        m_nextColor = QColor();
    }

    void keyList()
    {
        // Checks the key table by sampling. Index 0 is "(none)" with code 0, then come ten digits
        // (48–57), 26 letters (65–90), F1–F12 (112–123) and five navigation keys: 1 + 10 + 26 + 12
        // + 5 = 54 entries.
        const auto &keys = SettingsDialog::keyList();
        QCOMPARE(keys.size(), size_t(54));
        const QList<std::pair<int, SettingsDialog::KeyEntry>> spots = {
            {0, {QStringLiteral("(none)"), 0}}, {1, {QStringLiteral("0"), 48}},       {10, {QStringLiteral("9"), 57}},
            {11, {QStringLiteral("a"), 65}},    {36, {QStringLiteral("z"), 90}},      {37, {QStringLiteral("F1"), 112}},
            {48, {QStringLiteral("F12"), 123}}, {49, {QStringLiteral("HOME"), 36}},   {50, {QStringLiteral("INSERT"), 45}},
            {51, {QStringLiteral("PAGE DOWN"), 34}}, {52, {QStringLiteral("PAGE UP"), 33}}, {53, {QStringLiteral("END"), 35}},
        };
        for (const auto &[index, entry] : spots) {
            QCOMPARE(keys[size_t(index)].text, entry.text);
            QCOMPARE(keys[size_t(index)].code, entry.code);
        }
    }

    void loadsHotkeyModifiers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("alt");
        QTest::newRow("1 Alt") << "1" << false << false << true;
        QTest::newRow("2 Control") << "2" << true << false << false;
        QTest::newRow("3 Control Alt") << "3" << true << false << true;
        QTest::newRow("4 Shift") << "4" << false << true << false;
        QTest::newRow("5 Shift Alt") << "5" << false << true << true;
        QTest::newRow("6 Control Shift") << "6" << true << true << false;
        QTest::newRow("7 all three") << "7" << true << true << true;
        QTest::newRow("0") << "0" << true << false << true;
        QTest::newRow("9") << "9" << true << false << true;
        QTest::newRow("absent") << "@absent" << true << false << true;
        QTest::newRow("text") << "shift" << true << false << true;
        QTest::newRow("4.4 rounds to 4") << "4.4" << false << true << false;
    }

    void loadsHotkeyModifiers()
    {
        QFETCH(QString, stored);
        QFETCH(bool, control);
        QFETCH(bool, shift);
        QFETCH(bool, alt);
        // Only HotkeyMod is overridden; every other key keeps its fixture value.
        useFile({{QStringLiteral("HotkeyMod"), stored}});
        auto dialog = open();
        QCOMPARE(child<QCheckBox>(*dialog, "chkControl")->isChecked(), control);
        QCOMPARE(child<QCheckBox>(*dialog, "chkShift")->isChecked(), shift);
        QCOMPARE(child<QCheckBox>(*dialog, "chkAlt")->isChecked(), alt);
    }

    void loadsHotkeyKey_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown"); // "" : nothing selected
        QTest::newRow("84 is t") << "84" << "t";
        QTest::newRow("0 gives s") << "0" << "s";
        QTest::newRow("absent gives s") << "@absent" << "s";
        QTest::newRow("negative gives s") << "-7" << "s";
        QTest::newRow("36 is HOME") << "36" << "HOME";
        QTest::newRow("65 is a") << "65" << "a";
        QTest::newRow("112 is F1") << "112" << "F1";
        QTest::newRow("48 is 0") << "48" << "0";
        QTest::newRow("code not in the list") << "200" << "";
    }

    void loadsHotkeyKey()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        useFile({{QStringLiteral("HotkeyKey"), stored}});
        auto dialog = open();
        auto *key = child<QComboBox>(*dialog, "cmbKey");
        // The list holds the whole table whatever was stored.
        QCOMPARE(key->count(), 54);
        if (shown.isEmpty())
            QCOMPARE(key->currentIndex(), -1);
        else
            QCOMPARE(key->currentText(), shown);
    }

    // "HotkeyUsed" 1 or more ticks the box; otherwise the modifiers and the key list are
    // disabled, and follow the box when it is ticked.
    void loadsHotkeyInUse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("used");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("absent") << "@absent" << false;
        QTest::newRow("0.5") << "0.5" << false;
    }

    void loadsHotkeyInUse()
    {
        QFETCH(QString, stored);
        QFETCH(bool, used);
        useFile({{QStringLiteral("HotkeyUsed"), stored}});
        auto dialog = open();
        auto *box = child<QCheckBox>(*dialog, "chkUseHotkey");
        QCOMPARE(box->isChecked(), used);
        // Two rounds: the first checks the loaded state, then the click flips the box and the
        // second checks that all four controls followed. The last click flips it back.
        for (int round = 0; round < 2; ++round) {
            for (const char *name : {"chkControl", "chkShift", "chkAlt", "cmbKey"})
                QVERIFY2(child<QWidget>(*dialog, name)->isEnabled() == box->isChecked(), name);
            QTest::mouseClick(box, Qt::LeftButton);
        }
    }

    // The option buttons of the four mode keys.
    void loadsModes_data()
    {
        // Each key falls back to one option for values it does not know. RunOnStartup 0, 3 or
        // missing shows don't start, AutoSave 5 shows no auto save, MinimizeMode 2 shows tray, and
        // a text caption value shows the text option.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("option");
        QTest::newRow("start: current user") << "RunOnStartup" << "1" << "optForCurrentUser";
        QTest::newRow("start: all users") << "RunOnStartup" << "2" << "optAllUsers";
        QTest::newRow("start: 0") << "RunOnStartup" << "0" << "optDonststart";
        QTest::newRow("start: 3") << "RunOnStartup" << "3" << "optDonststart";
        QTest::newRow("start: absent") << "RunOnStartup" << "@absent" << "optDonststart";
        QTest::newRow("auto save 1") << "AutoSave" << "1" << "optOnMinimization";
        QTest::newRow("auto save 2") << "AutoSave" << "2" << "optAutoSave";
        QTest::newRow("auto save 0") << "AutoSave" << "0" << "optNoAutoSave";
        QTest::newRow("auto save 5") << "AutoSave" << "5" << "optNoAutoSave";
        QTest::newRow("minimise 1") << "MinimizeMode" << "1" << "optMinimizeToTaskbar";
        QTest::newRow("minimise 0") << "MinimizeMode" << "0" << "optMinimizeToTray";
        QTest::newRow("minimise 2") << "MinimizeMode" << "2" << "optMinimizeToTray";
        QTest::newRow("caption 1") << "DefaultNoteCaption" << "1" << "optTime";
        QTest::newRow("caption 2") << "DefaultNoteCaption" << "2" << "optDate";
        QTest::newRow("caption 3") << "DefaultNoteCaption" << "3" << "optTimeAndDate";
        QTest::newRow("caption 0") << "DefaultNoteCaption" << "0" << "optText";
        QTest::newRow("caption text") << "DefaultNoteCaption" << "time" << "optText";
    }

    void loadsModes()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, option);
        useFile({{key, stored}});
        auto dialog = open();
        auto *button = dialog->findChild<QRadioButton *>(option);
        QVERIFY(button);
        QVERIFY(button->isChecked());
    }

    void loadsSwitchesAndText()
    {
        // The '&' in the text must come back in the text box exactly as stored.
        useFile({{QStringLiteral("UseCustomTextColors"), QStringLiteral("1")},
                 {QStringLiteral("AutoCollapse"), QStringLiteral("1")},
                 {QStringLiteral("ExpandTreeOnStartup"), QStringLiteral("1")},
                 {QStringLiteral("DefaultNoteText"), QStringLiteral("Idea & plan")}});
        auto dialog = open();
        QVERIFY(child<QCheckBox>(*dialog, "chkTextAreaColors")->isChecked());
        QVERIFY(child<QCheckBox>(*dialog, "chkAutoCollapse")->isChecked());
        QVERIFY(child<QCheckBox>(*dialog, "chkExpandTreeOnStartup")->isChecked());
        QCOMPARE(child<QLineEdit>(*dialog, "txtDefaultNodeText")->text(), QStringLiteral("Idea & plan"));

        // The file is rewritten and a new dialog opened over the same settings, replacing the
        // first. 2 is not 1, so that box stays unticked. ExpandTreeOnStartup is not overridden
        // this time, so it takes the fixture's value and shows unticked.
        useFile({{QStringLiteral("UseCustomTextColors"), QStringLiteral("2")},
                 {QStringLiteral("AutoCollapse"), QStringLiteral("0")}});
        dialog = open();
        QVERIFY(!child<QCheckBox>(*dialog, "chkTextAreaColors")->isChecked());
        QVERIFY(!child<QCheckBox>(*dialog, "chkAutoCollapse")->isChecked());
        QVERIFY(!child<QCheckBox>(*dialog, "chkExpandTreeOnStartup")->isChecked());
    }

    void loadsFontSizes_data()
    {
        // Each list holds seven sizes. A size not in the list, or none at all, shows 9. "10.0" and
        // "8pt" still match 10 and 8, so the loaded text need not be a plain integer.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12") << "12" << "12";
        QTest::newRow("16") << "16" << "16";
        QTest::newRow("13 is not in the list") << "13" << "9";
        QTest::newRow("absent") << "@absent" << "9";
        QTest::newRow("10.0") << "10.0" << "10";
        QTest::newRow("8pt") << "8pt" << "8";
    }

    void loadsFontSizes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // Both keys get the same value, so one row checks the note and the tree lists together;
        // the count is checked only for the note list.
        useFile({{QStringLiteral("FontSize"), stored}, {QStringLiteral("TreeFontSize"), stored}});
        auto dialog = open();
        QCOMPARE(child<QComboBox>(*dialog, "cmbFontSize")->currentText(), shown);
        QCOMPARE(child<QComboBox>(*dialog, "cmbTreeFontSize")->currentText(), shown);
        QCOMPARE(child<QComboBox>(*dialog, "cmbFontSize")->count(), 7);
    }

    void loadsFontNames_data()
    {
        // The family must match an installed one exactly, letter case included; anything else, or
        // no value, shows the default entry.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("installed") << installedFamily() << installedFamily();
        QTest::newRow("not installed") << "No Such Font 4711" << SettingsDialog::DefaultFontEntry;
        QTest::newRow("absent") << "@absent" << SettingsDialog::DefaultFontEntry;
        QTest::newRow("case differs") << installedFamily().toUpper() << SettingsDialog::DefaultFontEntry;
    }

    void loadsFontNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        useFile({{QStringLiteral("FontName"), stored}, {QStringLiteral("TreeFontName"), stored}});
        auto dialog = open();
        for (const char *name : {"cmbFontName", "cmbTreeFontName"}) {
            auto *combo = child<QComboBox>(*dialog, name);
            QCOMPARE(combo->currentText(), shown);
            // The default entry takes its alphabetical place among the installed families.
            QStringList items;
            // The texts are compared with a case-insensitive sort of themselves, which holds only
            // when the default entry sits in order among the families.
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QVERIFY(items.contains(SettingsDialog::DefaultFontEntry));
            QStringList sorted = items;
            std::sort(sorted.begin(), sorted.end(),
                      [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
            QCOMPARE(items, sorted);
        }
    }

    // Stored colours fill the swatches; "default", nothing or a text that is no number leave
    // the system colours (button text, window background), a stored 0 is black.
    void loadsColors_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("back");
        // The expected numbers for unset colours are taken from ColorValue::system, so the rows
        // follow whatever numbers it gives these two colours.
        const int buttonText = ColorValue::system(ColorValue::ButtonText);
        const int windowBack = ColorValue::system(ColorValue::WindowBackground);
        QTest::newRow("default") << "default" << buttonText << windowBack;
        QTest::newRow("absent") << "@absent" << buttonText << windowBack;
        QTest::newRow("red") << "255" << 255 << 255;
        QTest::newRow("black") << "0" << 0 << 0;
        // A negative stored number reaches the swatch unchanged instead of being treated as unset.
        QTest::newRow("system reference") << "-2147483640" << -2147483640 << -2147483640;
        QTest::newRow("not a number") << "blue" << buttonText << windowBack;
    }

    void loadsColors()
    {
        QFETCH(QString, stored);
        QFETCH(int, text);
        QFETCH(int, back);
        useFile({{QStringLiteral("TextAreaForeColor"), stored}, {QStringLiteral("TextAreaBackColor"), stored}});
        auto dialog = open();
        QCOMPARE(child<ColorSwatch>(*dialog, "lblTextFontColor")->value(), text);
        QCOMPARE(child<ColorSwatch>(*dialog, "lblTextBackgroundColor")->value(), back);
    }

    // The pages: a click in the tree shows the page, names it in the frame's caption and
    // enables it alone.
    void switchesPages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("frame");
        QTest::newRow("General") << "General" << "fraGeneral";
        QTest::newRow("Minimizing") << "Minimizing" << "fraMinimizing";
        QTest::newRow("Text Area") << "Text Area" << "fraTextArea";
        QTest::newRow("Tree") << "Tree" << "fraTree";
        QTest::newRow("Note") << "Note" << "fraNode";
        QTest::newRow("Auto Save") << "Auto Save" << "fraAutoSave";
    }

    void switchesPages()
    {
        QFETCH(QString, text);
        QFETCH(QString, frame);
        useFile();
        auto dialog = open();
        // The window must be shown and exposed before visualItemRect gives a usable rectangle and
        // a click at its centre reaches the item.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *tree = child<QTreeWidget>(*dialog, "tvMenu");
        QCOMPARE(dialog->currentPage(), QStringLiteral("GENERAL"));
        // The text must name exactly one item at any depth, so the click cannot land on another
        // page.
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        const QRect rect = tree->visualItemRect(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(child<QGroupBox>(*dialog, "fraSettings")->title(), text);
        auto *pages = dialog->findChild<QStackedWidget *>();
        QCOMPARE(pages->currentWidget()->objectName(), frame);
        // Every other page in the stack is disabled; this is why change shows a control's page
        // before touching it.
        for (int i = 0; i < pages->count(); ++i)
            QCOMPARE(pages->widget(i)->isEnabled(), pages->widget(i)->objectName() == frame);
        // Every page is shown in a tree with all nodes open: Minimizing under General, Note
        // under Tree.
        QCOMPARE(tree->topLevelItemCount(), 4);
        // Top-level items 0 and 2 hold the child pages, and both must start expanded so those
        // children are visible to click.
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Minimizing"));
        QCOMPARE(tree->topLevelItem(2)->child(0)->text(0), QStringLiteral("Note"));
        QVERIFY(tree->topLevelItem(0)->isExpanded() && tree->topLevelItem(2)->isExpanded());
    }

    // On a fresh file, OK without touching anything writes every key the dialog owns: the
    // switch values as stored, "Trebuchet MS" for the default font entry, "default" for the
    // background swatch and the number of the button-text colour for the text swatch, and the
    // one key a new file lacks at the end of its section.
    void okOnFreshFile()
    {
        useFile();
        auto dialog = open();
        // accept() is called directly instead of clicking OK. The result is Accepted only when the
        // write succeeds; a refused or failed OK keeps the dialog open, as later tests show.
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The whole file is compared byte for byte, so key order, the [NotesExport] section the
        // dialog does not own and the final newline are all checked too.
        QCOMPARE(readAll(m_path), QByteArray("[General]\n"
                                             "AutoSave=0\n"
                                             "MinimizeMode=0\n"
                                             "DefaultNoteCaption=0\n"
                                             "DefaultNoteText=New Note\n"
                                             "TreeFontSize=8\n"
                                             "TreeFontName=Trebuchet MS\n"
                                             "AutoCollapse=0\n"
                                             "TextAreaForeColor=-2147483630\n"
                                             "TextAreaBackColor=default\n"
                                             "UseCustomTextColors=0\n"
                                             "Charset=6\n"
                                             "Font=default\n"
                                             "FontSize=9\n"
                                             "FontName=Trebuchet MS\n"
                                             "RunOnStartup=1\n"
                                             "HotkeyUsed=1\n"
                                             "HotkeyMod=3\n"
                                             "HotkeyKey=84\n"
                                             "ExpandTree=0\n"
                                             "ExpandTreeOnStartup=0\n"
                                             "[NotesExport]\n"
                                             "Format=RTF\n"));
        // No warning appears on a fresh file, since its HotkeyMod of 3 has two modifiers ticked.
        QVERIFY(m_prompts.saidAs(QStringLiteral("warn")).isEmpty());
    }

    // Each control reaches its key on OK.
    void okWritesEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        QTest::newRow("don't start") << "optDonststart" << "" << "RunOnStartup" << "0";
        QTest::newRow("all users") << "optAllUsers" << "" << "RunOnStartup" << "2";
        QTest::newRow("shift added") << "chkShift" << "" << "HotkeyMod" << "7";
        QTest::newRow("alt removed") << "chkAlt" << "" << "HotkeyMod" << "2";
        QTest::newRow("key F5") << "cmbKey" << "F5" << "HotkeyKey" << "116";
        QTest::newRow("key PAGE UP") << "cmbKey" << "PAGE UP" << "HotkeyKey" << "33";
        QTest::newRow("key 7") << "cmbKey" << "7" << "HotkeyKey" << "55";
        QTest::newRow("hotkey off") << "chkUseHotkey" << "" << "HotkeyUsed" << "0";
        QTest::newRow("taskbar") << "optMinimizeToTaskbar" << "" << "MinimizeMode" << "1";
        QTest::newRow("font size") << "cmbFontSize" << "14" << "FontSize" << "14";
        QTest::newRow("font name") << "cmbFontName" << installedFamily() << "FontName" << installedFamily();
        QTest::newRow("custom colours") << "chkTextAreaColors" << "" << "UseCustomTextColors" << "1";
        // Colours are written as red + green·256 + blue·65536. #0000ff gives 255·65536 = 16711680,
        // and #ffff80 gives 255 + 255·256 + 128·65536 = 8454143.
        QTest::newRow("text colour") << "lblTextFontColor" << "#0000ff" << "TextAreaForeColor" << "16711680";
        QTest::newRow("background") << "lblTextBackgroundColor" << "#ffff80" << "TextAreaBackColor" << "8454143";
        QTest::newRow("tree size") << "cmbTreeFontSize" << "16" << "TreeFontSize" << "16";
        QTest::newRow("tree font") << "cmbTreeFontName" << installedFamily() << "TreeFontName" << installedFamily();
        QTest::newRow("no auto collapse") << "chkAutoCollapse" << "" << "AutoCollapse" << "1";
        QTest::newRow("expand on start") << "chkExpandTreeOnStartup" << "" << "ExpandTreeOnStartup" << "1";
        QTest::newRow("caption time") << "optTime" << "" << "DefaultNoteCaption" << "1";
        QTest::newRow("caption date") << "optDate" << "" << "DefaultNoteCaption" << "2";
        QTest::newRow("caption both") << "optTimeAndDate" << "" << "DefaultNoteCaption" << "3";
        QTest::newRow("caption text") << "txtDefaultNodeText" << "Thought" << "DefaultNoteText" << "Thought";
        QTest::newRow("save on minimise") << "optOnMinimization" << "" << "AutoSave" << "1";
        QTest::newRow("save on change") << "optAutoSave" << "" << "AutoSave" << "2";
    }

    void okWritesEachControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, key);
        QFETCH(QString, written);
        useFile();
        auto dialog = open();
        change(*dialog, control, value);
        dialog->accept();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The value is read back through the store rather than from the file text, so only this
        // key's value matters here.
        QCOMPARE(m_store->read(QStringLiteral("General"), key), written);
    }

    // With the hotkey in use but no modifier ticked, OK says so and writes nothing at all, not
    // even the other pages' changes; the dialog stays open with every entry as it was.
    void okWithoutModifierWritesNothing()
    {
        useFile();
        const QByteArray before = readAll(m_path);
        auto dialog = open();
        // The change on another page comes first, to show that a refused OK drops it from the file
        // but keeps it in the dialog.
        change(*dialog, QStringLiteral("optAutoSave"), {});
        change(*dialog, QStringLiteral("chkControl"), {});
        change(*dialog, QStringLiteral("chkAlt"), {});
        // Unticking Control and Alt from the fixture's 3 leaves 0.
        QCOMPARE(dialog->hotkeyModifiers(), 0);
        // The dialog is shown so that the isVisible check below proves the refused OK did not
        // close it.
        dialog->show();
        dialog->accept();
        QCOMPARE(m_prompts.saidAs(QStringLiteral("warn")), QStringList{QStringLiteral("Please select at least one function (Control, Alt, Shift) key.")});
        QVERIFY(dialog->isVisible());
        QCOMPARE(readAll(m_path), before);
        QVERIFY(child<QRadioButton>(*dialog, "optAutoSave")->isChecked());

        // Without the hotkey the missing modifier does not matter.
        change(*dialog, QStringLiteral("chkUseHotkey"), {});
        // The second OK succeeds with still only one warning in total. HotkeyMod keeps the stored
        // 3 instead of the 0 the boxes show, and the AutoSave change made before the refused OK is
        // written now.
        dialog->accept();
        QCOMPARE(m_prompts.saidAs(QStringLiteral("warn")).size(), 1);
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyUsed")), QStringLiteral("0"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyMod")), QStringLiteral("3"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("AutoSave")), QStringLiteral("2"));
    }

    // "(none)" with Control writes the key code 0; the next opening shows "s".
    void noneKeyWritesZero()
    {
        useFile();
        auto dialog = open();
        change(*dialog, QStringLiteral("chkAlt"), {});
        // Unticking Alt leaves Control, which is 2. "(none)" is table index 0, with code 0.
        change(*dialog, QStringLiteral("cmbKey"), QStringLiteral("(none)"));
        dialog->accept();
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyKey")), QStringLiteral("0"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyMod")), QStringLiteral("2"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyUsed")), QStringLiteral("1"));
        // Reopening reads 0, which loads as "s", just like loadsHotkeyKey's "0 gives s" row.
        dialog = open();
        QCOMPARE(child<QComboBox>(*dialog, "cmbKey")->currentText(), QStringLiteral("s"));
    }

    // Switching the hotkey off keeps the stored combination; a stored key code the list lacks
    // survives an OK that did not choose another key.
    void storedCombinationKept()
    {
        useFile({{QStringLiteral("HotkeyMod"), QStringLiteral("6")}, {QStringLiteral("HotkeyKey"), QStringLiteral("200")}});
        // 6 is Shift + Control. 200 leaves the key list with no selection, yet an OK that chose no
        // key writes the stored 200 back.
        auto dialog = open();
        dialog->accept();
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyKey")), QStringLiteral("200"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("HotkeyMod")), QStringLiteral("6"));
    }

    // A font that is not installed shows the default entry; OK writes "Trebuchet MS".
    void missingFontWritesDefaultFamily()
    {
        useFile({{QStringLiteral("FontName"), QStringLiteral("Comic Nonexistent")},
                 {QStringLiteral("TreeFontName"), QStringLiteral("Comic Nonexistent")}});
        auto dialog = open();
        dialog->accept();
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("FontName")), QStringLiteral("Trebuchet MS"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("TreeFontName")), QStringLiteral("Trebuchet MS"));
    }

    // Colours: a cancelled colour dialog leaves the swatch; a swatch set to the system window
    // text colour is written as "default".
    void colorChoices()
    {
        // The fore value -2147483640 is expected back as "default". 65280 = 255·256 is pure green,
        // matching QColor(0, 255, 0) below.
        useFile({{QStringLiteral("TextAreaForeColor"), QStringLiteral("-2147483640")},
                 {QStringLiteral("TextAreaBackColor"), QStringLiteral("65280")}});
        auto dialog = open();
        auto *back = child<ColorSwatch>(*dialog, "lblTextBackgroundColor");
        dialog->showPage(QStringLiteral("TEXTAREA"));
        // With no next colour the chooser returns nullopt, so the click must leave both the value
        // and the shown colour unchanged.
        m_nextColor = QColor();
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(back->value(), 65280);
        QCOMPARE(back->color(), QColor(0, 255, 0));
        dialog->accept();
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("TextAreaForeColor")), QStringLiteral("default"));
        QCOMPARE(m_store->read(QStringLiteral("General"), QStringLiteral("TextAreaBackColor")), QStringLiteral("65280"));
    }

    // Cancel, Escape and the close box after changing every page leave the file byte for byte.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }

    void cancelWritesNothing()
    {
        QFETCH(QString, how);
        // A key the dialog does not own is added, so the byte comparison also covers keys outside
        // the dialog.
        useFile({{QStringLiteral("LastSelectedNote"), QStringLiteral("k3")}});
        const QByteArray before = readAll(m_path);
        auto dialog = open();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // "chkUseHotkey" comes last. Unticking it disables chkShift and cmbKey, and change
        // requires each control to be enabled, so those two must be changed first.
        const QList<std::pair<const char *, QString>> changes = {
            {"chkShift", {}},           {"cmbKey", QStringLiteral("F9")},       {"optAllUsers", {}},
            {"optMinimizeToTaskbar", {}}, {"cmbFontSize", QStringLiteral("16")}, {"cmbFontName", installedFamily()},
            {"chkTextAreaColors", {}},  {"lblTextFontColor", QStringLiteral("#123456")},
            {"lblTextBackgroundColor", QStringLiteral("#654321")}, {"cmbTreeFontSize", QStringLiteral("12")},
            {"cmbTreeFontName", installedFamily()}, {"chkAutoCollapse", {}}, {"chkExpandTreeOnStartup", {}},
            {"optDate", {}},            {"txtDefaultNodeText", QStringLiteral("Other")}, {"optAutoSave", {}},
            {"chkUseHotkey", {}},
        };
        for (const auto &[name, value] : changes)
            change(*dialog, QLatin1String(name), value);
        // Three ways out: the Cancel button, Escape, which QDialog turns into reject, and close(),
        // which QDialog also treats as reject. All three must leave the result Rejected.
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(child<QAbstractButton>(*dialog, "cmdCancel"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(readAll(m_path), before);
    }

    // A settings file that cannot be written: the error box (the dialog's own, a real message
    // box) names the failure, nothing is written and the dialog stays open.
    void failedWriteIsReported()
    {
        // The store points into folders that do not exist, so writing fails. The dialog is made
        // without open(), so there are no scripted prompts and its own message box appears.
        m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("missing/folder/settings.ini")));
        m_settings = std::make_unique<Settings>(*m_store);
        auto dialog = std::make_unique<SettingsDialog>(*m_settings);
        dialog->show();
        QString boxText;
        // The message box runs its own event loop inside accept, and this zero-delay timer fires
        // inside that loop. It reads the active modal box's text and accepts it, so accept can
        // return. If no box is found, boxText stays empty and the check below fails.
        QTimer::singleShot(0, this, [&boxText] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxText = box->text();
            box->accept();
        });
        dialog->accept();
        QVERIFY2(boxText.startsWith(QStringLiteral("Unable to write settings.")), qPrintable(boxText));
        QVERIFY(dialog->isVisible());
        // The path comes from the store itself, so the check covers the exact file it would have
        // written.
        QVERIFY(!QFile::exists(m_store->iniPath()));
    }

    // The General page says in one line when the hotkey cannot be used here.
    void hotkeyNote()
    {
        useFile();
        auto dialog = open();
        dialog->show();
        auto *note = child<QLabel>(*dialog, "lblHotkeyNote");
        QVERIFY(note->isHidden());
        // Availability is given as a callable, and setting it updates the note at once, both to
        // show it and to hide it again.
        dialog->setHotkeyAvailability([] { return false; });
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), QStringLiteral("This hotkey cannot be used on this desktop right now."));
        dialog->setHotkeyAvailability([] { return true; });
        QVERIFY(note->isHidden());
    }

    // Focusing the default caption's text box selects its whole text.
    void captionTextSelectedOnFocus()
    {
        useFile();
        auto dialog = open();
        dialog->show();
        // Waiting for an active window lets the click give the text box keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->showPage(QStringLiteral("NODE"));
        auto *text = child<QLineEdit>(*dialog, "txtDefaultNodeText");
        // The selection is cleared first, so any selection afterwards can only come from focusing.
        text->deselect();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2));
        // QTRY_COMPARE retries while events are processed, because the selection may follow the
        // focus change later. "New Note" is the fixture's caption text.
        QTRY_COMPARE(text->selectedText(), QStringLiteral("New Note"));
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
