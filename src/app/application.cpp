// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/collectioncommands.h"
#include "app/commandregistry.h"
#include "app/errorbox.h"
#include "app/fileutil.h"
#include "app/settingsaccess.h"
#include "app/instancehandoff.h"
#include "app/mainwindow.h"
#include "app/viewsettings.h"
#include "desktop/alwaysontop.h"
#include "desktop/desktopintegration.h"
#include "desktop/globalhotkey.h"
#include "desktop/helpcommands.h"
#include "editor/editorcommands.h"
#include "editor/formatbar.h"
#include "editor/mainlayout.h"
#include "editor/noteeditorcontroller.h"
#include "editor/richtextbox.h"
#include "export/exportcommands.h"
#include "search/findcommands.h"
#include "search/notesearchcommands.h"
#include "settings/settings.h"
#include "settings/settingscommands.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "storage/recentlist.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"
#include "tree/treecommands.h"
#include "ui/auxiliarywindows.h"
#include "ui/iconbutton.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

using Key = Settings::Key;

Application::Application(const AppPaths &paths, const CommandLine &commandLine, InstanceHandoff &handoff,
                         QObject *parent)
    : QObject(parent), m_paths(paths), m_commandLine(commandLine), m_handoff(handoff)
{
}

Application::~Application()
{
    // Controllers refer to the window, the window to the model: tear down in reverse order.
    m_noteSearch.reset();
    m_exportCommands.reset();
    m_findCommands.reset();
    m_editorCommands.reset();
    m_auxiliaryWindows.reset();
    m_helpCommands.reset();
    m_settingsCommands.reset();
    m_alwaysOnTop.reset();
    m_viewSettings.reset();
    m_desktop.reset();
    m_treeCommands.reset();
    m_collectionCommands.reset();
    m_editor.reset();
    m_window.reset();
}

bool Application::start()
{
    m_startingUp = true;
    m_closingDown = false;
    m_startedMinimized = true;

    m_store = std::make_unique<SettingsStore>(m_paths.settingsFile());
    m_settings = std::make_unique<Settings>(*m_store);
    m_recent = std::make_unique<RecentList>(*m_settings);
    m_tree = std::make_unique<NoteTreeModel>();
    m_collection = std::make_unique<Collection>(m_paths.workingCopyPath(), *m_tree);

    m_window = std::make_unique<MainWindow>(*m_tree);
    m_window->setSettings(settingsAccess());
    m_textArea = new RichTextBox;
    m_window->setTextArea(m_textArea);
    if (!m_commandLine.startHidden)
        m_startedMinimized = false;

    // A missing settings file is created with every default before anything is read.
    if (!FileUtil::fileExists(m_paths.settingsFile())) {
        if (auto r = m_store->createDefaults(); !r)
            ErrorBox::show(m_window.get(), QStringLiteral("Error while creating settings file!"), r.error());
    }
    wire();
    m_window->updateCommandState();
    m_window->restorePlacement();
    applySettings();
    m_desktop->applySettings();

    m_recent->load();
    m_textArea->setLinkDetection(true);

    const QString path = m_commandLine.collectionPath();
    m_collectionCommands->setStartingUp(true);
    auto opened = CollectionCommands::OpenResult::Opened;
    const bool restored = m_collectionCommands->offerLeftOverChanges();
    if (restored)
        ; // the changes a crashed run left behind are open again
    else if (!path.trimmed().isEmpty() && FileUtil::fileExists(path))
        opened = m_collectionCommands->openCollection(FileUtil::longPathName(path));
    else
        opened = m_collectionCommands->openCollection(QString());
    m_collectionCommands->setStartingUp(false);
    if (opened == CollectionCommands::OpenResult::HandedOver)
        return false;
    refreshRecentMenu();

    m_desktop->showAtStart(m_startedMinimized);

    // The caret goes behind the first line break, or to the end of a single-line note.
    const int lineBreak = m_textArea->text().indexOf(QStringLiteral("\r\n"));
    m_textArea->setSelStart(lineBreak >= 0 ? lineBreak + 1 : m_textArea->text().size());

    m_window->updateCommandState();
    selectLastNote();
    m_desktop->registerFileType();
    if (m_settings->isOn(Key::ExpandTreeOnStartup))
        m_treeCommands->expandAll();
    m_desktop->addTrayIcon();
    m_handoff.startPolling();
    m_noteSearch->startIndexing();
    m_window->setPlacementTracking(true);
    m_startingUp = false;

    // Once the window shows what was opened: the collection the command line asked for is not
    // dropped without a word, whether the restored changes kept it from opening or it does not
    // exist.
    const QString requested = m_commandLine.path.trimmed();
    QTimer::singleShot(0, this, [this, restored, path, requested] {
        if (restored && !path.isEmpty())
            m_collectionCommands->openAfterRestore(path);
        else if (!requested.isEmpty() && path.isEmpty())
            m_collectionCommands->reportMissing(QFileInfo(requested).absoluteFilePath());
    });
    return true;
}

