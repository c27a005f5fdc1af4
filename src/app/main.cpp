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

namespace {

// Answers --help, --version and usage errors; true when the program should end with `status`.
bool answeredOnTerminal(const CommandLine &line, int &status)
{
    switch (line.action) {
    case CommandLine::Action::Run:
        return false;
    case CommandLine::Action::ShowHelp:
        QTextStream(stdout) << CommandLine::usage();
        status = 0;
        return true;
    case CommandLine::Action::ShowVersion:
        QTextStream(stdout) << "Quillmark " << QUILLMARK_VERSION << Qt::endl;
        status = 0;
        return true;
    case CommandLine::Action::UsageError:
        QTextStream(stderr) << "quillmark: " << line.error << "\n" << CommandLine::usage();
        status = 2;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // --help and --version need no display: answer them before the toolkit starts. Other
    // options may be the toolkit's own (-platform, -style ...), which it takes out of the
    // arguments it leaves to the program.
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw.append(QString::fromLocal8Bit(argv[i]));
        const CommandLine early = CommandLine::fromArguments(raw);
        int status = 0;
        if (early.action != CommandLine::Action::UsageError && answeredOnTerminal(early, status))
            return status;
    }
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
    if (int status = 0; answeredOnTerminal(commandLine, status))
        return status;

    // A second start hands its command line to the running copy and ends.
    InstanceHandoff handoff(paths);
    const auto locked = handoff.acquireLock();
    if (locked.ok() && !locked.value()) {
        handoff.handOff(commandLine.path);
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
