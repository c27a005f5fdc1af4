// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exportcommands.h"

#include "common/commandregistry.h"
#include "common/fileutil.h"
#include "common/modaldialogcounter.h"
#include "editor/notefile.h"
#include "editor/richtextbox.h"
#include "export/documentprint.h"
#include "export/notefilechooser.h"
#include "export/noteexportformat.h"
#include "export/printexportdialog.h"
#include "export/printexportdocument.h"
#include "export/rtftohtml.h"
#include "settings/settings.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

using Key = Settings::Key;
using NoteExportFormat::Format;

namespace {

// The application's busy pointer for as long as it lives.
class BusyCursor
{
public:
    // Each instance pushes one override and restores one, and it cannot be copied, so it restores
    // only what it set itself.
    explicit BusyCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// How often the window gets to handle its events while a document is written.
constexpr int EventIntervalMs = 10;

} // namespace

// Fills the hooks with real Qt dialogs and desktop calls; chooseNoteFile is left empty, which
// importNote reads as using NoteFileChooser.
ExportCommands::Ui ExportCommands::Ui::dialogs()
{
    Ui ui;
    ui.openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    ui.runDialog = [](PrintExportDialog &dialog) { dialog.exec(); };
    ui.choosePrinter = [](QPrinter &printer, QWidget *dialogParent) {
        QPrintDialog dialog(&printer, dialogParent);
        return dialog.exec() == QDialog::Accepted;
    };
    ui.preview = [](QPrinter &printer, QWidget *dialogParent, const std::function<void(QPrinter *)> &paint) {
        QPrintPreviewDialog preview(&printer, dialogParent);
        // The preview asks for its pages through paintRequested, and paint answers that signal for
        // as long as the dialog lives.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
        // Large enough to read a page: most of the screen, up to an A4 page at screen size.
        if (const QScreen *screen = dialogParent ? dialogParent->screen() : QGuiApplication::primaryScreen()) {
            // With 1920x1040 available, 90% gives 1728x936, and the bound then makes it 900x936.
            const QSize room = screen->availableGeometry().size() * 0.9;
            preview.resize(room.boundedTo(QSize(900, 1100)));
        }
        preview.exec();
    };
    return ui;
}

ExportCommands::ExportCommands(RichTextBox &box, Collection &collection, NoteTreeView &view, Settings &settings,
                               const QString &printExportFile, Prompts &prompts, Ui ui, QObject *parent)
    : QObject(parent),
      m_box(box),
      m_collection(collection),
      m_view(view),
      m_settings(settings),
      m_printExportFile(printExportFile),
      m_prompts(prompts),
      m_ui(std::move(ui))
{
}

ExportCommands::~ExportCommands() = default;

void ExportCommands::bind(CommandRegistry &commands)
{
    commands.bind(CommandId::ExportNote, this, &ExportCommands::exportNote);
    commands.bind(CommandId::ImportNote, this, &ExportCommands::importNote);
    commands.bind(CommandId::PrintExport, this, &ExportCommands::printExport);
}

QPrinter &ExportCommands::printer()
{
    // Made on first use: asking the print system for its default printer can take a moment.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // A browser's margins rather than a few millimetres; the print dialog can change them.
        m_printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }
    // The printer object is kept, so the margins and the printer chosen in the print dialog carry
    // over to the next print.
    return *m_printer;
}

void ExportCommands::exportNote()
{
    // The remembered format picks the filter shown first, and the dialog writes back the filter
    // the user ends on.
    int filterIndex = int(NoteExportFormat::fromSetting(m_settings.text(Key::NoteExportFormat)));
    QString folder = m_settings.text(Key::NoteExportLastDir);
    QString name = m_settings.text(Key::NoteExportLastFile);
    QString path, title;
    Format format = Format::Html;
    while (true) {
        const QString chosen = chooseSaveFile(QStringLiteral("Export This Note"), NoteExportFormat::filters(),
                                              filterIndex, folder, name);
        if (chosen.isEmpty())
            return;
        title = FileUtil::fileNameOf(chosen);
        // Any index outside 1 to 3 is treated as HTML, so an unexpected filter still gives a
        // defined format.
        format = filterIndex >= 1 && filterIndex <= 3 ? Format(filterIndex) : Format::Html;
        // The extension follows the format, so the overwrite check looks at the file that will
        // actually be written.
        path = NoteExportFormat::withExtension(chosen, format);
        if (!FileUtil::fileExists(path) || m_prompts.ask(QStringLiteral("Do you want to overwrite this file?")))
            break;
        // Back to the dialog, where the user just was.
        folder = FileUtil::directoryOf(chosen);
        name = title;
    }

    // The format is remembered before writing, so it sticks even if the write fails; the folder
    // and name are stored only after a success.
    m_settings.setText(Key::NoteExportFormat, NoteExportFormat::settingValue(format));
    QByteArray bytes;
    switch (format) {
    case Format::Rtf: bytes = NoteFile::content(m_box.document(), NoteFile::Type::Rtf); break;
    case Format::Text: bytes = NoteFile::content(m_box.document(), NoteFile::Type::Text); break;
    case Format::Html: bytes = NoteExportFormat::htmlFile(RtfToHtml::convert(m_box.document())); break;
    }
    if (const Result<void> written = FileUtil::writeFileAtomically(path, bytes); !written) {
        m_prompts.showError(QStringLiteral("Error happened while saving file!"), written.error());
        return;
    }
    m_settings.setText(Key::NoteExportLastDir, FileUtil::directoryOf(path));
    // Only the part of the file name before its first dot is kept as the next suggestion.
    m_settings.setText(Key::NoteExportLastFile, NoteExportFormat::nameBeforeFirstDot(title));
}

