// SPDX-License-Identifier: GPL-3.0-or-later
// Export This Note, Import This Note and Print & Export with scripted dialogs over a real
// collection, a real rich-text box and a real settings file: the files written and read back,
// the dialog rules, the settings stored, and printing through QPrinter into a PDF that
// pdftotext and pdftoppm read.
#include "export/exportcommands.h"

#include "editor/noteeditorcontroller.h"
#include "editor/notefile.h"
#include "editor/richtextbox.h"
#include "editor/rtfreader.h"
#include "export/documentprint.h"
#include "export/notefilechooser.h"
#include "export/printexportdialog.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "tree/notetreeview.h"

#include "exporttestutil.h"
#include "scriptedprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest>

using namespace ExportTest;
using Key = Settings::Key;

namespace {

// Records one save dialog as it was offered: its title, its filter list, the 1-based filter it
// preselects, and the folder and file name it opens with.
struct SaveDialog
{
    QString title;
    QStringList filters;
    int filterIndex;
    QString folder, name;
};

// The scripted prompts with the save dialogs recorded and answered (path and filter).
struct ExportPrompts : ScriptedPrompts
{
    // Each chooseFile call consumes the first entry. An empty path cancels, and a filter of 0
    // keeps the one the dialog offered. Once the list is used up, every further dialog is
    // cancelled.
    QList<QPair<QString, int>> saveChoices; // path ("" cancels) and filter chosen (0: as offered)
    QList<SaveDialog> saveDialogs;
    std::function<bool()> answer;

    // The request is recorded before it is answered, so cancelled dialogs are counted in
    // saveDialogs too. The filter is written back into the request only when the scripted choice
    // is nonzero.
    QString chooseFile(FileRequest &r) override
    {
        saveDialogs.append({r.title, r.filters, r.filterIndex, r.folder, r.name});
        if (saveChoices.isEmpty())
            return QString();
        const auto choice = saveChoices.takeFirst();
        if (choice.second)
            r.filterIndex = choice.second;
        return choice.first;
    }
    // The question goes into said with an "ask: " prefix. With no answer function set, every
    // question is answered No.
    bool ask(const QString &m) override
    {
        said << "ask: " + m;
        return answer && answer();
    }
};

// Builds on SmallCollection, so dir, tree and collection exist before these members. The members
// are built in the order declared: store needs dir, settings needs store, and editor needs box,
// collection and prompts. Reordering them would use members that are not yet constructed.
struct Fixture : SmallCollection
{
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    Settings settings{store};
    NoteTreeView view;
    RichTextBox box;
    ExportPrompts prompts;
    // The editor shows notes in the box and writes the box's changes back to the collection. It
    // gets default-constructed NoteDefaults.
    NoteEditorController editor{box, collection, prompts, [] { return NoteDefaults{}; }};

    // Scripted answers.
    QList<QPair<QString, int>> &saveChoices = prompts.saveChoices;
    // Answers to ask(), taken first-in-first-out. An empty list answers No.
    QList<bool> answers;
    // Files the import chooser returns, one per call. An empty list returns
    // NoteFileChooser::NoFile, which acts as a cancelled chooser.
    QStringList noteFiles;
    // Runs the Print & Export dialog's script. With no script set, the dialog is handed back
    // untouched.
    std::function<void(PrintExportDialog &)> onDialog;
    // Stands in for the print dialog. Returning false acts as a cancel, which is also what happens
    // when no hook is set.
    std::function<bool(QPrinter &)> onPrinter;
    // Stands in for the preview window. It receives the printer and the function that paints the
    // document onto it.
    std::function<void(QPrinter &, const std::function<void(QPrinter *)> &)> onPreview;
    // What was shown.
    QList<SaveDialog> &saveDialogs = prompts.saveDialogs;
    // These are references into prompts, so clearing said here also clears what ExportPrompts
    // records.
    QStringList &said = prompts.said;
    // Paths that ExportCommands asked to open after an export.
    QStringList opened;
    // Created in the constructor, after the Ui callbacks are filled in, because ExportCommands
    // takes the ui as it stands then.
    std::unique_ptr<ExportCommands> commands;

