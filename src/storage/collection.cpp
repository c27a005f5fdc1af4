// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/collection.h"

#include "common/fileutil.h"
#include "common/ownedtempfile.h"
#include "tree/notetreemodel.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <thread>
#include <cstdio>
#include <cstring>

namespace {

// The file that a new version of `path` replaces: a symbolic link is followed, so that the
// file it points to gets the new content and the link stays a link.
QString replacementTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.symLinkTarget() : real;
}

// Atomically puts `temp` in place of `path`. A read-only `path` is replaced as well (only
// the folder must be writable); the new file keeps the old one's owner, group and permission
// bits, so a read-only file stays read-only and a private one private.
Result<void> replaceFile(const QString &temp, const QString &path)
{
    FileUtil::takeOverAttributes(path, temp);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return Error{ErrorCode::PermissionDenied, QStringLiteral("Cannot replace %1: %2").arg(path, why)};
    }
    FileUtil::syncDirectory(QFileInfo(path).absolutePath());
    return {};
}

Error changedOnDiskError(const QString &path)
{
    return Error{ErrorCode::ChangedOnDisk,
                 QStringLiteral("%1 was changed by another program since it was opened or saved").arg(path)};
}

} // namespace

Collection::Collection(const QString &workingCopyPath, NoteTreeModel &tree, QObject *parent)
    : QObject(parent), m_workingCopyPath(workingCopyPath), m_tree(tree)
{
    connect(&m_tree, &NoteTreeModel::treeEdited, this, [this] {
        if (!m_loading && m_store) {
            if (auto r = saveTree(); !r)
                emit writeFailed(r.error());
        }
    });
}

struct Collection::BackgroundSave
{
    quint64 id = 0;
    quint64 generation = 0; // m_generation when the save started
    QString path;           // m_path when the save started
    std::optional<FileFingerprint> expected; // the file as it must still be to be replaced
    Result<void> result;    // written by the worker, read after it has been joined
    FileFingerprint written; // the new file, when result is a success
    std::thread worker;
};

Collection::~Collection()
{
    // A save still running must end before the files it works on may go.
    if (m_background && m_background->worker.joinable())
        m_background->worker.join();
}

bool Collection::isUntitled() const
{
    return m_path == Untitled;
}

void Collection::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    // While there are unsaved changes, a note beside the working copy names their collection.
    if (changed) {
        QFile note(sourceNotePath());
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate))
            note.write(m_path.toUtf8());
    } else {
        QFile::remove(sourceNotePath());
    }
    emit changedChanged(changed);
}

std::optional<QString> Collection::leftOverChanges(const QString &workingCopyPath)
{
    QFile note(workingCopyPath + QStringLiteral(".unsaved"));
    if (!QFileInfo::exists(workingCopyPath) || !note.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString path = QString::fromUtf8(note.readAll()).trimmed();
    auto probe = RecordStore::open(workingCopyPath);
    if (!probe)
        return std::nullopt; // held by a running copy, or not readable
    auto tree = probe.value()->read(RecordStore::TreeUid);
    if (!tree || !tree->exists)
        return std::nullopt;
    return path.isEmpty() ? Untitled : path;
}

Result<void> Collection::recover()
{
    waitForSave();
    const auto path = leftOverChanges(m_workingCopyPath);
    if (!path)
        return Error{ErrorCode::FileNotFound, QStringLiteral("No unsaved changes were left over")};
    OwnedTempFile::removeLeftovers(m_workingCopyPath);
    m_store.reset();
    m_loading = true;
    m_tree.clear();
    Result<void> result = reopenWorkingCopy();
    if (result)
        result = loadTree();
    m_loading = false;
    if (!result) {
        m_store.reset();
        m_tree.clear();
        return result;
    }
    // A collection file that is gone since is saved anew through Save As.
    setPath(*path == Untitled || FileUtil::fileExists(*path) ? *path : Untitled);
    // What the file held when the changes began is not known: it is not checked.
    m_seen.reset();
    m_changed = false;
    setChanged(true);
    emit opened();
    return {};
}

Result<void> Collection::loadTree()
{
    // The tree record must describe a tree we can show; anything else is not opened.
    auto rec = m_store->read(RecordStore::TreeUid);
    if (!rec)
        return rec.error();
    if (!rec->exists || rec->isNull)
        return Error{ErrorCode::InvalidData, QStringLiteral("The collection has no tree record")};
    return m_tree.loadTreeRecord(QString::fromUtf8(rec->data));
}

void Collection::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    emit pathChanged(path);
}

