// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/collectioncommands.h"

#include "common/commandregistry.h"
#include "common/fileutil.h"
#include "settings/settings.h"
#include "storage/autosavescheduler.h"
#include "storage/collection.h"
#include "storage/recentlist.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using Key = Settings::Key;

CollectionCommands::DialogStart CollectionCommands::dialogStart(const QString &folder, const QString &name, bool forSaving)
{
    // A folder that exists: the one used last, else the documents, else the home folder (a
    // folder that does not exist would end up as the proposed file name).
    DialogStart start;
    for (const QString &candidate : {folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            start.folder = candidate;
            break;
        }
    }
    start.name = name;
    if (forSaving)
        start.name = (name.trimmed().isEmpty() ? QStringLiteral("Notes") : name) + QStringLiteral(".qmk");
    return start;
}

CollectionCommands::CollectionCommands(Collection &collection, Settings &settings, RecentList &recent,
                                       Prompts &prompts, const ProgramPhase &phase, QObject *parent)
    : QObject(parent), m_collection(collection), m_settings(settings), m_recent(recent), m_prompts(prompts),
      m_phase(phase)
{
    // Automatic save after every change ("AutoSave" 2), in the background at most about once
    // a second while changes keep coming; an untitled collection is never saved automatically.
    m_autoSave = new AutoSaveScheduler([this] { return startAutoSave(); }, AutoSaveScheduler::DefaultIntervalMs, this);
    connect(&m_collection, &Collection::edited, this, [this] {
        if (!m_autoSaveHeld && !m_collection.isUntitled() && m_collection.isChanged() && savesAfterEveryChange())
            m_autoSave->changed();
    });
    connect(&m_collection, &Collection::backgroundSaveFinished, this, &CollectionCommands::autoSaveFinished);
    connect(&m_collection, &Collection::pathChanged, this, [this] {
        m_autoSaveHeld = false;
        m_autoSave->cancel();
    });
}

void CollectionCommands::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::NewCollection, this, &CollectionCommands::newCollection);
    commands.bind(CommandId::OpenCollection, this, &CollectionCommands::openWithDialog);
    commands.bind(CommandId::SaveCollection, this, [this] { save(); });
    commands.bind(CommandId::SaveCollectionAs, this, [this] { saveAs(); });
    commands.bind(CommandId::SetDefaultCollection, this, &CollectionCommands::setDefault);
    for (int slot = 1; slot <= CommandRegistry::RecentCount; ++slot)
        connect(commands.recentAction(slot - 1), &QAction::triggered, this, [this, slot] { openRecent(slot); });
    connect(&m_recent, &RecentList::changed, this, [this, &commands] { showRecentList(commands); });
    showRecentList(commands);
}

void CollectionCommands::showRecentList(CommandRegistry &commands)
{
    for (int slot = 1; slot <= CommandRegistry::RecentCount; ++slot) {
        QAction *action = commands.recentAction(slot - 1);
        action->setText(m_recent.caption(slot));
        action->setEnabled(m_recent.isFilled(slot));
    }
}

bool CollectionCommands::savesAfterEveryChange() const
{
    return m_settings.integer(Key::AutoSave) == 2;
}

bool CollectionCommands::startAutoSave()
{
    if (m_autoSaveHeld || !m_collection.isOpen() || m_collection.isUntitled() || !m_collection.isChanged())
        return false;
    if (!FileUtil::fileExists(m_collection.path())) {
        // The file is gone: asked about once (Save As, as Save does), not on every change.
        m_autoSaveHeld = true;
        saveAs();
        return false;
    }
    return m_collection.startBackgroundSave().ok();
}

void CollectionCommands::autoSaveFinished(const Result<void> &result)
{
    m_autoSave->saveFinished();
    if (result)
        return;
    if (result.error().code == ErrorCode::ChangedOnDisk) {
        // Another program's version is never overwritten automatically: asked once.
        resolveChangedFile();
        return;
    }
    // Reported once; the changes stay in the working copy and are offered at the exit.
    m_autoSaveHeld = true;
    m_autoSave->cancel();
    m_prompts.showError(QStringLiteral("Unable to save database to %1!").arg(m_collection.path()), result.error());
}

