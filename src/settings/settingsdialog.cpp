// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsdialog.h"

#include "settings/colorvalue.h"
#include "settings/settings.h"
#include "ui/appicon.h"
#include "ui/colorswatch.h"
#include "ui/dialogprompts.h"
#include "ui/titleband.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using Key = Settings::Key;

namespace {

// The sizes both size lists offer. A stored size that is not among them leaves "9" selected.
const QStringList FontSizes = {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                               QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16")};

// The key code used when the stored one is 0 or less: the letter S.
constexpr int FallbackKeyCode = 83;

// One entry in the page tree. Its key ties the tree item, through Qt::UserRole data, to the
// stacked page with the same key in m_pageByKey.
struct PageRow
{
    const char *key;
    const char *text;
    // Must name a row listed earlier, because buildPages looks parents up among the items it has
    // already made. An unknown or later key gives a top-level item.
    const char *parent; // "" for a top-level page
    const char *picture;
};

// The order here is the order of the tree. The keys must match those in buildPages' pages table,
// or a tree item would show no page.
constexpr PageRow PageRows[] = {
    {"GENERAL", "General", "", ":/icons/silk/cog.png"},
    {"MINIMIZING", "Minimizing", "GENERAL", ":/icons/silk/application_put.png"},
    {"TEXTAREA", "Text Area", "", ":/icons/silk/font.png"},
    {"TREE", "Tree", "", ":/icons/silk/chart_organisation.png"},
    {"NODE", "Note", "TREE", ":/icons/notes/02.png"},
    {"AUTOSAVE", "Auto Save", "", ":/icons/silk/disk.png"},
};

QGroupBox *group(const QString &title, const char *name, QWidget *parent)
{
    // Made without a parent; page() reparents it once the frame is placed.
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A page: its frames from the top, the rest of the space left empty.
QWidget *page(const char *name, std::initializer_list<QWidget *> frames)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *frame : frames) {
        // Reparents each frame to the page, so widgets built with a null parent end up owned by
        // it.
        frame->setParent(w);
        layout->addWidget(frame);
    }
    // The stretch takes the spare height, keeping the frames packed at the top.
    layout->addStretch();
    return w;
}

QComboBox *sizeList(const char *name)
{
    auto *combo = named(new QComboBox, name);
    combo->addItems(FontSizes);
    return combo;
}

// The installed families and the default entry, sorted as a sorted list box sorts: by letters,
// without regard to case.
QComboBox *fontList(const char *name)
{
    QStringList families;
    // Private families are left out, so only installed families a user can pick are shown.
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    }
    families << SettingsDialog::DefaultFontEntry;
    // A stable sort keeps names that differ only in case in their original order. removeDuplicates
    // then drops exact repeats only, keeping the first, for example a family whose name equals
    // DefaultFontEntry.
    std::stable_sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    families.removeDuplicates();
    auto *combo = named(new QComboBox, name);
    combo->addItems(families);
    combo->setMaxVisibleItems(16);
    // The width follows the 16-character minimum rather than the longest family name.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(16);
    return combo;
}

// "Size:" and "Name:" with their lists, in a frame of that title.
QGroupBox *fontFrame(const char *frameName, QComboBox *size, QComboBox *family)
{
    auto *frame = group(QStringLiteral("Default Font"), frameName, nullptr);
    auto *grid = new QGridLayout(frame);
    auto *sizeLabel = new QLabel(QStringLiteral("Size:"), frame);
    auto *nameLabel = new QLabel(QStringLiteral("Name:"), frame);
    // Ties each label to the list beside it.
    sizeLabel->setBuddy(size);
    nameLabel->setBuddy(family);
    grid->addWidget(sizeLabel, 0, 0);
    grid->addWidget(size, 0, 1, Qt::AlignLeft);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(family, 1, 1);
    grid->setColumnStretch(1, 1);
    return frame;
}