void Application::wire()
{
    MainWindow *window = m_window.get();
    CommandRegistry &commands = window->commands();
    m_viewSettings = std::make_unique<ViewSettings>(*m_settings, *window->treeView(), *m_textArea);

    // Collection commands.
    m_collectionCommands = std::make_unique<CollectionCommands>(*m_collection, *m_settings, *m_recent,
                                                                CollectionCommands::Ui::dialogs(window));
    CollectionCommands *cc = m_collectionCommands.get();
    connect(commands.action(CommandId::NewCollection), &QAction::triggered, cc, &CollectionCommands::newCollection);
    connect(commands.action(CommandId::OpenCollection), &QAction::triggered, cc, &CollectionCommands::openWithDialog);
    connect(commands.action(CommandId::SaveCollection), &QAction::triggered, cc, [cc] { cc->save(); });
    connect(commands.action(CommandId::SaveCollectionAs), &QAction::triggered, cc, [cc] { cc->saveAs(); });
    connect(commands.action(CommandId::SetDefaultCollection), &QAction::triggered, cc, &CollectionCommands::setDefault);
    connect(commands.action(CommandId::Exit), &QAction::triggered, this, [this] {
        // Leave the menu's own event handling before the exit sequence runs.
        QTimer::singleShot(100, this, &Application::shutDown);
    });
    for (int slot = 1; slot <= CommandRegistry::RecentCount; ++slot)
        connect(commands.recentAction(slot - 1), &QAction::triggered, cc, [cc, slot] { cc->openRecent(slot); });
    connect(m_recent.get(), &RecentList::changed, this, &Application::refreshRecentMenu);
    connect(cc, &CollectionCommands::handOffRequested, this, [this](const QString &path) {
        // Another running copy holds the working copy: it opens the collection (or comes
        // forward) and this copy ends.
        m_handoff.handOff(path);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });

    // The note editor.
    m_editor = std::make_unique<NoteEditorController>(
        *m_textArea, [this] { return m_collection->records(); },
        [this]() -> std::optional<int> {
            const QModelIndex current = m_window->treeView()->currentIndex();
            const int uid = current.isValid() ? NoteTreeModel::uidFromKey(m_tree->key(current)) : 0;
            return uid != 0 ? std::optional<int>(uid) : std::nullopt;
        },
        [this] { return m_viewSettings->noteDefaults(); });
    connect(m_editor.get(), &NoteEditorController::recordChanged, m_collection.get(), &Collection::markChanged);
    connect(m_editor.get(), &NoteEditorController::storeFailed, this, [this](const Error &error) {
        ErrorBox::show(m_window.get(), QStringLiteral("Unable to save the note."), error);
    });
    connect(m_editor.get(), &NoteEditorController::readFailed, this, [this](const Error &error) {
        ErrorBox::show(m_window.get(), QStringLiteral("Unable to read the note."), error);
    });
    // Editing: undo, formatting and clipboard, find and replace. (Find and Find & Replace follow
    // the text: the window watches the text area itself.)
    m_editorCommands = std::make_unique<EditorCommands>(*m_textArea, window);
    m_editorCommands->setModalDialogCounter(&m_modalDialogs);
    m_editorCommands->bind(commands);
    window->mainLayout()->setFormatBar(m_editorCommands->formatBar());
    connect(m_editor.get(), &NoteEditorController::noteShown, m_editorCommands.get(), &EditorCommands::noteShown);
    m_findCommands = std::make_unique<FindCommands>(*m_textArea, window);
    m_findCommands->bind(commands);
    connect(m_collection.get(), &Collection::writeFailed, this, [this](const Error &error) {
        ErrorBox::show(m_window.get(), QStringLiteral("Unable to save the note tree."), error);
    });

    // Search All Notes: the panel, its index and its command.
    m_noteSearch = std::make_unique<NoteSearchCommands>(*window, *window->treeView(), *m_textArea, *m_collection,
                                                        m_paths.searchIndexPath());
    m_noteSearch->bind(commands);
    // F3 (Find Next) goes on within the note with the search whose hit was shown.
    connect(m_noteSearch.get(), &NoteSearchCommands::matchShown, m_findCommands.get(), &FindCommands::continueSearch);

    // Tree commands.
    m_treeCommands = std::make_unique<TreeCommands>(*m_collection, *m_tree, *window->treeView(), window);
    TreeCommands *tc = m_treeCommands.get();
    tc->setModalDialogCounter(&m_modalDialogs);
    tc->setSettings(settingsAccess());
    // "Create note from file" loads the file as rich text in a box of its own.
    tc->setFileLoader([](const QString &path) -> Result<QByteArray> {
        RichTextBox loader;
        if (auto r = loader.loadFile(path); !r)
            return r.error();
        return loader.textRTF();
    });
    tc->setErrorHandler([this](const Error &error) {
        ErrorBox::show(m_window.get(), QStringLiteral("Error while changing the note tree."), error);
    });
    window->attachTreeCommands(*tc);

    // Export, import, Print & Export.
    m_exportCommands = std::make_unique<ExportCommands>(*m_textArea, *m_collection, *window->treeView(), *m_settings,
                                                        m_paths.printExportFile(),
                                                        ExportCommands::Ui::dialogs(window, settingsAccess()));
    m_exportCommands->setModalDialogCounter(&m_modalDialogs);
    m_exportCommands->bind(commands);

    connect(window, &MainWindow::currentNoteChanged, m_editor.get(), [this] {
        // A large note takes a moment to show: the busy pointer says so.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_editor->showCurrentNote();
        QApplication::restoreOverrideCursor();
        m_window->updateCommandState();
    });

    // Opening a collection shows its selected note and refreshes the window.
    connect(cc, &CollectionCommands::opened, this, [this] {
        const QModelIndex first = m_tree->firstRoot();
        if (first.isValid())
            m_window->treeView()->selectQuietly(first);
        m_editor->showCurrentNote();
        updateCaption();
        m_window->updateCommandState();
    });
    connect(m_collection.get(), &Collection::pathChanged, this, &Application::updateCaption);

    // The marker poll: a second start handed a collection over, or asks to be shown.
    connect(&m_handoff, &InstanceHandoff::collectionRequested, this, [this](const QString &path) {
        m_collectionCommands->openHandedOver(path);
        refreshRecentMenu();
    });
    connect(&m_handoff, &InstanceHandoff::showRequested, this, &Application::showMainWindow);
    connect(&m_handoff, &InstanceHandoff::collectionMissing, m_collectionCommands.get(), &CollectionCommands::reportMissing);
    // A hand-off waits while a dialog is open, a button is held (a drag) or the program is
    // closing: opening another collection under them would pull the ground from under them.
    m_handoff.setPollGate([this] {
        return !m_closingDown && !QApplication::activeModalWidget() && QApplication::mouseButtons() == Qt::NoButton;
    });

    // The tray, the minimise modes, the hotkey, autostart, the file type and the session end.
    m_desktop = std::make_unique<DesktopIntegration>(*window, *m_settings, m_modalDialogs);
    m_desktop->bind(commands);
    m_desktop->setFirstShowAfterHiddenStart([this] { m_window->restoreMaximisedAfterTray(); });
    connect(m_desktop.get(), &DesktopIntegration::exitRequested, this, &Application::shutDown);
    connect(m_desktop.get(), &DesktopIntegration::commitDataRequested, this, &Application::keepDataForSessionEnd);
    connect(m_desktop.get(), &DesktopIntegration::sessionEnding, this, &Application::endSession);

    connect(window, &MainWindow::closeRequested, this, &Application::onCloseRequested);
    connect(window, &MainWindow::minimizeRequested, m_desktop.get(), &DesktopIntegration::minimizeWindow);
    connect(window, &MainWindow::minimized, this, [this] {
        if (m_startingUp || m_closingDown)
            return;
        // "AutoSave" 1: a changed, saved collection is saved when the window is minimised
        // (unless automatic saving stopped).
        if (!m_collection->isUntitled() && m_collection->isChanged() && m_settings->integer(Key::AutoSave) == 1)
            m_collectionCommands->saveOnMinimize();
        m_desktop->windowMinimized();
    });
    connect(window, &MainWindow::exitRequested, this, &Application::shutDown);

    // Settings dialog, help, always on top, the wizard and the About box.
    m_alwaysOnTop = std::make_unique<AlwaysOnTop>(*window);
    m_alwaysOnTop->bind(commands);
    m_settingsCommands = std::make_unique<SettingsCommands>(*m_settings, *window, &m_modalDialogs);
    m_settingsCommands->bind(commands);
    // The General page says so when the hotkey cannot work here.
    m_settingsCommands->setHotkeyAvailability([this] { return m_desktop->hotkey().isAvailable(); });
    m_helpCommands = std::make_unique<HelpCommands>(*window, SupportLinks::configured());
    m_helpCommands->bind(commands);
    m_auxiliaryWindows = std::make_unique<AuxiliaryWindows>(
        *window, &m_modalDialogs, SupportLinks::configured(), [window](const QString &tag) {
            const IconButton *button = window->toolbarButton(tag);
            return button ? button->icon() : QIcon();
        });
    m_auxiliaryWindows->bind(commands);
}