CollectionCommands::OpenResult CollectionCommands::openCollection(const QString &path)
{
    QString target = path;
    if (target.isEmpty()) {
        target = m_settings.text(Key::DefaultDB);
        if (!FileUtil::fileExists(target))
            target = Collection::Untitled;
    }
    // While starting there is no previous collection to compact.
    auto result = m_collection.open(target, !m_phase.isStartingUp());
    if (result) {
        m_recent.add(m_collection.path());
        emit opened();
        return OpenResult::Opened;
    }
    if (result.error().code == ErrorCode::FileInUse) {
        emit handOffRequested(FileUtil::fileExists(target) ? target : QString());
        return OpenResult::HandedOver;
    }
    reportOpenFailure(target, result.error());
    // The collection open so far stays open as it was, its changes included.
    if (m_collection.isOpen())
        return OpenResult::Failed;
    // Nothing is open yet (start-up): go on with a new collection; the file that failed is
    // left as it is.
    if (auto fresh = m_collection.open(Collection::Untitled, false); !fresh) {
        if (fresh.error().code == ErrorCode::FileInUse) {
            emit handOffRequested(QString());
            return OpenResult::HandedOver;
        }
        reportOpenFailure(Collection::Untitled, fresh.error());
        return OpenResult::Failed;
    }
    m_recent.add(m_collection.path());
    emit opened();
    return OpenResult::Failed;
}

bool CollectionCommands::offerLeftOverChanges()
{
    const auto path = Collection::leftOverChanges(m_collection.workingCopyPath());
    if (!path)
        return false;
    const QString question = QStringLiteral("Quillmark was not closed properly last time. The unsaved changes to "
                                            "\"%1\" were kept. Do you want to restore them?")
                                 .arg(FileUtil::fileNameOf(*path));
    if (!m_prompts.ask(question))
        return false;
    if (auto r = m_collection.recover(); !r) {
        m_prompts.showError(QStringLiteral("The unsaved changes to %1 could not be read.").arg(*path), r.error());
        return false;
    }
    m_recent.add(m_collection.path());
    emit opened();
    return true;
}

bool CollectionCommands::askSaveChanges()
{
    m_collection.waitForSave();
    if (!m_collection.isChanged())
        return true;
    // Saving after every change: the file follows the collection, nothing to ask.
    if (!m_autoSaveHeld && savesAfterEveryChange() && !m_collection.isUntitled() && FileUtil::fileExists(m_collection.path())) {
        m_autoSave->cancel();
        if (save())
            return true;
    }
    const QString question = QStringLiteral("Current collection has been changed. Save changes?");
    // Outside the exit sequence the question has no Cancel; closing the box is No there.
    const Prompts::Answer answer = m_phase.isClosingDown()
        ? m_prompts.askWithCancel(question)
        : (m_prompts.ask(question) ? Prompts::Answer::Yes : Prompts::Answer::No);
    switch (answer) {
    case Prompts::Answer::Yes:
        // A save that fails or whose Save As is cancelled keeps the changes: the action that
        // asked does not happen.
        return save();
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        return false;
    }
    return false;
}

void CollectionCommands::openHandedOver(const QString &path)
{
    if (askSaveChanges())
        openCollection(path);
}

void CollectionCommands::openAfterRestore(const QString &path)
{
    if (path == m_collection.path())
        return;
    if (askSaveChanges())
        openCollection(path);
    else
        m_prompts.warn(QStringLiteral("%1 was not opened: the restored changes are still open.").arg(path));
}

void CollectionCommands::reportOpenFailure(const QString &path, const Error &error)
{
    // The user's file in plain words; the technical text follows as the box's description.
    const QString what = path == Collection::Untitled ? QStringLiteral("The new collection") : path;
    const QString message = error.code == ErrorCode::NotACollection
        ? QStringLiteral("%1 is not a Quillmark collection.").arg(what)
        : QStringLiteral("%1 could not be read.").arg(what);
    m_prompts.showError(message, error);
}

void CollectionCommands::reportMissing(const QString &path)
{
    m_prompts.warn(QStringLiteral("Cannot find %1").arg(path));
}

bool CollectionCommands::writeFailed(const Result<void> &result, const QString &target)
{
    if (result)
        return false;
    m_prompts.showError(QStringLiteral("Unable to save database to %1!").arg(target), result.error());
    return true;
}

bool CollectionCommands::save()
{
    if (!FileUtil::fileExists(m_collection.path()))
        return saveAs();
    const Result<void> result = m_collection.save();
    if (!result && result.error().code == ErrorCode::ChangedOnDisk)
        return resolveChangedFile();
    if (writeFailed(result, m_collection.path()))
        return false;
    // Everything is in the file: an automatic save that was due has nothing left to do.
    m_autoSaveHeld = false;
    m_autoSave->cancel();
    return true;
}

void CollectionCommands::saveOnMinimize()
{
    if (!m_autoSaveHeld)
        save();
}

