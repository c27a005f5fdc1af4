// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cliexport.h"

#include "common/fileutil.h"
#include "export/printexportdocument.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace CliExport {

namespace {

// Runs the export subcommand: it parses the arguments, opens the collection read-only and loads
// its tree record into a NoteTreeModel. It then hands every note, in tree order, to
// PrintExportDocument, which writes to a file or to standard output. Read and write failures print
// one stderr line through fail or cannotRead and give status 1; malformed arguments print Usage
// and give status 2. The ReadNote callback shares readError with run, so a note record that fails
// to load during writing is blamed on the collection and not on the output.
int usage()
{
    std::fprintf(stderr, "%s\n", Usage);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "quillmark-cli: %s\n", qPrintable(message));
    return 1;
}

// "cannot read PATH: why", with the path said once even when the store's message names it.
int cannotRead(const QString &path, const Error &error)
{
    // What is on disk decides the message first: a missing path reads "no such file" and a folder
    // reads "is a folder", whatever the store said.
    const QFileInfo info(path);
    QString why = error.description;
    if (!info.exists())
        why = QStringLiteral("no such file");
    else if (info.isDir())
        why = QStringLiteral("is a folder");
    else if (const int at = why.indexOf(path + QStringLiteral(": ")); at >= 0)
        why = why.mid(at + path.size() + 2);
    return fail(QStringLiteral("cannot read %1: %2").arg(path, why));
}

} // namespace

int run(const QStringList &arguments)
{
    QStringList args = arguments;
    // Options may repeat; a later --heading replaces an earlier one.
    QString collectionPath, out, heading = PrintExportDocument::DefaultHeadingSize;
    bool haveOut = false, fullPath = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // Only the first -o with a following word is taken; a second -o, or -o as the last word,
        // falls through to the option check and ends in usage().
        if (a == QLatin1String("-o") && !args.isEmpty() && !haveOut) {
            out = args.takeFirst();
            haveOut = true;
        } else if (a == QLatin1String("--full-path")) {
            fullPath = true;
        } else if (a == QLatin1String("--heading") && !args.isEmpty()) {
            // The heading is upper-cased before the headingSizes() check, so "h2" is checked as
            // "H2".
            heading = args.takeFirst().toUpper();
        } else if (a.startsWith(QLatin1String("--heading="))) {
            // mid(10) skips the ten characters of "--heading=".
            heading = a.mid(10).toUpper();
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage();
        } else if (collectionPath.isEmpty()) {
            collectionPath = a;
        } else {
            return usage();
        }
    }
    // "-o ''" sets haveOut with an empty name, which is a usage error rather than a request for
    // standard output.
    if (collectionPath.isEmpty() || (haveOut && out.isEmpty()) || !PrintExportDocument::headingSizes().contains(heading))
        return usage();

    auto store = RecordStore::openReadOnly(collectionPath);
    if (!store)
        return cannotRead(collectionPath, store.error());
    RecordStore &records = **store;
    const auto treeRecord = records.read(RecordStore::TreeUid);
    if (!treeRecord)
        return cannotRead(collectionPath, treeRecord.error());
    // A tree record that is absent or null is reported as an unreadable collection.
    if (!treeRecord->exists || treeRecord->isNull)
        return cannotRead(collectionPath, Error{ErrorCode::InvalidData, QStringLiteral("the collection has no tree record")});
    NoteTreeModel tree;
    if (auto loaded = tree.loadTreeRecord(QString::fromUtf8(treeRecord->data)); !loaded)
        return cannotRead(collectionPath, loaded.error());

    // A predicate that accepts every index exports every note, as if all were checked.
    const QList<PrintExportDocument::Note> notes =
        PrintExportDocument::notesOf(tree, [](const QModelIndex &) { return true; }, fullPath);
    // A record that cannot be read is the collection's failure, anything else the output's.
    std::optional<Error> readError;
    // The failure is remembered, and the result is still returned unchanged, so the writer sees it
    // too.
    const PrintExportDocument::ReadNote read = [&records, &readError](int uid) {
        auto record = records.read(uid);
        if (!record)
            readError = record.error();
        return record;
    };
    PrintExportDocument::Options options;
    options.headingSize = heading;

    const bool toStdout = out.isEmpty() || out == QLatin1String("-");
    Result<void> written;
    if (toStdout) {
        // The QFile wraps the process's stdout handle; flushing is checked because buffered output
        // can fail only when it is flushed.
        QFile stdOut;
        if (!stdOut.open(stdout, QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write to standard output"));
        written = PrintExportDocument::write(stdOut, notes, read, options);
        if (written && !stdOut.flush())
            written = Error{ErrorCode::FileIo, stdOut.errorString()};
    } else {
        written = PrintExportDocument::writeFile(out, notes, read, options);
    }
    if (written)
        return 0;
    // A note read failure takes precedence over the write error it caused.
    if (readError)
        return cannotRead(collectionPath, *readError);
    if (toStdout)
        return fail(QStringLiteral("cannot write to standard output"));
    const QString why = written.error().description;
    // Lower-cases the first letter so the text reads after "quillmark-cli: "; for example, "Cannot
    // open x" becomes "cannot open x".
    return fail(why.left(1).toLower() + why.mid(1));
}

} // namespace CliExport
