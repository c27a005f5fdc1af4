// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clisearch.h"

#include "search/notematcher.h"
#include "search/notetext.h"
#include "search/searchresultmodel.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace CliSearch {

namespace {

// Runs the search subcommand: it parses the flags and exactly two operands, opens the collection
// read-only and loads its tree. It then reads note records in chunks of 512 on the calling thread,
// matches them on several threads and prints "path<TAB>snippet" lines in tree order to the given
// stream. Status 2 covers both usage errors and an unreadable collection, 1 means no match and 0
// means at least one match. Usage ends in "\n" because fputs adds none.
const char Usage[] = "usage: quillmark-cli search COLLECTION.qmk QUERY [--case] [--word]\n";

int usage(std::FILE *err)
{
    std::fputs(Usage, err);
    return 2;
}

int cannotRead(std::FILE *err, const QString &path, const QString &why)
{
    std::fprintf(err, "quillmark-cli: cannot read %s: %s\n", qPrintable(path), qPrintable(why));
    return 2;
}

// One line of output stays one line with one tab: control characters in a name read as
// blanks.
QString oneLine(QString text)
{
    // Other_Control covers tab and newline, so a name holding a tab cannot add a column and a
    // newline cannot split a line.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

int run(const QStringList &args, std::FILE *out, std::FILE *err)
{
    SearchQuery query;
    QStringList operands;
    bool optionsEnd = false;
    // After "--", every word is an operand, even "--case"; for example, "search c.qmk -- -x"
    // searches for "-x". A lone "-" is an operand too.
    for (const QString &a : args) {
        if (!optionsEnd && a == QLatin1String("--"))
            optionsEnd = true;
        else if (!optionsEnd && a == QLatin1String("--case"))
            query.matchCase = true;
        else if (!optionsEnd && a == QLatin1String("--word"))
            query.wholeWord = true;
        else if (!optionsEnd && a.startsWith(QLatin1Char('-')) && a.size() > 1)
            return usage(err);
        else
            operands << a;
    }
    // Exactly a collection and a non-empty query are needed; a third operand is a usage error.
    if (operands.size() != 2 || operands.at(1).isEmpty())
        return usage(err);
    const QString path = operands.at(0);
    query.text = operands.at(1);

    auto opened = RecordStore::openReadOnly(path);
    if (!opened)
        return cannotRead(err, path, opened.error().description);
    RecordStore &store = *opened.value();
    const auto treeRecord = store.read(RecordStore::TreeUid);
    if (!treeRecord)
        return cannotRead(err, path, treeRecord.error().description);
    if (!treeRecord->exists || treeRecord->isNull)
        return cannotRead(err, path, QStringLiteral("the collection has no tree record"));
    NoteTreeModel tree;
    if (auto r = tree.loadTreeRecord(QString::fromUtf8(treeRecord->data)); !r)
        return cannotRead(err, path, r.error().description);

    // The notes in tree order, read a chunk at a time and searched on every core (reading the
    // RTF is what takes the time); the lines come out in tree order.
    std::vector<QModelIndex> nodes;
    nodes.reserve(size_t(tree.count()));
    tree.forEachNode([&](const QModelIndex &index) { nodes.push_back(index); });
    // idealThreadCount() may report less than one, so at least one part always runs.
    const int threads = std::max(1, QThread::idealThreadCount());
    constexpr size_t Chunk = 512;
    int matches = 0;
    for (size_t first = 0; first < nodes.size(); first += Chunk) {
        const size_t count = std::min(Chunk, nodes.size() - first);
        std::vector<QByteArray> data(count);
        // Records are read only on this thread; the workers only parse and match. A read failure
        // ends the search with status 2, even after earlier chunks have printed lines.
        for (size_t i = 0; i < count; ++i) {
            const auto record = store.read(NoteTreeModel::uidFromKey(tree.key(nodes[first + i])));
            if (!record)
                return cannotRead(err, path, record.error().description);
            // Missing or null records leave their data empty, and the workers skip them.
            if (record->exists && !record->isNull)
                data[i] = record->data;
        }
        std::vector<std::optional<QString>> snippets(count);
        const auto work = [&](int part) {
            // Parts stride through the chunk: with 4 threads and 10 notes, part 0 takes 0, 4 and 8
            // and part 1 takes 1, 5 and 9. Each slot of snippets has one writer, so no lock is
            // needed.
            for (size_t i = size_t(part); i < count; i += size_t(threads)) {
                if (data[i].isEmpty())
                    continue;
                const QString text = NoteText::fromRecord(data[i]);
                const qsizetype at = NoteMatcher::find(text, query);
                if (at >= 0)
                    snippets[i] = NoteMatcher::snippet(text, at, query.text.size()).text;
            }
        };
        std::vector<std::thread> pool;
        // Only threads - 1 threads are started, because the calling thread runs part 0 itself.
        for (int part = 1; part < threads; ++part)
            pool.emplace_back(work, part);
        work(0);
        // All parts must finish before the snippets are read.
        for (std::thread &t : pool)
            t.join();
        // Printing by index keeps tree order, whatever order the threads finished in.
        for (size_t i = 0; i < count; ++i) {
            if (!snippets[i])
                continue;
            const QByteArray line =
                (oneLine(SearchResultModel::notePath(tree, nodes[first + i])) + QLatin1Char('\t') + *snippets[i]
                 + QLatin1Char('\n'))
                    .toUtf8();
            std::fwrite(line.constData(), 1, size_t(line.size()), out);
            ++matches;
        }
    }
    std::fflush(out);
    // Like grep, the status is 0 with matches and 1 without.
    return matches > 0 ? 0 : 1;
}

} // namespace CliSearch
