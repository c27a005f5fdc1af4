// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inputfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace InputFile {

QString binaryReason(const QByteArray &head)
{
    // The literal keeps its embedded NUL, so all 16 bytes of the SQLite header must match at the
    // very start of `head`; a text file that only contains these words further in is not refused.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("it is a database (a collection file?), not RTF or text");
    // Only the first SniffBytes are searched, so a NUL deeper into the file does not refuse it; a
    // shorter `head` is searched whole.
    if (head.left(SniffBytes).contains('\0'))
        return QStringLiteral("it is a binary file, not RTF or text");
    return {};
}

Result<QByteArray> read(const QString &path, qint64 limit)
{
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    // Tested before opening so that a folder is reported by name, not through an open or read
    // error.
    if (!standardInput && QFileInfo(path).isDir())
        return Error{ErrorCode::FileIo, QStringLiteral("%1: it is a folder").arg(name)};
    QFile file;
    bool opened = false;
    if (standardInput) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        // Order of the tests: a missing path is FileNotFound first, then a permission error or an
        // unreadable path is PermissionDenied, and anything else is FileIo.
        const int code = !QFileInfo::exists(path) ? ErrorCode::FileNotFound
                         : file.error() == QFileDevice::PermissionsError || !QFileInfo(path).isReadable()
                             ? ErrorCode::PermissionDenied
                             : ErrorCode::FileIo;
        return Error{code, QStringLiteral("%1: %2").arg(name, file.errorString())};
    }
    // Read in pieces (a pipe or a device has no size to trust), one byte beyond the limit.
    QByteArray data;
    constexpr qint64 Piece = 1 << 16;
    bool sniffed = false;
    while (true) {
        // With limit 100 and 100 bytes read, room is 1: one more byte is asked for, and if it
        // comes, room reaches 0 and the input is refused. A file of exactly `limit` bytes ends on
        // the empty read instead and passes.
        const qint64 room = limit + 1 - data.size();
        if (room <= 0)
            return Error{ErrorCode::InvalidData,
                         QStringLiteral("%1: it is larger than %2 MB, the most a note file may hold")
                             .arg(name)
                             .arg(limit / (1024 * 1024))};
        const QByteArray piece = file.read(qMin(Piece, room));
        // An empty piece is either the end of input or a failure; the error state tells them
        // apart.
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return Error{ErrorCode::FileIo, QStringLiteral("%1: %2").arg(name, file.errorString())};
            break;
        }
        data += piece;
        // The beginning decides: no need to read a large binary file to the end.
        if (!sniffed && data.size() >= SniffBytes) {
            sniffed = true;
            if (const QString why = binaryReason(data); !why.isEmpty())
                return Error{ErrorCode::InvalidData, QStringLiteral("%1: %2").arg(name, why)};
        }
    }
    // Needed for input shorter than SniffBytes, which never reached the test inside the loop.
    if (const QString why = binaryReason(data); !why.isEmpty())
        return Error{ErrorCode::InvalidData, QStringLiteral("%1: %2").arg(name, why)};
    return data;
}

} // namespace InputFile
