// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QString>

class QPagedPaintDevice;
class QTextDocument;

// Printing an HTML document with QTextDocument: what the print dialog's printer, the print
// preview and a PDF writer all go through.
namespace DocumentPrint {

// Reads the HTML file (UTF-8, a byte-order mark allowed) into `doc`. Font sizes given in
// pixels become points at the screen's 96 pixels to the inch (9px -> 6.75 pt), as a browser
// prints them: on a printer a pixel would otherwise be one printer dot. Fails when the file
// cannot be read.
Result<void> loadHtml(const QString &path, QTextDocument &doc);

// Turns every font size given in pixels into points (3/4 point a pixel).
void pixelSizesToPoints(QTextDocument &doc);

// Lays `doc` out on the device's pages, inside the device's margins, and paints every page
// (the device's page range is honoured by QTextDocument::print). No page numbers are added.
// The document keeps its content; its layout is reset afterwards.
void print(QTextDocument &doc, QPagedPaintDevice *device);

} // namespace DocumentPrint