// Selects "9", then the first size whose number equals the stored one.
void selectSize(QComboBox *combo, double stored)
{
    // "9" is selected first, so a stored value matching no entry still shows a size. This covers 0
    // from an absent key and 10.5 alike. A stored 10.0 moves the selection to "10".
    combo->setCurrentIndex(combo->findText(QStringLiteral("9")));
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).toDouble() == stored) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Selects the entry whose text is the stored family; the default entry when none is.
void selectFamily(QComboBox *combo, const QString &stored)
{
    // The match is exact and case-sensitive, so a stored name differing only in letter case falls
    // back to the default entry. fontList always adds that entry, so the fallback index is valid.
    int index = combo->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = combo->findText(SettingsDialog::DefaultFontEntry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
}

QString familyOf(const QComboBox *combo)
{
    const QString text = combo->currentText();
    // Turns the default entry back into the family it stands for, which is what gets stored.
    return text == SettingsDialog::DefaultFontEntry ? SettingsDialog::DefaultFontFamily : text;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A stored colour, or nullopt when the key holds "default", nothing, or text that is no number
// (a stored 0 is black, a colour like any other).
std::optional<int> storedColor(const Settings &settings, Key key)
{
    // colour() already gives nullopt for "default" and empty values.
    const std::optional<int> value = settings.colour(key);
    // A 0 is accepted only when the trimmed text begins with the digit 0. So " 0" is black, while
    // a 0 coming from any other text gives nullopt and the swatch keeps its system colour.
    if (value && *value == 0 && !settings.text(key).trimmed().startsWith(QLatin1Char('0')))
        return std::nullopt;
    return value;
}

} // namespace

SettingsDialog::SettingsDialog(Settings &settings, QWidget *parent) : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("frmSettings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog owns its own prompts object. m_prompts is the pointer that accept() uses to warn
    // and to report errors.
    m_ownPrompts = std::make_unique<DialogPrompts>(this);
    m_prompts = m_ownPrompts.get();
    m_chooseColor = [](const QColor &initial, QWidget *owner) -> std::optional<QColor> {
        // A cancelled QColorDialog returns an invalid colour, which becomes nullopt here.
        const QColor chosen = QColorDialog::getColor(initial, owner, QStringLiteral("Color"));
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };

    auto *band = new TitleBand(QStringLiteral("Quillmark Settings"), AppIcon::icon(), 20,
                               palette().color(QPalette::Midlight), this);

    m_pageTree = named(new QTreeWidget(this), "tvMenu");
    // With no root decoration and no expanding, child pages always stay visible under their
    // parents.
    m_pageTree->setHeaderHidden(true);
    m_pageTree->setColumnCount(1);
    m_pageTree->setRootIsDecorated(false);
    m_pageTree->setItemsExpandable(false);
    m_pageTree->setIndentation(14);
    m_pageTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pageTree->setAllColumnsShowFocus(true);
    m_pageTree->setIconSize(QSize(16, 16));

    // The frame around the stacked pages; showPage sets its title to the current page's text.
    m_pageFrame = named(new QGroupBox(this), "fraSettings");
    m_pages = new QStackedWidget(m_pageFrame);
    auto *frameLayout = new QVBoxLayout(m_pageFrame);
    frameLayout->addWidget(m_pages);
    // The pages must exist before the width measurement and load() below, both of which use the
    // tree items and the page widgets.
    buildPages();

    auto *ok = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    auto *cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    // Enter triggers OK. Cancel is kept from becoming the default button when it takes the focus.
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    // The overridden accept() validates and writes the settings, and closes the dialog only when
    // that succeeds.
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SettingsDialog::reject);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 8, 10, 0);
    body->addWidget(m_pageTree);
    body->addWidget(m_pageFrame, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    int widest = 0;
    // Measures every item, children included, in the tree's own font.
    for (QTreeWidgetItemIterator it(m_pageTree); *it; ++it)
        widest = std::max(widest, m_pageTree->fontMetrics().horizontalAdvance((*it)->text(0)));
    // Room for the indentation of a child page, its picture and the frame.
    m_pageTree->setFixedWidth(widest + m_pageTree->indentation() + 16 + 40);
    // showPage calls setCurrentItem, which sends this signal again. That second call finds the
    // item already current and stops, so the calls do not loop.
    connect(m_pageTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The signal can carry a null item, for example when the tree loses its current item.
        if (item)
            showPage(item->data(0, Qt::UserRole).toString());
    });
    // Runs last, once every widget exists, and fills them from the stored settings.
    load();
}

