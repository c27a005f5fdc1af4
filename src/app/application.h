// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/apppaths.h"
#include "app/commandline.h"
#include "common/modaldialogcounter.h"
#include "common/programphase.h"

#include <QObject>

#include <memory>

class AlwaysOnTop;
class AuxiliaryWindows;
class Collection;
class CollectionCommands;
class DesktopIntegration;
class DialogPrompts;
class EditorCommands;
class ExportCommands;
class FindCommands;
class HelpCommands;
class InstanceHandoff;
class MainWindow;
class NoteEditorController;
class NoteSearchCommands;
class NoteTreeModel;
class RecentList;
class RichTextBox;
class Settings;
class SettingsCommands;
class SettingsStore;
class TreeCommands;
class ViewSettings;

// The program's spine in time: the start-up order, the marker poll, the exit sequence, and the
// program's phase (starting up, running, closing down), kept here alone. Owns the models, the
// prompts and the command owners and wires them to the main window; command bodies live in
// their subsystems (collection commands, tree commands, the note editor, export, settings,
// help), each binding its own commands.
class Application : public QObject
{
    Q_OBJECT
public:
    // `handoff` holds the single-instance lock and polls the marker (not owned).
    Application(const AppPaths &paths, const CommandLine &commandLine, InstanceHandoff &handoff,
                QObject *parent = nullptr);
    ~Application() override;

    // Runs the start-up sequence; the event loop runs afterwards. False when this copy should
    // end at once (its collection was handed to another running copy).
    bool start();

    // The exit sequence. Returns when the user cancels it; otherwise the program quits.
    void shutDown();

    MainWindow &window() { return *m_window; }
    Collection &collection() { return *m_collection; }
    // The tray, the hotkey and the rest of the program's desktop integration.
    DesktopIntegration &desktop() { return *m_desktop; }

private:
    void wire();
    // Shows the note of tree key `key` ("" = none) in the text area.
    void showNote(const QString &key);
    void selectLastNote();
    void showMainWindow();
    void updateCaption();
    void onCloseRequested();
    void storeExitSettings();
    // The session manager asks to keep the data: the text area's content reaches its record,
    // and with auto-save on a changed collection is saved. Nothing is asked.
    void keepDataForSessionEnd();
    // The session ends the program: the data is kept as above, and what is still unsaved stays
    // in the working copy for the restore offer of the next start. Ends the program.
    void endSession();

    AppPaths m_paths;
    CommandLine m_commandLine;
    InstanceHandoff &m_handoff;
    ModalDialogCounter m_modalDialogs;
    ProgramPhase m_phase;

    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<RecentList> m_recent;
    std::unique_ptr<NoteTreeModel> m_tree;
    std::unique_ptr<Collection> m_collection;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<DialogPrompts> m_prompts; // message boxes and file dialogs over the window
    RichTextBox *m_textArea = nullptr; // owned by the window
    std::unique_ptr<NoteEditorController> m_editor;
    std::unique_ptr<CollectionCommands> m_collectionCommands;
    std::unique_ptr<TreeCommands> m_treeCommands;
    std::unique_ptr<DesktopIntegration> m_desktop;
    std::unique_ptr<ExportCommands> m_exportCommands;
    std::unique_ptr<ViewSettings> m_viewSettings;
    std::unique_ptr<AlwaysOnTop> m_alwaysOnTop;
    std::unique_ptr<SettingsCommands> m_settingsCommands;
    std::unique_ptr<HelpCommands> m_helpCommands;
    std::unique_ptr<AuxiliaryWindows> m_auxiliaryWindows;
    std::unique_ptr<EditorCommands> m_editorCommands;
    std::unique_ptr<FindCommands> m_findCommands;
    std::unique_ptr<NoteSearchCommands> m_noteSearch;

    bool m_startedMinimized = false;
};
