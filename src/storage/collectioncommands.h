// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "common/programphase.h"
#include "common/prompts.h"

#include <QObject>
#include <QString>

#include <functional>

class AutoSaveScheduler;
class Collection;
class CommandRegistry;
class RecentList;
class Settings;

// The collection commands of the File menu (New, Open, Save, Save As, Set Default, the recent
// entries), the save question, and opening a collection with its failure handling.
class CollectionCommands : public QObject
{
    Q_OBJECT
public:
    enum class Answer { Yes, No, Cancel };
    enum class OpenResult {
        Opened,     // the collection is open
        Failed,     // reported; the collection open before stays open as it was (at start-up,
                    // with nothing open yet, a new untitled collection is open instead)
        HandedOver, // the working copy is held by another running copy: see handOffRequested
    };

    static inline const QString Filter = QStringLiteral("Quillmark Database (*.qmk)");

    // Where the collection file dialogs start: a folder that exists (`folder`, the one used
    // last, else the documents folder, else the home folder) and the file name proposed (for
    // saving: `name`, the name used last, or "Notes" before any, with ".qmk"; for opening:
    // `name` as it is).
    struct DialogStart
    {
        QString folder;
        QString name;
    };
    static DialogStart dialogStart(const QString &folder, const QString &name, bool forSaving);

    // The name Save As writes: `path` with ".qmk" added when its file name has no extension,
    // so that the file shows in the dialogs' filter; otherwise `path` as it is.
    static QString withCollectionSuffix(const QString &path);

    // Non-owning: everything passed must outlive the commands; `prompts` says everything to
    // the user; `phase` is the application's (the previous collection is not compacted while
    // starting up; the save question offers Cancel while closing down).
    CollectionCommands(Collection &collection, Settings &settings, RecentList &recent, Prompts &prompts,
                       const ProgramPhase &phase, QObject *parent = nullptr);

    // Binds New, Open, Save, Save As and Set Default, and the ten recent entries, whose
    // captions and enabled states follow the recent list from now on. Exit is the
    // application's.
    void bind(CommandRegistry &commands);

    // Opens `path` ("" = the default collection, or a new one when there is no valid default).
    // A collection that cannot be opened is reported; the file is left untouched and the
    // collection open so far stays open, unchanged (at start-up a new untitled collection is
    // opened instead). HandedOver: the working copy is held by another running copy, the path
    // was handed over to it (see handOffRequested) and this copy should end.
    OpenResult openCollection(const QString &path);

    // The save question before an action that would drop unsaved changes. With "AutoSave" 2
    // the file follows every change, so what the last changes left pending is saved at once
    // instead of asked about (the question comes only when that save fails). True: go on (there
    // were no changes, the user answered No, or Yes and the collection was saved). False: the
    // action must not happen (Cancel, or Yes but the save failed or its Save As was
    // cancelled). Outside the exit sequence the question offers Yes and No, in it also Cancel.
    bool askSaveChanges();

    // A collection handed over by a second start: the save question, then the collection.
    void openHandedOver(const QString &path);
    // The collection the command line named, after a start that restored the unsaved changes
    // of another one: it opens through the save question; when the question keeps the restored
    // collection open, the user is told that it was not opened. Nothing when it is the
    // restored collection itself.
    void openAfterRestore(const QString &path);
    // A collection named on the command line or by a second start that does not exist:
    // "Cannot find <path>".
    void reportMissing(const QString &path);

    // After a start that found unsaved changes left by a copy that did not end normally:
    // offers them back. True when they were restored (then nothing else needs opening).
    bool offerLeftOverChanges();

    // Save: a collection file that another program changed since it was opened or saved is
    // asked about (Overwrite, Save As.., Cancel) instead of replaced. True when saved.
    bool save();
    bool saveAs();
    // The automatic save when the window is minimised ("AutoSave" 1): Save, unless automatic
    // saving stopped (after a failure, or a file changed by another program that was asked
    // about once).
    void saveOnMinimize();
    void newCollection();
    void openWithDialog();
    void setDefault();
    // A recent entry, 1-based slot.
    void openRecent(int slot);

signals:
    // A collection was opened (the note shown and command state need refreshing).
    void opened();
    // The working copy is held by another running copy: hand `path` ("" = only show it) over.
    void handOffRequested(const QString &path);

public:
    // The automatic save after every change ("AutoSave" 2).
    AutoSaveScheduler &autoSave() { return *m_autoSave; }

private:
    void showRecentList(CommandRegistry &commands);
    void rememberDialogFolder(const QString &path);
    bool savesAfterEveryChange() const;
    // Starts the automatic save in the background; false when none started.
    bool startAutoSave();
    void autoSaveFinished(const Result<void> &result);
    // A save found the file changed by another program: the question, and what the answer
    // says. Stops automatic saving until the collection is saved or another one is open.
    bool resolveChangedFile();
    bool writeFailed(const Result<void> &result, const QString &target);
    // The collection open or save dialog.
    QString chooseFile(bool forSaving);
    // "<path> is not a Quillmark collection." or "<path> could not be read.", with the
    // technical text as the error box's description.
    void reportOpenFailure(const QString &path, const Error &error);

    Collection &m_collection;
    Settings &m_settings;
    RecentList &m_recent;
    Prompts &m_prompts;
    const ProgramPhase &m_phase;
    AutoSaveScheduler *m_autoSave = nullptr;
    // The automatic save stops after it failed or found the file gone (the user was told or
    // asked once) until the collection is saved or another one is open.
    bool m_autoSaveHeld = false;
};
