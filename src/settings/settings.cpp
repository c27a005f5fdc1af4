// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "settings/settingsstore.h"

#include <iterator>

namespace {

// One row of the key table, holding the section and name as they appear in the file. Section and
// name are read as Latin-1, the new-file value as UTF-8.
struct KeyName
{
    // Must equal the row's position in keyTable; tableMatchesEnum checks this at compile time.
    Settings::Key key;
    const char *section;
    const char *name;
    const char *newFileValue; // null: a new settings file leaves the key out
};

using K = Settings::Key;

// Indexed by the enum: the order must match the declaration (checked below). The rows with a
// value are what a new settings file holds, in this order.
constexpr KeyName keyTable[] = {
    {K::AutoSave, "General", "AutoSave", "0"},
    {K::MinimizeMode, "General", "MinimizeMode", "0"},
    {K::DefaultNoteCaption, "General", "DefaultNoteCaption", "0"},
    {K::DefaultNoteText, "General", "DefaultNoteText", "New Note"},
    {K::TreeFontSize, "General", "TreeFontSize", "8"},
    {K::TreeFontName, "General", "TreeFontName", "Trebuchet MS"},
    {K::AutoCollapse, "General", "AutoCollapse", "0"},
    {K::TextAreaForeColor, "General", "TextAreaForeColor", "default"},
    {K::TextAreaBackColor, "General", "TextAreaBackColor", "default"},
    {K::UseCustomTextColors, "General", "UseCustomTextColors", "0"},
    {K::Charset, "General", "Charset", "6"},
    {K::Font, "General", "Font", "default"},
    {K::FontSize, "General", "FontSize", "9"},
    {K::FontName, "General", "FontName", "Trebuchet MS"},
    {K::RunOnStartup, "General", "RunOnStartup", "1"},
    {K::HotkeyUsed, "General", "HotkeyUsed", "1"},
    {K::HotkeyMod, "General", "HotkeyMod", "3"},
    {K::HotkeyKey, "General", "HotkeyKey", "84"},
    {K::ExpandTree, "General", "ExpandTree", "0"},
    {K::NotesExportFormat, "NotesExport", "Format", "RTF"},
    {K::ExpandTreeOnStartup, "General", "ExpandTreeOnStartup", nullptr},
    {K::TreeWidth, "General", "TreeWidth", nullptr},
    {K::RTFBoxLeft, "General", "RTFBoxLeft", nullptr},
    {K::SizerLeft, "General", "SizerLeft", nullptr},
    {K::AlwaysOnTop, "General", "AlwaysOnTop", nullptr},
    {K::LastSelectedNote, "General", "LastSelectedNote", nullptr},
    {K::DefaultDB, "General", "DefaultDB", nullptr},
    {K::LastDBSaveDir, "General", "LastDBSaveDir", nullptr},
    {K::LastDBSaveFile, "General", "LastDBSaveFile", nullptr},
    {K::MainWindowX, "WindowPos", "frmMainX", nullptr},
    {K::MainWindowY, "WindowPos", "frmMainY", nullptr},
    {K::MainWindowWasMaximized, "WindowPos", "frmMainWasMaximized", nullptr},
    {K::WindowPosFormat, "WindowPos", "Format", nullptr},
    {K::MainWindowWidth, "WindowSize", "frmMainWidth", nullptr},
    {K::MainWindowHeight, "WindowSize", "frmMainHeight", nullptr},
    {K::ExportLastDir, "Export", "LastDir", nullptr},
    {K::ExportLastFile, "Export", "LastFile", nullptr},
    {K::ExportLaunchAfter, "Export", "LaunchAfter", nullptr},
    {K::ExportIncludeFullPath, "Export", "IncludeFullPath", nullptr},
    {K::ExportAllSelected, "Export", "AllSelected", nullptr},
    {K::ExportHeadingSize, "Export", "HeadingSize", nullptr},
    {K::NoteExportLastDir, "NoteExport", "LastDir", nullptr},
    {K::NoteExportLastFile, "NoteExport", "LastFile", nullptr},
    {K::NoteExportFormat, "NoteExport", "Format", nullptr},
    {K::NoteLoadLastDir, "NoteLoad", "LastDir", nullptr},
};

// Compares each row's key with its index, so a row listed out of order stops the build. Without
// this check, entry() would quietly hand out another key's section and name.
constexpr bool tableMatchesEnum()
{
    for (std::size_t i = 0; i < std::size(keyTable); ++i) {
        if (static_cast<std::size_t>(keyTable[i].key) != i)
            return false;
    }
    return true;
}
static_assert(tableMatchesEnum(), "keyTable must list the keys in enum order");
// The count is tied to NoteLoadLastDir, so that key must stay the last enumerator for this check
// to cover every key.
static_assert(std::size(keyTable) == static_cast<std::size_t>(K::NoteLoadLastDir) + 1,
              "every key needs a row in keyTable");

// Indexes the table directly by the enum's value. The two static_asserts make this valid for every
// declared key.
const KeyName &entry(Settings::Key key)
{
    return keyTable[static_cast<std::size_t>(key)];
}

// The recent list is kept outside keyTable, so writes to it never reach changed(Key);
// setRecentProjects announces them through recentProjectsChanged instead.
const QString recentSection = QStringLiteral("Recent");

// Slots count from 1: slot 3 is the key "RecentProject3".
QString recentKey(int slot)
{
    return QStringLiteral("RecentProject%1").arg(slot);
}

} // namespace

