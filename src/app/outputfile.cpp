// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outputfile.h"

#include "app/fileutil.h"
#include "app/ownedtempfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the system's text for the current errno, so it must run before any other call that could
// change errno.
QString why()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Error failure(const QString &target, const QString &reason)
{
    // EACCES, EPERM and EROFS become PermissionDenied; every other errno, including the EISDIR
    // that write() sets by hand, becomes FileIo.
    const int code = errno == EACCES || errno == EPERM || errno == EROFS ? ErrorCode::PermissionDenied : ErrorCode::FileIo;
    return Error{code, QStringLiteral("%1: %2").arg(target, reason)};
}

// Writes all of `data` to `fd`, going on after partial writes and interruptions.
bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        // A short write moves past the bytes written and asks for the rest. Example: with 10
        // bytes, a first write of 4 leaves the next call writing from p+4 with 6 left.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            // EINTR retries the same slice; any other error returns false and leaves errno for the
            // caller's why().
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A special file, or a name the system gives to an open file (/dev/stdout, /proc/self/fd/1).
Result<void> writeInto(const QString &target, const QByteArray &data)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(target);
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    // A regular file reached through such a name is appended to, so what a shell redirection
    // already put there is not written over from offset 0.
    if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode))
        flags |= O_APPEND;
    // Without O_CREAT the name must already exist, or open fails.
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return failure(target, why());
    if (!writeAll(fd, data)) {
        // The error is built before close(), which could change errno.
        const Error error = failure(target, why());
        ::close(fd);
        return error;
    }
    if (::close(fd) != 0 && errno != EINTR)
        return failure(target, why());
    return {};
}

// A regular file, or a new one: beside it, flushed, renamed over it.
Result<void> replace(const QString &target, const QByteArray &data)
{
    QString real = target;
    // A symlink is followed so that the rename replaces the file it names rather than the link.
    if (const QFileInfo link(target); link.isSymLink()) {
        real = link.canonicalFilePath();
        if (real.isEmpty()) // a link to a file not yet there: create what it names
            real = QDir(link.absolutePath()).absoluteFilePath(link.symLinkTarget());
    }
    auto temp = OwnedTempFile::create(real, OwnedTempFile::Copying);
    if (!temp)
        return Error{temp.error().code, QStringLiteral("%1: %2").arg(target, temp.error().description)};
    const int fd = temp.value().handle();
    // The data is forced to disk before any name points to it.
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        return failure(target, why());
    // A new file has nothing to stat, so it keeps the temporary file's own owner and mode.
    FileUtil::takeOverAttributes(real, temp.value().path());
    if (::rename(QFile::encodeName(temp.value().path()).constData(), QFile::encodeName(real).constData()) != 0)
        return failure(target, why());
    // Reached only after the rename succeeded, when the temporary name no longer exists.
    temp.value().release();
    // Syncing the directory makes the rename itself durable.
    FileUtil::syncDirectory(QFileInfo(real).absolutePath());
    return {};
}

} // namespace

namespace OutputFile {

bool writesInPlace(const QString &target)
{
    const QString absolute = QFileInfo(target).absoluteFilePath();
    // Any name under /dev or /proc is written in place, whether or not it exists.
    if (absolute.startsWith(QLatin1String("/dev/")) || absolute.startsWith(QLatin1String("/proc/")))
        return true;
    struct stat st {};
    // Otherwise only an existing node that is neither a regular file nor a directory counts, such
    // as a pipe or a device; a missing path gives false.
    return ::stat(QFile::encodeName(target).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

Result<void> write(const QString &target, const QByteArray &data)
{
    // "-" writes straight to standard output without opening a file.
    if (target == QLatin1String("-")) {
        if (!writeAll(STDOUT_FILENO, data))
            return failure(QStringLiteral("standard output"), why());
        return {};
    }
    if (writesInPlace(target))
        return writeInto(target, data);
    if (QFileInfo(target).isDir()) {
        errno = EISDIR;
        return failure(target, why());
    }
    // Existing regular files and names not yet present are replaced atomically.
    return replace(target, data);
}

} // namespace OutputFile
