// SPDX-License-Identifier: GPL-3.0-or-later
// Print & Export with the real dialogs on a real X server: the Print & Export dialog, Qt's
// print preview and print dialog open, take real key strokes (xdotool) and close; the print
// dialog's "Print to File" writes a PDF of the document.
#include "editor/richtextbox.h"
#include "export/exportcommands.h"
#include "export/printexportdialog.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "tree/notetreeview.h"
#include "ui/dialogprompts.h"

#include "../app/programtest.h"
#include "exporttestutil.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ExportTest;
using ProgramTest::sendKeys;
using Key = Settings::Key;

namespace {

QString windowId(QWidget *w)
{
    return QString::number(w->winId());
}

} // namespace

class TestPrintExportX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is needed");
    }

    void previewAndPrintThroughTheRealDialogs()
    {
        SmallCollection c;
        SettingsStore store(c.dir.filePath(QStringLiteral("settings.ini")));
        Settings settings(store);
        settings.setOn(Key::ExportAllSelected, true);
        NoteTreeView view;
        view.setNoteModel(&c.tree);
        view.selectQuietly(c.tree.indexOfKey(QStringLiteral("k3")));
        RichTextBox box;
        QWidget main;
        main.resize(640, 480);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        DialogPrompts prompts(&main);
        ExportCommands commands(box, c.collection, view, settings, c.dir.filePath(QStringLiteral("_$printexport.html")),
                                prompts, ExportCommands::Ui::dialogs());
        // The print dialog offers "Print to File" with this name.
        const QString pdf = c.dir.filePath(QStringLiteral("printed.pdf"));
        commands.printer().setOutputFormat(QPrinter::PdfFormat);
        commands.printer().setOutputFileName(pdf);

        // Whatever goes wrong below, no dialog stays open for ever.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [] {
            while (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        watchdog.start(180000);

        // The steps run from a poll, never from inside a dialog's own event loop waiting for
        // the next one: a step that waited there would hold up the dialog it waits for.
        bool sawDialog = false, selected = false, sawPreview = false, sawPrintDialog = false, closedByEscape = false;
        int pages = 0, step = 0;
        bool inStep = false;
        PrintExportDialog *dialog = nullptr;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (inStep)
                return;
            inStep = true;
            QWidget *modal = QApplication::activeModalWidget();
            if (step == 0 && (dialog = qobject_cast<PrintExportDialog *>(modal)) && dialog->isVisible()) {
                sawDialog = true;
                selected = dialog->tree()->currentItem() == dialog->item(QStringLiteral("k3"));
                dialog->headingSizeBox()->setCurrentText(QStringLiteral("H4"));
                QTimer::singleShot(0, dialog->previewButton(), &QPushButton::click);
                step = 1;
            } else if (auto *preview = qobject_cast<QPrintPreviewDialog *>(modal); step == 1 && preview
                       && preview->isVisible()) {
                // The preview is open with its pages; Escape closes it.
                sawPreview = true;
                if (auto *pageView = preview->findChild<QPrintPreviewWidget *>())
                    pages = pageView->pageCount();
                sendKeys(windowId(preview), {QStringLiteral("Escape")});
                step = 2;
            } else if (step == 2 && modal == dialog) {
                QTimer::singleShot(0, dialog->printButton(), &QPushButton::click);
                step = 3;
            } else if (auto *printDialog = qobject_cast<QPrintDialog *>(modal); step == 3 && printDialog
                       && printDialog->isVisible()) {
                // Enter prints to the file the dialog offers.
                sawPrintDialog = true;
                sendKeys(windowId(printDialog), {QStringLiteral("Return")});
                step = 4;
            } else if (step == 4 && modal == dialog && !commands.isWriting()) {
                sendKeys(windowId(dialog), {QStringLiteral("Escape")});
                step = 5;
            }
            inStep = false;
        });
        poll.start();
        commands.printExport();
        // Ended by the last Escape, not by the watchdog.
        closedByEscape = step == 5 && watchdog.isActive();
        watchdog.stop();
        poll.stop();

        QVERIFY(sawDialog);
        QVERIFY(selected);
        QVERIFY(sawPreview);
        QVERIFY2(pages >= 1, qPrintable(QString::number(pages)));
        QVERIFY(sawPrintDialog);
        QVERIFY(closedByEscape);
        QCOMPARE(settings.text(Key::ExportHeadingSize), QStringLiteral("H4"));

        // The PDF the print dialog wrote.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 10000);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("Q&A <draft>")) && printed.contains(QStringLiteral("Last words")),
                 qPrintable(printed));
    }
};

QTEST_MAIN(TestPrintExportX11)
#include "tst_printexport_x11.moc"
