// SPDX-License-Identifier: GPL-3.0-or-later
// Runs quillmark-cli as a real process, without a platform chosen for it (the tool must pick
// a headless one itself).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace CliRun {

inline const QString Program = QStringLiteral(QM_BINARY_DIR "/src/quillmark-cli");

struct Run
{
    int status = -1; // -1: did not end normally within the time
    QByteArray out, err;
};

// `stdoutFile`: standard output goes to the end of that file (as `>>` would send it) instead
// of being captured in Run::out. `program`: another program to run instead (a shell that
// runs the tool).
inline Run run(const QStringList &args, int timeoutMs = 120000, const QString &stdoutFile = QString(),
               const QString &program = Program)
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile, QIODevice::Append);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace CliRun
