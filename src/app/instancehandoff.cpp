// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancehandoff.h"

#include "app/apppaths.h"
#include "common/fileutil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// A marker is one path; anything longer than this is not one of ours.
constexpr qint64 MaxMarkerBytes = 64 * 1024;

QByteArray readMarker(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(MaxMarkerBytes);
}

bool isFinished(const QByteArray &content)
{
    return content.contains('\n') || content.contains('\r');
}

QByteArray firstLine(const QByteArray &content)
{
    qsizetype end = 0;
    while (end < content.size() && content.at(end) != '\r' && content.at(end) != '\n')
        ++end;
    return content.left(end);
}

QByteArray markerLine(const QString &text)
{
    return QFile::encodeName(text) + "\r\n";
}

} // namespace

InstanceHandoff::InstanceHandoff(const AppPaths &paths, QObject *parent)
    : QObject(parent),
      m_markerPath(paths.restoreMarkerPath()),
      m_lockPath(paths.lockFilePath()),
      m_lock(paths.lockFilePath())
{
    // The default stale time stays: a live holder keeps its lock however long it runs (Qt checks
    // the holder's process and its lock on the file), and a dead holder's lock is taken over.
    m_timer.setInterval(PollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_mayPoll || m_mayPoll())
            pollOnce();
    });
}

InstanceHandoff::~InstanceHandoff()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

Result<bool> InstanceHandoff::acquireLock()
{
    if (m_lock.isLocked())
        return true;
    if (m_lock.tryLock(0))
        return true;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return false;
    case QLockFile::PermissionError:
        return Error{ErrorCode::PermissionDenied,
                     QStringLiteral("Cannot create the lock file %1.").arg(m_lockPath)};
    default:
        return Error{ErrorCode::FileIo,
                     QStringLiteral("Cannot take the lock file %1.").arg(m_lockPath)};
    }
}

Result<void> InstanceHandoff::handOff(const QString &path)
{
    if (FileUtil::fileExists(path)) {
        const QString longPath = FileUtil::longPathName(path);
        if (!longPath.isEmpty())
            return writeMarkerReplacing(markerLine(longPath));
    }
    // A path that names no file still goes over (as an absolute path, this start's folder may
    // not be the running copy's), so that the running copy can say it cannot find it; like
    // the restore text it never replaces a path that waits.
    if (!path.trimmed().isEmpty())
        return writeMarkerIfAbsent(markerLine(QFileInfo(path).absoluteFilePath()));
    return writeMarkerIfAbsent(markerLine(restoreText()));
}

void InstanceHandoff::startPolling()
{
    m_timer.start();
}

void InstanceHandoff::stopPolling()
{
    m_timer.stop();
}

void InstanceHandoff::pollOnce()
{
    if (!FileUtil::fileExists(m_markerPath)) {
        m_unfinishedSeen = false;
        return;
    }
    QByteArray content = readMarker(m_markerPath);
    if (!isFinished(content) && !m_unfinishedSeen) {
        m_unfinishedSeen = true; // perhaps still being written by another program: next tick
        return;
    }
    m_unfinishedSeen = false;

    // Take the marker away under a private name before acting on it: a second instance that
    // writes a new marker meanwhile then creates a fresh file for the next tick instead of
    // having its line deleted unseen.
    const QString taken = m_markerPath + QStringLiteral(".taken");
    if (::rename(QFile::encodeName(m_markerPath).constData(), QFile::encodeName(taken).constData()) == 0) {
        content = readMarker(taken);
        QFile::remove(taken);
    } else {
        QFile::remove(m_markerPath);
    }

    const QString line = QFile::decodeName(firstLine(content));
    const bool namesCollection = line != restoreText() && !line.trimmed().isEmpty();
    const bool exists = namesCollection && FileUtil::fileExists(line);
    if (exists)
        emit collectionRequested(line);
    emit showRequested();
    if (namesCollection && !exists)
        emit collectionMissing(line);
}

Result<void> InstanceHandoff::writeMarkerReplacing(const QByteArray &content)
{
    return FileUtil::writeFileAtomically(m_markerPath, content);
}

Result<void> InstanceHandoff::writeMarkerIfAbsent(const QByteArray &content)
{
    if (QFileInfo(m_markerPath).exists() || QFileInfo(m_markerPath).isSymLink())
        return {};
    // The complete file is written under a temporary name and hard-linked to the marker name:
    // the link fails when a marker appeared meanwhile (another second start wrote a path), so
    // that path is never overwritten.
    QTemporaryFile temp(m_markerPath + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return Error{ErrorCode::PermissionDenied,
                     QStringLiteral("Cannot write %1: %2").arg(m_markerPath, temp.errorString())};
    if (temp.write(content) != content.size() || !temp.flush())
        return Error{ErrorCode::FileIo,
                     QStringLiteral("Cannot write %1: %2").arg(m_markerPath, temp.errorString())};
    if (::link(QFile::encodeName(temp.fileName()).constData(),
               QFile::encodeName(m_markerPath).constData()) == 0
        || errno == EEXIST)
        return {};
    // File systems without hard links: the plain check-then-write.
    if (QFileInfo(m_markerPath).exists())
        return {};
    return writeMarkerReplacing(content);
}