SettingsAccess Application::settingsAccess()
{
    SettingsAccess access;
    access.read = [this](const QString &section, const QString &key) { return m_store->read(section, key); };
    access.readNumber = [this](const QString &section, const QString &key) { return m_store->readNumber(section, key); };
    access.write = [this](const QString &section, const QString &key, const QString &value) {
        m_store->write(section, key, value);
    };
    return access;
}

void Application::applySettings()
{
    m_window->applySplitterSettings();
    // The always-on-top state lives in memory until exit, which writes it back.
    m_alwaysOnTop->setEnabled(m_settings->isOn(Key::AlwaysOnTop));
    // Tree font, auto-collapse and the text area's background; they follow later changes too.
    m_viewSettings->applyAll();
}

void Application::selectLastNote()
{
    const QString key = m_settings->text(Key::LastSelectedNote);
    if (key.trimmed().isEmpty() || key == QLatin1String("0"))
        return;
    const QModelIndex index = m_tree->indexOfKey(key);
    if (!index.isValid())
        return;
    m_window->treeView()->selectQuietly(index);
    m_editor->showCurrentNote();
    m_window->updateCommandState();
}

void Application::showMainWindow()
{
    m_desktop->showMainWindow();
}

void Application::updateCaption()
{
    m_window->setWindowTitle(QStringLiteral("Quillmark - ") + FileUtil::fileNameOf(m_collection->path()));
}

