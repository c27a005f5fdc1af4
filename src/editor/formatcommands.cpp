// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/formatcommands.h"

#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "editor/formatbar.h"
#include "editor/formatstate.h"
#include "editor/richtextbox.h"
#include "editor/undocontroller.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QDateTime>
#include <QFontDialog>
#include <QFontInfo>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Changes made inside reach the document as one edit, so the box reports one change.
class OneEdit
{
public:
    // Opens an edit block on a cursor of its own at construction and closes it at destruction, so
    // the document's changes made while it lives are grouped into one edit; it must be declared
    // before those changes and outlive them.
    explicit OneEdit(QTextDocument *doc) : m_cursor(doc) { m_cursor.beginEditBlock(); }
    ~OneEdit() { m_cursor.endEditBlock(); }

private:
    QTextCursor m_cursor;
};

} // namespace

// The default choosers open Qt's dialogs over m_dialogParent, and setColorChooser and
// setFontChooser can replace them. A cancelled colour dialog returns an invalid colour and a
// cancelled font dialog leaves ok false; both become nullopt.
FormatCommands::FormatCommands(RichTextBox &box, UndoController &undo, QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_box(box), m_undo(undo), m_dialogParent(dialogParent)
{
    m_chooseColor = [this](const QColor &last) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(last, m_dialogParent, QStringLiteral("Color"));
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    m_chooseFont = [this](const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, m_dialogParent, QStringLiteral("Font"));
        if (!ok)
            return std::nullopt;
        return f;
    };
}

void FormatCommands::bind(CommandRegistry &commands)
{
    m_commands = &commands;
    using C = CommandId;
    // hook binds a command to a lambda with this as context; it captures `commands` by reference
    // and is used only inside bind.
    const auto hook = [&](C id, auto fn) { commands.bind(id, this, fn); };
    // The Batch object spans every binding below and ends when bind returns.
    CommandRegistry::Batch binding(commands);

    // The actions are made checkable before any handler runs, since toggle reads the new tick from
    // the action. The alignments join one exclusive group, so checking one unchecks the other two,
    // and triggering the checked one leaves it checked.
    for (C id : {C::Bold, C::Italic, C::Underline, C::StrikeThrough, C::LeftAlign, C::CenterAlign, C::RightAlign})
        commands.action(id)->setCheckable(true);
    auto *alignments = new QActionGroup(this);
    alignments->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (C id : {C::LeftAlign, C::CenterAlign, C::RightAlign})
        alignments->addAction(commands.action(id));

    hook(C::Bold, [this] { toggle(C::Bold, &RichTextBox::setSelBold); });
    hook(C::Italic, [this] { toggle(C::Italic, &RichTextBox::setSelItalic); });
    hook(C::Underline, [this] { toggle(C::Underline, &RichTextBox::setSelUnderline); });
    hook(C::StrikeThrough, [this] { toggle(C::StrikeThrough, &RichTextBox::setSelStrikeThru); });
    hook(C::Bullet, [this] { bullet(); });
    hook(C::Color, [this] { color(); });
    hook(C::Font, [this] { font(); });
    // The codes follow FormatState (0 left, 1 right, 2 centre), so Center passes 2 and Right
    // passes 1.
    hook(C::LeftAlign, [this] { formatCommand([this] { m_box.setSelAlignment(0); }); });
    hook(C::CenterAlign, [this] { formatCommand([this] { m_box.setSelAlignment(2); }); });
    hook(C::RightAlign, [this] { formatCommand([this] { m_box.setSelAlignment(1); }); });
    hook(C::IndentLeft, [this] { indentLeft(); });
    hook(C::IndentRight, [this] { indentRight(); });
    hook(C::Cut, [this] { cut(); });
    hook(C::Copy, [this] { copy(); });
    hook(C::Paste, [this] { paste(); });
    // Time and Date reads the clock once and uses that moment for both parts.
    hook(C::InsertTime, [this] { insertText(timeText(QDateTime::currentDateTime())); });
    hook(C::InsertDate, [this] { insertText(dateText(QDateTime::currentDateTime())); });
    hook(C::InsertTimeAndDate, [this] {
        const QDateTime now = QDateTime::currentDateTime();
        insertText(timeText(now) + QLatin1Char(' ') + dateText(now));
    });
    // Lets the command state take the current format at once, before any command has run.
    emit formatChanged();
}

