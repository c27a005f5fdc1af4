// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/sessionend.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler only writes a byte into this pipe; the notifier reads it on the
// user-interface thread.
int signalPipe[2] = {-1, -1};

const int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void onEndingSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd(QObject *parent) : QObject(parent)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[16];
            while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            end();
        });
        struct sigaction action = {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : EndingSignals)
            ::sigaction(sig, &action, nullptr);
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The session manager asks every program to keep its data; the work is done before the
        // request returns. The session brings the program back through its own autostart entry
        // (started hidden), not by restarting it as it ran.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
            manager.setRestartHint(QSessionManager::RestartNever);
            if (!m_ended)
                emit commitDataRequested();
        }, Qt::DirectConnection);
        connect(app, &QGuiApplication::saveStateRequest, this, [](QSessionManager &manager) {
            manager.setRestartHint(QSessionManager::RestartNever);
        }, Qt::DirectConnection);
        // The session manager's "die" reaches the program as a quit request from the platform,
        // which the main window (it only hides on close) would refuse.
        app->installEventFilter(this);
    }
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && event->spontaneous()) {
        end();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

SessionEnd::~SessionEnd()
{
    if (m_notifier) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int sig : EndingSignals)
            ::sigaction(sig, &action, nullptr);
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

void SessionEnd::end()
{
    if (m_ended)
        return;
    m_ended = true;
    emit ending();
}
