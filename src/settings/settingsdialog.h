// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/prompts.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ColorSwatch;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;

// The Settings dialog: six pages chosen in a tree on the left (General with Minimizing, Text
// Area, Tree with Note, Auto Save). Opening reads every control's value from the settings; OK
// writes every value back in one replacement of the settings file and closes; Cancel, Escape and
// the close box write nothing. The dialog applies nothing itself: whoever owns a setting reacts
// to Settings::changed (tree font, auto-collapse, text colours, hotkey, start with login).
//
// Controls carry the object names of their roles ("chkUseHotkey", "cmbKey", "optAllUsers", ...).
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // One entry of the hotkey's key list: its text and the Windows virtual-key code it stands for.
    struct KeyEntry
    {
        QString text;
        int code;
    };
    // Picks a colour starting from `initial`; nullopt when cancelled.
    using ColorChooser = std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)>;

    // The font lists' extra entry that stands for the family "Trebuchet MS".
    static inline const QString DefaultFontEntry = QStringLiteral("Default (Trebuchet MS)");
    static inline const QString DefaultFontFamily = QStringLiteral("Trebuchet MS");

    // `settings` must outlive the dialog. The controls are filled at once.
    explicit SettingsDialog(Settings &settings, QWidget *parent = nullptr);

    // Answers whether the stored hotkey works on this desktop; when it answers false, the
    // General page says so in one line. Unset: the hotkey counts as available.
    void setHotkeyAvailability(std::function<bool()> available);
    // Replaces the colour dialog (tests).
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }
    // Replaces the message boxes over the dialog (tests); not owned, must outlive the dialog.
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }

    // The 54 entries of the key list, in order: "(none)", the digits, the letters, F1 to F12,
    // HOME, INSERT, PAGE DOWN, PAGE UP, END.
    static const std::vector<KeyEntry> &keyList();
    // The boxes ticked for a stored modifier sum: {Control, Shift, Alt}. Sums outside 1 to 7
    // tick Control and Alt.
    struct ModifierBoxes
    {
        bool control;
        bool shift;
        bool alt;
    };
    static ModifierBoxes modifierBoxes(int sum);
    // The modifier sum of the ticked boxes: Alt 1, Control 2, Shift 4.
    int hotkeyModifiers() const;

    // Shows the page with this key ("GENERAL", "MINIMIZING", "TEXTAREA", "TREE", "NODE",
    // "AUTOSAVE").
    void showPage(const QString &key);
    QString currentPage() const;

public slots:
    // Checks the hotkey entry, writes every value and closes. With the hotkey in use and no
    // modifier ticked it says so and writes nothing; a failed write is reported and the dialog
    // stays open.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    QWidget *buildGeneralPage();
    QWidget *buildMinimizingPage();
    QWidget *buildTextAreaPage();
    QWidget *buildTreePage();
    QWidget *buildNotePage();
    QWidget *buildAutoSavePage();
    void load();
    void pickColor(ColorSwatch *swatch);
    void updateHotkeyNote();
    // The modifier boxes and the key list are enabled exactly while the hotkey is in use.
    void enableHotkeyEntry(bool on);

    Settings &m_settings;
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    ColorChooser m_chooseColor;
    std::function<bool()> m_hotkeyAvailable;

    QTreeWidget *m_pageTree = nullptr;
    QGroupBox *m_pageFrame = nullptr;
    QStackedWidget *m_pages = nullptr;
    std::vector<std::pair<QString, QWidget *>> m_pageByKey;

    // General
    QCheckBox *m_useHotkey = nullptr;
    QCheckBox *m_control = nullptr;
    QCheckBox *m_shift = nullptr;
    QCheckBox *m_alt = nullptr;
    QComboBox *m_key = nullptr;
    QLabel *m_hotkeyNote = nullptr;
    QRadioButton *m_dontStart = nullptr;
    QRadioButton *m_currentUser = nullptr;
    QRadioButton *m_allUsers = nullptr;
    // Minimizing
    QRadioButton *m_toTray = nullptr;
    QRadioButton *m_toTaskbar = nullptr;
    // Text Area
    QComboBox *m_fontSize = nullptr;
    QComboBox *m_fontName = nullptr;
    QCheckBox *m_customColors = nullptr;
    ColorSwatch *m_textColor = nullptr;
    ColorSwatch *m_backColor = nullptr;
    // Tree
    QComboBox *m_treeFontSize = nullptr;
    QComboBox *m_treeFontName = nullptr;
    QCheckBox *m_autoCollapse = nullptr;
    QCheckBox *m_expandOnStartup = nullptr;
    // Note
    QRadioButton *m_captionText = nullptr;
    QLineEdit *m_defaultText = nullptr;
    QRadioButton *m_captionTime = nullptr;
    QRadioButton *m_captionDate = nullptr;
    QRadioButton *m_captionTimeAndDate = nullptr;
    // Auto Save
    QRadioButton *m_noAutoSave = nullptr;
    QRadioButton *m_saveOnMinimize = nullptr;
    QRadioButton *m_saveOnChange = nullptr;
};