    // The Ui lambdas capture this, so a Fixture must stay where it was built. The view gets its
    // model before the commands exist, and note k1 is shown last so that the box holds "Work
    // plans".
    Fixture()
    {
        ExportCommands::Ui ui;
        // The scripted prompts take their answers from the answers list here, one per question.
        prompts.answer = [this] { return !answers.isEmpty() && answers.takeFirst(); };
        ui.chooseNoteFile = [this] { return noteFiles.isEmpty() ? NoteFileChooser::NoFile : noteFiles.takeFirst(); };
        ui.openFile = [this](const QString &path) { opened << path; };
        ui.runDialog = [this](PrintExportDialog &d) {
            if (onDialog)
                onDialog(d);
        };
        // The parent widget is ignored. Without an onPrinter hook the print dialog counts as
        // cancelled.
        ui.choosePrinter = [this](QPrinter &p, QWidget *) { return onPrinter && onPrinter(p); };
        ui.preview = [this](QPrinter &p, QWidget *, const std::function<void(QPrinter *)> &paint) {
            if (onPreview)
                onPreview(p, paint);
        };
        view.setNoteModel(&tree);
        // The HTML file that Print and Preview write before printing lives in the temporary
        // folder. printToPdf and previewThenPrint read it back.
        commands = std::make_unique<ExportCommands>(box, collection, view, settings, path("_$printexport.html"),
                                                    prompts, ui);
        show("k1");
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // Selects the node without notifying the view, then shows that note in the editor, so the
    // tree's current node and the box stay on the same note.
    void show(const QString &key)
    {
        view.selectQuietly(tree.indexOfKey(key));
        editor.showNote(NoteTreeModel::uidFromKey(key));
    }
    // Returns the bytes stored for the uid in the working copy's record store.
    QByteArray record(int uid) { return records().read(uid)->data; }
};

// Extracts the PDF's text with its layout kept, sent to standard output by "-". It waits up to 60
// s. On a failure it returns a marker string, so the comparisons that follow fail while showing
// the reason.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page rendered at 50 dpi.
QImage pdfPage(const QString &pdf, const QString &prefix)
{
    // Renders only page 1 at 50 dpi. -singlefile makes pdftoppm write prefix.png with no
    // page-number suffix. A failure, or a missing file, gives a null image.
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

// Positions of the texts in order, -1 for a text missing or out of order.
bool inOrder(const QString &text, const QStringList &parts)
{
    // Each part is searched from the end of the previous match, so the parts must appear without
    // overlapping and in the order given. For example, in "a b a" the parts {"a","a"} match at 0
    // and then at 4, while {"b","a","b"} fails on the second "b". The first part not found is
    // logged.
    qsizetype from = 0;
    for (const QString &part : parts) {
        const qsizetype at = text.indexOf(part, from);
        if (at < 0) {
            qWarning() << "missing or out of order:" << part;
            return false;
        }
        from = at + part.size();
    }
    return true;
}

} // namespace

// Drives ExportCommands through the Fixture's scripted dialogs and checks the files, settings and
// messages that result.
class TestExportCommands : public QObject
{
    Q_OBJECT
private slots:
    void exportNote_data();
    void exportNote();
    void exportNoteOverwriteQuestion();
    void exportNoteCancelAndFailure();
    void importNote();
    void printExportNeedsNotes();
    void exportDocument();
    void exportDocumentOverwriteQuestion();
    void writingKeepsTheWindowAliveAndStops();
    void printToPdf();
    void previewThenPrint();
    void pixelSizesPrintAsPoints();
};

// Filter indices are 1-based into the RTF, TXT and HTML filters. An empty or unknown stored format
// offers HTML (3). A chosen filter of 0 keeps the one offered. The extension is appended only when
// the typed name lacks the filter's own, compared without case: "Plans.RTF" under HTML becomes
// "Plans.RTF.html". The last file name stored is the typed name up to its first dot, so
// "my.plans.txt" stores "my".
void TestExportCommands::exportNote_data()
{
    QTest::addColumn<QString>("stored");   // "NoteExport"/"Format" before
    QTest::addColumn<int>("offered");      // filter the dialog preselects
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<QString>("format");

    QTest::newRow("text, no extension typed") << "TXT" << 2 << "plans" << 2 << "plans.txt" << "plans" << "TXT";
    QTest::newRow("no format stored offers HTML") << "" << 3 << "plans" << 0 << "plans.html" << "plans" << "HTML";
    QTest::newRow("RTF in capitals stays") << "RTF" << 1 << "Plans.RTF" << 1 << "Plans.RTF" << "Plans" << "RTF";
    QTest::newRow("RTF name, HTML filter") << "RTF" << 1 << "Plans.RTF" << 3 << "Plans.RTF.html" << "Plans" << "HTML";
    QTest::newRow("HTML in capitals stays") << "garbage" << 3 << "plans.HTML" << 3 << "plans.HTML" << "plans" << "HTML";
    QTest::newRow("two dots") << "TXT" << 2 << "my.plans.txt" << 2 << "my.plans.txt" << "my" << "TXT";
}

void TestExportCommands::exportNote()
{
    QFETCH(QString, stored);
    QFETCH(int, offered);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QString, written);
    QFETCH(QString, lastFile);
    QFETCH(QString, format);

