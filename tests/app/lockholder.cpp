// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: takes the single-instance lock of the program folder given as the first argument,
// prints "locked" (or "busy" / "error") and then waits until it is killed.
#include "app/apppaths.h"
#include "app/instancehandoff.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    InstanceHandoff handoff{AppPaths(QString::fromLocal8Bit(argv[1]))};
    const Result<bool> locked = handoff.acquireLock();
    std::puts(!locked ? "error" : *locked ? "locked" : "busy");
    std::fflush(stdout);
    if (!locked || !*locked)
        return 1;
    for (;;)
        QThread::sleep(60);
}
