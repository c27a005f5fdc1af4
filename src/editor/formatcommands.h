// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <functional>
#include <optional>

class CommandRegistry;
class FormatBar;
class ModalDialogCounter;
class QAction;
class QDateTime;
class QWidget;
class RichTextBox;
class UndoController;

// The Format menu's commands, the Edit menu's Cut, Copy, Paste and time and date insertion, and
// the format state that toolbar, menu ticks and font boxes show.
//
// Every command works on the box's selection (or, with nothing selected, on the format typed
// next at the caret and on the caret's paragraph); the change reaches the note's record through
// the box's ordinary change path. Bold, Italic, Underline, Strike Through, Color, Font, the
// alignments and the indents are wrapped in undo snapshots (the pending one before, a new one
// after); Cut and Paste take a snapshot after the change; Bullet, Copy, the font boxes and the
// time and date insertion take none. Nothing is changed while the box is read-only.
//
// Non-owning: the box, the undo controller and the dialog parent must outlive it.
class FormatCommands : public QObject
{
    Q_OBJECT
public:
    // The colour dialog: the colour chosen, nullopt when cancelled. `last` is the colour chosen
    // the time before (black at first).
    using ColorChooser = std::function<std::optional<QColor>(const QColor &last)>;
    // The font dialog, preset with `initial`: the font chosen, nullopt when cancelled. Only
    // what differs from the preset is applied, so a value left alone keeps the selection's own.
    using FontChooser = std::function<std::optional<QFont>(const QFont &initial)>;

    static constexpr int IndentStep = 300;  // twips
    static constexpr int LeastIndent = 150; // twips

    FormatCommands(RichTextBox &box, UndoController &undo, QWidget *dialogParent, QObject *parent = nullptr);

    // Connects the commands to the registry's actions (trigger those to run a command) and
    // marks them available. The toggles and the alignments become checkable actions, the
    // alignments one exclusive group; a toggle's command sets the property to the action's new
    // checked state.
    void bind(CommandRegistry &commands);
    // The toolbar whose font boxes set font name and size.
    void setFormatBar(FormatBar *bar);

    // Optional collaborators; defaults are Qt's colour and font dialogs over the dialog parent.
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void setModalDialogCounter(ModalDialogCounter *counter) { m_counter = counter; }

    // The texts Insert Time / Insert Date put in: the locale's short time and date formats.
    static QString timeText(const QDateTime &when);
    static QString dateText(const QDateTime &when);

signals:
    // A command changed the selection's format, or left it as it was after its action's tick
    // had been reversed: the command state takes the format again (the toggles' ticks, the
    // alignment, the bullet button and the font boxes follow the selection, see
    // CommandStateTracker). Emitted by bind() and setFormatBar() too.
    void formatChanged();

private:
    bool isChecked(CommandId id) const;
    // Runs `change` between the two undo hooks (the pending snapshot before, a new one after)
    // and shows the format.
    void formatCommand(const std::function<void()> &change);
    void toggle(CommandId id, void (RichTextBox::*set)(bool));
    void bullet();
    void color();
    void font();
    void indentLeft();
    void indentRight();
    void cut();
    void copy();
    void paste();
    void insertText(const QString &text);
    void setFontName(const QString &name, bool finished);
    void setFontSize(double points, bool finished);

    RichTextBox &m_box;
    UndoController &m_undo;
    QWidget *m_dialogParent;
    CommandRegistry *m_commands = nullptr;
    ColorChooser m_chooseColor;
    FontChooser m_chooseFont;
    ModalDialogCounter *m_counter = nullptr;
    QColor m_lastColor = Qt::black;
};
