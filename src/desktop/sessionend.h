// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// Tells the program that the desktop session (or whoever started it) is ending it, and when
// the session manager asks it to keep its data:
// - commitDataRequested(): the session manager's commit-data request, sent before a log-out
//   and for a checkpoint of the session. The log-out may still be cancelled: keep the data,
//   go on running.
// - ending(): the session manager's "die" at the end of a log-out, or one of the signals
//   SIGTERM, SIGHUP and SIGINT. Emitted once. The program is to keep what it can and end.
// Both come on the user-interface thread; their receivers must finish without asking
// anything, as nobody is there to answer and the session waits for them.
//
// One instance per process (it owns the signal handlers while it lives).
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit SessionEnd(QObject *parent = nullptr);
    ~SessionEnd() override;

    bool hasEnded() const { return m_ended; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void commitDataRequested();
    // The program is to keep what it can and end; emitted at most once.
    void ending();

private:
    void end();

    QSocketNotifier *m_notifier = nullptr;
    bool m_ended = false;
};
