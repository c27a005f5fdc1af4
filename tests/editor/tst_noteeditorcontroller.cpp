// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/noteeditorcontroller.h"

#include "editor/richtextbox.h"
#include "editor/rtfreader.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include "scriptedprompts.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// The controller on a real collection (its working copy a SQLite file) with a real box.
class TestNoteEditorController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    NoteTreeModel m_tree;
    std::unique_ptr<Collection> m_collection;
    ScriptedPrompts m_prompts;
    std::unique_ptr<RichTextBox> m_box;
    std::unique_ptr<NoteEditorController> m_controller;
    std::optional<int> m_selected;
    NoteDefaults m_defaults;

    RecordStore *store() { return m_collection->records(); }
    RecordStore::Record record(int uid)
    {
        const auto r = store()->read(uid);
        return r ? *r : RecordStore::Record();
    }
    // The application shows the note selected in the tree.
    void show() { m_controller->showNote(m_selected); }

    void type(const QString &text) { QTest::keyClicks(m_box.get(), text); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_collection = std::make_unique<Collection>(m_dir.filePath(QStringLiteral("curdb.tmp")), m_tree);
        QVERIFY(m_collection->open(QString(), false).ok());
        // Record 1 is NULL (a new note); 2 holds text; 3 is an empty string.
        QVERIFY(record(1).exists && record(1).isNull);
        RichTextBox maker;
        maker.setText(QStringLiteral("Second note"));
        QVERIFY(store()->write(2, maker.textRTF()).ok());
        QVERIFY(store()->write(3, QByteArray("")).ok());
        m_box = std::make_unique<RichTextBox>();
        m_box->show();
        m_selected = 1;
        m_defaults = {QStringLiteral("DejaVu Serif"), 14, std::nullopt};
        m_prompts.said.clear();
        m_controller = std::make_unique<NoteEditorController>(*m_box, *m_collection, m_prompts,
                                                              [this] { return m_defaults; });
    }
    void cleanup()
    {
        m_controller.reset();
        m_box.reset();
        m_collection.reset();
        RecordStore::removeDatabaseFiles(m_dir.filePath(QStringLiteral("curdb.tmp")));
        QVERIFY(m_prompts.said.isEmpty());
    }

    void changeOnlyReachesTheShownNote()
    {
        m_selected = 2;
        show();
        const QByteArray before = store()->read(3)->data;
        // The selection moves on without the note being shown: the box still shows note 2.
        m_selected = 3;
        type(QStringLiteral("x"));
        QCOMPARE(store()->read(3)->data, before);
        m_selected = 2;
        type(QStringLiteral("y"));
        QVERIFY(store()->read(2)->data.contains("xy"));
    }

    void newNoteGetsDefaultsAndStaysNull()
    {
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        QSignalSpy shown(m_controller.get(), &NoteEditorController::noteShown);
        m_defaults.textColor = 0x008000;
        show();
        QCOMPARE(shown.count(), 1);
        QVERIFY(!m_controller->isLoadingNote());
        QCOMPARE(m_box->text(), QString());
        QCOMPARE(m_box->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(m_box->font().pointSizeF(), 14.0);
        QCOMPARE(m_box->selIndent(), std::optional<int>(150));
        QCOMPARE(m_box->selHangingIndent(), std::optional<int>(0));
        QCOMPARE(m_box->selAlignment(), std::optional<int>(0));
        QCOMPARE(m_box->selBullet(), std::optional<bool>(false));
        QCOMPARE(m_box->selBold(), std::optional<bool>(false));
        QCOMPARE(m_box->selUnderline(), std::optional<bool>(false));
        QCOMPARE(m_box->selColor(), std::optional<int>(0x008000));
        QVERIFY(record(1).exists && record(1).isNull);
        QCOMPARE(changed.count(), 0); // showing is no edit
        QVERIFY(!m_collection->isChanged());

        type(QStringLiteral("x"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_collection->isChanged()); // written through the collection
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        const RecordStore::Record r = record(1);
        QVERIFY(!r.isNull);
        QCOMPARE(r.data, m_box->textRTF());
        // What was stored reads back with the defaults.
        QTextDocument back;
        RtfReader::read(r.data, &back);
        QCOMPARE(back.toPlainText(), QStringLiteral("x"));
        QTextCursor c(&back);
        c.setPosition(1);
        QCOMPARE(c.charFormat().font().resolve(back.defaultFont()).pointSizeF(), 14.0);
        QCOMPARE(c.blockFormat().leftMargin(), 10.0);
    }

    // Without a font in the settings a new note starts in the text area's own default font
    // (Trebuchet MS 9 pt), not the desktop's, nor what the previous new note was given.
    void newNoteWithoutFontSettingsTakesTheTextAreaDefault()
    {
        show(); // DejaVu Serif 14 from the settings
        m_box->setFont(QApplication::font());
        m_defaults = {QString(), 0, std::nullopt};
        show();
        QCOMPARE(m_box->font().family(), QStringLiteral("Trebuchet MS"));
        QCOMPARE(m_box->font().pointSizeF(), 9.0);
        type(QStringLiteral("x"));
        const QByteArray stored = record(1).data;
        QVERIFY2(stored.contains("Trebuchet MS;") && stored.contains("\\fs18"), stored.constData());
    }

    void emptyStringNoteHasNoDefaults()
    {
        m_selected = 3;
        show();
        QCOMPARE(m_box->text(), QString());
        QCOMPARE(m_box->selIndent(), std::optional<int>(0));
        QCOMPARE(record(3).data, QByteArray(""));
        QVERIFY(!record(3).isNull);
    }

    void switchingNotesNeedsNoSave()
    {
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_selected = 2;
        show();
        QCOMPARE(m_box->text(), QStringLiteral("Second note"));
        m_box->setSelStart(6);
        type(QStringLiteral(" edited"));
        QCOMPARE(changed.count(), 7);
        m_box->setSelStart(0);
        m_box->setSelLength(6);
        m_box->setSelBold(true);
        QCOMPARE(changed.count(), 8);
        const QByteArray edited = m_box->textRTF();

        m_selected = 3;
        show();
        QCOMPARE(m_box->text(), QString());
        m_selected = 2;
        show();
        QCOMPARE(m_box->text(), QStringLiteral("Second edited note"));
        QCOMPARE(m_box->textRTF(), edited);
        m_box->setSelStart(0);
        m_box->setSelLength(6);
        QCOMPARE(m_box->selBold(), std::optional<bool>(true));
        QCOMPARE(changed.count(), 8);
    }

    void nothingSelectedWritesNothing()
    {
        m_selected = 2;
        show();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_selected.reset();
        show();
        QVERIFY(m_controller->isLoadingNote());
        QCOMPARE(m_box->text(), QString());
        // With no note shown the box takes no typing: nothing typed could be stored.
        QVERIFY(m_box->isReadOnly());
        type(QStringLiteral("lost"));
        QCOMPARE(m_box->text(), QString());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(record(2).data.contains("lost"), false);
        // A note shown again takes typing again.
        m_selected = 2;
        show();
        QVERIFY(!m_box->isReadOnly());
        type(QStringLiteral("kept "));
        QCOMPARE(changed.count(), 5);
        QVERIFY(record(2).data.contains("kept Second"));
    }

    // A note that cannot be read is reported as a failed read, not as a failed save, and the
    // box takes no typing that would replace the unread note.
    void failedReadIsNoSaveFailure()
    {
        m_selected = 2;
        show();
        QVERIFY(!m_box->isReadOnly());
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        // Another connection takes the table away: the store's next read fails.
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {store()->path(), QStringLiteral("ALTER TABLE Quillmark RENAME TO Gone")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        m_selected = 3;
        show();
        QCOMPARE(m_prompts.said.size(), 1);
        QVERIFY2(m_prompts.said.first().endsWith(QStringLiteral(": Unable to read the note.")), qPrintable(m_prompts.said.first()));
        QVERIFY(m_box->isReadOnly());
        type(QStringLiteral("x"));
        QCOMPARE(m_prompts.said.size(), 1); // no failed save reported
        QCOMPARE(changed.count(), 0);
        m_prompts.said.clear();
    }

    void noteWithoutRecordKeepsTheBox()
    {
        m_selected = 2;
        show();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_selected = 99;
        show();
        QVERIFY(m_controller->isLoadingNote());
        QCOMPARE(m_box->text(), QStringLiteral("Second note"));
        QVERIFY(m_box->isReadOnly());
        type(QStringLiteral("x"));
        QCOMPARE(m_box->text(), QStringLiteral("Second note"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!record(99).exists); // no record is made for it
        QVERIFY(!record(2).data.contains("xSecond"));
    }

    void picturesAreRemoved()
    {
        m_selected = 2;
        show();
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        m_box->document()->addResource(QTextDocument::ImageResource, QUrl("pic"), image);
        QTextCursor c(m_box->document());
        c.insertImage(QStringLiteral("pic")); // as a drop that got past the box would
        QCOMPARE(m_box->objectCount(), 0);
        QCOMPARE(m_box->text(), QStringLiteral("Second note"));
        QVERIFY(!m_box->document()->toRawText().contains(QChar::ObjectReplacementCharacter));
    }

    // Undo is the program's: typing leaves the box's document nothing to undo.
    void boxKeepsNoUndoOfItsOwn()
    {
        show(); // note 1, empty
        type(QStringLiteral("a"));
        QTest::keyClick(m_box.get(), Qt::Key_Backspace);
        QVERIFY(!m_box->document()->isUndoAvailable());
    }

    // Closing or hiding the window stores only what has not reached its record: with nothing
    // edited nothing is written, and a note never edited stays NULL.
    void pendingChangeOnlyWhenSomethingIsUnstored()
    {
        m_selected = 1;
        show();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_controller->storePendingChange();
        QCOMPARE(changed.count(), 0);
        QVERIFY(record(1).isNull);
        type(QStringLiteral("a"));
        QCOMPARE(changed.count(), 1);
        m_controller->storePendingChange();
        QCOMPARE(changed.count(), 1);
    }

    void handlerCanBeRunDirectly()
    {
        m_selected = 2;
        show();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        QVERIFY(store()->write(2, QByteArray("stale")).ok());
        m_controller->handleChange();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(record(2).data, m_box->textRTF());
    }
};

QTEST_MAIN(TestNoteEditorController)
#include "tst_noteeditorcontroller.moc"
