// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchcollection.h"

#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// writeBenchCollection picks tree titles with uid % 24, so this list needs at least 24 words.
const char *const Words[] = {"meeting", "project", "garden", "invoice", "travel", "recipe", "budget", "review",
                             "library", "summer", "client", "draft", "network", "kitchen", "report", "holiday",
                             "quarterly", "deadline", "shopping", "birthday", "backup", "server", "notes", "idea"};

// Builds one note as RTF: a fixed header with two fonts and two colours, then paragraphs of 8 to
// 27 random words until the visible text reaches 1250 characters. Each paragraph ends with the
// note's uid.
QByteArray noteRtf(QRandomGenerator &rng, int uid)
{
    QByteArray body;
    body.reserve(2600);
    body += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Trebuchet MS;}"
            "{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
            "\\viewkind4\\uc1\\pard\\li150\\f0\\fs18 ";
    int visible = 0;
    int paragraph = 0;
    // Only words and their blanks count, not control words, so the last paragraph runs past 1250.
    while (visible < 1250) {
        const int words = 8 + int(rng.bounded(20));
        for (int w = 0; w < words; ++w) {
            const QByteArray word = Words[rng.bounded(int(std::size(Words)))];
            // Four outcomes in forty (about one word in ten) get bold, italic, the first colour or
            // the Arial font at 11 pt (fs22 is in half-points). The rest stay plain.
            switch (rng.bounded(40)) {
            case 0:
                body += "\\b " + word + "\\b0  ";
                break;
            case 1:
                body += "\\i " + word + "\\i0  ";
                break;
            case 2:
                body += "\\cf1 " + word + "\\cf0  ";
                break;
            case 3:
                body += "\\f1\\fs22 " + word + "\\f0\\fs18  ";
                break;
            default:
                body += word + ' ';
            }
            visible += word.size() + 1;
        }
        body += QByteArray::number(uid) + ".\r\n\\par ";
        // Every third paragraph resets paragraph formatting and sets the indent again.
        if (++paragraph % 3 == 0)
            body += "\\pard\\li150 ";
    }
    body += "\r\n\\par }\r\n";
    return body;
}

} // namespace

bool writeBenchCollection(const QString &path, int notes)
{
    QFile::remove(path);
    // The records are built in a side store, and only its compacted form is written to path.
    const QString temp = path + QStringLiteral(".build");
    RecordStore::removeDatabaseFiles(temp);
    auto created = RecordStore::create(temp);
    if (!created)
        return false;
    RecordStore &store = *created.value();
    // The fixed seed gives the same notes on every run.
    QRandomGenerator rng(42);
    NoteTreeModel tree;
    // 30 roots and four levels: a fan-out of 10 below each root gives 30, 300, 3,000, and the
    // rest on the fourth level.
    const int roots = 30;
    int uid = 1;
    QList<QModelIndex> current;
    // Roots take uids 1 to 30. With notes = 35, the first root then gets children 31 to 35, and
    // the other roots get none.
    for (int r = 0; r < roots && uid <= notes; ++r, ++uid)
        current << tree.addNode({}, -1, NoteTreeModel::keyForUid(uid), QStringLiteral("Area %1").arg(r + 1), 18);
    // Builds breadth first: each pass gives up to 10 children to every node of the last level.
    while (uid <= notes) {
        QList<QModelIndex> next;
        for (const QModelIndex &parent : std::as_const(current)) {
            for (int c = 0; c < 10 && uid <= notes; ++c, ++uid)
                next << tree.addNode(parent, -1, NoteTreeModel::keyForUid(uid),
                                     QStringLiteral("%1 %2").arg(QLatin1String(Words[uid % 24])).arg(uid), 1 + uid % 24);
        }
        current = next;
    }
    if (!store.writeTree(tree.toTreeRecord().toUtf8()))
        return false;
    for (int n = 1; n <= notes; ++n) {
        // Record numbers 1 to notes match the uids given to the tree keys.
        if (!store.write(n, noteRtf(rng, n)))
            return false;
    }
    // The store is released before its files are compacted and removed.
    created.value().reset();
    const bool ok = RecordStore::compactFile(temp, path).ok();
    RecordStore::removeDatabaseFiles(temp);
    return ok;
}
