// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ownedtempfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kinds removeLeftovers() recognises; a temporary file made with any other kind is never taken
// for a leftover.
constexpr const char *Kinds[] = {OwnedTempFile::Saving, OwnedTempFile::Compacting, OwnedTempFile::Copying,
                                 OwnedTempFile::Opening};
// Suffixes of the journal and write-ahead files SQLite keeps beside a database; they go with their
// temporary file.
constexpr const char *Companions[] = {"-journal", "-wal", "-shm"};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Compares device and inode of the open descriptor with what the name leads to now; lstat makes a
// link put at the name count as a different file. Also false when the name is gone.
bool sameFile(int fd, const QString &path)
{
    struct stat byFd {}, byName {};
    return ::fstat(fd, &byFd) == 0 && ::lstat(native(path).constData(), &byName) == 0 && byFd.st_dev == byName.st_dev
        && byFd.st_ino == byName.st_ino;
}

void removeCompanions(const QString &path)
{
    for (const char *suffix : Companions)
        ::unlink(native(path + QLatin1String(suffix)).constData());
}

} // namespace

OwnedTempFile::~OwnedTempFile()
{
    discard();
}

// Only an object that still holds a descriptor deletes its file; after release() or a move the
// file on disk is left alone.
void OwnedTempFile::discard()
{
    if (m_fd >= 0) {
        ::unlink(native(m_path).constData());
        removeCompanions(m_path);
    }
    release();
}

OwnedTempFile::OwnedTempFile(OwnedTempFile &&other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd)
{
    other.m_fd = -1;
}

OwnedTempFile &OwnedTempFile::operator=(OwnedTempFile &&other) noexcept
{
    if (this != &other) {
        // The file this object held is deleted before it takes over the other's.
        discard();
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void OwnedTempFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Result<OwnedTempFile> OwnedTempFile::create(const QString &target, const char *kind, unsigned mode)
{
    // Up to 16 names are tried; each retry follows a name clash or a lost race.
    for (int attempt = 0; attempt < 16; ++attempt) {
        OwnedTempFile temp;
        // Target "notes.qmk" and kind "saving" give "notes.qmk.saving-" followed by a random
        // 32-bit number as 8 zero-padded lowercase hex digits, the shape removeLeftovers()
        // matches.
        temp.m_path = target
            + QStringLiteral(".%1-%2").arg(QLatin1String(kind)).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // O_EXCL makes any existing name, a link included, fail with EEXIST, which only picks
        // another name.
        temp.m_fd = ::open(native(temp.m_path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode_t(mode));
        if (temp.m_fd < 0) {
            if (errno == EEXIST)
                continue;
            const int code = errno == EACCES || errno == EPERM || errno == EROFS ? ErrorCode::PermissionDenied : ErrorCode::FileIo;
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            temp.m_fd = -1;
            return Error{code, QStringLiteral("Cannot create %1: %2").arg(temp.m_path, why)};
        }
        if (::flock(temp.m_fd, LOCK_EX | LOCK_NB) != 0) {
            // Someone else's lock on a file we just created: not ours after all.
            ::close(temp.m_fd);
            temp.m_fd = -1;
            continue;
        }
        // Between creating and locking, a cleaner in another process may have taken the
        // unlocked file for a leftover and deleted it: then try another name.
        if (!sameFile(temp.m_fd, temp.m_path)) {
            ::close(temp.m_fd);
            temp.m_fd = -1;
            continue;
        }
        // The lock is held from here until release(), discard() or destruction.
        return temp;
    }
    return Error{ErrorCode::FileIo, QStringLiteral("Cannot create a temporary file beside %1").arg(target)};
}

int OwnedTempFile::removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QDir dir = info.absoluteDir();
    QStringList kinds;
    for (const char *kind : Kinds)
        kinds << QLatin1String(kind);
    // For "notes.qmk" this matches "notes.qmk.saving-1f2e3d4c" and
    // "notes.qmk.saving-1f2e3d4c-wal"; the target's name is escaped so its dots match only dots,
    // and group 1 holds a companion's suffix.
    const QRegularExpression shape(QStringLiteral("^%1\\.(?:%2)-[0-9a-f]{8}(-journal|-wal|-shm)?$")
                                       .arg(QRegularExpression::escape(info.fileName()), kinds.join(QLatin1Char('|'))));
    int removed = 0;
    // The wildcard only narrows the listing; the pattern decides. System and Hidden list special
    // files and dot names too.
    const QStringList names = dir.entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = shape.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (!m.captured(1).isEmpty()) {
            // A companion: its file decides, and one without a file is left over.
            const QString main = path.left(path.size() - m.captured(1).size());
            struct stat st {};
            // Only a main file that is truly missing (ENOENT) frees its companion; while it
            // exists, its own pass below removes companions together with it.
            if (::lstat(native(main).constData(), &st) != 0 && errno == ENOENT && ::unlink(native(path).constData()) == 0)
                ++removed;
            continue;
        }
        // O_NONBLOCK keeps a FIFO of that name from blocking the open; O_NOFOLLOW refuses a link.
        const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Held by a running copy (or not a plain file): not a leftover.
        struct stat st {};
        // The lock succeeds only when no process holds the file; sameFile then checks that the
        // name still leads to the locked file and not to one made anew after another cleaner
        // deleted it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path)) {
            removeCompanions(path);
            if (::unlink(native(path).constData()) == 0)
                ++removed;
        }
        ::close(fd);
    }
    // Companions removed together with their file are not counted; only lone companions and main
    // files are.
    return removed;
}
