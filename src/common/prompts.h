// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QString>
#include <QStringList>

// Everything the program says to the user and asks of them: warnings, notices, Yes/No and
// Yes/No/Cancel questions, the question before overwriting another program's changes, the error box of a caught failure, and the open and save dialogs.
// Commands take a Prompts& and never build a box of their own; the program passes the message
// boxes and file dialogs (DialogPrompts, src/ui), tests pass a scripted twin that records what
// was said and answers from a script.
class Prompts
{
public:
    enum class Answer { Yes, No, Cancel };
    // The answers of askOverwriteChanged().
    enum class ChangedAnswer { Overwrite, SaveAs, Cancel };

    // An open or save dialog. The dialog asks nothing about replacing a file and adds no
    // extension: the caller does both.
    struct FileRequest
    {
        enum class Mode { Open, Save };
        Mode mode = Mode::Open;
        QString title;
        QStringList filters; // Qt name filters, "Text File (*.txt)"
        int filterIndex = 1; // counted from 1: selected on entry, the chosen one on return
        QString folder;      // the folder to start in; "" or a missing folder: the documents
        QString name;        // the file name proposed
    };

    virtual ~Prompts() = default;

    // A warning: exclamation icon, OK, title "Quillmark".
    virtual void warn(const QString &message) = 0;
    // A notice: information icon, OK, title "Quillmark".
    virtual void inform(const QString &message) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool ask(const QString &message) = 0;
    // A question with Yes, No and Cancel (closing the box is Cancel).
    virtual Answer askWithCancel(const QString &message) = 0;
    // The question before replacing a file that another program changed: "Overwrite",
    // "Save As.." (the default, so that Enter keeps the other version) and "Cancel" (also Esc
    // and closing the box).
    virtual ChangedAnswer askOverwriteChanged(const QString &message) = 0;
    // The error box of a caught failure: title "Error - Quillmark", `message`, an empty line,
    // "Code: " with the error's code and "Description: " with its description.
    virtual void showError(const QString &message, const Error &error) = 0;
    // An open or save dialog. Returns the chosen path, "" when cancelled; a save dialog also
    // sets `request.filterIndex` to the chosen filter.
    virtual QString chooseFile(FileRequest &request) = 0;

    // The text of the error box.
    static QString errorText(const QString &message, const Error &error)
    {
        return message + QStringLiteral("\n\nCode: ") + QString::number(error.code)
            + QStringLiteral("\nDescription: ") + error.description;
    }
};
