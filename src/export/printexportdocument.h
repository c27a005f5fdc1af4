// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "storage/recordstore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class NoteTreeModel;
class QIODevice;
class QModelIndex;
class QTextDocument;

// The Print & Export document: the chosen notes of a collection as one HTML page. It is
// written line by line, every line ended by CR LF, as UTF-8 that starts with a byte-order
// mark (so that browsers read any script right; the head line declares no character set):
//
//   <html><head><title>Quillmark Export</title></head><body bgcolor="white">
//   for every note, in the tree's order (each note before its children):
//     <font face="verdana"><H2>heading</H2></font>       the note's name or its full path
//     the note's HTML fragment (RtfToHtml), or "(empty)" for a note that never held text
//     <hr />                                            unless the note is the tree's last node
//   <div style="font-size: 9px"><br /><br />TIME DATE</div></body></html>
//
// Headings are HTML-escaped ("&", "<", ">"). The notes are converted one at a time and each
// goes to the output at once, so memory does not grow with the number of notes.
namespace PrintExportDocument {

// The heading sizes a document may use; "H2" is the default.
const QStringList &headingSizes();
inline const QString DefaultHeadingSize = QStringLiteral("H2");

struct Note
{
    int uid = 0;
    QString heading;            // as the user sees it, not escaped
    bool separatorAfter = true; // false only for the last node of the tree
};

// The notes of `tree` for which `checked` holds, in display pre-order, with the name or, with
// `fullPath`, the full path as heading.
QList<Note> notesOf(const NoteTreeModel &tree, const std::function<bool(const QModelIndex &)> &checked,
                    bool fullPath);
// The names from the root down to the note, joined by " -> ".
QString notePath(const NoteTreeModel &tree, const QModelIndex &index);

QByteArray headLine();
// `headingSize` is one of headingSizes(); `heading` is escaped here.
QByteArray headingLine(const QString &headingSize, const QString &heading);
// Time and date in the system locale's short formats.
QByteArray footerLine(const QDateTime &now);

// A note's record (RecordStore::read of the open collection).
using ReadNote = std::function<Result<RecordStore::Record>(int uid)>;
// Called before each note is converted, with the notes done so far and their total; false
// stops the writing.
using Progress = std::function<bool(int done, int total)>;

struct Options
{
    QString headingSize = DefaultHeadingSize;
    QDateTime now = QDateTime::currentDateTime();
    Progress progress; // optional
};

// Turns note records into HTML fragments through one scratch document: RTF goes through our
// RTF reader, anything else counts as plain text; a record without text (NULL, or no record)
// gives "(empty)". Not re-entrant; one converter per writer.
class BodyConverter
{
public:
    BodyConverter();
    ~BodyConverter();
    QString body(const RecordStore::Record &record);

private:
    std::unique_ptr<QTextDocument> m_scratch;
};

// Writes the whole document to `out`. Fails with the store's error when a record cannot be
// read, ErrorCode::FileIo when the device refuses data, and ErrorCode::Cancelled when the
// progress function stopped it; what was written so far stays in `out`.
Result<void> write(QIODevice &out, const QList<Note> &notes, const ReadNote &read, const Options &options);

// Writes the document into the file `path`. The file is written beside the target, flushed
// and renamed over it (links followed, permissions kept), so a failure or a cancel leaves an
// existing file as it was. A target that exists but is not a regular file (a FIFO, a
// device) is written to directly.
Result<void> writeFile(const QString &path, const QList<Note> &notes, const ReadNote &read, const Options &options);

} // namespace PrintExportDocument