void ExportCommands::importNote()
{
    const QString path = m_ui.chooseNoteFile ? m_ui.chooseNoteFile() : NoteFileChooser(m_settings, m_prompts).choose();
    // An empty path and the chooser's NoFile value both mean there is nothing to import.
    if (path.isEmpty() || path == NoteFileChooser::NoFile)
        return;
    const Result<QByteArray> loaded = NoteFile::read(path);
    if (!loaded) {
        m_prompts.showError(QStringLiteral("Error happened while loading file!"), loaded.error());
        return;
    }
    // The box reports the new content as a change, which stores it in the note's record and
    // marks the collection changed, as typing would.
    m_box.setFileContent(*loaded);
    m_box.setFocus(Qt::OtherFocusReason);
}

// filterIndex goes in as the filter to preselect and comes back as the one in use when the dialog
// closed.
QString ExportCommands::chooseSaveFile(const QString &title, const QStringList &filters, int &filterIndex,
                                       const QString &folder, const QString &name)
{
    Prompts::FileRequest request;
    request.mode = Prompts::FileRequest::Mode::Save;
    request.title = title;
    request.filters = filters;
    request.filterIndex = filterIndex;
    request.folder = folder;
    request.name = name;
    const QString chosen = m_prompts.chooseFile(request);
    filterIndex = request.filterIndex;
    return chosen;
}

void ExportCommands::printExport()
{
    const NoteTreeModel &tree = m_collection.tree();
    // With no notes there is nothing to print or export, so the dialog is not opened.
    if (tree.isEmpty()) {
        m_prompts.warn(NoNotesMessage);
        return;
    }
    ModalDialogCounter::Scope modal(m_counter);
    PrintExportDialog dialog(tree, m_settings, m_view.window());
    dialog.selectNote(m_view.currentKey());
    // These lambdas capture the dialog by reference; it lives in this stack frame, and its
    // connections end when it is destroyed at the end of this call.
    connect(&dialog, &PrintExportDialog::exportRequested, this, [this, &dialog] { exportDocument(dialog); });
    connect(&dialog, &PrintExportDialog::printRequested, this, [this, &dialog] { printDocument(dialog, false); });
    connect(&dialog, &PrintExportDialog::previewRequested, this, [this, &dialog] { printDocument(dialog, true); });
    m_ui.runDialog(dialog);
}

void ExportCommands::exportDocument(PrintExportDialog &dialog)
{
    // writeDocument lets the window handle events, so another Export click can arrive while a
    // document is still being written; that click is ignored.
    if (m_writing)
        return;
    // The tree is checked again at each request, not only when the dialog opened.
    if (m_collection.tree().isEmpty()) {
        m_prompts.warn(NoNotesMessage);
        return;
    }
    QString folder = m_settings.text(Key::ExportLastDir);
    QString name = m_settings.text(Key::ExportLastFile);
    QString path;
    while (true) {
        // Only one filter is offered, so the index is set back to it for each round of the dialog.
        int filterIndex = 1;
        path = chooseSaveFile(QStringLiteral("Export"), {QStringLiteral("HTML Files (*.html)")}, filterIndex, folder,
                              name);
        if (path.isEmpty())
            return;
        if (!FileUtil::fileExists(path) || m_prompts.ask(QStringLiteral("Selected file already exists. Overwrite?")))
            break;
        // After a declined overwrite, the dialog reopens at the same folder and name.
        folder = FileUtil::directoryOf(path);
        name = FileUtil::fileNameOf(path);
    }
    // The settings are stored and the file opened only when the document was written completely.
    if (!writeDocument(dialog, path))
        return;
    m_settings.setText(Key::ExportLastDir, FileUtil::directoryOf(path));
    m_settings.setText(Key::ExportLastFile, NoteExportFormat::nameBeforeFirstDot(path));
    if (dialog.launchAfterExport())
        m_ui.openFile(path);
}

