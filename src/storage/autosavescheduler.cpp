// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/autosavescheduler.h"

AutoSaveScheduler::AutoSaveScheduler(std::function<bool()> startSave, int intervalMs, QObject *parent)
    : QObject(parent), m_startSave(std::move(startSave)), m_intervalMs(intervalMs)
{
    m_timer.setSingleShot(true);
    // Being single-shot, each timeout runs startNow once, and schedule() arms the timer again only
    // when it is needed.
    connect(&m_timer, &QTimer::timeout, this, &AutoSaveScheduler::startNow);
}

void AutoSaveScheduler::changed()
{
    m_pending = true;
    schedule();
}

void AutoSaveScheduler::saveFinished()
{
    m_saving = false;
    // A change that arrived during the save is scheduled now, with the wait counted from that
    // save's start.
    if (m_pending)
        schedule();
}

void AutoSaveScheduler::cancel()
{
    m_pending = false;
    m_timer.stop();
}

void AutoSaveScheduler::schedule()
{
    // A running save, or one already due, takes care of this change when its turn comes.
    if (m_saving || m_timer.isActive())
        return;
    qint64 wait = 0;
    // The wait is 0 before the first save. After it, the wait is the rest of the interval since
    // the last start: 1000 ms minus 300 ms elapsed gives 700 ms.
    if (m_sinceLastStart.isValid())
        wait = qMax<qint64>(0, m_intervalMs - m_sinceLastStart.elapsed());
    m_timer.start(int(wait));
}

void AutoSaveScheduler::startNow()
{
    if (!m_pending || m_saving)
        return;
    m_pending = false;
    m_sinceLastStart.start();
    // When no save started, or there is no callback, m_saving stays false, so the next change
    // schedules again.
    m_saving = m_startSave && m_startSave();
}
