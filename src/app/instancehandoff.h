// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class AppPaths;

// Lets one instance of the program run per program folder.
//
// The running instance holds a lock file ("quillmark.lock") for its whole run; a second start
// finds it busy, hands its command line over through the marker file ("QVErestoreZW$") and ends.
// The running instance polls the marker once a second and turns it into intent signals.
//
// The marker holds one line ended by CR LF: the long path of a collection to open, or the text
// "QVErestoreZW$" (only show the window). It is always written complete (a new file renamed into
// place), so a reader never sees half a line from this program.
class InstanceHandoff : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 1000;

    // The marker text that asks only for the window to be shown.
    static QString restoreText() { return QStringLiteral("QVErestoreZW$"); }

    explicit InstanceHandoff(const AppPaths &paths, QObject *parent = nullptr);
    // Releases the lock when it is held.
    ~InstanceHandoff() override;

    // Takes the single-instance lock and keeps it until this object is destroyed. true: this is
    // the running instance now; false: another live process holds it (hand off and end). A lock
    // left by a process that died (even by SIGKILL) is taken over at once. An error means the
    // lock file cannot be created at all (folder not writable).
    Result<bool> acquireLock();
    bool holdsLock() const { return m_lock.isLocked(); }

    // The second instance's side. `path` is the collection its command line names
    // (CommandLine::path, "" for none). When it names an existing file, the marker is replaced
    // by its long path (a path that was waiting is superseded). A path that names no file is
    // written as an absolute path, and no path at all as the restore text, both only when no
    // marker exists, so that a waiting path is not lost.
    Result<void> handOff(const QString &path);

    // The poll timer (PollIntervalMs); started by the application at the end of start-up and
    // stopped by the exit sequence.
    void startPolling();
    void stopPolling();
    // While `mayPoll` answers false (a modal dialog is open, the exit sequence runs), timer
    // ticks leave the marker where it is for a later tick.
    void setPollGate(std::function<bool()> mayPoll) { m_mayPoll = std::move(mayPoll); }
    bool isPolling() const { return m_timer.isActive(); }

    // One poll tick. No marker: nothing. Otherwise the marker is taken away and read; when its
    // line is not the restore text and names an existing file, collectionRequested(path) is
    // emitted; then, in every case, showRequested(); last, for a line that names a file that
    // does not exist, collectionMissing(path). A marker whose line is not finished yet
    // (no line end) is left for the next tick; when it is still unfinished then, it is taken as
    // it is, so that a stray empty marker cannot block hand-offs for good.
    void pollOnce();

signals:
    void collectionRequested(const QString &path);
    void showRequested();
    void collectionMissing(const QString &path);

private:
    Result<void> writeMarkerReplacing(const QByteArray &content);
    Result<void> writeMarkerIfAbsent(const QByteArray &content);

    QString m_markerPath;
    QString m_lockPath;
    QLockFile m_lock;
    QTimer m_timer;
    std::function<bool()> m_mayPoll;
    bool m_unfinishedSeen = false;
};
