// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Settings;

// The ten most recently opened or saved collection files, slot 1 the most recent, kept in the
// settings file (section "Recent", keys "RecentProject1" to "RecentProject10", all ten written
// on every save). After every compaction the filled slots come first, without gaps.
//
// Paths compare exactly (letter case included), as the file system does. The File menu is
// built from the accessors below and rebuilt on changed().
class RecentList : public QObject
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 10;

    // `settings` must outlive this object. The list starts empty; call load().
    explicit RecentList(Settings &settings, QObject *parent = nullptr);

    // Reads the ten keys into the slots and compacts (entries whose files are gone drop out;
    // nothing is written until the next save). Emits changed().
    void load();

    // Puts `path` into slot 1: an equal entry elsewhere is taken out first, the others move
    // down by one, the oldest drops off when all ten are filled. The path is stored as given.
    // A path that names no existing file (an untitled collection's "(untitled)") is not
    // entered: the list offers only files that can be opened. Saves the list and emits
    // changed(); the in-memory list changes even when the save fails.
    Result<void> add(const QString &path);

    // Writes all ten slots.
    Result<void> save() const;

    // Slot 1..SlotCount: its path, "" when empty or out of range.
    QString path(int slot) const;
    QStringList paths() const { return m_slots; }
    bool isFilled(int slot) const { return !path(slot).isEmpty(); }
    // True when at least one slot is filled (the "&Recent Projects" submenu is enabled).
    bool hasAny() const;
    // The menu caption of a slot: "(none)" when empty, else shortenCaption of its path.
    QString caption(int slot) const;

    // A text of at most 25 characters whole; a longer one as "..." followed by its last 22
    // characters without leading and trailing blanks.
    static QString shortenCaption(const QString &text);

    struct PathParts
    {
        QString folder; // up to and including the last "/"; "" when there is none
        QString name;   // the rest
    };
    static PathParts splitPath(const QString &path);

signals:
    void changed();

private:
    // Keeps, in order, the filled slots whose files exist; empties the rest.
    void compact();
    // Slot n moves to n + 1 (slot 10 drops off); slot 1 becomes empty.
    void shiftDown();

    Settings &m_settings;
    QStringList m_slots; // always SlotCount entries, index 0 = slot 1
};