void Collection::markChanged()
{
    ++m_generation;
    setChanged(true);
    emit edited();
}

Result<void> Collection::open(const QString &path, bool compactPrevious)
{
    waitForSave();
    const QString target = path.isEmpty() ? Untitled : path;
    const bool fromFile = target != Untitled && FileUtil::fileExists(target);

    // The working copy may be held by another running copy of the program: never delete it
    // from under that process.
    if (!m_store && QFileInfo::exists(m_workingCopyPath)) {
        auto held = RecordStore::open(m_workingCopyPath);
        if (!held && held.error().code == ErrorCode::FileInUse)
            return held.error();
    }

    // The new collection is made ready beside the working copy first, its tree read into a
    // tree of its own: a file that cannot be opened leaves the open collection as it was.
    // Temporary files left beside the working copy and the file by copies of the program
    // that were killed go first.
    OwnedTempFile::removeLeftovers(m_workingCopyPath);
    if (fromFile)
        OwnedTempFile::removeLeftovers(replacementTarget(target));
    NoteTreeModel tree;
    auto temp = OwnedTempFile::create(m_workingCopyPath, OwnedTempFile::Opening, 0600);
    if (!temp)
        return temp.error();
    const QString candidate = temp.value().path();
    std::optional<FileFingerprint> seen;
    Result<void> result = prepareWorkingCopy(fromFile ? target : QString(), temp.value(), tree, seen);
    if (!result) {
        // The failure is told about the user's file, not the copy that was being checked.
        Error error = result.error();
        if (fromFile)
            error.description.replace(candidate, target);
        return error;
    }

    m_store.reset();
    if (compactPrevious) {
        // Compaction of the collection left behind only saves space; failing at it must not
        // keep the user from the next one.
        compactFile();
    }
    result = RecordStore::removeDatabaseFiles(m_workingCopyPath);
    if (result && std::rename(QFile::encodeName(candidate).constData(), QFile::encodeName(m_workingCopyPath).constData()) != 0)
        result = Error{ErrorCode::FileIo, QStringLiteral("Cannot rename %1 to %2: %3")
                                              .arg(candidate, m_workingCopyPath, QString::fromLocal8Bit(std::strerror(errno)))};
    if (result)
        temp.value().release();
    QFile::remove(sourceNotePath());
    if (result)
        result = reopenWorkingCopy();
    m_loading = true;
    if (result)
        m_tree.adoptTree(tree);
    else
        m_tree.clear();
    m_loading = false;
    if (!result) {
        m_store.reset();
        RecordStore::removeDatabaseFiles(m_workingCopyPath);
        return result;
    }
    setPath(fromFile ? target : Untitled);
    m_seen = fromFile ? seen : std::nullopt;
    setChanged(false);
    emit opened();
    return {};
}

Result<void> Collection::prepareWorkingCopy(const QString &source, const OwnedTempFile &copy, NoteTreeModel &tree,
                                            std::optional<FileFingerprint> &seen)
{
    const QString copyPath = copy.path();
    if (source.isEmpty()) {
        // A new collection: the one note "Notes".
        auto created = RecordStore::create(copyPath, copy.handle());
        if (!created)
            return created.error();
        tree.addNode({}, -1, NoteTreeModel::keyForUid(1), QStringLiteral("Notes"), 1);
        return created.value()->writeTree(tree.toTreeRecord().toUtf8());
    }
    // What the file held is recorded while it is read anyway: its stat as opened, and the hash
    // of the bytes copied.
    ContentHasher hasher;
    FileUtil::CopyObserver observer;
    observer.opened = [&seen](int fd) { seen = FileFingerprint::statOf(fd); };
    observer.read = [&hasher](const char *data, qint64 size) { hasher.add(data, size); };
    if (auto copied = FileUtil::copyInto(source, copy.handle(), 32765, observer); !copied)
        return copied;
    if (seen)
        seen->hash = hasher.digest();
    auto opened = RecordStore::open(copyPath, copy.handle());
    if (!opened)
        return opened.error();
    auto rec = opened.value()->read(RecordStore::TreeUid);
    if (!rec)
        return rec.error();
    if (!rec->exists || rec->isNull)
        return Error{ErrorCode::InvalidData, QStringLiteral("The collection has no tree record")};
    return tree.loadTreeRecord(QString::fromUtf8(rec->data));
}

