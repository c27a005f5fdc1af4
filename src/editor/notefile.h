// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

// A note as a file: reading RTF or plain-text files into a QTextDocument and the bytes a note
// file holds. The one place where a note file's bytes are decoded: Import This Note, Create
// note from file and quillmark-cli all read through it. Needs no widgets.
namespace NoteFile {

enum class Type {
    Rtf, // RTF when the bytes look like RTF, otherwise plain text
    Text // always plain text
};

// The whole file ("-": standard input), read by InputFile::read: a binary file (a collection
// among them) or one beyond InputFile::DefaultLimit is refused with ErrorCode::InvalidData.
// Fails otherwise with ErrorCode::FileNotFound (no such file), ErrorCode::PermissionDenied
// (exists but cannot be opened) or ErrorCode::FileIo (a folder, a read error); the description
// begins with the path.
Result<QByteArray> read(const QString &path);

// Plain-text bytes as text: UTF-8 (a byte-order mark dropped) when they are valid UTF-8,
// otherwise Windows-1252, and Latin-1 for the bytes Windows-1252 leaves undefined.
QString decodeText(const QByteArray &bytes);

// Puts a file's bytes into `document`, which must be empty: RTF through the RTF reader (Type::Rtf
// and bytes that look like RTF), otherwise decoded plain text.
void fill(QTextDocument *document, const QByteArray &bytes, Type type = Type::Rtf);

// Plain text ready for QTextCursor::insertText: CR LF and lone CR become LF (which ends a
// paragraph there); object replacement characters are dropped.
QString normaliseBreaks(QString text);
// Text taken from a document with paragraph and line separators as CR LF.
QString withCrLf(QString text);

// Inserts plain text at the end of `document`, normalised as above.
void insertPlainText(QTextDocument *document, const QString &text);

// The document's text with paragraphs and line breaks separated by CR LF.
QString plainText(const QTextDocument *document);

// What a note file of that type holds: the document's RTF, or its plain text as UTF-8 with CR LF.
QByteArray content(const QTextDocument *document, Type type);

// A file's bytes as the plain text of a note file: the same as plainText() of the document
// that fill() makes of them, without building one (the RTF reader's text-only pass). For
// converting files to text where nothing else needs the document.
QString plainTextOf(const QByteArray &bytes);

// A file as the RTF of a new note (Create note from file): RTF is read and written again, any
// other file is read as plain text. Fails as read() does.
Result<QByteArray> readAsRtf(const QString &path);

} // namespace NoteFile
