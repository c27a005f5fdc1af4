// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QTimer>

#include <vector>

class CommandRegistry;
class CommandStateTracker;
struct CommandSnapshot;
class IconButton;
class MainLayout;
class NoteTreeModel;
class NoteTreeView;
class QMenu;
class QTextEdit;
class Settings;
class TreeCommands;

// The main window: places the menus, the icon toolbar, the tree and the text area, and wires
// them to the commands. Command bodies live in their subsystems (TreeCommands, the collection
// commands, ...), which bind the actions of commands(); the commands' enabled and checked
// states follow the tree and the text area by themselves (commandState()).
//
// The close button does not close the window: it emits closeRequested and the application
// decides (minimise or exit). Esc emits minimizeRequested (the application closes an open
// search panel first); Alt+F4 seen by the window emits exitRequested.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The window's object name, as tests and tools find it.
    static inline const QString FormName = QStringLiteral("frmMain");
    static constexpr int MinimumWidth = 575;
    static constexpr int MinimumHeight = 300;

    // `tree` and `settings` (splitter positions, placement) must outlive the window.
    MainWindow(NoteTreeModel &tree, Settings &settings, QWidget *parent = nullptr);
    ~MainWindow() override;

    CommandRegistry &commands() { return *m_commands; }
    // What the commands' states were last decided from.
    const CommandSnapshot &commandState() const;
    // Keeps the commands' states; other owners (the editing and find commands) are followed
    // through it.
    CommandStateTracker &commandStateTracker() const { return *m_state; }
    NoteTreeView *treeView() const { return m_tree; }
    MainLayout *mainLayout() const { return m_layout; }
    // The note's text area. The window takes ownership and deletes the one it replaces.
    void setTextArea(QTextEdit *box);
    QTextEdit *textArea() const { return m_text; }
    // "&Recent Projects" with the ten entries of CommandRegistry::recentAction().
    QMenu *recentMenu() const { return m_recentMenu; }
    // "&Tree": the tree menu, also opened by a right click in the tree.
    QMenu *treeMenu() const { return m_treeMenu; }
    // The toolbar button with that tag ("ITEMUP"), or null.
    IconButton *toolbarButton(const QString &tag) const;

    // The notes the tree commands select by themselves are shown as a click shows one
    // (currentNoteChanged).
    void attachTreeCommands(TreeCommands &commands);

    // Applies the stored splitter positions (at start-up).
    void applySplitterSettings();
    // Restores the stored placement on the screen the window is on, fitted to its available
    // area.
    void restorePlacement();
    // Stores the normal window's position and, unless `positionOnly`, its size and the
    // maximised state. A maximised window stores its normal geometry.
    void savePlacement(bool positionOnly);
    // For a start in the tray: the first time the window comes back it is maximised again when
    // it was maximised at the last exit. The application calls this only while that start's
    // flag is set, and clears the flag afterwards.
    void restoreMaximisedAfterTray();
    // While on, every resize or maximise of the visible window stores the placement (off
    // during start-up and the exit sequence).
    void setPlacementTracking(bool on) { m_trackPlacement = on; }
    // While set, closing is accepted (the end of the exit sequence).
    void setClosingAllowed(bool allowed) { m_closingAllowed = allowed; }

    // Rebuilds the menus and the toolbar from the commands that are available now.
    void rebuildCommands();

signals:
    // The note with this key is to be shown in the text area (a click in the tree, a keyboard
    // selection, a collapse that moved the selection, or a tree command).
    void currentNoteChanged(const QString &key);
    void closeRequested();
    void exitRequested();
    // Esc: the window is to be minimised (to the tray or the taskbar, as the settings say).
    void minimizeRequested();
    void minimized();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolbar();
    void passFocusOn();
    void runIfEnabled(int id);
    void showCurrentNote();
    void followRecentEntries();
    void trackPlacement();
    void keepOnScreen();
    void rememberNormalPlacement();
    // The window manager's frame around the inner rectangle (an estimate until shown).
    QMargins frameMargins() const;

    NoteTreeModel &m_model;
    Settings &m_settings;
    CommandRegistry *m_commands = nullptr;
    CommandStateTracker *m_state = nullptr;
    MainLayout *m_layout = nullptr;
    NoteTreeView *m_tree = nullptr;
    QTextEdit *m_text = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_treeMenu = nullptr;
    std::vector<IconButton *> m_buttons;
    bool m_trackPlacement = false;
    bool m_framedOnce = false;    // the first show's frame was checked
    bool m_awaitingFrame = false; // shown, the window manager's frame not seen yet
    QRect m_normalPlacement; // the normal window: top left with its frame, inner size
    QTimer m_moveSave;
    bool m_closingAllowed = false;
};
