// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/documentprint.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPagedPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace DocumentPrint {

Result<void> loadHtml(const QString &path, QTextDocument &doc)
{
    QFile file(path);
    // A file that exists but cannot be opened is reported as a permission problem, and any other
    // open failure as a missing file.
    if (!file.open(QIODevice::ReadOnly))
        return Error{QFile::exists(path) ? ErrorCode::PermissionDenied : ErrorCode::FileNotFound,
                     QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    // Without this, the byte-order mark would decode into a leading U+FEFF character in the
    // document's text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    doc.setHtml(QString::fromUtf8(bytes));
    pixelSizesToPoints(doc);
    return {};
}

void pixelSizesToPoints(QTextDocument &doc)
{
    struct Range
    {
        int from, length;
        QTextCharFormat format;
    };
    // Formats are gathered first and set after the walk, so no fragment is reformatted while the
    // iterator is still running over the blocks.
    std::vector<Range> ranges;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontPixelSize))
                continue;
            const int pixels = format.intProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontPixelSize);
            // The pixel size is cleared so the point size is the only size left: 12 px becomes 9
            // pt and 16 px becomes 12 pt.
            format.setFontPointSize(pixels * 0.75);
            ranges.push_back({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&doc);
    for (const Range &r : ranges) {
        cursor.setPosition(r.from);
        cursor.setPosition(r.from + r.length, QTextCursor::KeepAnchor);
        // The fragment's whole format is replaced with its edited copy, so its other properties
        // stay as they were.
        cursor.setCharFormat(r.format);
    }
}

void print(QTextDocument &doc, QPagedPaintDevice *device)
{
    if (!device)
        return;
    // A document laid out for the device's own pages prints as it is; one without a page size
    // would be copied and printed with 2 cm margins of its own and page numbers.
    const QRectF page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    // The layout measures against the device only while printing, then is detached again so later
    // layouts no longer use the printer's metrics.
    doc.documentLayout()->setPaintDevice(device);
    doc.setPageSize(page.size());
    doc.print(device);
    doc.documentLayout()->setPaintDevice(nullptr);
}

} // namespace DocumentPrint
