// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/toolbarbuttons.h"

#include "desktop/iconset.h"

#include <QPainter>
#include <QPixmap>

namespace ToolbarButtons {

const std::vector<Button> &all()
{
    // The vector order is the screen order, and the index values do not follow it: Find carries 5
    // but comes fourth. The static is built on the first call and shared by every later caller.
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
// Drawn at 32 pixels and, for screens at twice the scale, at 64.
QIcon documentWithArrow(bool into)
{
    // Both pictures come from the tango set, and the same right-pointing arrow serves both
    // directions. Only its place changes: on the left, pointing into the document, or on the
    // right, pointing away from it.
    const QIcon document = IconSet::tango(QStringLiteral("text-x-generic"));
    const QIcon arrow = IconSet::tango(QStringLiteral("go-next"));
    QIcon icon;
    // A single QIcon holds both pixmaps, so a request for 32 or 64 pixels finds a picture drawn at
    // that size.
    for (const int scale : {1, 2}) {
        QPixmap pix(32 * scale, 32 * scale);
        // Parts outside the two pictures are never painted, so they have to start transparent.
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Example at scale 2 for loading: the document fills (16,0) with a 48×48 square and the
        // arrow fills (0,28) with 36×36, overlapping its lower left corner.
        p.drawPixmap(QRect((into ? 8 : 0) * scale, 0, 24 * scale, 24 * scale),
                     document.pixmap(QSize(24, 24) * scale, 1.0));
        p.drawPixmap(QRect((into ? 0 : 14) * scale, 14 * scale, 18 * scale, 18 * scale),
                     arrow.pixmap(QSize(18, 18) * scale, 1.0));
        // Painting must end before addPixmap takes the pixmap.
        p.end();
        icon.addPixmap(pix);
    }
    return icon;
}

} // namespace

QIcon icon(const Button &button)
{
    const auto tango = [](const char *name) { return IconSet::tango(QLatin1String(name)); };
    const auto silk = [](const char *name) { return IconSet::silk(QLatin1String(name)); };
    switch (button.command) {
    case CommandId::NewCollection: return tango("document-new");
    case CommandId::OpenCollection: return tango("document-open");
    case CommandId::SaveCollection: return tango("document-save");
    case CommandId::Find: return tango("edit-find");
    case CommandId::PrintExport: return tango("document-print");
    // Loading and saving a note share one composed picture and differ only in where the arrow
    // sits.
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
    // A command without a toolbar button gets a null icon.
    default: return {};
    }
}

} // namespace ToolbarButtons