void Application::refreshRecentMenu()
{
    CommandRegistry &commands = m_window->commands();
    for (int slot = 1; slot <= CommandRegistry::RecentCount; ++slot) {
        QAction *action = commands.recentAction(slot - 1);
        action->setText(m_recent->caption(slot));
        action->setEnabled(m_recent->isFilled(slot));
    }
    if (QMenu *menu = m_window->recentMenu())
        menu->setEnabled(m_recent->hasAny());
}

void Application::onCloseRequested()
{
    // Window managers take Alt+F4 for themselves and turn it into a close request, so the
    // window's own Alt+F4 shortcut never sees it: a close request while Alt is held is that
    // key stroke and runs the exit sequence. Cancelling it leaves the window as it was.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) {
        // Out of the close event's handling first, as the File menu's Exit does.
        QTimer::singleShot(0, this, &Application::shutDown);
        return;
    }
    // The close button keeps the program running: the window is minimised. Every change has
    // reached its record already; only one whose write failed is written again.
    m_editor->storePendingChange();
    m_desktop->minimizeWindow();
}

void Application::shutDown()
{
    if (m_closingDown)
        return;
    m_closingDown = true;
    m_desktop->beginClosing();
    m_collectionCommands->setClosingDown(true);
    if (!m_collectionCommands->askSaveChanges()) {
        m_closingDown = false;
        m_desktop->endClosing();
        m_collectionCommands->setClosingDown(false);
        return;
    }
    if (m_window->isMaximized())
        m_settings->setOn(Key::MainWindowWasMaximized, true);
    else if (!m_window->isMinimized())
        m_settings->setOn(Key::MainWindowWasMaximized, false);
    m_window->setPlacementTracking(false);
    // The normal window's position, taken before leaving the maximised state: until the
    // window manager has answered, a window just set normal still sits where it was maximised.
    m_window->savePlacement(true);
    m_window->showNormal();
    m_window->hide();

    m_handoff.stopPolling();
    m_desktop->removeTrayIcon();
    m_desktop->removeHotkey();
    storeExitSettings();

    // A change that has not reached its record yet is written, then the working copy is
    // closed, the collection file compacted (when that changes anything) and the working copy
    // deleted. Nothing edited, nothing written.
    m_editor->storePendingChange();
    m_window->setClosingAllowed(true);
    m_window->close();
    m_collection->close();
    QCoreApplication::exit(0);
}

