// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/printexportdocument.h"

#include "editor/rtfreader.h"
#include "common/fileutil.h"
#include "export/rtftohtml.h"
#include "tree/notetreemodel.h"

#include <QIODevice>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>

namespace PrintExportDocument {

namespace {

// Line ending used for every line of the document, including the last one after the footer.
const QByteArray CrLf = QByteArrayLiteral("\r\n");

// True only when the device took every byte: a failed write (-1) and a short write (for example 5
// of 10 bytes) both count as failure.
bool put(QIODevice &out, const QByteArray &bytes)
{
    return out.write(bytes) == bytes.size();
}

// Every device failure in this file becomes a FileIo error, with the device's own errorString as
// its detail.
Error deviceError(const QIODevice &out)
{
    return Error{ErrorCode::FileIo, QStringLiteral("Cannot write the document: %1").arg(out.errorString())};
}

} // namespace

const QStringList &headingSizes()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList sizes{QStringLiteral("H1"), QStringLiteral("H2"), QStringLiteral("H3"),
                                   QStringLiteral("H4"), QStringLiteral("H5"), QStringLiteral("H6")};
    return sizes;
}

QString notePath(const NoteTreeModel &tree, const QModelIndex &index)
{
    // Starts at the note and puts each ancestor's name in front until the parent index is invalid;
    // a note "C" under "B" under "A" gives "A -> B -> C".
    QString path = tree.text(index);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        path = tree.text(up) + QStringLiteral(" -> ") + path;
    return path;
}

QList<Note> notesOf(const NoteTreeModel &tree, const std::function<bool(const QModelIndex &)> &checked,
                    bool fullPath)
{
    QList<Note> notes;
    // Set for every visited node, checked or not, so after the walk it holds the tree's last node;
    // the separator is dropped only when that node itself was checked, and an unchecked last node
    // leaves the last note's rule in place.
    QModelIndex last;
    tree.forEachNode([&](const QModelIndex &index) {
        last = index;
        if (!checked(index))
            return;
        // Every note starts with a separator; only the last one can lose it below.
        notes.append(Note{NoteTreeModel::uidFromKey(tree.key(index)),
                          fullPath ? notePath(tree, index) : tree.text(index), true});
    });
    // The tree's last node is followed by the footer alone.
    if (!notes.isEmpty() && last.isValid() && notes.last().uid == NoteTreeModel::uidFromKey(tree.key(last)))
        notes.last().separatorAfter = false;
    return notes;
}

QByteArray headLine()
{
    // Declares no character set; write() puts the UTF-8 byte-order mark in front of this line.
    return QByteArrayLiteral("<html><head><title>Quillmark Export</title></head><body bgcolor=\"white\">");
}

QByteArray headingLine(const QString &headingSize, const QString &heading)
{
    // The same text names both the opening and the closing tag, so it must be a plain tag name
    // such as "H2".
    const QByteArray size = headingSize.toLatin1();
    return "<font face=\"verdana\"><" + size + '>' + RtfToHtml::htmlEscape(heading).toUtf8() + "</" + size
        + "></font>";
}

QByteArray footerLine(const QDateTime &now)
{
    // The time comes first, then one space, then the date, each in the system locale's short
    // format.
    const QLocale locale = QLocale::system();
    return "<div style=\"font-size: 9px\"><br /><br />"
        + (locale.toString(now.time(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(now.date(), QLocale::ShortFormat))
              .toUtf8()
        + "</div></body></html>";
}

// One scratch document is reused for every note; undo is off, so replacing its contents keeps no
// history.
BodyConverter::BodyConverter() : m_scratch(std::make_unique<QTextDocument>())
{
    m_scratch->setUndoRedoEnabled(false);
}

BodyConverter::~BodyConverter() = default;

QString BodyConverter::body(const RecordStore::Record &record)
{
    // A missing or NULL record gives "(empty)"; a record that exists with empty data still goes
    // through conversion.
    if (!record.exists || record.isNull)
        return QStringLiteral("(empty)");
    if (RtfReader::looksLikeRtf(record.data)) {
        RtfReader::read(record.data, m_scratch.get());
    } else {
        // A record written by another tool may hold plain text; the note shows it as such.
        m_scratch->clear();
        QString text = QString::fromUtf8(record.data);
        // CR LF must be replaced before lone CRs: in the other order "a\r\nb" would become
        // "a\n\nb", one empty paragraph too many.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Qt turns each "\n" into a paragraph break, so each line becomes a paragraph that
        // convert() ends with "<br>".
        QTextCursor(m_scratch.get()).insertText(text);
    }
    return RtfToHtml::convert(m_scratch.get());
}

Result<void> write(QIODevice &out, const QList<Note> &notes, const ReadNote &read, const Options &options)
{
    // The list check is case-sensitive: "H7" or "h2" both fall back to the default "H2".
    const QString size = headingSizes().contains(options.headingSize) ? options.headingSize : DefaultHeadingSize;
    // The three bytes are the UTF-8 byte-order mark, written once before the head line.
    if (!put(out, QByteArrayLiteral("\xEF\xBB\xBF") + headLine() + CrLf))
        return deviceError(out);

    BodyConverter converter;
    const int total = int(notes.size());
    for (int i = 0; i < total; ++i) {
        // Called before note i is read, with i notes done; returning false stops here, and the
        // head line and notes 0 to i-1 stay in the output.
        if (options.progress && !options.progress(i, total))
            return Error{ErrorCode::Cancelled, QStringLiteral("The export was stopped.")};
        const Note &note = notes.at(i);
        const Result<RecordStore::Record> record = read(note.uid);
        if (!record)
            return record.error();
        // A note's heading, body and optional rule go to the device in one write, so a failed
        // write is reported before the next note is read.
        QByteArray lines = headingLine(size, note.heading) + CrLf + converter.body(*record).toUtf8() + CrLf;
        if (note.separatorAfter)
            lines += QByteArrayLiteral("<hr />\r\n");
        if (!put(out, lines))
            return deviceError(out);
    }
    // The final call only reports completion; its return value is ignored because nothing is left
    // to cancel.
    if (options.progress)
        options.progress(total, total);
    if (!put(out, footerLine(options.now) + CrLf))
        return deviceError(out);
    return {};
}

Result<void> writeFile(const QString &path, const QList<Note> &notes, const ReadNote &read, const Options &options)
{
    // The lambda runs write() against the device that writeFileAtomically hands it.
    return FileUtil::writeFileAtomically(path, [&](QIODevice &out) { return write(out, notes, read, options); });
}

} // namespace PrintExportDocument