void FormatCommands::setFormatBar(FormatBar *bar)
{
    // The bar's boxes set the font directly rather than through formatCommand, so their changes
    // take no undo snapshot.
    connect(bar, &FormatBar::fontNameChosen, this, &FormatCommands::setFontName);
    connect(bar, &FormatBar::fontSizeChosen, this, &FormatCommands::setFontSize);
    emit formatChanged();
}

bool FormatCommands::isChecked(CommandId id) const
{
    // False before bind, when there are no actions to read.
    return m_commands && m_commands->action(id)->isChecked();
}

void FormatCommands::formatCommand(const std::function<void()> &change)
{
    // A read-only box changes nothing, but the trigger has already flipped the action's tick, so
    // the signal still goes out and the command state sets the tick back to the selection's
    // format.
    if (m_box.isReadOnly()) {
        emit formatChanged(); // puts back a tick the trigger reversed
        return;
    }
    // The pending snapshot is taken before the change and a new one after it, so the change stands
    // apart from the edits around it.
    m_undo.flushPendingSnapshot();
    change();
    m_undo.takeSnapshot();
    emit formatChanged();
}

void FormatCommands::toggle(CommandId id, void (RichTextBox::*set)(bool))
{
    // The action's tick was reversed by the trigger; the selection takes the new tick.
    const bool on = isChecked(id);
    formatCommand([this, set, on] { (m_box.*set)(on); });
}

void FormatCommands::bullet()
{
    if (m_box.isReadOnly())
        return;
    // A mixed selection (nullopt) or an unbulleted one gets bullets. Only a fully bulleted
    // selection loses them, and then its hanging indent is cleared too, both steps as one edit. No
    // undo snapshot is taken here.
    const std::optional<bool> bulleted = m_box.selBullet();
    if (!bulleted || !*bulleted) {
        m_box.setSelBullet(true);
    } else {
        OneEdit edit(m_box.document());
        m_box.setSelBullet(false);
        m_box.setSelHangingIndent(0);
    }
    emit formatChanged();
}

void FormatCommands::color()
{
    formatCommand([this] {
        std::optional<QColor> chosen;
        {
            // The counting scope covers only the dialog call and ends before the colour is
            // applied.
            ModalDialogCounter::Scope counted(m_counter);
            chosen = m_chooseColor(m_lastColor);
        }
        // On cancel nothing changes and the last colour is kept for next time. formatCommand still
        // takes its snapshots and emits the signal.
        if (!chosen)
            return;
        m_lastColor = *chosen;
        m_box.setSelColor(FormatState::colorNumber(*chosen));
    });
}