Settings::Settings(SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // Writes made straight through the store also end up as changed(Key), because they arrive
    // through this connection.
    connect(&m_store, &SettingsStore::changed, this, &Settings::onStoreChanged);
}

QString Settings::sectionOf(Key key)
{
    return QString::fromLatin1(entry(key).section);
}

QString Settings::nameOf(Key key)
{
    return QString::fromLatin1(entry(key).name);
}

std::optional<QString> Settings::defaultOf(Key key)
{
    const char *value = entry(key).newFileValue;
    // A null newFileValue in the table is what marks a key as absent from a new file.
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

Result<void> Settings::createDefaults()
{
    // One replacement of the file instead of one per key: the result is the same as single
    // writes, and a failure leaves the file as it was rather than half filled.
    QList<SettingsStore::Entry> entries;
    // Walks the table in declaration order and skips rows without a value. The new file therefore
    // holds the keys in the order they are declared, from AutoSave to NotesExportFormat.
    for (const KeyName &k : keyTable) {
        if (k.newFileValue)
            entries.append({QString::fromLatin1(k.section), QString::fromLatin1(k.name),
                            QString::fromUtf8(k.newFileValue)});
    }
    return m_store.writeAll(entries);
}

QString Settings::text(Key key) const
{
    // Each call goes to the store; no value is held here, so a change to the file is seen on the
    // next read.
    return m_store.read(sectionOf(key), nameOf(key));
}

double Settings::number(Key key) const
{
    return SettingsStore::toNumber(text(key));
}

int Settings::integer(Key key) const
{
    return SettingsStore::toInt(text(key));
}

bool Settings::isOn(Key key) const
{
    // Only an exact 1 counts as on. "2" or "1.5" read as off, and so does an absent key, which
    // reads as 0.
    return number(key) == 1.0;
}

std::optional<int> Settings::colour(Key key) const
{
    const QString value = text(key);
    // An empty value and "default" in any case give nullopt. Any other text, numeric or not, goes
    // through toInt; the dialog's storedColor separates a real 0 from text that is not a number.
    if (value.isEmpty() || value.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return SettingsStore::toInt(value);
}

Result<void> Settings::setText(Key key, const QString &value)
{
    return m_store.write(sectionOf(key), nameOf(key), value);
}

Result<void> Settings::setInteger(Key key, int value)
{
    return setText(key, QString::number(value));
}

Result<void> Settings::setNumber(Key key, double value)
{
    // The value is narrowed to float first, so the text carries at most 7 significant digits. For
    // example, 203.666666 is written as "203.6667".
    const double single = double(float(value));
    QString textValue = QString::number(single, 'g', 7);
    // 'g' turns to an exponent for large or tiny values. 12345678 would give "1.234568e+07" and is
    // written as "12345678" instead. 0.00001 gives "1e-05" and is written as "0".
    if (textValue.contains(QLatin1Char('e')))
        textValue = QString::number(single, 'f', 0); // the reader takes no exponent
    return setText(key, textValue);
}

Result<void> Settings::setOn(Key key, bool on)
{
    return setText(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

Result<void> Settings::setColour(Key key, std::optional<int> value)
{
    return setText(key, value ? QString::number(*value) : QStringLiteral("default"));
}

Result<void> Settings::setTexts(const QList<QPair<Key, QString>> &values)
{
    QList<SettingsStore::Entry> entries;
    entries.reserve(values.size());
    // Each key is turned into its section and name here, so the store only ever sees plain
    // entries.
    for (const auto &[key, value] : values)
        entries.append({sectionOf(key), nameOf(key), value});
    return m_store.writeAll(entries);
}

QString Settings::recentProject(int slot) const
{
    // Slot 0, negative slots and slots above RecentSlotCount return an empty string without
    // touching the store.
    if (slot < 1 || slot > RecentSlotCount)
        return {};
    return m_store.read(recentSection, recentKey(slot));
}

Result<void> Settings::setRecentProjects(const QStringList &paths)
{
    QList<SettingsStore::Entry> entries;
    for (int slot = 1; slot <= RecentSlotCount; ++slot)
        entries.append({recentSection, recentKey(slot), paths.value(slot - 1)});
    const Result<void> result = m_store.writeAll(entries);
    // The signal is sent only after a successful write, so listeners never reread a list that did
    // not change.
    if (result)
        emit recentProjectsChanged();
    return result;
}

void Settings::onStoreChanged(const QString &section, const QString &key)
{
    // Section and name are both compared without regard to case. The section is what tells apart
    // rows with the same name, such as the two "Format" keys. Keys outside the table, such as the
    // Recent slots, emit nothing.
    for (const KeyName &k : keyTable) {
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            emit changed(k.key);
            return;
        }
    }
}
