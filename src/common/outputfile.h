// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

// Writes the output of a command-line tool (quillmark-cli) safely:
//
// - "-" is standard output;
// - a target that exists and is not a regular file (a FIFO, /dev/null, /dev/full, a terminal,
//   a socket), and every path under /dev/ or /proc/ (/dev/stdout, /dev/fd/N), is written into
//   as it is, never replaced (a regular file reached that way is appended to, as the shell's
//   redirection left it);
// - a regular file, or a name not taken yet, is written by FileUtil::writeFileAtomically: the
//   data goes to a new file beside it, flushed to disk and renamed over it: it is at every moment the old or the complete new file, and it
//   keeps its permission bits. A symbolic link to a file is followed (the file it names is
//   replaced, the link stays).
//
// Every write and the final flush are checked: a full disk is an error, not a short file.
namespace OutputFile {

// Fails with a description that begins with the target (ErrorCode::FileIo or
// PermissionDenied); a replaced file is then left as it was.
Result<void> write(const QString &target, const QByteArray &data);

// True when `target` is written into as it is instead of being replaced: a special file that
// exists (a FIFO, a device, a socket), or any path under /dev/ or /proc/ (/dev/stdout reaches
// whatever standard output is, a regular file included). Writers that replace files (export
// included) ask this first.
bool writesInPlace(const QString &target);

} // namespace OutputFile