    Fixture f;
    // These settings are stored beforehand, so the checks below can show that the dialog opens
    // from them and that the export overwrites them.
    f.settings.setText(Key::NoteExportFormat, stored);
    f.settings.setText(Key::NoteExportLastDir, f.dir.path() + '/');
    f.settings.setText(Key::NoteExportLastFile, "before");
    f.saveChoices = {{f.path(typed), chosen}};
    f.commands->exportNote();

    QCOMPARE(f.saveDialogs.size(), 1);
    QCOMPARE(f.saveDialogs[0].filters,
             (QStringList{"Rich Text Format (*.rtf)", "Text File (*.txt)", "HTML File (*.html)"}));
    QCOMPARE(f.saveDialogs[0].filterIndex, offered);
    QCOMPARE(f.saveDialogs[0].folder, f.dir.path() + '/');
    QCOMPARE(f.saveDialogs[0].name, QStringLiteral("before"));
    // A successful export shows no message at all.
    QCOMPARE(f.said, QStringList{});

    const QString out = f.path(written);
    QVERIFY(QFileInfo::exists(out));
    QCOMPARE(f.settings.text(Key::NoteExportFormat), format);
    QCOMPARE(f.settings.text(Key::NoteExportLastDir), f.dir.path() + '/');
    QCOMPARE(f.settings.text(Key::NoteExportLastFile), lastFile);

