// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor as the program puts it together, on a real working copy (an SQLite file):
// a window with the rich-text box, the note controller writing every change into the note's
// record through the collection, the command registry, the editing commands bound to it and
// the command state that sets their enabled and checked states. Shared by the tests of the
// formatting, undo and find commands.
#pragma once

#include "../common/scriptedprompts.h"
#include "app/commandstate.h"
#include "common/commandregistry.h"
#include "editor/editorcommands.h"
#include "editor/formatbar.h"
#include "editor/formatcommands.h"
#include "editor/noteeditorcontroller.h"
#include "editor/richtextbox.h"
#include "editor/rtfreader.h"
#include "editor/undocontroller.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

struct EditingFixture
{
    QTemporaryDir dir;
    NoteTreeModel tree;
    std::unique_ptr<Collection> collection;
    ScriptedPrompts prompts; // nothing is said unless a test expects it
    QWidget window;
    RichTextBox *box = nullptr;
    CommandRegistry commands;
    QTreeView treeView; // the command state follows a tree view; no note is selected in it
    std::unique_ptr<CommandStateTracker> state;
    std::unique_ptr<NoteEditorController> controller;
    std::unique_ptr<EditorCommands> editor;
    QList<int> written; // UIDs of the records the controller rewrote, in order

    EditingFixture()
    {
        collection = std::make_unique<Collection>(dir.filePath(QStringLiteral("curdb.tmp")), tree);
        QVERIFY(collection->open(QString(), false).ok());
        box = new RichTextBox(&window);
        auto *layout = new QVBoxLayout(&window);
        treeView.setModel(&tree);
        state = std::make_unique<CommandStateTracker>(commands, tree, treeView);
        state->setTextArea(box);
        controller = std::make_unique<NoteEditorController>(
            *box, *collection, prompts, [] { return NoteDefaults{QStringLiteral("DejaVu Sans"), 10, std::nullopt}; });
        QObject::connect(controller.get(), &NoteEditorController::recordChanged, &window,
                         [this](int uid) { written << uid; });
        editor = std::make_unique<EditorCommands>(*box, &window);
        editor->bind(commands);
        layout->addWidget(editor->formatBar());
        layout->addWidget(box);
        QObject::connect(controller.get(), &NoteEditorController::noteShown, editor.get(), &EditorCommands::noteShown);
        state->follow(*editor);
        window.resize(700, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    ~EditingFixture()
    {
        state.reset();
        editor.reset();
        controller.reset();
        collection.reset();
    }

    RecordStore *store() const { return collection->records(); }

    // A note whose record holds the box's RTF for `text` (paragraphs split at "\n").
    void addNote(int uid, const QString &text)
    {
        RichTextBox maker;
        maker.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        maker.setText(text);
        QVERIFY(store()->write(uid, maker.textRTF()).ok());
    }
    void addNoteRtf(int uid, const QByteArray &rtf) { QVERIFY(store()->write(uid, rtf).ok()); }
    // Shows the note as a click in the tree does, and puts the focus into the box.
    void show(int uid)
    {
        controller->showNote(uid);
        box->setFocus();
    }
    // Selects in one step (one selection change).
    void select(int start, int length)
    {
        QTextCursor c = box->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        box->setTextCursor(c);
    }

    QAction *action(CommandId id) const { return commands.action(id); }
    void trigger(CommandId id) { commands.action(id)->trigger(); }
    UndoController &undo() const { return editor->undo(); }
    FormatBar *bar() const { return editor->formatBar(); }

    QByteArray stored(int uid) const
    {
        const auto r = store()->read(uid);
        return r ? r->data : QByteArray("<read failed>");
    }
    // The note's record read back into a document of its own.
    std::unique_ptr<QTextDocument> storedDocument(int uid) const
    {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(box->document()->defaultFont());
        RtfReader::read(stored(uid), doc.get());
        return doc;
    }
    QString storedText(int uid) const { return storedDocument(uid)->toPlainText(); }
};
