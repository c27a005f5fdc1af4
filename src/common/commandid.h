// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every user command of the main window, one id each. Menus, toolbar buttons, tree keys and
// the tray all reach a command through the QAction the CommandRegistry keeps for its id.
enum class CommandId {
    // File
    NewCollection,
    OpenCollection,
    SaveCollection,
    SaveCollectionAs,
    SetDefaultCollection,
    PrintExport,
    Settings,
    HideToSystray,
    Exit,
    // Edit
    Undo,
    Redo,
    Cut,
    Paste,
    Copy,
    Find,
    FindNext,
    FindReplace,
    SearchAllNotes,
    InsertTime,
    InsertDate,
    InsertTimeAndDate,
    // View
    AlwaysOnTop,
    // Tree
    AddRootNote,
    AddChildNote,
    EditNote,
    RemoveNote,
    MoveUp,
    MoveDown,
    CollapseAll,
    ExpandAll,
    // Note
    ExportNote,
    ImportNote,
    // Format
    Bold,
    Italic,
    Underline,
    StrikeThrough,
    Bullet,
    Color,
    Font,
    LeftAlign,
    CenterAlign,
    RightAlign,
    IndentLeft,
    IndentRight,
    // Help
    Help,
    Wizard,
    SendEmailToSupport,
    Website,
    About,

    Count
};

constexpr int CommandCount = int(CommandId::Count);