    // The file read back.
    const QByteArray bytes = fileBytes(out);
    // HTML is compared byte for byte: a UTF-8 byte-order mark, the note's fragment, then CR LF.
    // TXT and RTF are read back instead, and RTF must keep the note's 9-point Trebuchet MS.
    if (format == "HTML") {
        QCOMPARE(bytes, "\xEF\xBB\xBF" + fragment("Work plans") + "\r\n");
    } else if (format == "TXT") {
        QTextDocument back;
        NoteFile::fill(&back, bytes, NoteFile::Type::Text);
        QCOMPARE(NoteFile::plainText(&back), QStringLiteral("Work plans"));
    } else {
        QTextDocument back;
        RtfReader::read(bytes, &back);
        QCOMPARE(back.toPlainText(), QStringLiteral("Work plans"));
        const QTextCharFormat run = back.begin().begin().fragment().charFormat();
        QCOMPARE(run.fontFamilies().toStringList().value(0), QStringLiteral("Trebuchet MS"));
        QCOMPARE(run.fontPointSize(), 9.0);
    }
}

// Answering No reopens the save dialog with the folder, filter and name as typed ("plans", without
// the added ".txt"). The second choice is then written as other.txt. Answering Yes replaces the
// file in place.
void TestExportCommands::exportNoteOverwriteQuestion()
{
    Fixture f;
    const QString existing = f.path("plans.txt");
    QVERIFY(putFile(existing, "old"));
    // No: the dialog comes back where the user was, and the file stays.
    f.saveChoices = {{f.path("plans"), 2}, {f.path("other"), 2}};
    f.answers = {false};
    f.commands->exportNote();
    QCOMPARE(f.said, QStringList{"ask: Do you want to overwrite this file?"});
    QCOMPARE(f.saveDialogs.size(), 2);
    QCOMPARE(f.saveDialogs[1].folder, f.dir.path() + '/');
    QCOMPARE(f.saveDialogs[1].name, QStringLiteral("plans"));
    QCOMPARE(f.saveDialogs[1].filterIndex, 2);
    QCOMPARE(fileBytes(existing), QByteArray("old"));
    QCOMPARE(fileBytes(f.path("other.txt")), QByteArray("Work plans"));

    // Yes: replaced, with nothing left beside it.
    f.said.clear();
    f.saveChoices = {{f.path("plans.txt"), 2}};
    f.answers = {true};
    f.commands->exportNote();
    QCOMPARE(f.said, QStringList{"ask: Do you want to overwrite this file?"});
    QCOMPARE(fileBytes(existing), QByteArray("Work plans"));
    // Only plans.txt matches, so the replacement leaves no temporary or backup file beside it.
    QCOMPARE(QDir(f.dir.path()).entryList({"plans*"}, QDir::Files), QStringList{"plans.txt"});
}

// A cancelled dialog stores no format. Saving into a folder that does not exist reports
// FileNotFound. The chosen format is still stored, but the folder and name are not.
void TestExportCommands::exportNoteCancelAndFailure()
{
    Fixture f;
    f.commands->exportNote(); // cancelled
    QCOMPARE(f.saveDialogs.size(), 1);
    QCOMPARE(f.said, QStringList{});
    QCOMPARE(f.settings.text(Key::NoteExportFormat), QString());

    // A folder that does not exist: the format is stored, the folder and name are not.
    f.saveChoices = {{f.path("no/such/folder/plans"), 2}};
    f.commands->exportNote();
    QCOMPARE(f.said, QStringList{QStringLiteral("error %1: Error happened while saving file!").arg(ErrorCode::FileNotFound)});
    QCOMPARE(f.settings.text(Key::NoteExportFormat), QStringLiteral("TXT"));
    QCOMPARE(f.settings.text(Key::NoteExportLastDir), QString());
    QCOMPARE(f.settings.text(Key::NoteExportLastFile), QString());
}

// Saving first clears the changed flag, so each step below can show whether it marked the
// collection as changed.
void TestExportCommands::importNote()
{
    Fixture f;
    QVERIFY(f.collection.saveAs(f.path("saved.qmk")));
    QVERIFY(!f.collection.isChanged());
    const QByteArray before = f.record(1);

    // Cancelled: nothing changes.
    f.commands->importNote();
    QCOMPARE(f.record(1), before);
    QVERIFY(!f.collection.isChanged());

    // A file that cannot be read: reported, the note stays.
    f.noteFiles = {f.dir.path()};
    f.commands->importNote();
    QCOMPARE(f.said.size(), 1);
    QVERIFY(f.said[0].endsWith(": Error happened while loading file!"));
    QCOMPARE(f.box.text(), QStringLiteral("Work plans"));
    QVERIFY(!f.collection.isChanged());

    // An RTF file written by LibreOffice replaces the note's text, in the box and its record.
    f.noteFiles = {QStringLiteral(QM_FIXTURES "/cli/libreoffice-note.rtf")};
    f.commands->importNote();
    QVERIFY(f.box.text().startsWith("Shopping & errands for Monday"));
    QVERIFY(f.collection.isChanged());
    QTextDocument stored;
    RtfReader::read(f.record(1), &stored);
    QCOMPARE(stored.toPlainText(), f.box.document()->toPlainText());

    // A text file.
    f.noteFiles = {QStringLiteral(QM_FIXTURES "/cli/ansi-note.txt")};
    f.commands->importNote();
    QVERIFY(f.box.text().startsWith(QStringLiteral("Café list")));
    RtfReader::read(f.record(1), &stored);
    QVERIFY(stored.toPlainText().startsWith(QStringLiteral("Café list")));
}

// With the tree emptied there is nothing to export, so a warning is shown and the dialog never
// runs.
void TestExportCommands::printExportNeedsNotes()
{
    Fixture f;
    bool dialogShown = false;
    f.onDialog = [&](PrintExportDialog &) { dialogShown = true; };
    f.tree.clear();
    f.commands->printExport();
    QCOMPARE(f.said, QStringList{"warn: No notes to export!"});
    QVERIFY(!dialogShown);
}

// Showing k2 first lets the test check that the dialog opens on the current note. With the full
// path on, headings join the ancestors with " -> " and are HTML-escaped. The last note gets no
// separator and is followed by the footer. The name "doc" is written as typed, and each checkbox
// is stored as "1".
void TestExportCommands::exportDocument()
{
    Fixture f;
    f.show("k2");
    f.settings.setText(Key::ExportLastDir, f.dir.path() + '/');
    f.settings.setText(Key::ExportLastFile, "earlier");
    f.saveChoices = {{f.path("doc"), 0}};
    bool selectedShown = false;
    f.onDialog = [&](PrintExportDialog &d) {
        selectedShown = d.tree()->currentItem() == d.item("k2");
        d.selectAll();
        d.fullPathBox()->setChecked(true);
        d.headingSizeBox()->setCurrentText("H3");
        d.launchBox()->setChecked(true);
        d.exportButton()->click();
        d.closeButton()->click();
    };
    f.commands->printExport();
    QVERIFY(selectedShown);
    QCOMPARE(f.said, QStringList{});
    QCOMPARE(f.saveDialogs.size(), 1);
    QCOMPARE(f.saveDialogs[0].filters, QStringList{"HTML Files (*.html)"});
    QCOMPARE(f.saveDialogs[0].folder, f.dir.path() + '/');
    QCOMPARE(f.saveDialogs[0].name, QStringLiteral("earlier"));

    // Written as typed (no extension added), opened afterwards, remembered.
    const QByteArray doc = fileBytes(f.path("doc"));
    QVERIFY(doc.startsWith("\xEF\xBB\xBF<html><head><title>Quillmark Export</title></head><body bgcolor=\"white\">\r\n"
                           "<font face=\"verdana\"><H3>Work</H3></font>\r\n"));
    QVERIFY(doc.contains("<font face=\"verdana\"><H3>Work -&gt; Plans -&gt; Q&amp;A &lt;draft&gt;</H3></font>\r\n"));
    QVERIFY(doc.contains(fragment("Last words") + "\r\n<div style=\"font-size: 9px\"><br /><br />"));
    QCOMPARE(f.opened, QStringList{f.path("doc")});
    QCOMPARE(f.settings.text(Key::ExportLastDir), f.dir.path() + '/');
    QCOMPARE(f.settings.text(Key::ExportLastFile), QStringLiteral("doc"));
    QCOMPARE(f.settings.text(Key::ExportLaunchAfter), QStringLiteral("1"));
    QCOMPARE(f.settings.text(Key::ExportIncludeFullPath), QStringLiteral("1"));
    QCOMPARE(f.settings.text(Key::ExportHeadingSize), QStringLiteral("H3"));
    QCOMPARE(f.settings.text(Key::ExportAllSelected), QStringLiteral("1"));
}

// Unlike Export This Note, the reopened dialog offers the rejected name with its extension
// ("doc.html"). The remembered file name drops the extension ("doc2").
void TestExportCommands::exportDocumentOverwriteQuestion()
{
    Fixture f;
    QVERIFY(putFile(f.path("doc.html"), "old"));
    f.saveChoices = {{f.path("doc.html"), 0}, {f.path("doc2.html"), 0}};
    f.answers = {false};
    f.onDialog = [&](PrintExportDialog &d) {
        d.selectAll();
        d.exportButton()->click();
    };
    f.commands->printExport();
    QCOMPARE(f.said, QStringList{"ask: Selected file already exists. Overwrite?"});
    QCOMPARE(f.saveDialogs.size(), 2);
    QCOMPARE(f.saveDialogs[1].folder, f.dir.path() + '/');
    QCOMPARE(f.saveDialogs[1].name, QStringLiteral("doc.html"));
    QCOMPARE(fileBytes(f.path("doc.html")), QByteArray("old"));
    QVERIFY(fileBytes(f.path("doc2.html")).contains("Last words"));
    QCOMPARE(f.settings.text(Key::ExportLastFile), QStringLiteral("doc2"));
    QCOMPARE(f.opened, QStringList{}); // "Launch file after export" is off
}

// The zero-delay timer fires inside the event handling that runs while the document is being
// written. Its maximum of 5 is one step per note in the collection. Rejecting the dialog stops the
// writing before the old file is replaced, and no partial file is left beside it.
void TestExportCommands::writingKeepsTheWindowAliveAndStops()
{
    // While the document is written the window handles its events: the progress bar is up,
    // a second export does not start, and closing the dialog stops the writing.
    Fixture f;
    QVERIFY(putFile(f.path("doc.html"), "old"));
    f.saveChoices = {{f.path("doc.html"), 0}};
    f.answers = {true};
    bool sawProgress = false, closed = false;
    f.onDialog = [&](PrintExportDialog &d) {
        d.selectAll();
        QTimer::singleShot(0, &d, [&] {
            sawProgress = d.isBusy() && d.progressBar()->isVisibleTo(&d) && d.progressBar()->maximum() == 5
                && d.progressBar()->value() >= 1;
            QVERIFY(f.commands->isWriting());
            // A second export started while one is writing returns without doing anything.
            f.commands->exportDocument(d); // ignored: one runs
            d.reject();                    // the user closes the dialog
        });
        QSignalSpy finished(&d, &QDialog::finished);
        d.exportButton()->click();
        // The click returns only once the dialog has finished, so finished must have fired exactly
        // once by then.
        closed = finished.count() == 1;
    };
    f.commands->printExport();
    QVERIFY(sawProgress);
    QVERIFY(closed);
    QCOMPARE(f.saveDialogs.size(), 1);
    QCOMPARE(f.said, QStringList{"ask: Selected file already exists. Overwrite?"});
    QCOMPARE(fileBytes(f.path("doc.html")), QByteArray("old"));
    QCOMPARE(QDir(f.dir.path()).entryList({"doc.html*"}, QDir::Files), QStringList{"doc.html"});
    QVERIFY(!f.commands->isWriting());
}

// Note 5's "Last words" is replaced by the LibreOffice fixture, so its formatted text prints last.
// The printer hook sends the output to a PDF file instead of a real printer.
void TestExportCommands::printToPdf()
{
    Fixture f;
    // A note with LibreOffice's formatting: bold, italic, bullets, centred red text.
    QFile lo(QStringLiteral(QM_FIXTURES "/cli/libreoffice-note.rtf"));
    QVERIFY(lo.open(QIODevice::ReadOnly));
    QVERIFY(f.collection.writeNote(5, lo.readAll()));

    const QString pdf = f.path("out.pdf");
    f.onPrinter = [&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    f.onDialog = [&](PrintExportDialog &d) {
        d.selectAll();
        d.printButton()->click();
    };
    f.commands->printExport();
    QCOMPARE(f.said, QStringList{});
    QVERIFY(fileBytes(f.path("_$printexport.html")).startsWith("\xEF\xBB\xBF<html><head>"));

    const QString text = pdfText(pdf);
    QVERIFY2(inOrder(text, {"Work", "Work plans", "Plans", "Plans text", "Q&A <draft>", "Question & <answer>",
                            "Never edited", "(empty)", "Last", "Shopping & errands for Monday", "Milk", "Bread",
                            "Centred red", "underlined text."}),
             qPrintable(text));
    // No page number of the print layout's own.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("^\\s*1\\s*$"), QRegularExpression::MultilineOption)));

    // A rough look at the rendered page: enough dark pixels to be text, and some strongly red
    // ones.
    const QImage page = pdfPage(pdf, f.path("page"));
    QVERIFY(!page.isNull());
    int dark = 0, red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Lightness below 128 counts as dark. Red means a red channel above 180 with green and
            // blue below 120.
            if (c.lightness() < 128)
                ++dark;
            if (c.red() > 180 && c.green() < 120 && c.blue() < 120)
                ++red;
        }
    }
    QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
    QVERIFY2(red > 10, qPrintable(QString::number(red))); // "Centred red" keeps its colour
}

