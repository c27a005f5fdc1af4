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

inline Run run(const QStringList &args, int timeoutMs = 120000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(Program, args);
    Run r;
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace CliRun
