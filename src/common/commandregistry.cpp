// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/commandregistry.h"

#include <QAction>
#include <QKeySequence>

namespace {

struct CommandRow
{
    CommandId id;
    const char *name;
    const char *caption;
    const char *shortcut; // portable text form, "" for none
    bool available;       // implemented in this build
};

// Captions as the menus show them; "&&" is a literal ampersand.
constexpr CommandRow Rows[] = {
    {CommandId::NewCollection, "mnuNew", "&New Collection", "", true},
    {CommandId::OpenCollection, "mnuOpen", "&Open Collection", "Ctrl+O", true},
    {CommandId::SaveCollection, "mnuSave", "&Save Collection", "Ctrl+S", true},
    {CommandId::SaveCollectionAs, "mnuSaveAs", "&Save Collcetion As..", "", true},
    {CommandId::SetDefaultCollection, "mnuSetDefault", "&Set This Collection Default", "", true},
    {CommandId::PrintExport, "mnuAdvancedPrint", "&Print && Export", "Ctrl+P", false},
    {CommandId::Settings, "mnuSettings", "&Settings..", "Ctrl+E", false},
    {CommandId::HideToSystray, "mnuHideToSystray", "&Hide To Systray", "", false},
    {CommandId::Exit, "mnuExit", "E&xit", "", true},

    {CommandId::Undo, "mnuUndo", "&Undo", "Ctrl+Z", false},
    {CommandId::Redo, "mnuRedo", "&Redo", "Ctrl+Y", false},
    {CommandId::Cut, "mnuCut", "Cu&t", "", false},
    {CommandId::Paste, "mnuPaste", "&Paste", "", false},
    {CommandId::Copy, "mnuCopy", "&Copy", "", false},
    {CommandId::Find, "mnuFind", "&Find", "Ctrl+F", false},
    {CommandId::FindNext, "mnuFindNext", "Find &Next", "F3", false},
    {CommandId::FindReplace, "mnuFindReplace", "&Find && Replace", "Ctrl+H", false},
    {CommandId::InsertTime, "mnuInsertTime", "Insert &Time", "Ctrl+T", false},
    {CommandId::InsertDate, "mnuInsertDate", "Insert &Date", "Ctrl+D", false},
    {CommandId::InsertTimeAndDate, "mnuInsertTimeAndDate", "&Insert Time and Date", "Ctrl+J", false},

    {CommandId::AlwaysOnTop, "mnuAlwaysOnTop", "&Always On Top", "", false},

    {CommandId::AddRootNote, "mnuAddRootList", "&Add Root Note", "Ctrl+N", true},
    {CommandId::AddChildNote, "mnuAddChildList", "&Add Child Note", "Ctrl+M", true},
    {CommandId::EditNote, "mnuEditList", "&Edit Note Name && Icon", "", true},
    {CommandId::RemoveNote, "mnuRemoveList", "&Remove Note", "", true},
    {CommandId::MoveUp, "mnuMoveUp", "&Move Up", "Ctrl+Q", true},
    {CommandId::MoveDown, "mnuMoveDown", "&Move Down", "Ctrl+W", true},
    {CommandId::CollapseAll, "mnuCollapse", "&Collapse All", "", true},
    {CommandId::ExpandAll, "mnuExpand", "&Expand All", "", true},

    {CommandId::ExportNote, "mnuSaveNoteAs", "&Export This Note To File..", "", false},
    {CommandId::ImportNote, "mnuLoadNoteFromFile", "&Import This Note From File..", "", false},

    {CommandId::Bold, "mnuBold", "&Bold", "Ctrl+B", false},
    {CommandId::Italic, "mnuItalic", "&Italic", "Ctrl+I", false},
    {CommandId::Underline, "mnuUnderline", "&Underline", "Ctrl+U", false},
    {CommandId::StrikeThrough, "mnuStrikeThrough", "&Strike Through", "Ctrl+K", false},
    {CommandId::Bullet, "mnuBullet", "Bull&et", "Ctrl+L", false},
    {CommandId::Color, "mnuColor", "&Color", "", false},
    {CommandId::Font, "mnuFont", "&Font", "Ctrl+G", false},
    {CommandId::LeftAlign, "mnuLeftAlign", "&Left Alignment", "", false},
    {CommandId::CenterAlign, "mnuCenterAlign", "Center &Alignment", "", false},
    {CommandId::RightAlign, "mnuRightAlign", "&Right Alignment", "", false},
    {CommandId::IndentLeft, "mnuIndentLeft", "&Indent Left", "", false},
    {CommandId::IndentRight, "mnuIndentRight", "Indent Ri&ght", "", false},

    {CommandId::Help, "mnuHelp", "&Help", "F1", false},
    {CommandId::Wizard, "mnuWizard", "&Quick Overview Wizard", "", false},
    {CommandId::SendEmailToSupport, "mnuSendEmailToSupport", "&Send Email To Support", "", false},
    {CommandId::Website, "mnuWebsite", "Visit &Website", "", false},
    {CommandId::About, "mnuAbout", "&About", "", false},
};
static_assert(std::size(Rows) == size_t(CommandCount), "one row per command");

} // namespace

CommandRegistry::CommandRegistry(QObject *parent) : QObject(parent)
{
    for (const CommandRow &row : Rows) {
        auto *action = new QAction(QString::fromUtf8(row.caption), this);
        action->setObjectName(QString::fromLatin1(row.name));
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
        m_actions[size_t(row.id)] = action;
        m_available[size_t(row.id)] = row.available;
    }
    for (size_t i = 0; i < m_recent.size(); ++i) {
        auto *action = new QAction(QStringLiteral("(none)"), this);
        action->setObjectName(QStringLiteral("mnuRProject%1").arg(i + 1));
        action->setEnabled(false);
        m_recent[i] = action;
    }
}

QList<QAction *> CommandRegistry::recentActions() const
{
    return QList<QAction *>(m_recent.begin(), m_recent.end());
}

void CommandRegistry::setAvailable(CommandId id, bool available)
{
    if (m_available[size_t(id)] == available)
        return;
    m_available[size_t(id)] = available;
    emit availabilityChanged();
}

QAction *CommandRegistry::actionByName(const QString &name) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}
