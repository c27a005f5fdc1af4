// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "common/programphase.h"
#include "common/prompts.h"

#include <QObject>
#include <QString>

#include <functional>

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
    static inline const QString Filter = QStringLiteral("Quillmark Database (*.qmk)");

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
    // A collection that cannot be opened is reported with "Error while opening database." and
    // a new untitled collection takes its place; the file is left untouched. Returns false
    // when the working copy is held by another running copy: the path was handed over to it
    // (see handOffRequested) and this copy should end.
    bool openCollection(const QString &path);

    // The save question. Outside the exit sequence: Yes/No, Yes saves, the result is false.
    // In the exit sequence: Yes/No/Cancel; true means "go on" (saved or No).
    bool askSaveChanges();

    // After a start that found unsaved changes left by a copy that did not end normally:
    // offers them back. True when they were restored (then nothing else needs opening).
    bool offerLeftOverChanges();

    bool save();
    bool saveAs();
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

private:
    void showRecentList(CommandRegistry &commands);
    void rememberDialogFolder(const QString &path);
    bool writeFailed(const Result<void> &result, const QString &target);
    // The collection open or save dialog.
    QString chooseFile(bool forSaving);

    Collection &m_collection;
    Settings &m_settings;
    RecentList &m_recent;
    Prompts &m_prompts;
    const ProgramPhase &m_phase;
};
