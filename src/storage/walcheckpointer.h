// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Copies a database's write-ahead log into the database file on a thread and a connection of
// its own, so that the writer never waits for it.
//
// SQLite's own checkpoint runs inside the commit that makes the log 1000 pages long: with a
// 1 MB note that is every other keystroke, each such key paying for copying the pages and
// syncing the file. The writer asks for a checkpoint here instead (request()); this one runs it
// PASSIVE beside the writes, which SQLite allows (it takes the checkpoint lock, not the write
// lock) and which never waits for a reader (the pages a reader still needs stay in the log).
class WalCheckpointer
{
public:
    // Starts the thread; its connection to `path` (an existing database in WAL mode) is opened
    // there.
    explicit WalCheckpointer(const QString &path);
    // Ends the thread after the checkpoint under way, and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Asks for a checkpoint; requests made while one is due or running count as one more.
    void request();
    // Waits for a checkpoint under way to end, and holds new ones back while the returned lock
    // is held (for a checkpoint of the writer's own that must not find the log busy).
    std::unique_lock<std::mutex> pause();
    // False when the thread could not open its connection: then no checkpoint runs here.
    bool isWorking() const;

private:
    void run(const QByteArray &path);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stop = false;
    bool m_failed = false;
    std::mutex m_running; // held while a checkpoint runs
    std::thread m_thread;
};