void SettingsDialog::buildPages()
{
    std::vector<std::pair<QString, QTreeWidgetItem *>> items;
    for (const PageRow &row : PageRows) {
        QTreeWidgetItem *parent = nullptr;
        // A linear search among the rows made so far. If keys repeat, the last item with that key
        // becomes the parent.
        for (const auto &[key, item] : items) {
            if (key == QLatin1String(row.parent))
                parent = item;
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pageTree);
        item->setText(0, QString::fromUtf8(row.text));
        item->setData(0, Qt::UserRole, QString::fromLatin1(row.key));
        item->setIcon(0, QIcon(QString::fromLatin1(row.picture)));
        items.emplace_back(QString::fromLatin1(row.key), item);
    }
    // Items cannot be expanded by the user, so every child is shown open from the start.
    m_pageTree->expandAll();

    // Each build function creates and stores its own widget members. The keys here must match
    // PageRows.
    const std::pair<const char *, QWidget *> pages[] = {
        {"GENERAL", buildGeneralPage()},   {"MINIMIZING", buildMinimizingPage()}, {"TEXTAREA", buildTextAreaPage()},
        {"TREE", buildTreePage()},         {"NODE", buildNotePage()},             {"AUTOSAVE", buildAutoSavePage()},
    };
    for (const auto &[key, widget] : pages) {
        m_pages->addWidget(widget);
        // showPage looks pages up through this list.
        m_pageByKey.emplace_back(QString::fromLatin1(key), widget);
    }
}

