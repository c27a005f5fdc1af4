// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fileutil.h"

#include "common/outputfile.h"
#include "common/ownedtempfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUtil {

bool fileExists(const QString &path)
{
    // Blank or whitespace-only paths are rejected before the file system is asked.
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    // Directories and unreadable files count as absent.
    return info.isFile() && info.isReadable();
}

QString directoryOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The trailing slash is kept: "a/b/c.txt" gives "a/b/". A name without any slash is returned
    // whole.
    return slash < 0 ? path : path.left(slash + 1);
}

QString fileNameOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // "a/b/c.txt" gives "c.txt"; a path ending in "/" gives an empty name.
    return slash < 0 ? path : path.mid(slash + 1);
}

QString longPathName(const QString &path)
{
    if (path.isEmpty())
        return {};
    // canonicalFilePath resolves symlinks, "." and "..", and is empty when the path does not
    // exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical;
}

QString replaceAll(const QString &text, const QString &find, const QString &replacement)
{
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    int pos = 0;
    while (true) {
        // The search resumes after the previous match, so inserted text is never searched again.
        // Example: "aaa" with "a"→"aa" gives "aaaaaa" and ends.
        const int hit = text.indexOf(find, pos, Qt::CaseSensitive);
        if (hit < 0)
            break;
        out += QStringView(text).mid(pos, hit - pos);
        out += replacement;
        pos = hit + find.size();
    }
    // This appends the tail after the last match, or the whole text when nothing matched.
    out += QStringView(text).mid(pos);
    return out;
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The result is false when the file cannot be opened or fsync fails; the descriptor is closed
    // either way.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncDirectory(const QString &dir)
{
    // O_DIRECTORY makes open fail on anything but a directory. Every failure here is silent.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void takeOverAttributes(const QString &oldPath, const QString &newPath)
{
    struct stat old {};
    // Attributes are copied only from an existing regular file; otherwise the new file keeps its
    // own.
    if (::stat(QFile::encodeName(oldPath).constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    const QByteArray target = QFile::encodeName(newPath);
    // Owner first: changing it clears the set-user-ID and set-group-ID bits. Only root may
    // give a file to another user; everyone else keeps their own file (and may fail quietly).
    if (::chown(target.constData(), old.st_uid, old.st_gid) != 0)
        (void)::chown(target.constData(), uid_t(-1), old.st_gid);
    ::chmod(target.constData(), old.st_mode & 07777);
}

Result<void> removeFile(const QString &path)
{
    QFile file(path);
    // A missing file counts as success, so removing a file twice is not an error.
    if (!file.exists())
        return {};
    // Every unlink failure is reported as PermissionDenied, whatever errno was.
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return Error{ErrorCode::PermissionDenied,
                     QStringLiteral("Cannot delete %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    return {};
}

namespace {

// Copies `in` into `out` in pieces of `chunkSize` bytes and flushes `out` to disk; "" or why not.
QString copyBytes(QFile &in, QFile &out, qint64 chunkSize, const CopyObserver &observer = {})
{
    // The observer sees the source's descriptor before any byte is read.
    if (observer.opened)
        observer.opened(in.handle());
    if (chunkSize <= 0)
        chunkSize = 32765;
    QByteArray buffer;
    // The size is read once at the start; a read that returns fewer bytes than asked ends the copy
    // with an error.
    qint64 remaining = in.size();
    while (remaining > 0) {
        // Example: 70000 bytes in chunks of 32765 are copied as 32765, 32765 and 4470.
        const qint64 piece = qMin(remaining, chunkSize);
        buffer = in.read(piece);
        if (buffer.size() != piece || out.write(buffer) != piece)
            return out.error() != QFile::NoError ? out.errorString() : in.errorString();
        if (observer.read)
            observer.read(buffer.constData(), piece);
        remaining -= piece;
    }
    // flush hands QFile's buffer to the descriptor, and fsync then forces it to disk. When QFile
    // reports no text, the errno text is used.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return out.errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : out.errorString();
    return {};
}

} // namespace

Result<void> copyInto(const QString &source, int fd, qint64 chunkSize, const CopyObserver &observer)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
    QFile out;
    // DontCloseHandle leaves closing fd to whoever owns it; this function only writes into it.
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot copy %1: %2").arg(source, out.errorString())};
    if (const QString why = copyBytes(in, out, chunkSize, observer); !why.isEmpty())
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot copy %1: %2").arg(source, why)};
    return {};
}

Result<void> copyFileInChunks(const QString &source, const QString &destination, qint64 chunkSize)
{
    // Every failure shares one message that names the destination, with the reason in parentheses.
    const auto fail = [&](const QString &why) {
        return Error{ErrorCode::FileIo, QStringLiteral("Unable to save database to %1! (%2)").arg(destination, why)};
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());

    // The copy is written beside the destination under a name that a later start recognises
    // as left over, should this copy of the program be killed before the rename.
    auto temp = OwnedTempFile::create(destination, OwnedTempFile::Copying);
    if (!temp)
        return fail(temp.error().description);
    QFile out;
    if (!out.open(temp.value().handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(out.errorString());
    if (const QString why = copyBytes(in, out, chunkSize); !why.isEmpty())
        return fail(why);
    // Closing the QFile leaves the descriptor open, because of DontCloseHandle.
    out.close();
    // This runs before the rename, so the destination never appears with the temporary file's
    // owner and mode.
    takeOverAttributes(destination, temp.value().path());
    // The rename swaps in the new file in one step: readers see either the old content or the new.
    if (::rename(QFile::encodeName(temp.value().path()).constData(), QFile::encodeName(destination).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Only here is temp released; every earlier return leaves the temporary file with it.
    temp.value().release();
    syncDirectory(QFileInfo(destination).absolutePath());
    return {};
}

namespace {

Error writeError(const QFileDevice &file, const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    int code = ErrorCode::FileIo;
    // A missing folder gives FileNotFound; an unwritable folder or an existing read-only file
    // gives PermissionDenied; anything else gives FileIo.
    if (!folder.isDir())
        code = ErrorCode::FileNotFound;
    else if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        code = ErrorCode::PermissionDenied;
    return Error{code, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString())};
}

} // namespace

Result<void> writeFileAtomically(const QString &path, const std::function<Result<void>(QIODevice &out)> &fill)
{
    if (OutputFile::writesInPlace(path)) {
        // A regular file reached through such a name (standard output redirected to a file)
        // is appended to, as the shell's redirection left it, never replaced.
        QFile direct(path);
        const QIODevice::OpenMode mode =
            QFileInfo(path).isFile() ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
        if (!direct.open(mode))
            return writeError(direct, path);
        // A failing fill is returned unchanged, so its own error code reaches the caller.
        if (auto filled = fill(direct); !filled)
            return filled;
        if (!direct.flush())
            return writeError(direct, path);
        return {};
    }
    // QSaveFile writes to a temporary file and replaces path only on commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(file, path);
    if (auto filled = fill(file); !filled) {
        // Discards the unfinished file, so path keeps its old content.
        file.cancelWriting();
        return filled;
    }
    // Qt 6.4's commit() renames even when flushing its buffer failed (a full disk), so the
    // flush is checked first; returning without commit() discards the new file.
    if (!file.flush()) {
        const Error error = writeError(file, path);
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return writeError(file, path);
    return {};
}

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, [&](QIODevice &out) -> Result<void> {
        // A short write counts as failure.
        if (out.write(bytes) != bytes.size())
            return Error{ErrorCode::FileIo, QStringLiteral("Cannot write %1: %2").arg(path, out.errorString())};
        return {};
    });
}

} // namespace FileUtil
