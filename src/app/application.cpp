// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/commandstate.h"
#include "app/instancehandoff.h"
#include "app/mainwindow.h"
#include "app/viewsettings.h"
#include "common/commandregistry.h"
#include "common/fileutil.h"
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
#include "storage/collectioncommands.h"
#include "storage/recentlist.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"
#include "tree/treecommands.h"
#include "ui/auxiliarywindows.h"
#include "ui/dialogprompts.h"
#include "ui/iconbutton.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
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
    m_prompts.reset();
}

bool Application::start()
{
    m_phase.set(ProgramPhase::StartingUp);
    m_startedMinimized = true;

    m_store = std::make_unique<SettingsStore>(m_paths.settingsFile());
    m_settings = std::make_unique<Settings>(*m_store);
    m_recent = std::make_unique<RecentList>(*m_settings);
    m_tree = std::make_unique<NoteTreeModel>();
    m_collection = std::make_unique<Collection>(m_paths.workingCopyPath(), *m_tree);

    m_window = std::make_unique<MainWindow>(*m_tree, *m_settings);
    m_prompts = std::make_unique<DialogPrompts>(m_window.get());
    m_textArea = new RichTextBox;
    m_window->setTextArea(m_textArea);
    if (!m_commandLine.startHidden)
        m_startedMinimized = false;

    // A missing settings file is created with every default before anything is read.
    if (!FileUtil::fileExists(m_paths.settingsFile())) {
        if (auto r = m_settings->createDefaults(); !r)
            m_prompts->showError(QStringLiteral("Error while creating settings file!"), r.error());
    }
    wire();
    m_window->restorePlacement();
    m_window->applySplitterSettings();
    // The always-on-top state lives in memory until exit, which writes it back.
    m_alwaysOnTop->setEnabled(m_settings->isOn(Key::AlwaysOnTop));
    // Tree font, auto-collapse and the text area's background; they follow later changes too.
    m_viewSettings->applyAll();
    m_desktop->followSettings();

    m_recent->load();
    m_textArea->setLinkDetection(true);

    const QString path = m_commandLine.collectionPath();
    auto opened = CollectionCommands::OpenResult::Opened;
    const bool restored = m_collectionCommands->offerLeftOverChanges();
    if (restored)
        ; // the changes a crashed run left behind are open again
    else if (!path.trimmed().isEmpty() && FileUtil::fileExists(path))
        opened = m_collectionCommands->openCollection(FileUtil::longPathName(path));
    else
        opened = m_collectionCommands->openCollection(QString());
    if (opened == CollectionCommands::OpenResult::HandedOver)
        return false;

    m_desktop->showAtStart(m_startedMinimized);

    // The caret goes behind the first line break, or to the end of a single-line note.
    const int lineBreak = m_textArea->text().indexOf(QStringLiteral("\r\n"));
    m_textArea->setSelStart(lineBreak >= 0 ? lineBreak + 1 : m_textArea->text().size());

    selectLastNote();
    m_desktop->registerFileType();
    if (m_settings->isOn(Key::ExpandTreeOnStartup))
        m_treeCommands->expandAll();
    m_desktop->addTrayIcon();
    m_handoff.startPolling();
    m_noteSearch->startIndexing();
    m_window->setPlacementTracking(true);
    m_phase.set(ProgramPhase::Running);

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
    // The menus are built once, after every owner has bound its commands.
    CommandRegistry::Batch binding(commands);
    m_viewSettings = std::make_unique<ViewSettings>(*m_settings, *window->treeView(), *m_textArea);

    // Collection commands.
    m_collectionCommands = std::make_unique<CollectionCommands>(*m_collection, *m_settings, *m_recent, *m_prompts,
                                                                m_phase);
    CollectionCommands *cc = m_collectionCommands.get();
    cc->bind(commands);
    commands.bind(CommandId::Exit, this, [this] {
        // Leave the menu's own event handling before the exit sequence runs.
        QTimer::singleShot(100, this, &Application::shutDown);
    });
    connect(cc, &CollectionCommands::handOffRequested, this, [this](const QString &path) {
        // Another running copy holds the working copy: it opens the collection (or comes
        // forward) and this copy ends.
        m_handoff.handOff(path);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });

    // The note editor: writes through the collection; a failed write of the tree reaches the
    // user through the same prompts.
    m_editor = std::make_unique<NoteEditorController>(*m_textArea, *m_collection, *m_prompts,
                                                      [this] { return m_viewSettings->noteDefaults(); });
    // Editing: undo, formatting and clipboard, find and replace; their states come from the
    // window's command state.
    m_editorCommands = std::make_unique<EditorCommands>(*m_textArea, window);
    m_editorCommands->setModalDialogCounter(&m_modalDialogs);
    m_editorCommands->bind(commands);
    window->mainLayout()->setFormatBar(m_editorCommands->formatBar());
    connect(m_editor.get(), &NoteEditorController::noteShown, m_editorCommands.get(), &EditorCommands::noteShown);
    m_findCommands = std::make_unique<FindCommands>(*m_textArea, window);
    m_findCommands->bind(commands);
    window->commandStateTracker().follow(*m_editorCommands);
    window->commandStateTracker().follow(*m_findCommands);
    connect(m_collection.get(), &Collection::writeFailed, this, [this](const Error &error) {
        m_prompts->showError(QStringLiteral("Unable to save the note tree."), error);
    });

    // Search All Notes: the panel, its index and its command.
    m_noteSearch = std::make_unique<NoteSearchCommands>(*window, *window->treeView(), *m_textArea, *m_collection,
                                                        m_paths.searchIndexPath());
    m_noteSearch->bind(commands);
    // F3 (Find Next) goes on within the note with the search whose hit was shown.
    connect(m_noteSearch.get(), &NoteSearchCommands::matchShown, m_findCommands.get(), &FindCommands::continueSearch);

    // Tree commands.
    m_treeCommands =
        std::make_unique<TreeCommands>(*m_collection, *m_tree, *window->treeView(), *m_settings, *m_prompts, window);
    TreeCommands *tc = m_treeCommands.get();
    tc->bind(commands);
    tc->setModalDialogCounter(&m_modalDialogs);
    window->attachTreeCommands(*tc);

    // Export, import, Print & Export.
    m_exportCommands = std::make_unique<ExportCommands>(*m_textArea, *m_collection, *window->treeView(), *m_settings,
                                                        m_paths.printExportFile(), *m_prompts,
                                                        ExportCommands::Ui::dialogs());
    m_exportCommands->setModalDialogCounter(&m_modalDialogs);
    m_exportCommands->bind(commands);

    connect(window, &MainWindow::currentNoteChanged, this, [this](const QString &key) {
        // A large note takes a moment to show: the busy pointer says so.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        showNote(key);
        QApplication::restoreOverrideCursor();
    });

    // Opening a collection shows its selected note and refreshes the window.
    connect(cc, &CollectionCommands::opened, this, [this] {
        const QModelIndex first = m_tree->firstRoot();
        if (first.isValid())
            m_window->treeView()->selectQuietly(first);
        showNote(m_window->treeView()->currentKey());
        updateCaption();
    });
    connect(m_collection.get(), &Collection::pathChanged, this, &Application::updateCaption);

    // The marker poll: a second start handed a collection over, or asks to be shown.
    connect(&m_handoff, &InstanceHandoff::collectionRequested, this, [this](const QString &path) {
        m_collectionCommands->openHandedOver(path);
    });
    connect(&m_handoff, &InstanceHandoff::showRequested, this, &Application::showMainWindow);
    connect(&m_handoff, &InstanceHandoff::collectionMissing, m_collectionCommands.get(), &CollectionCommands::reportMissing);
    // A hand-off waits while a dialog is open, a button is held (a drag) or the program is
    // closing: opening another collection under them would pull the ground from under them.
    m_handoff.setPollGate([this] {
        return !m_phase.isClosingDown() && !QApplication::activeModalWidget()
            && QApplication::mouseButtons() == Qt::NoButton;
    });

    // The tray, the minimise modes, the hotkey, autostart, the file type and the session end.
    m_desktop = std::make_unique<DesktopIntegration>(*window, *m_settings, m_modalDialogs);
    m_desktop->bind(commands);
    m_desktop->setFirstShowAfterHiddenStart([this] { m_window->restoreMaximisedAfterTray(); });
    connect(m_desktop.get(), &DesktopIntegration::exitRequested, this, &Application::shutDown);
    connect(m_desktop.get(), &DesktopIntegration::commitDataRequested, this, &Application::keepDataForSessionEnd);
    connect(m_desktop.get(), &DesktopIntegration::sessionEnding, this, &Application::endSession);

    connect(window, &MainWindow::closeRequested, this, &Application::onCloseRequested);
    // Esc: an open Search All Notes panel closes first, the next Esc minimises.
    connect(window, &MainWindow::minimizeRequested, this, [this] {
        if (!m_noteSearch || !m_noteSearch->closePanelIfOpen())
            m_desktop->minimizeWindow();
    });
    connect(window, &MainWindow::minimized, this, [this] {
        if (!m_phase.isRunning())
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
    m_helpCommands = std::make_unique<HelpCommands>(*window, SupportLinks::configured(), *m_prompts);
    m_helpCommands->bind(commands);
    m_auxiliaryWindows = std::make_unique<AuxiliaryWindows>(
        *window, &m_modalDialogs, SupportLinks::configured(), [window](const QString &tag) {
            const IconButton *button = window->toolbarButton(tag);
            return button ? button->icon() : QIcon();
        });
    m_auxiliaryWindows->bind(commands);
}

void Application::showNote(const QString &key)
{
    // A key that names no note (uid 0) shows nothing.
    const int uid = key.isEmpty() ? 0 : NoteTreeModel::uidFromKey(key);
    m_editor->showNote(uid != 0 ? std::optional<int>(uid) : std::nullopt);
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
    showNote(key);
}

void Application::showMainWindow()
{
    m_desktop->showMainWindow();
}

void Application::updateCaption()
{
    m_window->setWindowTitle(QStringLiteral("Quillmark - ") + FileUtil::fileNameOf(m_collection->path()));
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
    if (m_phase.isClosingDown())
        return;
    m_phase.set(ProgramPhase::ClosingDown);
    m_desktop->beginClosing();
    if (!m_collectionCommands->askSaveChanges()) {
        m_phase.set(ProgramPhase::Running);
        m_desktop->endClosing();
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
    m_phase.set(ProgramPhase::ClosingDown);
    m_desktop->beginClosing();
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
