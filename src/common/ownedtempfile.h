// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QString>

// A temporary file beside a file it is meant to replace, named "<target>.<kind>-<8 hex digits>"
// ("notes.qmk.saving-1f2e3d4c"). From the moment it exists until it is renamed into place or
// removed, the process that made it holds an exclusive flock(2) lock on it; a copy of the
// program that is killed meanwhile loses the lock with its life. A file of that shape that no
// process holds is therefore a leftover, and removeLeftovers() deletes it together with the
// SQLite companions ("-journal", "-wal", "-shm") a database written there may have left.
//
// flock(2) locks are separate from the POSIX record locks SQLite takes on the same file, so
// SQLite may write the file (VACUUM INTO accepts an empty file) while the lock is held. The
// lock's descriptor is closed only after SQLite is done with the file: closing any descriptor
// of a file drops the POSIX locks the process holds on it.
class OwnedTempFile
{
public:
    // The kinds of temporary file the program makes: writing a saved collection, compacting
    // one in place, copying a file (FileUtil::copyFileInChunks) and preparing a working copy.
    static constexpr const char *Saving = "saving";
    static constexpr const char *Compacting = "compacting";
    static constexpr const char *Copying = "new";
    static constexpr const char *Opening = "opening";

    OwnedTempFile() = default;
    // Removes the file unless it was renamed away (release()), and drops the lock.
    ~OwnedTempFile();
    OwnedTempFile(OwnedTempFile &&other) noexcept;
    OwnedTempFile &operator=(OwnedTempFile &&other) noexcept;
    OwnedTempFile(const OwnedTempFile &) = delete;
    OwnedTempFile &operator=(const OwnedTempFile &) = delete;

    // Creates a new, empty temporary file of `kind` beside `target` and takes its lock. Its
    // permission bits are `mode` as the process's umask leaves them. Fails
    // (ErrorCode::FileIo or PermissionDenied) when the folder refuses the file.
    static Result<OwnedTempFile> create(const QString &target, const char *kind, unsigned mode = 0666);

    QString path() const { return m_path; }
    // The locked descriptor (open for reading and writing), -1 when none.
    int handle() const { return m_fd; }

    // The file was renamed into place or is otherwise no longer this object's: it is not
    // removed, only the lock is dropped.
    void release();

    // Deletes the leftovers beside `target`: temporary files of every kind above that no
    // process holds, with their SQLite companions, and companions whose file is gone. Files
    // that a running copy holds stay. Returns the number of files deleted.
    static int removeLeftovers(const QString &target);

private:
    void discard();

    QString m_path;
    int m_fd = -1;
};