bool CollectionCommands::resolveChangedFile()
{
    // No automatic save runs from here on until the collection is saved or another is open:
    // the question comes once, not at every change.
    m_autoSaveHeld = true;
    m_autoSave->cancel();
    const QString question = QStringLiteral("The collection file was changed by another program since it was "
                                            "opened. Overwrite it with your version?");
    switch (m_prompts.askOverwriteChanged(question)) {
    case Prompts::ChangedAnswer::Overwrite:
        if (writeFailed(m_collection.save(Collection::IfChangedOnDisk::Overwrite), m_collection.path()))
            return false;
        m_autoSaveHeld = false;
        return true;
    case Prompts::ChangedAnswer::SaveAs:
        // The other version stays where it is; this one goes to a file of its own.
        return saveAs();
    case Prompts::ChangedAnswer::Cancel:
        break;
    }
    return false;
}

bool CollectionCommands::saveAs()
{
    QString path;
    while (true) {
        path = chooseFile(true);
        if (path.isEmpty())
            return false;
        path = withCollectionSuffix(path);
        if (!FileUtil::fileExists(path))
            break;
        // The old file is replaced only once the new one is complete.
        if (m_prompts.ask(QStringLiteral("Do you want to overwrite this file?")))
            break;
    }
    if (writeFailed(m_collection.saveAs(path), path))
        return false;
    m_recent.add(path);
    rememberDialogFolder(path);
    if (!FileUtil::fileExists(m_settings.text(Key::DefaultDB)))
        m_settings.setText(Key::DefaultDB, path);
    return true;
}

QString CollectionCommands::chooseFile(bool forSaving)
{
    Prompts::FileRequest request;
    request.mode = forSaving ? Prompts::FileRequest::Mode::Save : Prompts::FileRequest::Mode::Open;
    request.title = forSaving ? QStringLiteral("Save Collection As") : QStringLiteral("Open Collection");
    request.filters = {Filter};
    const DialogStart start =
        dialogStart(m_settings.text(Key::LastDBSaveDir), m_settings.text(Key::LastDBSaveFile), forSaving);
    request.folder = start.folder;
    request.name = start.name;
    return m_prompts.chooseFile(request);
}

QString CollectionCommands::withCollectionSuffix(const QString &path)
{
    // "notes" becomes "notes.qmk"; "notes.old" and "notes.qmk" stay as typed.
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".qmk");
}

void CollectionCommands::rememberDialogFolder(const QString &path)
{
    m_settings.setText(Key::LastDBSaveDir, FileUtil::directoryOf(path));
    const QString title = FileUtil::fileNameOf(path);
    const int dot = title.indexOf(QLatin1Char('.'));
    m_settings.setText(Key::LastDBSaveFile, dot < 0 ? title : title.left(dot));
}

void CollectionCommands::newCollection()
{
    if (!askSaveChanges())
        return;
    // The collection open so far is not compacted: it is left as it was saved.
    auto result = m_collection.open(Collection::Untitled, false);
    if (!result) {
        reportOpenFailure(Collection::Untitled, result.error());
        return;
    }
    m_recent.add(m_collection.path());
    emit opened();
}

void CollectionCommands::openWithDialog()
{
    QString path;
    while (true) {
        path = chooseFile(false);
        if (path.isEmpty())
            return;
        if (FileUtil::fileExists(path))
            break;
        m_prompts.warn(QStringLiteral("File does not exist!"));
    }
    // Unsaved changes are asked about once a file was chosen (cancelling the dialog asks
    // nothing), as New Collection does, instead of being dropped.
    if (!askSaveChanges())
        return;
    openCollection(path);
    rememberDialogFolder(path);
}

void CollectionCommands::setDefault()
{
    if (FileUtil::fileExists(m_collection.path())) {
        m_settings.setText(Key::DefaultDB, m_collection.path());
        m_prompts.inform(QStringLiteral("This collection will be automatically opened at the next program startup."));
    } else {
        m_prompts.warn(QStringLiteral("Please save this collection first!"));
    }
}

void CollectionCommands::openRecent(int slot)
{
    // The entry's path is taken before the save question: saving under a new name reorders the
    // list, and the file the user chose is the one to open.
    const QString path = m_recent.path(slot);
    if (!askSaveChanges())
        return;
    if (FileUtil::fileExists(path)) {
        // Opening puts the path first in the list.
        openCollection(path);
    } else {
        m_prompts.showError(QStringLiteral("Sorry, this project was deleted."),
                       Error{ErrorCode::FileNotFound, QStringLiteral("File not found: %1").arg(path)});
        emit m_recent.changed();
    }
}