void FormatCommands::font()
{
    formatCommand([this] {
        // Preset from the selection where it has one value, from the box's font otherwise.
        const FormatState::CharState ch = m_box.selCharState(FormatState::FontName | FormatState::FontSize);
        QFont initial = m_box.document()->defaultFont();
        if (ch.fontName)
            initial.setFamily(*ch.fontName);
        // A mixed size or a size of 0 leaves the default font's size as the preset.
        if (ch.fontSize && *ch.fontSize > 0)
            initial.setPointSizeF(*ch.fontSize);
        initial.setBold(isChecked(CommandId::Bold));
        initial.setItalic(isChecked(CommandId::Italic));
        initial.setUnderline(isChecked(CommandId::Underline));
        // Preset like the other effects, so that OK keeps the strike-through the text has.
        initial.setStrikeOut(isChecked(CommandId::StrikeThrough));
        // The dialog shows the family the system draws for the preset name (a substitute for a
        // font it lacks).
        const QString shownFamily = QFontInfo(initial).family();
        std::optional<QFont> chosen;
        {
            ModalDialogCounter::Scope counted(m_counter);
            chosen = m_chooseFont(initial);
        }
        if (!chosen)
            return;
        // Only what was changed in the dialog is set: a value left as shown keeps the
        // selection's own (a mixed selection stays mixed, a missing font keeps its name).
        OneEdit edit(m_box.document());
        // The family is set only when it differs from both the preset name and the name the dialog
        // showed. For a name the system lacks, OK with the family untouched returns the shown
        // substitute, which equals shownFamily, so the note keeps its own name.
        if (chosen->family() != shownFamily && chosen->family() != initial.family())
            m_box.setSelFontName(chosen->family());
        // Example: a mixed-size selection is preset with the default font's size. OK with that
        // size unchanged sets nothing, so the selection stays mixed.
        if (chosen->pointSizeF() > 0 && chosen->pointSizeF() != initial.pointSizeF())
            m_box.setSelFontSize(chosen->pointSizeF());
        if (chosen->bold() != initial.bold())
            m_box.setSelBold(chosen->bold());
        if (chosen->italic() != initial.italic())
            m_box.setSelItalic(chosen->italic());
        if (chosen->underline() != initial.underline())
            m_box.setSelUnderline(chosen->underline());
        if (chosen->strikeOut() != initial.strikeOut())
            m_box.setSelStrikeThru(chosen->strikeOut());
    });
}

void FormatCommands::indentLeft()
{
    formatCommand([this] {
        const std::optional<int> indent = m_box.selIndent();
        // Each step moves the indent 300 twips left but never below 150. For example, 750 becomes
        // 450, while 450 (not above 150 + 300) and a mixed selection both become 150.
        m_box.setSelIndent(indent && *indent > LeastIndent + IndentStep ? *indent - IndentStep : LeastIndent);
    });
}

void FormatCommands::indentRight()
{
    formatCommand([this] {
        const std::optional<int> indent = m_box.selIndent();
        // For example, 750 becomes 1050, and a mixed selection becomes 450.
        m_box.setSelIndent(indent ? *indent + IndentStep : LeastIndent + IndentStep);
    });
}

void FormatCommands::cut()
{
    if (m_box.isReadOnly())
        return;
    // With nothing selected no text is cut, yet the signal and the snapshot still follow.
    if (m_box.selLength() > 0)
        m_box.cut();
    emit formatChanged();
    // The snapshot is taken after the change with no flush before it, unlike formatCommand.
    m_undo.takeSnapshot();
}

void FormatCommands::copy()
{
    // Copy changes nothing, so it neither emits nor takes a snapshot, and it runs in a read-only
    // box too.
    if (m_box.selLength() > 0)
        m_box.copy();
}

void FormatCommands::paste()
{
    if (m_box.isReadOnly())
        return;
    // Pastes with no selection check; afterwards the format is shown again and a snapshot taken.
    m_box.paste();
    emit formatChanged();
    m_undo.takeSnapshot();
}

void FormatCommands::insertText(const QString &text)
{
    if (m_box.isReadOnly())
        return;
    // The selection's text is set to `text` and the caret scrolled into view; no snapshot is taken
    // and no signal emitted.
    m_box.setSelText(text);
    m_box.ensureCursorVisible();
}

void FormatCommands::setFontName(const QString &name, bool finished)
{
    // A read-only box keeps its font, but a finished choice still returns focus to it so that
    // typing goes on in the text.
    if (!m_box.isReadOnly())
        m_box.setSelFontName(name);
    if (finished)
        m_box.setFocus(Qt::OtherFocusReason);
}

void FormatCommands::setFontSize(double points, bool finished)
{
    if (!m_box.isReadOnly())
        m_box.setSelFontSize(points);
    if (finished)
        m_box.setFocus(Qt::OtherFocusReason);
}

QString FormatCommands::timeText(const QDateTime &when)
{
    // The system locale, not the application's default locale, picks the short format.
    return QLocale::system().toString(when.time(), QLocale::ShortFormat);
}

QString FormatCommands::dateText(const QDateTime &when)
{
    return QLocale::system().toString(when.date(), QLocale::ShortFormat);
}