void ExportCommands::printDocument(PrintExportDialog &dialog, bool preview)
{
    if (m_writing)
        return;
    if (m_collection.tree().isEmpty()) {
        m_prompts.warn(NoNotesMessage);
        return;
    }
    // Print and preview both write the HTML to m_printExportFile first, and a failed or stopped
    // write ends here.
    if (!writeDocument(dialog, m_printExportFile))
        return;

    // The document file as it was written is what gets printed.
    QTextDocument document;
    {
        // The wait pointer is scoped to loading, so it is restored before the printer or preview
        // dialog opens.
        BusyCursor busy(Qt::WaitCursor);
        if (const Result<void> loaded = DocumentPrint::loadHtml(m_printExportFile, document); !loaded) {
            m_prompts.showError(ExportFailedMessage, loaded.error());
            return;
        }
    }
    QPrinter &out = printer();
    if (preview) {
        // document is captured by reference, which holds because the preview runs modally inside
        // this call; the preview may ask for the pages more than once.
        m_ui.preview(out, &dialog, [&document](QPrinter *target) {
            BusyCursor busy(Qt::WaitCursor);
            DocumentPrint::print(document, target);
        });
        return;
    }
    if (!m_ui.choosePrinter(out, &dialog))
        return;
    {
        BusyCursor busy(Qt::WaitCursor);
        DocumentPrint::print(document, &out);
    }
    // Only a printer left in its error state is reported, since the print call itself returns no
    // result.
    if (out.printerState() == QPrinter::Error)
        m_prompts.showError(ExportFailedMessage, Error{ErrorCode::FileIo, QStringLiteral("The printer reported an error.")});
}

bool ExportCommands::writeDocument(PrintExportDialog &dialog, const QString &path)
{
    // progress processes events, which can deliver another print, preview or export request during
    // the write; such a request is refused here.
    if (m_writing)
        return false;
    m_writing = true;
    // The dialog is marked busy for the write and released on every path afterwards, before any
    // message is shown.
    dialog.setBusy(true);
    BusyCursor busy(Qt::BusyCursor);

    const NoteTreeModel &tree = m_collection.tree();
    // Only notes whose key is checked in the dialog go into the document, with their full paths
    // when the dialog asks for them.
    const QList<PrintExportDocument::Note> notes = PrintExportDocument::notesOf(
        tree, [&](const QModelIndex &index) { return dialog.isChecked(tree.key(index)); }, dialog.includeFullPath());
    PrintExportDocument::Options options;
    options.headingSize = dialog.headingSize();
    QProgressBar *bar = dialog.progressBar();
    QElapsedTimer sinceEvents;
    options.progress = [&](int done, int total) {
        // One step per note, before the note is converted; the window handles its events
        // (repaints, Close) every few milliseconds.
        if (bar->maximum() != total)
            bar->setRange(0, total);
        // done counts finished notes, so the bar shows the note about to be converted: with 5
        // notes, done 0 shows 1 and done 4 shows 5.
        bar->setValue(qMin(done + 1, total));
        // The first call handles events because the timer starts invalid; after that, events are
        // handled at most every EventIntervalMs.
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= EventIntervalMs) {
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        // Returning false tells the writer to stop once the user has asked the dialog to stop.
        return !dialog.stopRequested();
    };
    // The store is asked for each note anew: the window's events run meanwhile, and a save (the
    // auto-save on minimising) reopens the working copy under a new store.
    const auto read = [this](int uid) -> Result<RecordStore::Record> {
        RecordStore *records = m_collection.records();
        if (!records)
            return Error{ErrorCode::Database, QStringLiteral("No collection is open.")};
        return records->read(uid);
    };
    const Result<void> written = PrintExportDocument::writeFile(path, notes, read, options);

    dialog.setBusy(false);
    m_writing = false;
    // A stop request wins over the result: whether the file is partial or complete, nothing is
    // printed or opened and no error is shown.
    if (dialog.stopRequested()) {
        // The user closed the dialog meanwhile: now it closes.
        dialog.done(QDialog::Rejected);
        return false;
    }
    if (!written) {
        // An error coded Cancelled is not shown; any other failure is.
        if (written.error().code != ErrorCode::Cancelled)
            m_prompts.showError(ExportFailedMessage, written.error());
        return false;
    }
    return true;
}
