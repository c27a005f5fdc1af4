// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "settings/settingsstore.h"

#include <iterator>

namespace {

struct KeyName
{
    Settings::Key key;
    const char *section;
    const char *name;
};

using K = Settings::Key;

// Indexed by the enum: the order must match the declaration (checked below).
constexpr KeyName keyTable[] = {
    {K::AutoSave, "General", "AutoSave"},
    {K::MinimizeMode, "General", "MinimizeMode"},
    {K::DefaultNoteCaption, "General", "DefaultNoteCaption"},
    {K::DefaultNoteText, "General", "DefaultNoteText"},
    {K::TreeFontSize, "General", "TreeFontSize"},
    {K::TreeFontName, "General", "TreeFontName"},
    {K::AutoCollapse, "General", "AutoCollapse"},
    {K::TextAreaForeColor, "General", "TextAreaForeColor"},
    {K::TextAreaBackColor, "General", "TextAreaBackColor"},
    {K::UseCustomTextColors, "General", "UseCustomTextColors"},
    {K::FontSize, "General", "FontSize"},
    {K::FontName, "General", "FontName"},
    {K::RunOnStartup, "General", "RunOnStartup"},
    {K::HotkeyUsed, "General", "HotkeyUsed"},
    {K::HotkeyMod, "General", "HotkeyMod"},
    {K::HotkeyKey, "General", "HotkeyKey"},
    {K::ExpandTreeOnStartup, "General", "ExpandTreeOnStartup"},
    {K::TreeWidth, "General", "TreeWidth"},
    {K::RTFBoxLeft, "General", "RTFBoxLeft"},
    {K::SizerLeft, "General", "SizerLeft"},
    {K::AlwaysOnTop, "General", "AlwaysOnTop"},
    {K::LastSelectedNote, "General", "LastSelectedNote"},
    {K::DefaultDB, "General", "DefaultDB"},
    {K::LastDBSaveDir, "General", "LastDBSaveDir"},
    {K::LastDBSaveFile, "General", "LastDBSaveFile"},
    {K::MainWindowX, "WindowPos", "frmMainX"},
    {K::MainWindowY, "WindowPos", "frmMainY"},
    {K::MainWindowWasMaximized, "WindowPos", "frmMainWasMaximized"},
    {K::WindowPosFormat, "WindowPos", "Format"},
    {K::MainWindowWidth, "WindowSize", "frmMainWidth"},
    {K::MainWindowHeight, "WindowSize", "frmMainHeight"},
    {K::ExportLastDir, "Export", "LastDir"},
    {K::ExportLastFile, "Export", "LastFile"},
    {K::ExportLaunchAfter, "Export", "LaunchAfter"},
    {K::ExportIncludeFullPath, "Export", "IncludeFullPath"},
    {K::ExportAllSelected, "Export", "AllSelected"},
    {K::ExportHeadingSize, "Export", "HeadingSize"},
    {K::NoteExportLastDir, "NoteExport", "LastDir"},
    {K::NoteExportLastFile, "NoteExport", "LastFile"},
    {K::NoteExportFormat, "NoteExport", "Format"},
    {K::NoteLoadLastDir, "NoteLoad", "LastDir"},
};

constexpr bool tableMatchesEnum()
{
    for (std::size_t i = 0; i < std::size(keyTable); ++i) {
        if (static_cast<std::size_t>(keyTable[i].key) != i)
            return false;
    }
    return true;
}
static_assert(tableMatchesEnum(), "keyTable must list the keys in enum order");
static_assert(std::size(keyTable) == static_cast<std::size_t>(K::NoteLoadLastDir) + 1,
              "every key needs a row in keyTable");

const KeyName &entry(Settings::Key key)
{
    return keyTable[static_cast<std::size_t>(key)];
}

const QString recentSection = QStringLiteral("Recent");

QString recentKey(int slot)
{
    return QStringLiteral("RecentProject%1").arg(slot);
}

} // namespace

Settings::Settings(SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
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

QString Settings::text(Key key) const
{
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
    return number(key) == 1.0;
}

std::optional<int> Settings::colour(Key key) const
{
    const QString value = text(key);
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
    const double single = double(float(value));
    QString textValue = QString::number(single, 'g', 7);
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
    for (const auto &[key, value] : values)
        entries.append({sectionOf(key), nameOf(key), value});
    return m_store.writeAll(entries);
}

QString Settings::recentProject(int slot) const
{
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
    if (result)
        emit recentProjectsChanged();
    return result;
}

void Settings::onStoreChanged(const QString &section, const QString &key)
{
    for (const KeyName &k : keyTable) {
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            emit changed(k.key);
            return;
        }
    }
}
