// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/menuicons.h"

#include "common/commandregistry.h"
#include "desktop/iconset.h"

#include <QAction>
#include <QIcon>

namespace MenuIcons {

namespace {

// Maps a picture key to its resource path. Several keys can share a file: the note icons under
// ":/icons/notes/" also serve as pictures.
struct Picture
{
    const char *key;
    const char *path;
};

// Some pictures are the note icons of the tree (the same Silk files).
constexpr Picture Pictures[] = {
    {"INFO", ":/icons/silk/information.png"},
    {"STRIKE", ":/icons/silk/text_strikethrough.png"},
    {"UNDO", ":/icons/silk/arrow_undo.png"},
    {"REDO", ":/icons/silk/arrow_redo.png"},
    {"RIGHTALIGN", ":/icons/silk/text_align_right.png"},
    {"INDENTLEFT", ":/icons/silk/text_indent_remove.png"},
    {"UNDERLINE", ":/icons/silk/text_underline.png"},
    {"INDENTRIGHT", ":/icons/silk/text_indent.png"},
    {"BOLD", ":/icons/silk/text_bold.png"},
    {"BULLET", ":/icons/silk/text_list_bullets.png"},
    {"CENTERALIGN", ":/icons/silk/text_align_center.png"},
    {"FONTCOLOR", ":/icons/silk/color_wheel.png"},
    {"FONT", ":/icons/silk/font.png"},
    {"LEFTALIGN", ":/icons/silk/text_align_left.png"},
    {"ITALIC", ":/icons/silk/text_italic.png"},
    {"OPEN", ":/icons/notes/18.png"},
    {"PRINT", ":/icons/silk/printer.png"},
    {"CUT", ":/icons/silk/cut.png"},
    {"COPY", ":/icons/silk/page_copy.png"},
    {"PASTE", ":/icons/silk/paste_plain.png"},
    {"HELP", ":/icons/silk/help.png"},
    {"NET", ":/icons/notes/09.png"},
    {"DOCUMENT", ":/icons/notes/01.png"},
    {"STAR", ":/icons/notes/24.png"},
    {"TRAY", ":/icons/silk/application_put.png"},
    {"EXIT", ":/icons/silk/door_out.png"},
    {"FOLDERPLUS", ":/icons/silk/folder_add.png"},
    {"FOLDERREMOVE", ":/icons/silk/folder_delete.png"},
    {"LISTPLUS", ":/icons/silk/page_add.png"},
    {"FOLDEREDIT", ":/icons/silk/folder_edit.png"},
    {"UP", ":/icons/silk/arrow_up.png"},
    {"DOWN", ":/icons/silk/arrow_down.png"},
    {"FIND", ":/icons/silk/magnifier.png"},
    {"WRENCH", ":/icons/silk/wrench.png"},
    {"EXPAND", ":/icons/silk/arrow_out.png"},
    {"COLLAPSE", ":/icons/silk/arrow_in.png"},
    {"EMAIL", ":/icons/notes/15.png"},
    {"SAVE", ":/icons/silk/disk.png"},
};

// Pairs a command with a picture key. One key can serve several commands: "SAVE", "OPEN" and
// "HELP" each appear twice.
struct ItemPicture
{
    CommandId id;
    const char *key;
};

// In the order in which they are set.
constexpr ItemPicture Items[] = {
    {CommandId::NewCollection, "DOCUMENT"},
    {CommandId::OpenCollection, "OPEN"},
    {CommandId::SaveCollection, "SAVE"},
    {CommandId::HideToSystray, "TRAY"},
    {CommandId::Exit, "EXIT"},
    {CommandId::PrintExport, "PRINT"},
    {CommandId::SetDefaultCollection, "STAR"},
    {CommandId::Bold, "BOLD"},
    {CommandId::Italic, "ITALIC"},
    {CommandId::Underline, "UNDERLINE"},
    {CommandId::StrikeThrough, "STRIKE"},
    {CommandId::LeftAlign, "LEFTALIGN"},
    {CommandId::CenterAlign, "CENTERALIGN"},
    {CommandId::RightAlign, "RIGHTALIGN"},
    {CommandId::Font, "FONT"},
    {CommandId::Color, "FONTCOLOR"},
    {CommandId::Bullet, "BULLET"},
    {CommandId::IndentLeft, "INDENTLEFT"},
    {CommandId::IndentRight, "INDENTRIGHT"},
    {CommandId::Cut, "CUT"},
    {CommandId::Paste, "PASTE"},
    {CommandId::Copy, "COPY"},
    {CommandId::Undo, "UNDO"},
    {CommandId::Redo, "REDO"},
    {CommandId::Find, "FIND"},
    {CommandId::ExportNote, "SAVE"},
    {CommandId::ImportNote, "OPEN"},
    {CommandId::Help, "HELP"},
    {CommandId::Wizard, "HELP"},
    {CommandId::SendEmailToSupport, "EMAIL"},
    {CommandId::Website, "NET"},
    {CommandId::About, "INFO"},
    {CommandId::AddRootNote, "FOLDERPLUS"},
    {CommandId::AddChildNote, "LISTPLUS"},
    {CommandId::RemoveNote, "FOLDERREMOVE"},
    {CommandId::EditNote, "FOLDEREDIT"},
    {CommandId::MoveUp, "UP"},
    {CommandId::MoveDown, "DOWN"},
    {CommandId::ExpandAll, "EXPAND"},
    {CommandId::CollapseAll, "COLLAPSE"},
    {CommandId::Settings, "WRENCH"},
};

} // namespace

// This is a linear search over Pictures, and the first matching key wins. An unknown key returns a
// null QString; IconSet finds no file for it and gives a null icon.
QString picturePath(const QString &key)
{
    for (const Picture &p : Pictures) {
        if (key == QLatin1String(p.key))
            return QString::fromLatin1(p.path);
    }
    return {};
}

// Each command appears at most once in Items, so the first match is the only one. A command that
// is not listed gets a null QString, meaning no picture.
QString keyFor(CommandId id)
{
    for (const ItemPicture &item : Items) {
        if (item.id == id)
            return QString::fromLatin1(item.key);
    }
    return {};
}

// Items are processed in their listed order. Each key is resolved through Pictures and then
// IconSet, so commands that share a key receive the same cached icon: ExportNote and
// SaveCollection both map "SAVE" to ":/icons/silk/disk.png". Every key in Items exists in
// Pictures. The action returned for each listed id is dereferenced without a check, so the
// registry must hold an action for every one of them.
void apply(CommandRegistry &commands)
{
    for (const ItemPicture &item : Items)
        commands.action(item.id)->setIcon(IconSet::fromResource(picturePath(QString::fromLatin1(item.key))));
}

} // namespace MenuIcons
