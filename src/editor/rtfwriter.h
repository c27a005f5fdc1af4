// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QTextCursor;
class QTextDocument;

// Our RTF writer, in the rich-edit style: font and colour tables, "\par" at the start of a
// line after CR LF, characters outside ASCII as \'hh or \uN. What it writes reads back
// through RtfReader to the same document (write, read, write gives the same bytes).
namespace RtfWriter {

// The whole document.
QByteArray write(const QTextDocument *doc);

// Only the cursor's selection (SelRTF, copying).
QByteArray writeSelection(const QTextCursor &cursor);

} // namespace RtfWriter
