// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/collection.h"

#include "common/fileutil.h"
#include "tree/notetreemodel.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A fresh name beside `path` for a file that will be renamed over it.
QString siblingTempPath(const QString &path, const char *what)
{
    return path + QStringLiteral(".%1-%2").arg(QLatin1String(what)).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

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

// Atomically puts `temp` in place of `path`. A read-only `path` is replaced as well: only
// the folder must be writable.
Result<void> replaceFile(const QString &temp, const QString &path)
{
    // The new file is readable by whoever could read the old one, no one else.
    if (const QFileInfo old(path); old.isFile())
        QFile::setPermissions(temp, old.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return Error{ErrorCode::PermissionDenied, QStringLiteral("Cannot replace %1: %2").arg(path, why)};
    }
    FileUtil::syncDirectory(QFileInfo(path).absolutePath());
    return {};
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

Collection::~Collection() = default;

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
    const auto path = leftOverChanges(m_workingCopyPath);
    if (!path)
        return Error{ErrorCode::FileNotFound, QStringLiteral("No unsaved changes were left over")};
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
    m_changed = false;
    setChanged(true);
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
    setChanged(true);
    emit edited();
}

Result<void> Collection::open(const QString &path, bool compactPrevious)
{
    m_store.reset();
    if (compactPrevious) {
        // Compaction of the collection left behind only saves space; failing at it must not
        // keep the user from the next one.
        compactFile();
    }
    const QString target = path.isEmpty() ? Untitled : path;
    const bool fromFile = target != Untitled && FileUtil::fileExists(target);

    // The working copy may be held by another running copy of the program: never delete it
    // from under that process.
    if (QFileInfo::exists(m_workingCopyPath)) {
        auto held = RecordStore::open(m_workingCopyPath);
        if (!held && held.error().code == ErrorCode::FileInUse)
            return held.error();
    }
    if (auto r = RecordStore::removeDatabaseFiles(m_workingCopyPath); !r)
        return r;
    QFile::remove(sourceNotePath());

    m_loading = true;
    m_tree.clear();
    Result<void> result;
    if (fromFile) {
        if (!QFile::copy(target, m_workingCopyPath))
            result = Error{ErrorCode::FileIo, QStringLiteral("Cannot copy %1 to %2").arg(target, m_workingCopyPath)};
        else
            QFile::setPermissions(m_workingCopyPath, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (result)
        result = openWorkingCopy();
    if (result)
        result = loadTree();
    m_loading = false;
    if (!result) {
        m_store.reset();
        m_tree.clear();
        RecordStore::removeDatabaseFiles(m_workingCopyPath);
        return result;
    }
    setPath(fromFile ? target : Untitled);
    setChanged(false);
    return {};
}

Result<void> Collection::openWorkingCopy()
{
    if (QFileInfo::exists(m_workingCopyPath)) {
        auto store = RecordStore::open(m_workingCopyPath);
        if (!store)
            return store.error();
        m_store = std::move(store.value());
        return {};
    }
    auto store = RecordStore::create(m_workingCopyPath);
    if (!store)
        return store.error();
    m_store = std::move(store.value());
    m_tree.clear();
    m_tree.addNode({}, -1, NoteTreeModel::keyForUid(1), QStringLiteral("Notes"), 1);
    return m_store->write(RecordStore::TreeUid, m_tree.toTreeRecord().toUtf8());
}

Result<void> Collection::reopenWorkingCopy()
{
    auto store = RecordStore::open(m_workingCopyPath);
    if (!store)
        return store.error();
    m_store = std::move(store.value());
    return {};
}

Result<void> Collection::saveTree()
{
    if (!m_store)
        return Error{ErrorCode::Database, QStringLiteral("No collection is open")};
    if (auto r = m_store->write(RecordStore::TreeUid, m_tree.toTreeRecord().toUtf8()); !r)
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

Result<void> Collection::writeCompactedCopy(const QString &path)
{
    // The compacted copy is complete and on disk before it takes the place of `path`.
    const QString target = replacementTarget(path);
    const QString temp = siblingTempPath(target, "saving");
    if (auto r = m_store->compactInto(temp); !r)
        return r;
    return replaceFile(temp, target);
}

Result<void> Collection::save()
{
    if (isUntitled() || !m_store)
        return Error{ErrorCode::FileNotFound, QStringLiteral("The collection has not been saved yet")};
    if (auto r = writeCompactedCopy(m_path); !r)
        return r;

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
    if (!m_store)
        return Error{ErrorCode::Database, QStringLiteral("No collection is open")};
    if (auto r = writeCompactedCopy(path); !r)
        return r;
    setPath(path);
    setChanged(false);
    return {};
}

Result<void> Collection::compactFile()
{
    if (isUntitled() || !FileUtil::fileExists(m_path))
        return {};
    const QString target = replacementTarget(m_path);
    const QString temp = siblingTempPath(target, "compacting");
    if (auto r = RecordStore::compactFile(target, temp); !r)
        return r;
    return replaceFile(temp, target);
}

Result<void> Collection::close()
{
    m_store.reset();
    Result<void> compacted = compactFile();
    Result<void> removed = RecordStore::removeDatabaseFiles(m_workingCopyPath);
    QFile::remove(sourceNotePath());
    return compacted ? removed : compacted;
}

Result<void> Collection::closeForSessionEnd()
{
    const bool wasOpen = m_store != nullptr;
    m_store.reset();
    if (!wasOpen || m_changed)
        return {};
    Result<void> removed = RecordStore::removeDatabaseFiles(m_workingCopyPath);
    QFile::remove(sourceNotePath());
    return removed;
}
