// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Small file helpers shared by several subsystems.
namespace FileUtil {

// True when `path` names a regular file that can be opened for reading. Folders, blank
// paths and unreadable files give false.
bool fileExists(const QString &path);

// The path up to and including its last "/", or the whole path when it has none.
QString directoryOf(const QString &path);

// The part after the last "/" (the whole path when there is none).
QString fileNameOf(const QString &path);

// Absolute, cleaned form of an existing path with links resolved; "" when it does not exist.
QString longPathName(const QString &path);

// Replaces every occurrence of `find`, scanning left to right and going on behind each
// inserted replacement. An empty `find` leaves the text unchanged.
QString replaceAll(const QString &text, const QString &find, const QString &replacement);

// Copies `source` to `destination` byte for byte in pieces of `chunkSize` bytes. The copy is
// written beside the destination, flushed to disk and renamed over it, so the destination is
// at every moment either its old content or the complete copy. A read-only destination is
// replaced (only the folder must be writable) and keeps its permission bits.
Result<void> copyFileInChunks(const QString &source, const QString &destination,
                              qint64 chunkSize = 32765);

// Writes a file so that an existing file is never lost on the way: the new content goes to a
// file beside the target, the write and the flush are checked (a full disk fails here, never
// later), it is synced to disk and renamed over the target. Symbolic links are followed (the
// link stays, its target is replaced) and the old file's permissions are kept. A failure, or a
// `fill` that fails, leaves the target as it was and the temporary file removed. A target that
// exists but is no regular file (a FIFO, a device such as /dev/stdout) cannot be replaced and
// is written to directly, as is any name under /dev/ or /proc/ (OutputFile::writesInPlace; a
// regular file reached that way is appended to). Every writer of the program goes through here: settings, the
// hand-off marker, note export, Print & Export documents and quillmark-cli.
// Returns `fill`'s error, or ErrorCode::FileNotFound (no such folder),
// ErrorCode::PermissionDenied (not writable) or ErrorCode::FileIo (a write failed), with a
// description "Cannot write PATH: reason".
Result<void> writeFileAtomically(const QString &path, const std::function<Result<void>(QIODevice &out)> &fill);
Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes);

// Sees the bytes of a file as they are copied: `opened` gets the source's descriptor before
// the first byte is read, `read` every piece in order.
struct CopyObserver
{
    std::function<void(int sourceFd)> opened;
    std::function<void(const char *data, qint64 size)> read;
};

// Copies `source` into the open, empty file `fd` (which stays open) and flushes it to disk.
Result<void> copyInto(const QString &source, int fd, qint64 chunkSize = 32765,
                      const CopyObserver &observer = {});

// Gives `newPath` the owner, group and permission bits of the regular file `oldPath` (when
// it exists), as far as the process may: a file that replaces another keeps who may read and
// write it, a read-only file stays read-only.
void takeOverAttributes(const QString &oldPath, const QString &newPath);

// Deletes a file even when it is read-only. Missing files are not an error.
Result<void> removeFile(const QString &path);

// Flushes a written file's data to disk (fsync) given its path.
bool syncFile(const QString &path);

// Flushes the directory entry of a folder so that a rename in it is durable.
void syncDirectory(const QString &dir);

} // namespace FileUtil
