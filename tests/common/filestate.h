// SPDX-License-Identifier: GPL-3.0-or-later
// What tests compare to prove that a file was not touched: its bytes (SHA-256), its inode and
// its modification time to the nanosecond. A rewrite with the same bytes still changes the
// inode (a new file renamed into place) or the time.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>

struct FileState
{
    bool exists = false;
    QByteArray sha256;
    quint64 inode = 0;
    qint64 mtimeNs = 0;
    unsigned mode = 0; // permission bits

    static FileState of(const QString &path)
    {
        FileState s;
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return s;
        s.exists = true;
        s.inode = quint64(st.st_ino);
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.mode = unsigned(st.st_mode & 07777);
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&f);
            s.sha256 = hash.result().toHex();
        }
        return s;
    }

    bool operator==(const FileState &o) const
    {
        return exists == o.exists && sha256 == o.sha256 && inode == o.inode && mtimeNs == o.mtimeNs && mode == o.mode;
    }
    bool operator!=(const FileState &o) const { return !(*this == o); }

    QByteArray describe() const
    {
        if (!exists)
            return "<missing>";
        return "sha256 " + sha256.left(16) + "... inode " + QByteArray::number(inode) + " mtime "
            + QByteArray::number(mtimeNs) + " mode " + QByteArray::number(mode, 8);
    }
};

// QCOMPARE(FileState, FileState) prints both sides.
namespace QTest {
template<>
inline char *toString(const FileState &s)
{
    return qstrdup(s.describe().constData());
}
} // namespace QTest