// The preview paints through the function it is handed, into preview.pdf. The document is then
// overwritten with "stale". Print then cancels at the print dialog, yet the file holds "Last
// words" again, so Print rewrote the document before asking for a printer.
void TestExportCommands::previewThenPrint()
{
    Fixture f;
    const QString file = f.path("_$printexport.html");
    int previewPages = 0;
    f.onPreview = [&](QPrinter &p, const std::function<void(QPrinter *)> &paint) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(f.path("preview.pdf"));
        paint(&p);
        previewPages = 1;
    };
    bool printAsked = false;
    f.onPrinter = [&](QPrinter &) {
        printAsked = true;
        return false; // the user cancels the print dialog
    };
    f.onDialog = [&](PrintExportDialog &d) {
        d.selectAll();
        d.previewButton()->click();
        // The document stays after the preview; a later Print writes it again.
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(putFile(file, "stale"));
        d.printButton()->click();
    };
    f.commands->printExport();
    QCOMPARE(previewPages, 1);
    QVERIFY(pdfText(f.path("preview.pdf")).contains("Last words"));
    QVERIFY(printAsked);
    QVERIFY(fileBytes(file).contains("Last words"));
    QCOMPARE(f.said, QStringList{});
}

// Sizes in pixels are loaded as points at 0.75 points per pixel: 9 px × 72 / 96 = 6.75 pt. The
// plain text shows that the byte-order mark was dropped. A missing file makes loadHtml fail.
void TestExportCommands::pixelSizesPrintAsPoints()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("doc.html");
    QVERIFY(putFile(file, "\xEF\xBB\xBF<html><body><p>text</p><div style=\"font-size: 9px\">footer</div></body></html>"));
    QTextDocument doc;
    QVERIFY(DocumentPrint::loadHtml(file, doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("text\nfooter"));
    const QTextCharFormat footer = doc.lastBlock().begin().fragment().charFormat();
    QVERIFY(!footer.hasProperty(QTextFormat::FontPixelSize));
    QCOMPARE(footer.fontPointSize(), 6.75);
    QVERIFY(!DocumentPrint::loadHtml(dir.filePath("missing.html"), doc));
}

// QTEST_MAIN builds a QApplication, because the tests need real widgets.
QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
