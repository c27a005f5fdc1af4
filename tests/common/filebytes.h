// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading a test file's bytes in one call.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes `bytes` as the whole file; false when it cannot.
inline bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The file's bytes, "<missing>" when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
