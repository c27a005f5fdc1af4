// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/commandregistry.h"

#include <QAction>
#include <QKeySequence>

namespace {

// One table row per command: its id, the action's object name, the menu caption and the shortcut
// text.
struct CommandRow
{
    CommandId id;
    const char *name;
    const char *caption;
    const char *shortcut; // portable text form, "" for none
};

// Captions as the menus show them; "&&" is a literal ampersand.
constexpr CommandRow Rows[] = {
    {CommandId::NewCollection, "mnuNew", "&New Collection", ""},
    {CommandId::OpenCollection, "mnuOpen", "&Open Collection", "Ctrl+O"},
    {CommandId::SaveCollection, "mnuSave", "&Save Collection", "Ctrl+S"},
    {CommandId::SaveCollectionAs, "mnuSaveAs", "&Save Collcetion As..", ""},
    {CommandId::SetDefaultCollection, "mnuSetDefault", "&Set This Collection Default", ""},
    {CommandId::PrintExport, "mnuAdvancedPrint", "&Print && Export", "Ctrl+P"},
    {CommandId::Settings, "mnuSettings", "&Settings..", "Ctrl+E"},
    {CommandId::HideToSystray, "mnuHideToSystray", "&Hide To Systray", ""},
    {CommandId::Exit, "mnuExit", "E&xit", ""},

    {CommandId::Undo, "mnuUndo", "&Undo", "Ctrl+Z"},
    {CommandId::Redo, "mnuRedo", "&Redo", "Ctrl+Y"},
    {CommandId::Cut, "mnuCut", "Cu&t", ""},
    {CommandId::Paste, "mnuPaste", "&Paste", ""},
    {CommandId::Copy, "mnuCopy", "&Copy", ""},
    {CommandId::Find, "mnuFind", "&Find", "Ctrl+F"},
    {CommandId::FindNext, "mnuFindNext", "Find &Next", "F3"},
    {CommandId::FindReplace, "mnuFindReplace", "&Find && Replace", "Ctrl+H"},
    {CommandId::SearchAllNotes, "mnuSearchAllNotes", "Search &All Notes", "Ctrl+Shift+F"},
    {CommandId::InsertTime, "mnuInsertTime", "Insert &Time", "Ctrl+T"},
    {CommandId::InsertDate, "mnuInsertDate", "Insert &Date", "Ctrl+D"},
    {CommandId::InsertTimeAndDate, "mnuInsertTimeAndDate", "&Insert Time and Date", "Ctrl+J"},

    {CommandId::AlwaysOnTop, "mnuAlwaysOnTop", "&Always On Top", ""},

    {CommandId::AddRootNote, "mnuAddRootList", "&Add Root Note", "Ctrl+N"},
    {CommandId::AddChildNote, "mnuAddChildList", "&Add Child Note", "Ctrl+M"},
    {CommandId::EditNote, "mnuEditList", "&Edit Note Name && Icon", ""},
    {CommandId::RemoveNote, "mnuRemoveList", "&Remove Note", ""},
    {CommandId::MoveUp, "mnuMoveUp", "&Move Up", "Ctrl+Q"},
    {CommandId::MoveDown, "mnuMoveDown", "&Move Down", "Ctrl+W"},
    {CommandId::CollapseAll, "mnuCollapse", "&Collapse All", ""},
    {CommandId::ExpandAll, "mnuExpand", "&Expand All", ""},

    {CommandId::ExportNote, "mnuSaveNoteAs", "&Export This Note To File..", ""},
    {CommandId::ImportNote, "mnuLoadNoteFromFile", "&Import This Note From File..", ""},

    {CommandId::Bold, "mnuBold", "&Bold", "Ctrl+B"},
    {CommandId::Italic, "mnuItalic", "&Italic", "Ctrl+I"},
    {CommandId::Underline, "mnuUnderline", "&Underline", "Ctrl+U"},
    {CommandId::StrikeThrough, "mnuStrikeThrough", "&Strike Through", "Ctrl+K"},
    {CommandId::Bullet, "mnuBullet", "Bull&et", "Ctrl+L"},
    {CommandId::Color, "mnuColor", "&Color", ""},
    {CommandId::Font, "mnuFont", "&Font", "Ctrl+G"},
    {CommandId::LeftAlign, "mnuLeftAlign", "&Left Alignment", ""},
    {CommandId::CenterAlign, "mnuCenterAlign", "Center &Alignment", ""},
    {CommandId::RightAlign, "mnuRightAlign", "&Right Alignment", ""},
    {CommandId::IndentLeft, "mnuIndentLeft", "&Indent Left", ""},
    {CommandId::IndentRight, "mnuIndentRight", "Indent Ri&ght", ""},

    {CommandId::Help, "mnuHelp", "&Help", "F1"},
    {CommandId::Wizard, "mnuWizard", "&Quick Overview Wizard", ""},
    {CommandId::SendEmailToSupport, "mnuSendEmailToSupport", "&Send Email To Support", ""},
    {CommandId::Website, "mnuWebsite", "Visit &Website", ""},
    {CommandId::About, "mnuAbout", "&About", ""},
};
// Compilation fails when the row count and the number of commands differ, for example after a new
// CommandId without a row.
static_assert(std::size(Rows) == size_t(CommandCount), "one row per command");

} // namespace

CommandRegistry::CommandRegistry(QObject *parent) : QObject(parent)
{
    // Each action is stored at its id's slot, so the table's order need not match the enum.
    for (const CommandRow &row : Rows) {
        // Every action is a child of the registry, which owns and deletes it.
        auto *action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
        m_actions[size_t(row.id)] = action;
    }
    for (size_t i = 0; i < m_recent.size(); ++i) {
        auto *action = new QAction(QStringLiteral("(none)"), this);
        // The recent entries are named mnuRProject1 to mnuRProject10, one above their array index.
        action->setObjectName(QStringLiteral("mnuRProject%1").arg(i + 1));
        action->setEnabled(false);
        m_recent[i] = action;
    }
}

QList<QAction *> CommandRegistry::recentActions() const
{
    // Returns a list of the ten pointers; the registry still owns the actions.
    return QList<QAction *>(m_recent.begin(), m_recent.end());
}

void CommandRegistry::setAvailable(CommandId id, bool available)
{
    // Setting the value a command already has emits nothing, so repeated calls do not rebuild the
    // menus.
    if (m_available[size_t(id)] == available)
        return;
    m_available[size_t(id)] = available;
    // Inside a Batch the change is only recorded, and Batch's destructor emits once when the last
    // Batch ends.
    if (m_batches > 0)
        m_pendingChange = true;
    else
        emit availabilityChanged();
}

QAction *CommandRegistry::actionByName(const QString &name) const
{
    // The search walks only the command actions, so a recent-collection name such as
    // "mnuRProject1" gives null.
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}
