// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/collectioncommands.h"

#include "common/commandregistry.h"
#include "common/fileutil.h"
#include "settings/settings.h"
#include "storage/collection.h"
#include "storage/recentlist.h"

#include <QAction>
#include <QFileInfo>

using Key = Settings::Key;

CollectionCommands::CollectionCommands(Collection &collection, Settings &settings, RecentList &recent,
                                       Prompts &prompts, const ProgramPhase &phase, QObject *parent)
    : QObject(parent), m_collection(collection), m_settings(settings), m_recent(recent), m_prompts(prompts),
      m_phase(phase)
{
    // Automatic save after every change ("AutoSave" 2); an untitled collection is never saved
    // automatically.
    connect(&m_collection, &Collection::edited, this, [this] {
        if (!m_collection.isUntitled() && m_collection.isChanged() && m_settings.integer(Key::AutoSave) == 2)
            save();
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

bool CollectionCommands::openCollection(const QString &path)
{
    QString target = path;
    if (target.isEmpty()) {
        target = m_settings.text(Key::DefaultDB);
        if (!FileUtil::fileExists(target))
            target = Collection::Untitled;
    }
    // While starting there is no previous collection to compact.
    auto result = m_collection.open(target, !m_phase.isStartingUp());
    if (!result) {
        if (result.error().code == ErrorCode::FileInUse) {
            emit handOffRequested(FileUtil::fileExists(target) ? target : QString());
            return false;
        }
        m_prompts.showError(QStringLiteral("Error while opening database."), result.error());
        // Go on with a new collection; the file that failed is left as it is.
        if (auto fresh = m_collection.open(Collection::Untitled, false); !fresh) {
            if (fresh.error().code == ErrorCode::FileInUse) {
                emit handOffRequested(QString());
                return false;
            }
            m_prompts.showError(QStringLiteral("Error while opening database."), fresh.error());
            return false;
        }
    }
    m_recent.add(m_collection.path());
    emit opened();
    return true;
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
        m_prompts.showError(QStringLiteral("Error while opening database."), r.error());
        return false;
    }
    m_recent.add(m_collection.path());
    emit opened();
    return true;
}

bool CollectionCommands::askSaveChanges()
{
    if (!m_collection.isChanged())
        return true;
    const QString question = QStringLiteral("Current collection has been changed. Save changes?");
    if (m_phase.isClosingDown()) {
        switch (m_prompts.askWithCancel(question)) {
        case Prompts::Answer::Yes:
            return save();
        case Prompts::Answer::No:
            return true;
        case Prompts::Answer::Cancel:
            return false;
        }
        return false;
    }
    if (m_prompts.ask(question))
        save();
    return false;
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
    return !writeFailed(m_collection.save(), m_collection.path());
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
    request.folder = m_settings.text(Key::LastDBSaveDir);
    request.name = m_settings.text(Key::LastDBSaveFile);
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
    askSaveChanges();
    // The collection open so far is not compacted: it is left as it was saved.
    auto result = m_collection.open(Collection::Untitled, false);
    if (!result) {
        m_prompts.showError(QStringLiteral("Error while opening database."), result.error());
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
    askSaveChanges();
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
    askSaveChanges();
    if (FileUtil::fileExists(path)) {
        // Opening puts the path first in the list.
        openCollection(path);
    } else {
        m_prompts.showError(QStringLiteral("Sorry, this project was deleted."),
                       Error{ErrorCode::FileNotFound, QStringLiteral("File not found: %1").arg(path)});
        emit m_recent.changed();
    }
}
