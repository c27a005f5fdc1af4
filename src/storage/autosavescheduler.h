// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// When to save a collection that is saved after every change ("AutoSave" 2), so that the file
// follows the changes without making typing wait for saves:
//
// - the first change after a quiet moment is saved at once (on the next turn of the event
//   loop);
// - while changes keep coming, saves start at most once per interval (about a second);
// - there is always a save that starts after the last change;
// - never two saves at once: a change during a save is saved when that save has ended.
//
// The scheduler only decides when; `startSave` starts the save (on a worker, say) and returns
// whether one started, and the owner reports its end with saveFinished().
class AutoSaveScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 1000;

    explicit AutoSaveScheduler(std::function<bool()> startSave, int intervalMs = DefaultIntervalMs,
                               QObject *parent = nullptr);

    // A change the file must follow.
    void changed();
    // The save that startSave() started has ended, whatever its outcome.
    void saveFinished();
    // Forgets changes not saved yet (they were saved another way, or are no longer wanted). A
    // save in progress still reports its end.
    void cancel();

    bool isSaving() const { return m_saving; }
    // A change waits for a save.
    bool hasPending() const { return m_pending; }

private:
    void schedule();
    void startNow();

    std::function<bool()> m_startSave;
    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_sinceLastStart;
    bool m_pending = false;
    bool m_saving = false;
};
