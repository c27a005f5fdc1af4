// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/walcheckpointer.h"

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

WalCheckpointer::WalCheckpointer(const QString &path)
{
    m_thread = std::thread(&WalCheckpointer::run, this, QFile::encodeName(path));
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

std::unique_lock<std::mutex> WalCheckpointer::pause()
{
    return std::unique_lock<std::mutex>(m_running);
}

bool WalCheckpointer::isWorking() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_failed;
}

void WalCheckpointer::run(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    // Read and write (a checkpoint writes the file), never create: the writer made the file.
    // Asking for the journal mode reads the file: only then does the connection know the log.
    const auto inWalMode = [](sqlite3 *conn) {
        sqlite3_stmt *st = nullptr;
        bool wal = sqlite3_prepare_v2(conn, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW
            && qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "wal") == 0;
        sqlite3_finalize(st);
        return wal;
    };
    {
        // Under the same lock as a checkpoint: the writer's own full checkpoint (pause()) must
        // not find this connection reading.
        std::lock_guard<std::mutex> running(m_running);
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK || !inWalMode(db)) {
            sqlite3_close_v2(db);
            db = nullptr;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = true;
        }
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_requested || m_stop; });
            if (m_stop)
                break;
            m_requested = false;
        }
        if (!db)
            continue;
        std::lock_guard<std::mutex> running(m_running);
        // SQLITE_BUSY (another checkpoint, a reader holding pages) leaves the rest in the log
        // for the next request: nothing is lost either way.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}
