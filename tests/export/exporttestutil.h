// SPDX-License-Identifier: GPL-3.0-or-later
// A small collection for the export tests, made through the program's own storage: a real
// SQLite working copy in a temporary folder.
//
//   k1 "Work"                 "Work plans"
//     k2 "Plans"              "Plans text"
//       k3 "Q&A <draft>"      "Question & <answer>"
//   k4 "Never edited"         NULL (never held text)
//   k5 "Last"                 "Last words"
#pragma once

#include "storage/collection.h"
#include "tree/notetreemodel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace ExportTest {

// A note text in the form the program writes: 9-point Trebuchet MS.
inline QByteArray noteRtf(const QByteArray &text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Trebuchet MS;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs18 " + text
        + "\r\n\\par }";
}

// The HTML fragment of such a note with plain text.
inline QByteArray fragment(const QByteArray &htmlText)
{
    return "<p align=left></font><font face=\"Trebuchet MS\" size=2 style=\"font-size:9pt\" color=#000000>"
        + htmlText + "<br>\r\n";
}

// One note's lines in the document: heading, body (a fragment, or "(empty)") and the
// separator unless the note is the tree's last node. `heading` is given escaped.
inline QByteArray noteLines(const QByteArray &size, const QByteArray &heading, const QByteArray &body, bool separator = true)
{
    return "<font face=\"verdana\"><" + size + '>' + heading + "</" + size + "></font>\r\n" + body + "\r\n"
        + (separator ? QByteArray("<hr />\r\n") : QByteArray());
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct SmallCollection
{
    QTemporaryDir dir;
    NoteTreeModel tree;
    Collection collection{dir.filePath(QStringLiteral("curdb.tmp")), tree};

    SmallCollection()
    {
        if (!collection.open(Collection::Untitled, false))
            qFatal("cannot open a new collection");
        // The new collection's one note "Notes" (k1) becomes "Work".
        tree.setText(tree.indexOfKey(QStringLiteral("k1")), QStringLiteral("Work"));
        add(QStringLiteral("k1"), 2, QStringLiteral("Plans"));
        add(QStringLiteral("k2"), 3, QStringLiteral("Q&A <draft>"));
        add(QString(), 4, QStringLiteral("Never edited"));
        add(QString(), 5, QStringLiteral("Last"));
        write(1, "Work plans");
        write(2, "Plans text");
        write(3, "Question & <answer>");
        write(5, "Last words");
        // k4 keeps no record text at all.
        if (!collection.records()->write(4, QByteArray()))
            qFatal("cannot write a record");
    }

    void add(const QString &parentKey, int uid, const QString &name)
    {
        const QModelIndex parent = parentKey.isEmpty() ? QModelIndex() : tree.indexOfKey(parentKey);
        if (!tree.addNode(parent, -1, NoteTreeModel::keyForUid(uid), name, 1).isValid())
            qFatal("cannot add a note");
    }
    void write(int uid, const QByteArray &text)
    {
        if (!collection.writeNote(uid, noteRtf(text)))
            qFatal("cannot write a note");
    }
    RecordStore &records() { return *collection.records(); }
};

} // namespace ExportTest
