// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editorcommands.h"

#include "common/commandregistry.h"
#include "editor/editcontextmenu.h"
#include "editor/formatbar.h"
#include "editor/formatcommands.h"
#include "editor/richtextbox.h"
#include "editor/undocontroller.h"

#include <QCursor>

// m_undo is declared and built before m_format, so FormatCommands is handed an UndoController that
// already exists.
EditorCommands::EditorCommands(RichTextBox &box, QWidget *window, QObject *parent)
    : QObject(parent),
      m_box(box),
      m_window(window),
      m_undo(std::make_unique<UndoController>(box)),
      m_format(std::make_unique<FormatCommands>(box, *m_undo, window))
{
    connect(m_format.get(), &FormatCommands::formatChanged, this, &EditorCommands::formatChanged);
}

EditorCommands::~EditorCommands() = default;

void EditorCommands::bind(CommandRegistry &commands)
{
    // All of the binding below takes place within one batch of the registry, which ends when
    // bind() returns.
    CommandRegistry::Batch binding(commands);
    m_undo->bind(commands);
    m_format->bind(commands);
    // The bar and the menu are made only here, as children of the window; until then formatBar()
    // and contextMenu() return null.
    m_bar = new FormatBar(commands, m_window);
    m_format->setFormatBar(m_bar);
    m_menu = new EditContextMenu(commands, m_window);
    // A right-button release in the box opens the menu at the mouse cursor; the menu is the
    // connection's context, so the connection goes away with it.
    connect(&m_box, &RichTextBox::mouseUp, m_menu, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            m_menu->popupAt(QCursor::pos());
    });
    connect(&m_box, &RichTextBox::contextMenuKey, m_menu, &EditContextMenu::popupAt);
}

void EditorCommands::setModalDialogCounter(ModalDialogCounter *counter)
{
    m_format->setModalDialogCounter(counter);
}

void EditorCommands::noteShown()
{
    // The history restarts before formatChanged, so the shown note starts with no undo steps.
    m_undo->startHistory();
    emit formatChanged();
}
