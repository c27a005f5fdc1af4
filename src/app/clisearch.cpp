// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clisearch.h"

#include "search/notematcher.h"
#include "search/notetext.h"
#include "search/searchresultmodel.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QByteArray>

namespace CliSearch {

namespace {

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

    int matches = 0;
    QString failure;
    tree.forEachNode([&](const QModelIndex &index) {
        if (!failure.isEmpty())
            return;
        const auto record = store.read(NoteTreeModel::uidFromKey(tree.key(index)));
        if (!record) {
            failure = record.error().description;
            return;
        }
        if (!record->exists || record->isNull)
            return;
        const QString text = NoteText::fromRecord(record->data);
        const qsizetype at = NoteMatcher::find(text, query);
        if (at < 0)
            return;
        const QByteArray line = (oneLine(SearchResultModel::notePath(tree, index)) + QLatin1Char('\t')
                                 + NoteMatcher::snippet(text, at, query.text.size()).text + QLatin1Char('\n'))
                                    .toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), out);
        ++matches;
    });
    std::fflush(out);
    if (!failure.isEmpty())
        return cannotRead(err, path, failure);
    return matches > 0 ? 0 : 1;
}

} // namespace CliSearch
