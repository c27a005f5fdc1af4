// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

// Reads a file that is to become the text of a note (RTF or plain text): the program's "Create
// note from file" and note import, and quillmark-cli's input. Two guards keep other files out:
//
// - a binary file (a NUL byte in its first 8 KB, or an SQLite database such as a collection)
//   is refused instead of being read as garbage text;
// - reading stops at a size limit, so an endless source (a pipe, /dev/zero) cannot grow
//   without bound.
namespace InputFile {

// 256 MiB: an RTF file with large pictures stays below it (the pictures are dropped).
constexpr qint64 DefaultLimit = qint64(256) * 1024 * 1024;
// How much of the beginning is looked at for NUL bytes.
constexpr int SniffBytes = 8192;

// The whole content of `path` ("-": standard input). Fails with a description that begins with
// the path: ErrorCode::FileNotFound, PermissionDenied or FileIo as opening or reading fails
// (a folder included), ErrorCode::InvalidData for a binary file or one larger than `limit`
// bytes.
Result<QByteArray> read(const QString &path, qint64 limit = DefaultLimit);

// Why the beginning of a file shows it is not text ("" when it may be text): an SQLite
// header, or a NUL byte within the first SniffBytes.
QString binaryReason(const QByteArray &head);

} // namespace InputFile
