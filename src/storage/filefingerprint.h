// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// A 128-bit hash of a file's bytes (XXH3), fed piece by piece while the file is read anyway,
// so that recording what a file held costs no read of its own.
class ContentHasher
{
public:
    ContentHasher();
    ~ContentHasher();
    ContentHasher(const ContentHasher &) = delete;
    ContentHasher &operator=(const ContentHasher &) = delete;

    void add(const char *data, qint64 size);
    struct Digest
    {
        quint64 high = 0, low = 0;
        bool operator==(const Digest &o) const { return high == o.high && low == o.low; }
        bool operator!=(const Digest &o) const { return !(*this == o); }
    };
    Digest digest() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// What the program saw of a collection file when it last read or wrote it: which file it was
// (device and inode), its size, its modification time (nanoseconds) and the hash of its bytes.
// Comparing it with the file now tells whether another program changed the file since: a
// synchronised folder receiving another computer's version, another copy of the program, a
// restore from backup.
struct FileFingerprint
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    ContentHasher::Digest hash;

    // The same file as far as the file system tells without reading it.
    bool sameStat(const FileFingerprint &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
    }

    // Size, time and identity of the file at `path` (links followed), hash left empty; nothing
    // when it cannot be examined (missing, a folder).
    static std::optional<FileFingerprint> statOf(const QString &path);
    // The same for an open file descriptor.
    static std::optional<FileFingerprint> statOf(int fd);
    // Size, time, identity and the hash of every byte of the file at `path`. Fails when the
    // file cannot be read whole.
    static Result<FileFingerprint> of(const QString &path);
};

// How the file at a path compares with what the program saw of it.
enum class DiskChange {
    Unchanged, // same identity, size and time, or the same bytes (only touched or replaced by a copy)
    Changed,   // other bytes
    Missing,   // no file there any more (nothing to overwrite)
};

// Compares the file at `path` with `seen`. Only a stat when size, time and identity are the
// same (microseconds); the file is read and hashed only when one of them differs. A file that
// cannot be read counts as changed. With `now` (not null), receives the file's fingerprint
// when it was hashed, or `seen` when the stat sufficed: remembering it lets the next check
// skip the read after a mere touch; left as it was when the sizes differ.
DiskChange compareWithDisk(const FileFingerprint &seen, const QString &path, FileFingerprint *now = nullptr);