QWidget *SettingsDialog::buildGeneralPage()
{
    auto *hotkey = group(QStringLiteral("Use hotkey to show Quillmark"), "fraHotkey", nullptr);
    m_useHotkey = named(new QCheckBox(QStringLiteral("Use the following &hotkey:"), hotkey), "chkUseHotkey");
    QFont bold = m_useHotkey->font();
    bold.setBold(true);
    // Only the "use hotkey" check box is shown in bold; the modifier boxes keep the normal font.
    m_useHotkey->setFont(bold);
    m_control = named(new QCheckBox(QStringLiteral("&Control"), hotkey), "chkControl");
    m_shift = named(new QCheckBox(QStringLiteral("&Shift"), hotkey), "chkShift");
    m_alt = named(new QCheckBox(QStringLiteral("&Alt"), hotkey), "chkAlt");
    m_key = named(new QComboBox(hotkey), "cmbKey");
    // Each entry stores its key code as item data; load() finds the entry by that code and
    // accept() reads it back.
    for (const KeyEntry &entry : keyList())
        m_key->addItem(entry.text, entry.code);
    m_key->setMaxVisibleItems(16);
    m_hotkeyNote = named(new QLabel(QStringLiteral("This hotkey cannot be used on this desktop right now."), hotkey),
                         "lblHotkeyNote");
    m_hotkeyNote->setWordWrap(true);
    // Hidden until updateHotkeyNote learns that the hotkey is unavailable.
    m_hotkeyNote->setVisible(false);

    auto *grid = new QGridLayout(hotkey);
    grid->addWidget(m_useHotkey, 0, 0, 1, 3);
    grid->addWidget(m_control, 1, 0);
    grid->addWidget(m_shift, 2, 0);
    grid->addWidget(m_alt, 3, 0);
    for (int row = 1; row <= 3; ++row)
        grid->addWidget(new QLabel(QStringLiteral("+"), hotkey), row, 1);
    // The key list spans the three modifier rows and sits to the right of the "+" column.
    grid->addWidget(m_key, 1, 2, 3, 1, Qt::AlignVCenter);
    grid->addWidget(m_hotkeyNote, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Toggling "use hotkey" enables or disables the modifier boxes and the key list together.
    connect(m_useHotkey, &QCheckBox::toggled, this, &SettingsDialog::enableHotkeyEntry);

    auto *autostart = group(QStringLiteral("Launch at login"), "fraAutostart", nullptr);
    m_dontStart = named(new QRadioButton(QStringLiteral("Don't start"), autostart), "optDonststart");
    m_currentUser = named(new QRadioButton(QStringLiteral("Start for current user"), autostart), "optForCurrentUser");
    m_allUsers = named(new QRadioButton(QStringLiteral("Start for all users"), autostart), "optAllUsers");
    auto *column = new QVBoxLayout(autostart);
    for (QRadioButton *option : {m_dontStart, m_currentUser, m_allUsers})
        column->addWidget(option);

    return page("fraGeneral", {hotkey, autostart});
}

QWidget *SettingsDialog::buildMinimizingPage()
{
    auto *mode = group(QStringLiteral("Minimization Mode"), "fraHowToMinimize", nullptr);
    m_toTray = named(new QRadioButton(QStringLiteral("Minimize To &System Tray"), mode), "optMinimizeToTray");
    m_toTaskbar = named(new QRadioButton(QStringLiteral("Minimize To &Taskbar"), mode), "optMinimizeToTaskbar");
    // A starting choice only; load() sets the stored one.
    m_toTray->setChecked(true);
    auto *column = new QVBoxLayout(mode);
    column->addWidget(m_toTray);
    column->addWidget(m_toTaskbar);
    return page("fraMinimizing", {mode});
}

QWidget *SettingsDialog::buildTextAreaPage()
{
    m_fontSize = sizeList("cmbFontSize");
    m_fontName = fontList("cmbFontName");
    QGroupBox *font = fontFrame("fraAppearance", m_fontSize, m_fontName);

    auto *colors = group(QStringLiteral("Colors"), "fraTextAreaColors", nullptr);
    m_customColors = named(new QCheckBox(QStringLiteral("&Use Custom Colors"), colors), "chkTextAreaColors");
    // Both swatches start as system references, so a swatch without a stored colour shows a
    // palette colour.
    m_textColor = named(new ColorSwatch(ColorValue::system(ColorValue::ButtonText), colors), "lblTextFontColor");
    m_backColor = named(new ColorSwatch(ColorValue::system(ColorValue::WindowBackground), colors),
                        "lblTextBackgroundColor");
    m_textColor->setToolTip(QStringLiteral("Default font color: click to choose"));
    m_backColor->setToolTip(QStringLiteral("Background color: click to choose"));
    auto *grid = new QGridLayout(colors);
    grid->addWidget(m_customColors, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Default Font Color:"), colors), 1, 0);
    grid->addWidget(m_textColor, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background Color:"), colors), 2, 0);
    grid->addWidget(m_backColor, 2, 1);
    grid->setColumnStretch(2, 1);
    for (ColorSwatch *swatch : {m_textColor, m_backColor})
        connect(swatch, &ColorSwatch::clicked, this, [this, swatch] { pickColor(swatch); });

    return page("fraTextArea", {font, colors});
}

QWidget *SettingsDialog::buildTreePage()
{
    m_treeFontSize = sizeList("cmbTreeFontSize");
    m_treeFontName = fontList("cmbTreeFontName");
    QGroupBox *font = fontFrame("fraTreeFont", m_treeFontSize, m_treeFontName);
    // Made without a parent; page() takes them over.
    m_autoCollapse = named(new QCheckBox(QStringLiteral("Do Not &Auto Collapse Notes")), "chkAutoCollapse");
    m_expandOnStartup = named(new QCheckBox(QStringLiteral("&Expand Tree On Startup")), "chkExpandTreeOnStartup");
    return page("fraTree", {font, m_autoCollapse, m_expandOnStartup});
}

QWidget *SettingsDialog::buildNotePage()
{
    auto *caption = group(QStringLiteral("Default Note Caption"), "fraDefaultCaption", nullptr);
    m_captionText = named(new QRadioButton(QStringLiteral("This text:"), caption), "optText");
    m_defaultText = named(new QLineEdit(QStringLiteral("New Note"), caption), "txtDefaultNodeText");
    m_captionTime = named(new QRadioButton(QStringLiteral("Time"), caption), "optTime");
    m_captionDate = named(new QRadioButton(QStringLiteral("Date"), caption), "optDate");
    m_captionTimeAndDate = named(new QRadioButton(QStringLiteral("Date And Time"), caption), "optTimeAndDate");
    m_captionText->setChecked(true);
    // Lets eventFilter watch the caption text for focus.
    m_defaultText->installEventFilter(this);
    auto *grid = new QGridLayout(caption);
    grid->addWidget(m_captionText, 0, 0);
    grid->addWidget(m_defaultText, 0, 1);
    grid->addWidget(m_captionTime, 1, 0, 1, 2);
    grid->addWidget(m_captionDate, 2, 0, 1, 2);
    grid->addWidget(m_captionTimeAndDate, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return page("fraNode", {caption});
}

QWidget *SettingsDialog::buildAutoSavePage()
{
    auto *modes = group(QStringLiteral("Auto Save Modes"), "fraAutoSaveOptions", nullptr);
    m_noAutoSave = named(new QRadioButton(QStringLiteral("&No Auto Save"), modes), "optNoAutoSave");
    m_saveOnMinimize = named(new QRadioButton(QStringLiteral("&Auto Save On Minimization"), modes), "optOnMinimization");
    m_saveOnChange = named(new QRadioButton(QStringLiteral("Auto &Save On Any Change (Slow)"), modes), "optAutoSave");
    m_noAutoSave->setChecked(true);
    auto *column = new QVBoxLayout(modes);
    for (QRadioButton *option : {m_noAutoSave, m_saveOnMinimize, m_saveOnChange})
        column->addWidget(option);
    return page("fraAutoSave", {modes});
}

const std::vector<SettingsDialog::KeyEntry> &SettingsDialog::keyList()
{
    // Built once, on the first call, and shared by every dialog after that.
    static const std::vector<KeyEntry> keys = [] {
        std::vector<KeyEntry> list;
        list.push_back({QStringLiteral("(none)"), 0});
        // Digits use their character codes as key codes: "0" is 48 and "9" is 57.
        for (int code = '0'; code <= '9'; ++code)
            list.push_back({QString(QChar(code)), code});
        // Letters are shown in lower case but carry the upper-case code: "a" is 65 and "t" is 84.
        for (int code = 'A'; code <= 'Z'; ++code)
            list.push_back({QString(QChar(code + ('a' - 'A'))), code});
        // F1 is 112 and F12 is 123.
        for (int n = 1; n <= 12; ++n)
            list.push_back({QStringLiteral("F%1").arg(n), 111 + n});
        list.push_back({QStringLiteral("HOME"), 36});
        list.push_back({QStringLiteral("INSERT"), 45});
        list.push_back({QStringLiteral("PAGE DOWN"), 34});
        list.push_back({QStringLiteral("PAGE UP"), 33});
        list.push_back({QStringLiteral("END"), 35});
        return list;
    }();
    return keys;
}

SettingsDialog::ModifierBoxes SettingsDialog::modifierBoxes(int sum)
{
    // Any sum outside 1..7 gives a fixed set of boxes, so a stored 0 or an absent key never shows
    // all boxes cleared.
    if (sum < 1 || sum > 7)
        return {true, false, true};
    return {(sum & 2) != 0, (sum & 4) != 0, (sum & 1) != 0};
}

int SettingsDialog::hotkeyModifiers() const
{
    // Alt adds 1, Control 2 and Shift 4. Control and Shift together give 6, and no box checked
    // gives 0, which accept() refuses.
    return (m_alt->isChecked() ? 1 : 0) + (m_control->isChecked() ? 2 : 0) + (m_shift->isChecked() ? 4 : 0);
}

void SettingsDialog::enableHotkeyEntry(bool on)
{
    // The "use hotkey" box itself stays enabled, so entry can always be switched back on.
    for (QWidget *w : std::initializer_list<QWidget *>{m_control, m_shift, m_alt, m_key})
        w->setEnabled(on);
}

void SettingsDialog::setHotkeyAvailability(std::function<bool()> available)
{
    m_hotkeyAvailable = std::move(available);
    // The note is updated at once, so calling this after construction, before exec(), is enough.
    updateHotkeyNote();
}

void SettingsDialog::updateHotkeyNote()
{
    // With no function set the note stays hidden. It shows only when the function reports false.
    m_hotkeyNote->setVisible(m_hotkeyAvailable && !m_hotkeyAvailable());
}

void SettingsDialog::showPage(const QString &key)
{
    QWidget *shown = nullptr;
    for (const auto &[pageKey, widget] : m_pageByKey) {
        // Every page is disabled and only the shown one is enabled again, so hidden pages never
        // take focus or mnemonics.
        widget->setEnabled(false);
        if (pageKey == key)
            shown = widget;
    }
    if (!shown)
        return;
    m_pages->setCurrentWidget(shown);
    shown->setEnabled(true);
    QTreeWidgetItemIterator it(m_pageTree);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            // Skipping an item that is already current stops the currentItemChanged connection
            // from calling back in again.
            if (m_pageTree->currentItem() != *it)
                m_pageTree->setCurrentItem(*it);
            // The frame's title follows the tree text of the page shown.
            m_pageFrame->setTitle((*it)->text(0));
        }
    }
}

QString SettingsDialog::currentPage() const
{
    const QTreeWidgetItem *item = m_pageTree->currentItem();
    // The key of the tree's current page, or an empty string when no item is current.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void SettingsDialog::load()
{
    // Each time the dialog loads it opens on the General page.
    showPage(QStringLiteral("GENERAL"));

    // Only 1 and 2 select a start option; any other number, 0 from an absent key included, selects
    // "Don't start".
    switch (m_settings.integer(Key::RunOnStartup)) {
    case 1: m_currentUser->setChecked(true); break;
    case 2: m_allUsers->setChecked(true); break;
    default: m_dontStart->setChecked(true); break;
    }

    const ModifierBoxes boxes = modifierBoxes(m_settings.integer(Key::HotkeyMod));
    m_control->setChecked(boxes.control);
    m_shift->setChecked(boxes.shift);
    m_alt->setChecked(boxes.alt);

    int keyCode = m_settings.integer(Key::HotkeyKey);
    // A code of 0 or less becomes 83, which selects the "s" entry.
    if (keyCode <= 0)
        keyCode = FallbackKeyCode;
    // A code missing from keyList gives -1 here, leaving nothing selected. accept() then keeps the
    // stored code.
    m_key->setCurrentIndex(m_key->findData(keyCode));

    // Any number of 1 or more counts as in use, so a stored "2" checks the box here even though
    // isOn() would read it as off.
    const bool useHotkey = m_settings.number(Key::HotkeyUsed) >= 1;
    m_useHotkey->setChecked(useHotkey);
    // Called directly because setChecked emits toggled only on a change. Clearing an already clear
    // box would otherwise leave the entry widgets enabled.
    enableHotkeyEntry(useHotkey);

    selectSize(m_fontSize, m_settings.number(Key::FontSize));
    selectFamily(m_fontName, m_settings.text(Key::FontName));
    m_customColors->setChecked(m_settings.isOn(Key::UseCustomTextColors));
    // With no stored colour the swatch keeps its starting system reference.
    if (const auto color = storedColor(m_settings, Key::TextAreaForeColor))
        m_textColor->setValue(*color);
    if (const auto color = storedColor(m_settings, Key::TextAreaBackColor))
        m_backColor->setValue(*color);

    selectSize(m_treeFontSize, m_settings.number(Key::TreeFontSize));
    selectFamily(m_treeFontName, m_settings.text(Key::TreeFontName));
    m_autoCollapse->setChecked(m_settings.isOn(Key::AutoCollapse));
    m_expandOnStartup->setChecked(m_settings.isOn(Key::ExpandTreeOnStartup));

    // 1 and 2 select their modes; any other number selects "No Auto Save".
    switch (m_settings.integer(Key::AutoSave)) {
    case 1: m_saveOnMinimize->setChecked(true); break;
    case 2: m_saveOnChange->setChecked(true); break;
    default: m_noAutoSave->setChecked(true); break;
    }
    if (m_settings.integer(Key::MinimizeMode) == 1)
        m_toTaskbar->setChecked(true);
    else
        m_toTray->setChecked(true);
    switch (m_settings.integer(Key::DefaultNoteCaption)) {
    case 1: m_captionTime->setChecked(true); break;
    case 2: m_captionDate->setChecked(true); break;
    case 3: m_captionTimeAndDate->setChecked(true); break;
    default: m_captionText->setChecked(true); break;
    }
    // Stored text replaces the "New Note" the field was built with, even when it is empty.
    m_defaultText->setText(m_settings.text(Key::DefaultNoteText));
}

void SettingsDialog::pickColor(ColorSwatch *swatch)
{
    if (!m_chooseColor)
        return;
    // The picker starts from the swatch's current colour. The result is stored as a plain number
    // with its alpha dropped, so a system reference picked this way becomes fixed.
    if (const std::optional<QColor> chosen = m_chooseColor(swatch->color(), this); chosen && chosen->isValid())
        swatch->setValue(ColorValue::fromColor(*chosen));
}

void SettingsDialog::accept()
{
    // Every value is collected first and written in one go below, so a refusal or a failed write
    // leaves the file untouched.
    QList<QPair<Key, QString>> values;
    if (m_useHotkey->isChecked()) {
        const int modifiers = hotkeyModifiers();
        // Returning here keeps the dialog open and writes nothing.
        if (modifiers == 0) {
            m_prompts->warn(QStringLiteral("Please select at least one function (Control, Alt, Shift) key."));
            return;
        }
        // Written before HotkeyUsed, in the order the values appear in this list.
        values.append({Key::HotkeyMod, QString::number(modifiers)});
        // A stored key code that the list lacks selects nothing; it is then kept as it is.
        if (m_key->currentIndex() >= 0)
            values.append({Key::HotkeyKey, QString::number(m_key->currentData().toInt())});
        values.append({Key::HotkeyUsed, QStringLiteral("1")});
    } else {
        // With the hotkey off, only the switch is written; the stored modifiers and key code stay
        // as they are.
        values.append({Key::HotkeyUsed, QStringLiteral("0")});
    }
    // The checks run from the last option up, so only one value is ever written even if more than
    // one button reports checked.
    values.append({Key::RunOnStartup, m_allUsers->isChecked()       ? QStringLiteral("2")
                                      : m_currentUser->isChecked() ? QStringLiteral("1")
                                                                   : QStringLiteral("0")});
    // The text of the selected entry, always one of FontSizes.
    values.append({Key::FontSize, m_fontSize->currentText()});
    values.append({Key::FontName, familyOf(m_fontName)});
    values.append({Key::UseCustomTextColors, flag(m_customColors->isChecked())});
    // A swatch still holding the system colour of its role is stored as "default".
    const auto colorText = [](int value, int systemDefault) {
        return value == systemDefault ? QStringLiteral("default") : QString::number(value);
    };
    // An untouched text swatch reaches this point only when it holds system(WindowText). Then
    // "default" is written; otherwise its number is written as it stands.
    values.append({Key::TextAreaForeColor, colorText(m_textColor->value(), ColorValue::system(ColorValue::WindowText))});
    values.append({Key::TextAreaBackColor,
                   colorText(m_backColor->value(), ColorValue::system(ColorValue::WindowBackground))});
    values.append({Key::TreeFontSize, m_treeFontSize->currentText()});
    values.append({Key::TreeFontName, familyOf(m_treeFontName)});
    values.append({Key::AutoSave, m_saveOnChange->isChecked()     ? QStringLiteral("2")
                                  : m_saveOnMinimize->isChecked() ? QStringLiteral("1")
                                                                  : QStringLiteral("0")});
    // Only the tray option writes "0"; otherwise "1" is written.
    values.append({Key::MinimizeMode, m_toTray->isChecked() ? QStringLiteral("0") : QStringLiteral("1")});
    values.append({Key::AutoCollapse, flag(m_autoCollapse->isChecked())});
    values.append({Key::ExpandTreeOnStartup, flag(m_expandOnStartup->isChecked())});
    values.append({Key::DefaultNoteCaption, m_captionTimeAndDate->isChecked() ? QStringLiteral("3")
                                            : m_captionDate->isChecked()      ? QStringLiteral("2")
                                            : m_captionTime->isChecked()      ? QStringLiteral("1")
                                                                              : QStringLiteral("0")});
    // A value is one line of the settings file.
    QString text = m_defaultText->text();
    // Each break character becomes a space of its own: "a\r\nb" is stored as "a  b".
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    values.append({Key::DefaultNoteText, text});

    // setTexts writes all of the values or none of them. On failure the error is shown and the
    // dialog stays open, so the user can try again or cancel.
    if (const Result<void> written = m_settings.setTexts(values); !written) {
        m_prompts->showError(QStringLiteral("Unable to write settings."), written.error());
        return;
    }
    // Closes the dialog with Accepted, which openDialog reports as true.
    QDialog::accept();
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The default caption's text is selected whole whenever it takes the focus (a click would
    // otherwise place the caret and drop the selection right after).
    if (watched == m_defaultText && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_defaultText, &QLineEdit::selectAll);
    // The event is passed on and never consumed, so the line edit still gets its normal focus
    // handling.
    return QDialog::eventFilter(watched, event);
}
