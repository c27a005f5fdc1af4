// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exportfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ExportFile {

namespace {

// Picks the code from the folder first, then from write access. For example, a path whose folder
// does not exist gives FileNotFound, even if the device failed for another reason. The message
// always carries the device's own errorString.
Error fileError(const QFileDevice &file, const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    int code = ErrorCode::FileIo;
    if (!folder.isDir())
        code = ErrorCode::FileNotFound;
    else if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        code = ErrorCode::PermissionDenied;
    return Error{code, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString())};
}

} // namespace

Result<void> write(const QString &path, const std::function<Result<void>(QIODevice &out)> &fill)
{
    const QFileInfo target(path);
    // A target that exists but is neither a regular file nor a folder cannot be renamed over, so
    // it is written in place. Output that `fill` wrote before failing stays in it.
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly))
            return fileError(direct, path);
        if (auto filled = fill(direct); !filled)
            return filled;
        if (!direct.flush())
            return fileError(direct, path);
        return {};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fileError(file, path);
    // cancelWriting discards the file beside the target, so the target keeps its old content.
    if (auto filled = fill(file); !filled) {
        file.cancelWriting();
        return filled;
    }
    // Qt 6.4's commit() renames even when flushing its buffer failed (a full disk), so the
    // flush is checked first; returning without commit() discards the new file.
    if (!file.flush()) {
        const Error error = fileError(file, path);
        file.cancelWriting();
        return error;
    }
    // commit() is the rename over the target. Any earlier return leaves the target untouched.
    if (!file.commit())
        return fileError(file, path);
    return {};
}

Result<void> write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](QIODevice &out) -> Result<void> {
        // A short write counts as failure. For example, 40 of 100 bytes written gives FileIo with
        // the device's message.
        if (out.write(bytes) != bytes.size())
            return Error{ErrorCode::FileIo, out.errorString()};
        return {};
    });
}

} // namespace ExportFile
