// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/noteeditorcontroller.h"

#include "editor/richtextbox.h"
#include "editor/rtfreader.h"
#include "storage/recordstore.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// The controller on a real working copy (SQLite file) with a real box.
class TestNoteEditorController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<RichTextBox> m_box;
    std::unique_ptr<NoteEditorController> m_controller;
    std::optional<int> m_selected;
    NoteDefaults m_defaults;

    RecordStore::Record record(int uid)
    {
        const auto r = m_store->read(uid);
        return r ? *r : RecordStore::Record();
    }

    void type(const QString &text) { QTest::keyClicks(m_box.get(), text); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("curdb.tmp")));
        auto created = RecordStore::create(m_dir.filePath(QStringLiteral("curdb.tmp")));
        QVERIFY(created.ok());
        m_store = std::move(created.value());
        // Record 1 is NULL (a new note); 2 holds text; 3 is an empty string.
        RichTextBox maker;
        maker.setText(QStringLiteral("Second note"));
        QVERIFY(m_store->write(2, maker.textRTF()).ok());
        QVERIFY(m_store->write(3, QByteArray("")).ok());
        m_box = std::make_unique<RichTextBox>();
        m_box->show();
        m_selected = 1;
        m_defaults = {QStringLiteral("DejaVu Serif"), 14, std::nullopt};
        m_controller = std::make_unique<NoteEditorController>(
            *m_box, [this] { return m_store.get(); }, [this] { return m_selected; },
            [this] { return m_defaults; });
    }
    void cleanup()
    {
        m_controller.reset();
        m_box.reset();
        m_store.reset();
        RecordStore::removeDatabaseFiles(m_dir.filePath(QStringLiteral("curdb.tmp")));
    }

    void changeOnlyReachesTheShownNote()
    {
        m_selected = 2;
        m_controller->showCurrentNote();
        const QByteArray before = m_store->read(3)->data;
        // The selection moves on without the note being shown: the box still shows note 2.
        m_selected = 3;
        type(QStringLiteral("x"));
        QCOMPARE(m_store->read(3)->data, before);
        m_selected = 2;
        type(QStringLiteral("y"));
        QVERIFY(m_store->read(2)->data.contains("xy"));
    }

    void newNoteGetsDefaultsAndStaysNull()
    {
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        QSignalSpy shown(m_controller.get(), &NoteEditorController::noteShown);
        m_defaults.textColor = 0x008000;
        m_controller->showCurrentNote();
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

        type(QStringLiteral("x"));
        QCOMPARE(changed.count(), 1);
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
        m_controller->showCurrentNote(); // DejaVu Serif 14 from the settings
        m_box->setFont(QApplication::font());
        m_defaults = {QString(), 0, std::nullopt};
        m_controller->showCurrentNote();
        QCOMPARE(m_box->font().family(), QStringLiteral("Trebuchet MS"));
        QCOMPARE(m_box->font().pointSizeF(), 9.0);
        type(QStringLiteral("x"));
        const QByteArray stored = record(1).data;
        QVERIFY2(stored.contains("Trebuchet MS;") && stored.contains("\\fs18"), stored.constData());
    }

    void emptyStringNoteHasNoDefaults()
    {
        m_selected = 3;
        m_controller->showCurrentNote();
        QCOMPARE(m_box->text(), QString());
        QCOMPARE(m_box->selIndent(), std::optional<int>(0));
        QCOMPARE(record(3).data, QByteArray(""));
        QVERIFY(!record(3).isNull);
    }

    void switchingNotesNeedsNoSave()
    {
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_selected = 2;
        m_controller->showCurrentNote();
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
        m_controller->showCurrentNote();
        QCOMPARE(m_box->text(), QString());
        m_selected = 2;
        m_controller->showCurrentNote();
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
        m_controller->showCurrentNote();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_selected.reset();
        m_controller->showCurrentNote();
        QVERIFY(m_controller->isLoadingNote());
        QCOMPARE(m_box->text(), QString());
        type(QStringLiteral("lost"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(record(2).data.contains("lost"), false);
    }

    void noteWithoutRecordKeepsTheBox()
    {
        m_selected = 2;
        m_controller->showCurrentNote();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        m_selected = 99;
        m_controller->showCurrentNote();
        QVERIFY(m_controller->isLoadingNote());
        QCOMPARE(m_box->text(), QStringLiteral("Second note"));
        type(QStringLiteral("x"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!record(99).exists); // no record is made for it
        QVERIFY(!record(2).data.contains("xSecond"));
    }

    void picturesAreRemoved()
    {
        m_selected = 2;
        m_controller->showCurrentNote();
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
        m_controller->showCurrentNote(); // note 1, empty
        type(QStringLiteral("a"));
        QTest::keyClick(m_box.get(), Qt::Key_Backspace);
        QVERIFY(!m_box->document()->isUndoAvailable());
    }

    void handlerCanBeRunDirectly()
    {
        m_selected = 2;
        m_controller->showCurrentNote();
        QSignalSpy changed(m_controller.get(), &NoteEditorController::recordChanged);
        QVERIFY(m_store->write(2, QByteArray("stale")).ok());
        m_controller->handleChange();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(record(2).data, m_box->textRTF());
    }
};

QTEST_MAIN(TestNoteEditorController)
#include "tst_noteeditorcontroller.moc"