void Application::storeExitSettings()
{
    m_settings->setOn(Key::AlwaysOnTop, m_alwaysOnTop->isEnabled());
    const QModelIndex current = m_window->treeView()->currentIndex();
    m_settings->setText(Key::LastSelectedNote, current.isValid() ? m_tree->key(current) : QStringLiteral("0"));
}

void Application::keepDataForSessionEnd()
{
    if (!m_collection->isOpen())
        return; // still starting: nothing of this run to keep yet
    m_editor->storePendingChange();
    const int autoSave = m_settings->integer(Key::AutoSave);
    // Saved without a word: a failure leaves the changes in the working copy, which the next
    // start offers back.
    if ((autoSave == 1 || autoSave == 2) && m_collection->isChanged() && !m_collection->isUntitled())
        m_collection->save();
    storeExitSettings();
}

void Application::endSession()
{
    m_closingDown = true;
    m_desktop->beginClosing();
    m_collectionCommands->setClosingDown(true);
    keepDataForSessionEnd();
    m_handoff.stopPolling();
    m_desktop->removeTrayIcon();
    m_desktop->removeHotkey();
    m_collection->closeForSessionEnd();
    if (QApplication::activeModalWidget()) {
        // A dialog's own event loop runs: whatever would go on behind it must not ask
        // anything any more. Everything is kept; end here.
        std::fflush(nullptr);
        ::_exit(0);
    }
    m_window->setClosingAllowed(true);
    QCoreApplication::exit(0);
}
