// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/recentlist.h"

#include "common/fileutil.h"
#include "settings/settings.h"

// Holds the recent-project slots in memory, read from Settings by load() and written back whole by
// save(). Both load() and add() compact first, so slots whose files are gone drop out and the
// filled ones close up at the front. add() then takes out a duplicate, shifts down and puts the
// path in slot 1.
static_assert(RecentList::SlotCount == Settings::RecentSlotCount,
              "the list and the settings keys must agree on the slot count");

RecentList::RecentList(Settings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // load() and add() write by index, so all SlotCount entries must exist from the start.
    for (int i = 0; i < SlotCount; ++i)
        m_slots.append(QString());
}

void RecentList::load()
{
    for (int slot = 1; slot <= SlotCount; ++slot)
        m_slots[slot - 1] = m_settings.recentProject(slot);
    compact();
    emit changed();
}

Result<void> RecentList::add(const QString &path)
{
    if (!FileUtil::fileExists(path))
        return {};
    compact();
    // Exact comparison: on this file system "/a/X.qmk" and "/a/x.qmk" are two files.
    const int found = m_slots.indexOf(path);
    if (found >= 0) {
        m_slots[found].clear();
        // Compacting again closes the gap left by the duplicate. Example: ten filled slots with
        // the path in slot 4 become nine plus an empty last slot, which shiftDown() then drops, so
        // no path is lost.
        compact();
    }
    shiftDown();
    m_slots[0] = path;
    const Result<void> saved = save();
    emit changed();
    return saved;
}

Result<void> RecentList::save() const
{
    return m_settings.setRecentProjects(m_slots);
}

QString RecentList::path(int slot) const
{
    if (slot < 1 || slot > SlotCount)
        return {};
    return m_slots.at(slot - 1);
}

bool RecentList::hasAny() const
{
    for (const QString &p : m_slots) {
        if (!p.isEmpty())
            return true;
    }
    return false;
}

QString RecentList::caption(int slot) const
{
    const QString p = path(slot);
    return p.isEmpty() ? QStringLiteral("(none)") : shortenCaption(p);
}

QString RecentList::shortenCaption(const QString &text)
{
    if (text.size() <= 25)
        return text;
    // Example: a 30-character path becomes "..." plus its last 22 characters, 25 in all unless
    // trimming removes blanks.
    return QStringLiteral("...") + text.right(22).trimmed();
}

RecentList::PathParts RecentList::splitPath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), path};
    return {path.left(slash + 1), path.mid(slash + 1)};
}

void RecentList::compact()
{
    QStringList kept;
    for (const QString &p : std::as_const(m_slots)) {
        if (!p.isEmpty() && FileUtil::fileExists(p))
            kept.append(p);
    }
    while (kept.size() < SlotCount)
        kept.append(QString());
    m_slots = kept;
}

void RecentList::shiftDown()
{
    m_slots.removeLast();
    m_slots.prepend(QString());
}