void Collection::adopt(std::unique_ptr<RecordStore> store)
{
    m_store = std::move(store);
    m_store->setWriteObserver([this](int uid) { emit recordWritten(uid); });
}

Result<void> Collection::reopenWorkingCopy()
{
    auto store = RecordStore::open(m_workingCopyPath);
    if (!store)
        return store.error();
    adopt(std::move(store.value()));
    return {};
}

Result<void> Collection::saveTree()
{
    if (!m_store)
        return Error{ErrorCode::Database, QStringLiteral("No collection is open")};
    if (auto r = m_store->writeTree(m_tree.toTreeRecord().toUtf8()); !r)
        return r;
    markChanged();
    return {};
}

Result<void> Collection::writeNote(int uid, const QByteArray &rtf)
{
    if (!m_store)
        return Error{ErrorCode::Database, QStringLiteral("No collection is open")};
    if (auto r = m_store->write(uid, rtf); !r)
        return r;
    markChanged();
    return {};
}

Result<void> Collection::startBackgroundSave()
{
    if (isUntitled() || !m_store)
        return Error{ErrorCode::FileNotFound, QStringLiteral("The collection has not been saved yet")};
    if (m_background)
        return Error{ErrorCode::FileInUse, QStringLiteral("A save is already running")};
    auto save = std::make_unique<BackgroundSave>();
    save->id = ++m_lastSaveId;
    save->generation = m_generation;
    save->path = m_path;
    save->expected = m_seen;
    BackgroundSave *state = save.get();
    const QString source = m_workingCopyPath;
    const QString target = replacementTarget(m_path);
    m_background = std::move(save);
    // The worker gets file names only: it reads the working copy through a read-only
    // connection of its own and never touches this thread's RecordStore.
    state->worker = std::thread([this, state, source, target] {
        state->result = writeCompactedFile(source, target, state->expected, state->written);
        QMetaObject::invokeMethod(this, [this, id = state->id] { finishBackgroundSave(id); }, Qt::QueuedConnection);
    });
    return {};
}

void Collection::waitForSave()
{
    if (m_background)
        finishBackgroundSave(m_background->id);
}

void Collection::finishBackgroundSave(quint64 id)
{
    if (!m_background || m_background->id != id)
        return; // already finished by waitForSave()
    m_background->worker.join();
    const std::unique_ptr<BackgroundSave> save = std::move(m_background);
    if (save->result && save->path == m_path)
        m_seen = save->written;
    // The file holds everything only when nothing was written since the save began.
    if (save->result && save->generation == m_generation && save->path == m_path)
        setChanged(false);
    emit backgroundSaveFinished(save->result);
}

Result<void> Collection::writeCompactedCopy(const QString &path, const std::optional<FileFingerprint> &expected,
                                            FileFingerprint &written)
{
    // The compacted copy is complete and on disk before it takes the place of `path`.
    return writeCompactedFile(m_workingCopyPath, replacementTarget(path), expected, written);
}

Result<void> Collection::writeCompactedFile(const QString &workingCopy, const QString &target,
                                            const std::optional<FileFingerprint> &expected, FileFingerprint &written)
{
    OwnedTempFile::removeLeftovers(target);
    auto temp = OwnedTempFile::create(target, OwnedTempFile::Saving);
    if (!temp)
        return temp.error();
    Result<void> result = RecordStore::compactFile(workingCopy, temp.value().path());
    // The new file is fingerprinted before it is in place (from the page cache, just written):
    // its identity, size and time survive the rename.
    Result<FileFingerprint> fingerprint = result ? FileFingerprint::of(temp.value().path()) : result.error();
    if (result && !fingerprint)
        result = fingerprint.error();
    // Last look at the file being replaced: another program's version is never overwritten
    // unasked, even when it arrived while the copy was written.
    if (result && expected && compareWithDisk(*expected, target) == DiskChange::Changed)
        return changedOnDiskError(target);
    if (result)
        result = replaceFile(temp.value().path(), target);
    if (!result) {
        // Told about the user's file, not the temporary one beside it.
        Error error = result.error();
        error.description.replace(temp.value().path(), target);
        return error;
    }
    temp.value().release();
    written = fingerprint.value();
    return {};
}

