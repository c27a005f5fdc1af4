// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/apppaths.h"
#include "app/commandline.h"
#include "app/instancehandoff.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    // Matches the desktop entry, so the desktop shows the entry's name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmark"));
    QIcon appIcon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        appIcon.addFile(QStringLiteral(":/icons/app/%1x%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(appIcon);
    // Collections and settings name "Trebuchet MS"; where it is missing, a sans-serif stands in.
    QFont::insertSubstitutions(QStringLiteral("Trebuchet MS"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});

    const AppPaths paths = AppPaths::resolve();
    const CommandLine commandLine = CommandLine::fromArguments(QApplication::arguments());

    // A second start hands its command line to the running copy and ends.
    InstanceHandoff handoff(paths);
    const auto locked = handoff.acquireLock();
    if (locked.ok() && !locked.value()) {
        handoff.handOff(commandLine.text);
        return 0;
    }

    Application app(paths, commandLine, handoff);
    if (!app.start())
        return 0;

    // For the start-up benchmark: report when the window has settled, then end.
    if (qEnvironmentVariableIsSet("QUILLMARK_EXIT_WHEN_SETTLED")) {
        QTimer::singleShot(0, &qapp, [&sinceStart] {
            QTextStream(stdout) << "settled " << sinceStart.nsecsElapsed() / 1000000.0 << " ms" << Qt::endl;
            QCoreApplication::exit(0);
        });
    }
    return QApplication::exec();
}
