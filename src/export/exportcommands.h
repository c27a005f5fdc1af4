// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "common/prompts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Collection;
class CommandRegistry;
class ModalDialogCounter;
class NoteTreeView;
class PrintExportDialog;
class QPrinter;
class QTextDocument;
class QWidget;
class RichTextBox;
class Settings;

// The commands that take notes out of the program and into it: Export This Note (RTF, text or
// an HTML fragment), Import This Note (RTF or text) and Print & Export (the dialog, and from
// it the document saved under a chosen name, printed, or shown in the print preview).
//
// Files the user names are replaced only by complete files (written beside, then renamed
// over). While a document is written the dialog shows the progress and stays responsive; no
// second document can start meanwhile, and closing the dialog stops the writing (the file is
// then left as it was).
//
// Non-owning: the box, the collection, the view and the settings must outlive this object.
class ExportCommands : public QObject
{
    Q_OBJECT
public:
    // The windows of printing and the desktop's file opener; tests replace them. Messages and
    // file dialogs go through the Prompts.
    struct Ui
    {
        // The note file to import: a path, NoteFileChooser::NoFile, or "" after a failure.
        // Unset: the note file chooser through the prompts.
        std::function<QString()> chooseNoteFile;
        // Opens a file with the desktop's default program; failures are not reported.
        std::function<void(const QString &path)> openFile;
        // Runs the Print & Export dialog (modal).
        std::function<void(PrintExportDialog &dialog)> runDialog;
        // The print dialog for `printer`; true when the user chose to print.
        std::function<bool(QPrinter &printer, QWidget *parent)> choosePrinter;
        // The print preview; `paint` draws the document on the printer it is given.
        std::function<void(QPrinter &printer, QWidget *parent, const std::function<void(QPrinter *)> &paint)>
            preview;

        // The desktop's opener, the Print & Export dialog, QPrintDialog and QPrintPreviewDialog.
        static Ui dialogs();
    };

    // `printExportFile` is the program folder's "_$printexport.html": the document that Print
    // and Preview write and print.
    // `prompts` says everything to the user and shows the file dialogs.
    ExportCommands(RichTextBox &box, Collection &collection, NoteTreeView &view, Settings &settings,
                   const QString &printExportFile, Prompts &prompts, Ui ui, QObject *parent = nullptr);
    ~ExportCommands() override;

    // Connects Export This Note, Import This Note and Print & Export, and makes them available.
    void bind(CommandRegistry &commands);
    void setModalDialogCounter(ModalDialogCounter *counter) { m_counter = counter; }

    // Commands.
    void exportNote();
    void importNote();
    void printExport();

    // The dialog's buttons.
    void exportDocument(PrintExportDialog &dialog);
    void printDocument(PrintExportDialog &dialog, bool preview);

    // True while a document is being written.
    bool isWriting() const { return m_writing; }
    // The printer Print and Preview use, kept for the session (its choices are remembered).
    QPrinter &printer();

    static inline const QString ExportFailedMessage = QStringLiteral("The print/export has failed.");
    static inline const QString NoNotesMessage = QStringLiteral("No notes to export!");

private:
    // Writes the document of the dialog's checked notes to `path`, with progress. False when
    // it failed (reported), was stopped, or another document is being written.
    bool writeDocument(PrintExportDialog &dialog, const QString &path);
    // A save dialog; `filterIndex` (from 1) selects a filter and tells the chosen one. "" when
    // cancelled.
    QString chooseSaveFile(const QString &title, const QStringList &filters, int &filterIndex,
                           const QString &folder, const QString &name);

    RichTextBox &m_box;
    Collection &m_collection;
    NoteTreeView &m_view;
    Settings &m_settings;
    QString m_printExportFile;
    Prompts &m_prompts;
    Ui m_ui;
    ModalDialogCounter *m_counter = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_writing = false;
};
