// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileUtil {

bool fileExists(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

QString directoryOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash + 1);
}

QString fileNameOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString longPathName(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical;
}

QString replaceAll(const QString &text, const QString &find, const QString &replacement)
{
    if (find.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    int pos = 0;
    while (true) {
        const int hit = text.indexOf(find, pos, Qt::CaseSensitive);
        if (hit < 0)
            break;
        out += QStringView(text).mid(pos, hit - pos);
        out += replacement;
        pos = hit + find.size();
    }
    out += QStringView(text).mid(pos);
    return out;
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncDirectory(const QString &dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

Result<void> removeFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return Error{ErrorCode::PermissionDenied,
                     QStringLiteral("Cannot delete %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    return {};
}

Result<void> copyFileInChunks(const QString &source, const QString &destination, qint64 chunkSize)
{
    const auto fail = [&](const QString &why) {
        return Error{ErrorCode::FileIo, QStringLiteral("Unable to save database to %1! (%2)").arg(destination, why)};
    };
    if (chunkSize <= 0)
        chunkSize = 32765;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());

    const QString temp = destination + QStringLiteral(".new-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(out.errorString());

    QByteArray buffer;
    qint64 remaining = in.size();
    while (remaining > 0) {
        const qint64 piece = qMin(remaining, chunkSize);
        buffer = in.read(piece);
        if (buffer.size() != piece || out.write(buffer) != piece) {
            const QString why = out.error() != QFile::NoError ? out.errorString() : in.errorString();
            out.close();
            QFile::remove(temp);
            return fail(why);
        }
        remaining -= piece;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        const QString why = out.errorString();
        out.close();
        QFile::remove(temp);
        return fail(why);
    }
    out.close();
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(destination).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return fail(why);
    }
    syncDirectory(QFileInfo(destination).absolutePath());
    return {};
}

namespace {

Error writeError(const QFileDevice &file, const QString &path)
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

Result<void> writeFileAtomically(const QString &path, const std::function<Result<void>(QIODevice &out)> &fill)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly))
            return writeError(direct, path);
        if (auto filled = fill(direct); !filled)
            return filled;
        if (!direct.flush())
            return writeError(direct, path);
        return {};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeError(file, path);
    if (auto filled = fill(file); !filled) {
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
        if (out.write(bytes) != bytes.size())
            return Error{ErrorCode::FileIo, QStringLiteral("Cannot write %1: %2").arg(path, out.errorString())};
        return {};
    });
}

} // namespace FileUtil
