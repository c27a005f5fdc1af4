// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/filefingerprint.h"

#include <QFile>

#include <sys/stat.h>
#include <xxhash.h>

#include <cerrno>
#include <cstring>

// Holds the XXH3 streaming state for the hasher's whole life; it is created with the hasher and
// freed when the hasher is destroyed.
struct ContentHasher::State
{
    XXH3_state_t *xxh = XXH3_createState();
    ~State() { XXH3_freeState(xxh); }
};

ContentHasher::ContentHasher() : m_state(std::make_unique<State>())
{
    // The state from XXH3_createState must be reset before its first update, so an empty hasher
    // already yields the digest of zero bytes.
    XXH3_128bits_reset(m_state->xxh);
}

ContentHasher::~ContentHasher() = default;

void ContentHasher::add(const char *data, qint64 size)
{
    // Empty or negative pieces are skipped; a negative size converted to size_t would become a
    // huge length.
    if (size > 0)
        XXH3_128bits_update(m_state->xxh, data, size_t(size));
}

ContentHasher::Digest ContentHasher::digest() const
{
    const XXH128_hash_t h = XXH3_128bits_digest(m_state->xxh);
    return {h.high64, h.low64};
}

namespace {

FileFingerprint fromStat(const struct stat &st)
{
    FileFingerprint f;
    f.device = quint64(st.st_dev);
    f.inode = quint64(st.st_ino);
    f.size = qint64(st.st_size);
    // Seconds and nanoseconds combined into one count, e.g. 2 s and 5 ns give 2000000005.
    f.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return f;
}

} // namespace

std::optional<FileFingerprint> FileFingerprint::statOf(const QString &path)
{
    struct stat st;
    // stat follows links; anything that is not a regular file, such as a folder, gives no
    // fingerprint.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return fromStat(st);
}

std::optional<FileFingerprint> FileFingerprint::statOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return fromStat(st);
}

Result<FileFingerprint> FileFingerprint::of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    // The stat of the open file: the bytes read below are this file's even when another is
    // renamed over the path meanwhile.
    auto fingerprint = statOf(file.handle());
    if (!fingerprint)
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot read %1: not a regular file").arg(path)};
    ContentHasher hasher;
    // Read, not mapped: another program may shorten the file meanwhile, and a mapped page past
    // its new end would end the process.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // Reads 1 MiB pieces until read returns 0 at the end; a read error abandons the hash.
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return Error{ErrorCode::FileIo, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
        if (n == 0)
            break;
        hasher.add(buffer.constData(), n);
    }
    fingerprint->hash = hasher.digest();
    return *fingerprint;
}

DiskChange compareWithDisk(const FileFingerprint &seen, const QString &path, FileFingerprint *now)
{
    const auto stat = FileFingerprint::statOf(path);
    // A path that exists but is not a regular file counts as changed; only a path with nothing
    // there is missing.
    if (!stat)
        return QFile::exists(path) ? DiskChange::Changed : DiskChange::Missing;
    if (stat->sameStat(seen)) {
        if (now)
            *now = seen;
        return DiskChange::Unchanged;
    }
    if (stat->size != seen.size)
        return DiskChange::Changed; // no need to read: other bytes for certain
    // Same size but another time or identity: only the bytes decide, so a touched file or an
    // identical copy stays unchanged.
    auto read = FileFingerprint::of(path);
    if (!read)
        return DiskChange::Changed;
    if (now)
        *now = read.value();
    return read->hash == seen.hash ? DiskChange::Unchanged : DiskChange::Changed;
}
