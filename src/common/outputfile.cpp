// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/outputfile.h"

#include "common/fileutil.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString why()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Error failure(const QString &target, const QString &reason)
{
    const int code = errno == EACCES || errno == EPERM || errno == EROFS ? ErrorCode::PermissionDenied : ErrorCode::FileIo;
    return Error{code, QStringLiteral("%1: %2").arg(target, reason)};
}

// Writes all of `data` to `fd`, going on after partial writes and interruptions.
bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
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
    if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode))
        flags |= O_APPEND;
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return failure(target, why());
    if (!writeAll(fd, data)) {
        const Error error = failure(target, why());
        ::close(fd);
        return error;
    }
    if (::close(fd) != 0 && errno != EINTR)
        return failure(target, why());
    return {};
}

// A regular file, or a new one: the program's atomic writer (beside it, flushed, synced,
// renamed over it; links followed, permissions kept), with the description beginning with the
// target as the tool reports it.
Result<void> replace(const QString &target, const QByteArray &data)
{
    const Result<void> written = FileUtil::writeFileAtomically(target, data);
    if (written)
        return {};
    const QString prefix = QStringLiteral("Cannot write %1: ").arg(target);
    QString reason = written.error().description;
    if (reason.startsWith(prefix))
        reason = reason.mid(prefix.size());
    return Error{written.error().code, QStringLiteral("%1: %2").arg(target, reason)};
}

} // namespace

namespace OutputFile {

bool writesInPlace(const QString &target)
{
    const QString absolute = QFileInfo(target).absoluteFilePath();
    if (absolute.startsWith(QLatin1String("/dev/")) || absolute.startsWith(QLatin1String("/proc/")))
        return true;
    struct stat st {};
    return ::stat(QFile::encodeName(target).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

Result<void> write(const QString &target, const QByteArray &data)
{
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
    return replace(target, data);
}

} // namespace OutputFile
