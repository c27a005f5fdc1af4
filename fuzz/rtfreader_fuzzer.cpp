// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the RTF reader must take any bytes without crashing, hanging or reading
// out of bounds, its text-only reading must give the document's text, and what the writer
// makes of the result must read back to the same RTF.

#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // QTextDocument needs the font database
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                   qsizetype(size));
    QTextDocument doc;
    RtfReader::read(rtf, &doc);

    // The text alone, read without a document, is the document's text.
    QString blocks;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        blocks += (block == doc.begin() ? QString() : QStringLiteral("\n")) + block.text();
    if (RtfReader::readText(rtf) != blocks) {
        std::fprintf(stderr, "text differs:\n%s\n---\n%s\n", qPrintable(RtfReader::readText(rtf)),
                     qPrintable(blocks));
        std::abort();
    }

    // Pasting into the middle of existing text goes through the other half of the builder.
    QTextDocument pasted;
    QTextCursor cursor(&pasted);
    cursor.insertText(QStringLiteral("ab"));
    cursor.setPosition(1);
    RtfReader::insert(rtf, cursor);

    // Copying a part and pasting it elsewhere.
    QTextCursor part(&doc);
    part.setPosition(int(size % unsigned(doc.characterCount())));
    part.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    RtfReader::insert(RtfWriter::writeSelection(part), cursor);

    // Write, read, write: the same bytes.
    const QByteArray first = RtfWriter::write(&doc);
    QTextDocument back;
    RtfReader::read(first, &back);
    const QByteArray second = RtfWriter::write(&back);
    if (first != second) {
        std::fprintf(stderr, "round trip differs:\n%s\n---\n%s\n", first.constData(),
                     second.constData());
        std::abort();
    }
    return 0;
}