DiskChange Collection::fileChangeOnDisk()
{
    waitForSave();
    if (isUntitled() || !m_seen)
        return DiskChange::Unchanged;
    FileFingerprint now;
    const DiskChange change = compareWithDisk(*m_seen, replacementTarget(m_path), &now);
    if (change == DiskChange::Unchanged)
        m_seen = now; // a mere touch: the next check is a stat again
    return change == DiskChange::Missing ? DiskChange::Unchanged : change;
}

Result<void> Collection::save(IfChangedOnDisk ifChanged)
{
    waitForSave();
    if (isUntitled() || !m_store)
        return Error{ErrorCode::FileNotFound, QStringLiteral("The collection has not been saved yet")};
    // Asked before the copy is written (a few microseconds while nothing changed), and once
    // more right before the rename.
    const bool refuse = ifChanged == IfChangedOnDisk::Refuse;
    if (refuse && fileChangeOnDisk() == DiskChange::Changed)
        return changedOnDiskError(m_path);
    FileFingerprint written;
    if (auto r = writeCompactedCopy(m_path, refuse ? m_seen : std::nullopt, written); !r)
        return r;
    m_seen = written;

    // The working copy becomes a copy of the compacted file. Closing it folded its log into
    // it; no log may stay beside the copy that replaces it. The copy is renamed over the old
    // working copy, which stays in place (holding everything just saved) if copying fails.
    m_store.reset();
    RecordStore::removeCompanionFiles(m_workingCopyPath);
    FileUtil::copyFileInChunks(m_path, m_workingCopyPath);
    if (auto r = reopenWorkingCopy(); !r)
        return r;
    setChanged(false);
    return {};
}

Result<void> Collection::saveAs(const QString &path)
{
    waitForSave();
    if (!m_store)
        return Error{ErrorCode::Database, QStringLiteral("No collection is open")};
    // The user chose `path` and agreed to replace what is there.
    FileFingerprint written;
    if (auto r = writeCompactedCopy(path, std::nullopt, written); !r)
        return r;
    m_seen = written;
    setPath(path);
    setChanged(false);
    return {};
}

Result<void> Collection::compactFile()
{
    waitForSave();
    if (isUntitled() || !FileUtil::fileExists(m_path))
        return {};
    const QString target = replacementTarget(m_path);
    OwnedTempFile::removeLeftovers(target);
    // A file that compaction would not change is left alone: rewriting it would give it a new
    // time (and a file in a synchronised folder a needless upload, or a conflict).
    if (!RecordStore::needsCompaction(target))
        return {};
    // Nor is a file that another program changed since this one saw it: it is theirs now, and
    // a copy renamed over it could drop what they write meanwhile.
    if (m_seen && compareWithDisk(*m_seen, target) != DiskChange::Unchanged)
        return {};
    auto temp = OwnedTempFile::create(target, OwnedTempFile::Compacting);
    if (!temp)
        return temp.error();
    if (auto r = RecordStore::compactFile(target, temp.value().path()); !r)
        return r;
    if (auto r = replaceFile(temp.value().path(), target); !r)
        return r;
    temp.value().release();
    return {};
}

Result<void> Collection::close()
{
    waitForSave();
    m_store.reset();
    Result<void> compacted = compactFile();
    Result<void> removed = RecordStore::removeDatabaseFiles(m_workingCopyPath);
    QFile::remove(sourceNotePath());
    return compacted ? removed : compacted;
}

Result<void> Collection::closeForSessionEnd()
{
    // A save on the worker reads the working copy: it ends first.
    waitForSave();
    const bool wasOpen = m_store != nullptr;
    m_store.reset();
    if (!wasOpen || m_changed)
        return {};
    Result<void> removed = RecordStore::removeDatabaseFiles(m_workingCopyPath);
    QFile::remove(sourceNotePath());
    return removed;
}
