// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/toolbarbuttons.h"

#include <QPainter>
#include <QPixmap>

namespace ToolbarButtons {

const std::vector<Button> &all()
{
    static const std::vector<Button> buttons = {
        {0, "NEW", "New Database", CommandId::NewCollection, true},
        {1, "OPENFILE", "Open Database", CommandId::OpenCollection, true},
        {2, "SAVEFILE", "Save Database", CommandId::SaveCollection, true},
        {5, "FIND", "Search", CommandId::Find, true},
        {17, "PRINT", "Print & Export", CommandId::PrintExport, true},
        {3, "OPENTHISNOTEFROMFILE", "Load This Note From File", CommandId::ImportNote, true},
        {4, "SAVETHISDOCAS", "Save This Note To File", CommandId::ExportNote, true},
        {12, "SETTINGS", "Settings", CommandId::Settings, true},
        {11, "HELP", "Help", CommandId::Help, true},
        {6, "ROOTLISTPLUS", "Add Root Note", CommandId::AddRootNote, false},
        {18, "CHILDLISTPLUS", "Add Child Note", CommandId::AddChildNote, false},
        {15, "TVEXPAND", "Expand Tree", CommandId::ExpandAll, false},
        {14, "TVCOLLAPSE", "Collapse Tree", CommandId::CollapseAll, false},
        {7, "ITEMUP", "Move Up", CommandId::MoveUp, false},
        {8, "ITEMDOWN", "Move Down", CommandId::MoveDown, false},
        {10, "ITEMEDIT", "Edit Note", CommandId::EditNote, false},
        {9, "ITEMREMOVE", "Delete Note", CommandId::RemoveNote, false},
    };
    return buttons;
}

namespace {

// A document with an arrow beside it: into the document for loading, out of it for saving.
QIcon documentWithArrow(bool into)
{
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.drawPixmap(into ? 8 : 0, 0, 24, 24, QPixmap(QStringLiteral(":/icons/tango/text-x-generic.png")));
    QPixmap arrow(QStringLiteral(":/icons/tango/go-next.png"));
    p.drawPixmap(into ? 0 : 14, 14, 18, 18, arrow);
    return QIcon(pix);
}

} // namespace

QIcon icon(const Button &button)
{
    const auto tango = [](const char *name) { return QIcon(QStringLiteral(":/icons/tango/%1.png").arg(QLatin1String(name))); };
    const auto silk = [](const char *name) { return QIcon(QStringLiteral(":/icons/silk/%1.png").arg(QLatin1String(name))); };
    switch (button.command) {
    case CommandId::NewCollection: return tango("document-new");
    case CommandId::OpenCollection: return tango("document-open");
    case CommandId::SaveCollection: return tango("document-save");
    case CommandId::Find: return tango("edit-find");
    case CommandId::PrintExport: return tango("document-print");
    case CommandId::ImportNote: return documentWithArrow(true);
    case CommandId::ExportNote: return documentWithArrow(false);
    case CommandId::Settings: return tango("preferences-system");
    case CommandId::Help: return tango("help-browser");
    case CommandId::AddRootNote: return silk("note_add");
    case CommandId::AddChildNote: return silk("chart_organisation_add");
    case CommandId::ExpandAll: return silk("bullet_toggle_plus");
    case CommandId::CollapseAll: return silk("bullet_toggle_minus");
    case CommandId::MoveUp: return silk("arrow_up");
    case CommandId::MoveDown: return silk("arrow_down");
    case CommandId::EditNote: return silk("note_edit");
    case CommandId::RemoveNote: return silk("note_delete");
    default: return {};
    }
}

} // namespace ToolbarButtons
