// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Writing a file the user named so that an existing file is never lost on the way: the new
// content goes to a file beside the target, is flushed to disk and then renamed over it
// (symbolic links are followed, the old file's permissions kept). A failure, or a `fill` that
// fails, leaves the target as it was. A target that exists but is no regular file (a FIFO, a
// device such as /dev/stdout) cannot be replaced and is written to directly.
namespace ExportFile {

// Writes what `fill` puts into the device. Returns `fill`'s error, or ErrorCode::FileNotFound
// (no such folder), ErrorCode::PermissionDenied (not writable) or ErrorCode::FileIo.
Result<void> write(const QString &path, const std::function<Result<void>(QIODevice &out)> &fill);
Result<void> write(const QString &path, const QByteArray &bytes);

} // namespace ExportFile
