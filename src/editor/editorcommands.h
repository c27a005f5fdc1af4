// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

class CommandRegistry;
class EditContextMenu;
class FormatBar;
class FormatCommands;
class ModalDialogCounter;
class QWidget;
class RichTextBox;
class UndoController;

// The note editor's commands as one owner: Undo and Redo, the formatting and clipboard
// commands with the formatting toolbar and its font boxes, and the text area's context menu.
// Their enabled and checked states, and what the format bar shows, come from the command state
// (CommandStateTracker::follow), which is told of changes through undo().historyChanged and
// formatChanged.
//
// Non-owning: the box and the window must outlive it. The format bar and the context menu are
// children of the window.
class EditorCommands : public QObject
{
    Q_OBJECT
public:
    EditorCommands(RichTextBox &box, QWidget *window, QObject *parent = nullptr);
    ~EditorCommands() override;

    // Connects every command of the editor to the registry's actions and marks them available;
    // builds the format bar and the context menu.
    void bind(CommandRegistry &commands);

    // The formatting toolbar with the font boxes (after bind()), for the window to place.
    FormatBar *formatBar() const { return m_bar; }
    EditContextMenu *contextMenu() const { return m_menu; }
    UndoController &undo() const { return *m_undo; }
    FormatCommands &format() const { return *m_format; }

    void setModalDialogCounter(ModalDialogCounter *counter);

public slots:
    // A note was shown: it gets a fresh undo history, and its format is taken (formatChanged).
    void noteShown();

signals:
    // The selection's format may differ from what was taken last although the selection did
    // not move (a format command ran, a note was shown). Undo's state is reported by undo().
    void formatChanged();

private:
    RichTextBox &m_box;
    QWidget *m_window;
    std::unique_ptr<UndoController> m_undo;
    std::unique_ptr<FormatCommands> m_format;
    FormatBar *m_bar = nullptr;
    EditContextMenu *m_menu = nullptr;
};
