// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "storage/filefingerprint.h"
#include "storage/recordstore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class NoteTreeModel;
class OwnedTempFile;

// The open collection: the collection file, its working copy in the program folder (the only
// place edits go to) and the tree. Every edit reaches the working copy at once; saving
// compacts the working copy into a new file beside the collection file and renames it over
// the old one, so the collection file is at every moment either the old or the new one.
class Collection : public QObject
{
    Q_OBJECT
public:
    // The caption text and path of a collection that was never saved.
    static inline const QString Untitled = QStringLiteral("(untitled)");

    // `workingCopyPath` is the program folder's "curdb.tmp"; `tree` is the model the tree view
    // shows (not owned).
    Collection(const QString &workingCopyPath, NoteTreeModel &tree, QObject *parent = nullptr);
    ~Collection() override;

    // Full path of the collection file, or "(untitled)".
    QString path() const { return m_path; }
    bool isUntitled() const;
    // True while the working copy holds changes that the collection file lacks.
    bool isChanged() const { return m_changed; }
    bool isOpen() const { return m_store != nullptr; }
    QString workingCopyPath() const { return m_workingCopyPath; }

    NoteTreeModel &tree() { return m_tree; }
    // The records of the working copy; null while nothing is open.
    RecordStore *records() { return m_store.get(); }

    // Makes `path` the open collection ("(untitled)" or "": a new collection with the one note
    // "Notes"). With `compactPrevious`, the collection open so far is compacted first. The new
    // collection is copied and checked before the open one is closed: on failure the
    // collection open so far stays open, unchanged, with its changes, and the file at `path`
    // is untouched. A working copy held by another process fails with ErrorCode::FileInUse.
    Result<void> open(const QString &path, bool compactPrevious);

    // What save() does with a collection file that another program changed since this one
    // opened or last saved it.
    enum class IfChangedOnDisk { Refuse, Overwrite };

    // Writes the working copy into the collection file (which must have a path). Waits for a
    // save running in the background first; so do saveAs(), compactFile(), close(), open()
    // and recover(): never two saves at once. A file that another program changed since it
    // was opened or last saved is left as it is and the save fails with
    // ErrorCode::ChangedOnDisk, unless `ifChanged` says Overwrite.
    Result<void> save(IfChangedOnDisk ifChanged = IfChangedOnDisk::Refuse);

    // Whether the collection file is still what this program last read or wrote: a stat, and a
    // read of the file only when its size is the same but its time or identity is not. An
    // untitled collection, a collection restored after a crash (nothing known of its file) and
    // a file that is gone count as unchanged: there is nothing of another program's to lose.
    DiskChange fileChangeOnDisk();

    // Starts writing the working copy into the collection file on a worker thread and returns
    // at once; backgroundSaveFinished() reports the end. The worker reads a snapshot of the
    // working copy through a read-only SQLite connection of its own (this thread's
    // RecordStore is never used there) while edits go on; the working copy is not replaced.
    // When no edit was made meanwhile, the collection is unchanged afterwards. Fails at once
    // when the collection is untitled, nothing is open or a save is already running. Never
    // overwrites a file that another program changed: that save ends with
    // ErrorCode::ChangedOnDisk and leaves the file as it is.
    Result<void> startBackgroundSave();
    bool isSavingInBackground() const { return m_background != nullptr; }
    // Waits until a save running in the background has ended (and reports it).
    void waitForSave();
    // Copies the working copy, every change included, to `path` and makes it the collection file.
    Result<void> saveAs(const QString &path);
    // Rewrites the collection file compacted (untitled: nothing). A file in the current format
    // without free pages is not touched, nor one that another program changed since this one
    // opened or saved it. The working copy is not involved.
    Result<void> compactFile();
    // Closes the working copy, compacts the collection file and deletes the working copy
    // (the end of a session).
    Result<void> close();
    // The end of a session the desktop ends (log-out): closes the working copy without the
    // compaction of close(). Unsaved changes stay in it, with the note that names their
    // collection, for the restore offer of the next start; without changes it is deleted.
    // Nothing is deleted when no collection is open (a left-over working copy waiting for
    // that offer stays).
    Result<void> closeForSessionEnd();

    // A working copy left with unsaved changes by a copy of the program that did not end
    // normally (a crash, a killed session): the collection path it belonged to ("(untitled)"
    // for a new one), or nothing. A working copy held by a running copy is not left over.
    static std::optional<QString> leftOverChanges(const QString &workingCopyPath);
    // Opens that left-over working copy as it is, unsaved changes included, for the collection
    // it belonged to. The collection is marked changed.
    Result<void> recover();

    // Writes a note's RTF (null: NULL) and marks the collection changed.
    Result<void> writeNote(int uid, const QByteArray &rtf);
    // Rewrites the tree record from the tree and marks the collection changed. Called by
    // itself whenever the tree reports an edit.
    Result<void> saveTree();
    void markChanged();

signals:
    void pathChanged(const QString &path);
    void changedChanged(bool changed);
    // Something was written to the working copy (the application's auto-save listens).
    void edited();
    // A save started by startBackgroundSave() has ended.
    void backgroundSaveFinished(const Result<void> &result);
    // A write to the working copy failed (the application shows it).
    void writeFailed(const Error &error);
    // A collection was opened (or recovered): the working copy holds other notes now.
    void opened();
    // The record `uid` of the working copy was written or removed, by whatever part of the
    // program (the search index follows the notes through this).
    void recordWritten(int uid);

private:
    // Makes a working copy in the empty file `copy` from the collection file `source` ("" = a
    // new collection) and reads its tree into `tree`; fails when the file is no collection or
    // its tree record is damaged.
    // `seen` receives the fingerprint of the bytes copied.
    static Result<void> prepareWorkingCopy(const QString &source, const OwnedTempFile &copy, NoteTreeModel &tree,
                                           std::optional<FileFingerprint> &seen);
    Result<void> loadTree();
    struct BackgroundSave;

    // Writes a compacted copy of the working copy in place of `path`, atomically; `written`
    // receives the new file's fingerprint. With `expected`, the file at `path` is replaced
    // only while it still matches it (checked right before the rename), otherwise the copy is
    // dropped and the write fails with ErrorCode::ChangedOnDisk.
    Result<void> writeCompactedCopy(const QString &path, const std::optional<FileFingerprint> &expected,
                                    FileFingerprint &written);
    // The same from any thread, reading `workingCopy` through a connection of its own.
    static Result<void> writeCompactedFile(const QString &workingCopy, const QString &target,
                                           const std::optional<FileFingerprint> &expected, FileFingerprint &written);
    void finishBackgroundSave(quint64 id);
    // The file beside the working copy that names the collection while the working copy holds
    // unsaved changes; it lets the next start offer them back after a crash.
    QString sourceNotePath() const { return m_workingCopyPath + QStringLiteral(".unsaved"); }
    Result<void> reopenWorkingCopy();
    void adopt(std::unique_ptr<RecordStore> store);
    void setChanged(bool changed);
    void setPath(const QString &path);

    QString m_workingCopyPath;
    NoteTreeModel &m_tree;
    std::unique_ptr<RecordStore> m_store;
    QString m_path = Untitled;
    bool m_changed = false;
    bool m_loading = false;
    quint64 m_generation = 0; // counts the writes to the working copy
    quint64 m_lastSaveId = 0;
    // The collection file as this program last read or wrote it; nothing while untitled or
    // when it is not known (restored after a crash).
    std::optional<FileFingerprint> m_seen;
    std::unique_ptr<BackgroundSave> m_background;
};
