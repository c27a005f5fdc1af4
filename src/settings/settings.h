// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsStore;

// Typed access to the settings file, and the one place where settings keys are named. Every
// key the program reads or writes is declared here, once, with its section and the value a new
// settings file gives it; callers pick a key from the enum and a typed accessor. Nothing is
// cached: each call reads or writes the file through the SettingsStore.
//
// Value forms: numbers are read as SettingsStore::toNumber reads them (an absent key is 0);
// switches are "1" for on (any other text is off) and are written as "0" / "1"; colours are the
// colour number (blue * 65536 + green * 256 + red, system colours negative) or "default".
//
// Who reads when: preferences that change how a view looks (tree font, auto-collapse, text
// colours) are followed through changed(), so that writing a setting is all a settings dialog
// does. State the program keeps for itself between runs (splitter, window placement, always
// on top, the last note, dialog folders) is read when it is needed and written by its owner.
class Settings : public QObject
{
    Q_OBJECT
public:
    enum class Key {
        // Section "General". The keys down to ExpandTree, then NotesExportFormat, are the ones
        // a new settings file holds, in the order it holds them (see createDefaults).
        AutoSave,             // "0" never, "1" on minimise, "2" after every change
        MinimizeMode,         // "0" to the tray, anything else to the taskbar
        DefaultNoteCaption,   // "0" text, "1" time, "2" date, "3" time and date
        DefaultNoteText,
        TreeFontSize,         // points; applied when > 0 and <= 16
        TreeFontName,
        AutoCollapse,         // "1" switches auto-collapse off
        TextAreaForeColor,    // colour
        TextAreaBackColor,    // colour
        UseCustomTextColors,  // switch
        Charset,              // kept for other systems' files; fonts here carry no character set
        Font,                 // kept for other systems' files ("default")
        FontSize,             // points; used when > 0
        FontName,
        RunOnStartup,         // "1" current user, "2" all users, else off
        HotkeyUsed,           // switch (a number >= 1 means in use)
        HotkeyMod,            // Alt 1 + Control 2 + Shift 4
        HotkeyKey,            // Windows virtual-key code (84 = T)
        ExpandTree,           // written to a new file; the program reads ExpandTreeOnStartup
        // Section "NotesExport"
        NotesExportFormat,    // "RTF"
        // Section "General", absent from a new file
        ExpandTreeOnStartup,  // switch
        TreeWidth,            // pixels, may carry a fraction
        RTFBoxLeft,           // pixels, may carry a fraction
        SizerLeft,            // pixels, may carry a fraction
        AlwaysOnTop,          // switch
        LastSelectedNote,     // node key "k<UID>" or "0"
        DefaultDB,            // full path
        LastDBSaveDir,        // folder ending in "/"
        LastDBSaveFile,       // file name up to its first "."
        // Section "WindowPos"
        MainWindowX,          // pixels
        MainWindowY,          // pixels
        MainWindowWasMaximized, // switch
        WindowPosFormat,      // "1", written with every full placement save
        // Section "WindowSize"
        MainWindowWidth,      // pixels, normal state
        MainWindowHeight,     // pixels, normal state
        // Section "Export" (Print & Export)
        ExportLastDir,
        ExportLastFile,
        ExportLaunchAfter,    // switch
        ExportIncludeFullPath, // switch
        ExportAllSelected,    // switch
        ExportHeadingSize,    // "H1" to "H6"
        // Section "NoteExport" (single note)
        NoteExportLastDir,
        NoteExportLastFile,
        NoteExportFormat,     // "RTF", "TXT", "HTML"
        // Section "NoteLoad" (single note import)
        NoteLoadLastDir,
    };
    Q_ENUM(Key)

    // Number of recent-collection slots stored in section "Recent".
    static constexpr int RecentSlotCount = 10;

    // `store` must outlive this object.
    explicit Settings(SettingsStore &store, QObject *parent = nullptr);

    SettingsStore &store() const { return m_store; }

    static QString sectionOf(Key key);
    static QString nameOf(Key key);
    // The value a new settings file holds for the key; nullopt for a key a new file leaves out
    // (it reads as "" until written).
    static std::optional<QString> defaultOf(Key key);

    // The keys of a window's stored placement (section "WindowPos": X, Y, WasMaximized and the
    // format marker; section "WindowSize": width and height).
    struct PlacementKeys
    {
        Key x, y, wasMaximized, format, width, height;
    };
    static constexpr PlacementKeys MainWindowPlacement{Key::MainWindowX, Key::MainWindowY,
                                                       Key::MainWindowWasMaximized, Key::WindowPosFormat,
                                                       Key::MainWindowWidth, Key::MainWindowHeight};

    // Writes every key a new settings file holds, with its default, in order, in one
    // replacement of the file. Into an existing file the keys are written as single writes
    // would.
    Result<void> createDefaults();

    QString text(Key key) const;
    double number(Key key) const;
    int integer(Key key) const;          // number rounded to the nearest integer
    bool isOn(Key key) const;            // the number is 1
    // The colour number, or nullopt for "default" (any letter case) or an empty value.
    std::optional<int> colour(Key key) const;

    Result<void> setText(Key key, const QString &value);
    Result<void> setInteger(Key key, int value);
    // Decimal text of a single-precision number without exponent ("203.6667").
    Result<void> setNumber(Key key, double value);
    Result<void> setOn(Key key, bool on);
    // nullopt writes "default".
    Result<void> setColour(Key key, std::optional<int> value);
    // Writes the values in order, as that many setText() calls would, but replaces the file
    // once: either every value reaches the file or none does (the error says why).
    Result<void> setTexts(const QList<QPair<Key, QString>> &values);

    // Slot 1..RecentSlotCount of the recent-collections list; "" when empty or out of range.
    QString recentProject(int slot) const;
    // Writes all RecentSlotCount keys in one replacement of the file; missing entries are
    // written empty, entries beyond the slot count are ignored.
    Result<void> setRecentProjects(const QStringList &paths);

signals:
    // A key of the table was written (through this object or directly through the store).
    void changed(Settings::Key key);
    void recentProjectsChanged();

private:
    void onStoreChanged(const QString &section, const QString &key);

    SettingsStore &m_store;
};
