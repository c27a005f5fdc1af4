// SPDX-License-Identifier: GPL-3.0-or-later
// The tree record format and the tree model's bookkeeping (keys, UIDs, ancestry).
#include "tree/notetreemodel.h"

#include <QtTest>

namespace {
const QChar US(0x1F);
const QChar GS(0x1D);

QString group(const QString &key, const QString &text, int image, const QString &parent)
{
    return key + US + text + US + QString::number(image) + US + parent + GS;
}

// The tree as "key(child,child)" text, in display order, to compare shapes.
QString shape(const NoteTreeModel &m, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        QString s = m.text(i);
        if (m.rowCount(i) > 0)
            s += QLatin1Char('(') + shape(m, i) + QLatin1Char(')');
        parts << s;
    }
    return parts.join(QLatin1Char(','));
}
} // namespace

class TestNoteTreeModel : public QObject
{
    Q_OBJECT
private slots:
    void writesPreOrderGroups()
    {
        NoteTreeModel m;
        QCOMPARE(m.toTreeRecord(), QStringLiteral("empty"));
        const auto notes = m.addNode({}, -1, QStringLiteral("k1"), QStringLiteral("Notes"), 1);
        m.addNode(notes, -1, QStringLiteral("k2"), QStringLiteral("Ideas"), 3);
        QCOMPARE(m.toTreeRecord(), group("k1", "Notes", 1, "0") + group("k2", "Ideas", 3, "k1"));

        // Roots A (children A1, A2) and B, with B added before A's children.
        NoteTreeModel t;
        const auto a = t.addNode({}, -1, "k1", "A", 1);
        t.addNode({}, -1, "k4", "B", 2);
        t.addNode(a, -1, "k2", "A1", 3);
        t.addNode(a, -1, "k3", "A2", 4);
        const QString rec = t.toTreeRecord();
        QCOMPARE(rec, group("k1", "A", 1, "0") + group("k2", "A1", 3, "k1") + group("k3", "A2", 4, "k1") + group("k4", "B", 2, "0"));
        NoteTreeModel back;
        QVERIFY(back.loadTreeRecord(rec).ok());
        QCOMPARE(shape(back), QStringLiteral("A(A1,A2),B"));
        QCOMPARE(back.toTreeRecord(), rec);
    }

    void emptyRecordGivesEmptyTree()
    {
        NoteTreeModel m;
        m.addNode({}, -1, "k1", "x", 1);
        QVERIFY(m.loadTreeRecord(QStringLiteral("empty")).ok());
        QVERIFY(m.isEmpty());
        QVERIFY(!m.firstRoot().isValid());
        QCOMPARE(m.newNoteUid(), 1);
    }

    void largeShapesRoundTrip()
    {
        // A deep chain and a long row of siblings, with names at the typed limit and punctuation.
        NoteTreeModel m;
        QModelIndex parent;
        const QString longName = QStringLiteral("Thirty chars: !\"#$%&'()*+,-./:");
        QCOMPARE(longName.size(), 30);
        for (int i = 1; i <= 3000; ++i)
            parent = m.addNode(parent, -1, NoteTreeModel::keyForUid(i), longName, 1 + i % 24);
        for (int i = 3001; i <= 8000; ++i)
            m.addNode({}, -1, NoteTreeModel::keyForUid(i), QStringLiteral(" spaced  name %1 <&> ").arg(i), 24);
        const QString rec = m.toTreeRecord();
        NoteTreeModel back;
        QVERIFY(back.loadTreeRecord(rec).ok());
        QCOMPARE(back.count(), 8000);
        QCOMPARE(back.toTreeRecord(), rec);
        QCOMPARE(back.text(back.indexOfKey("k3000")), longName);
        QCOMPARE(back.text(back.indexOfKey("k3001")), QStringLiteral(" spaced  name 3001 <&> "));
        QCOMPARE(back.rowCount(), 5001);
    }

    // A damaged tree record is refused whole, with a description that names what is wrong, and
    // the tree shown so far stays as it was.
    void refusesBrokenRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("named"); // the description names this
        QTest::newRow("unknown parent") << group("k1", "A", 1, "0") + group("k2", "B", 1, "k9") << "k9";
        QTest::newRow("child before parent") << group("k2", "B", 1, "k1") + group("k1", "A", 1, "0") << "k1";
        QTest::newRow("repeated key") << group("k1", "A", 1, "0") + group("k1", "B", 1, "0") << "k1";
        QTest::newRow("icon 0") << group("k1", "A", 0, "0") << "k1";
        QTest::newRow("icon 25") << group("k1", "A", 25, "0") << "k1";
        QTest::newRow("icon not a number") << QStringLiteral("k1") + US + "A" + US + "x" + US + "0" + GS << "k1";
        // Keys other than "k" and 1 to 32767 in canonical decimal name no note.
        QTest::newRow("key k0") << group("k1", "A", 1, "0") + group("k0", "B", 1, "0") << "\"k0\"";
        QTest::newRow("key kabc") << group("kabc", "A", 1, "0") << "\"kabc\"";
        QTest::newRow("key k-1") << group("k-1", "A", 1, "0") << "\"k-1\"";
        QTest::newRow("key k02") << group("k02", "A", 1, "0") << "\"k02\"";
        QTest::newRow("key k+2") << group("k+2", "A", 1, "0") << "\"k+2\"";
        QTest::newRow("key k32768") << group("k32768", "A", 1, "0") << "\"k32768\"";
        QTest::newRow("key with blank") << group(" k1", "A", 1, "0") << "\" k1\"";
        QTest::newRow("key x1") << group("x1", "A", 1, "0") << "\"x1\"";
        // A record that does not parse to its end.
        QTest::newRow("cut inside a group") << group("k1", "A", 1, "0") + "k2" + US + "half" << "complete group";
        QTest::newRow("no terminators") << QStringLiteral("xyz") << "complete group";
        QTest::newRow("blank") << QString() << "blank";
        // An empty name takes the next terminator into its text and shifts the group.
        QTest::newRow("empty name") << QStringLiteral("k1") + US + US + "1" + US + "0" + GS << "complete group";
    }
    void refusesBrokenRecords()
    {
        QFETCH(QString, record);
        QFETCH(QString, named);
        NoteTreeModel m;
        m.addNode({}, -1, "k7", "old", 1);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        const auto result = m.loadTreeRecord(record);
        QVERIFY(!result.ok());
        QVERIFY2(result.error().description.contains(named), qPrintable(result.error().description));
        QCOMPARE(shape(m), QStringLiteral("old"));
        QCOMPARE(reset.count(), 0);
    }

    // A record of 1,000 notes cut anywhere but at a group's end is refused: none of its notes
    // may be hidden (a new note would take a hidden note's number). A cut right behind a group
    // leaves a record as good as any; the record store keeps those notes' numbers taken.
    void refusesEveryCutOfALargeRecord()
    {
        NoteTreeModel whole;
        for (int uid = 1; uid <= 1000; ++uid)
            whole.addNode({}, -1, NoteTreeModel::keyForUid(uid), QStringLiteral("Note %1").arg(uid), 1 + uid % 24);
        const QString rec = whole.toTreeRecord();
        for (qsizetype cut = 1; cut < rec.size(); cut += 97) {
            if (rec.at(cut - 1) == GS)
                continue;
            NoteTreeModel m;
            QVERIFY2(!m.loadTreeRecord(rec.left(cut)).ok(), qPrintable(QString::number(cut)));
        }
        NoteTreeModel m;
        QVERIFY(m.loadTreeRecord(rec).ok());
        QCOMPARE(m.count(), 1000);
    }

    void allocatesSmallestFreeUid()
    {
        NoteTreeModel m;
        QCOMPARE(m.newNoteUid(), 1);
        m.addNode({}, -1, "k1", "a", 1);
        m.addNode({}, -1, "k2", "b", 1);
        const auto four = m.addNode({}, -1, "k4", "d", 1);
        QCOMPARE(m.newNoteUid(), 3);
        m.addNode(four, -1, "k3", "c", 1);
        QCOMPARE(m.newNoteUid(), 5);
        // Removing a subtree frees its numbers again.
        m.removeNode(four);
        QCOMPARE(m.newNoteUid(), 3);

        // Every number in use: 0, no overflow into negative numbers.
        QString rec;
        for (int i = 1; i <= NoteTreeModel::MaxUid; ++i)
            rec += group(NoteTreeModel::keyForUid(i), "n", 1, "0");
        QVERIFY(m.loadTreeRecord(rec).ok());
        QCOMPARE(m.count(), 32767);
        QCOMPARE(m.newNoteUid(), 0);
    }

    void uidFromKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("uid");
        QTest::newRow("k12 with blanks") << " k12 " << 12;
        QTest::newRow("k1") << "k1" << 1;
        QTest::newRow("k32767") << "k32767" << 32767;
        QTest::newRow("k") << "k" << 0;
        QTest::newRow("k0") << "k0" << 0;
        QTest::newRow("k02") << "k02" << 0;
        QTest::newRow("k-1") << "k-1" << 0;
        QTest::newRow("k+1") << "k+1" << 0;
        QTest::newRow("kabc") << "kabc" << 0;
        QTest::newRow("k1a") << "k1a" << 0;
        QTest::newRow("k32768") << "k32768" << 0;
        QTest::newRow("k99999999999") << "k99999999999" << 0;
        QTest::newRow("K1") << "K1" << 0;
    }
    void uidFromKey()
    {
        QFETCH(QString, key);
        QFETCH(int, uid);
        QCOMPARE(NoteTreeModel::uidFromKey(key), uid);
        // Only note keys become nodes.
        NoteTreeModel m;
        QCOMPARE(m.addNode({}, -1, key.trimmed(), "n", 1).isValid(), uid != 0);
    }

    void newNoteUidSkipsExistingRecords()
    {
        NoteTreeModel m;
        m.addNode({}, -1, "k1", "a", 1);
        const QSet<int> records{1, 2, 3, 5};
        QCOMPARE(m.newNoteUid([&](int uid) { return records.contains(uid); }), 4);
        m.addNode({}, -1, "k4", "d", 1);
        QCOMPARE(m.newNoteUid([&](int uid) { return records.contains(uid); }), 6);
        QCOMPARE(m.newNoteUid([](int) { return true; }), 0);
    }

    void keysAndAncestry()
    {
        NoteTreeModel m;
        const auto root = m.addNode({}, -1, "k1", "r", 1);
        const auto child = m.addNode(root, -1, "k2", "c", 1);
        const auto grandchild = m.addNode(child, -1, "k3", "g", 1);
        QVERIFY(!m.isAncestorOf(root, root));
        QVERIFY(m.isAncestorOf(root, grandchild));
        QVERIFY(!m.isAncestorOf(grandchild, root));
        QVERIFY(!m.addNode({}, -1, "k2", "duplicate", 1).isValid());
        QCOMPARE(m.subtreeKeys(root), (QStringList{"k1", "k2", "k3"}));
        // Names never carry the record's terminators.
        m.setText(child, QStringLiteral("a") + US + "b" + GS);
        QVERIFY(NoteTreeModel().loadTreeRecord(m.toTreeRecord()).ok());
    }

    void movesKeepSubtrees()
    {
        NoteTreeModel m;
        const auto a = m.addNode({}, -1, "k1", "A", 1);
        m.addNode(a, -1, "k2", "A1", 1);
        const auto b = m.addNode({}, -1, "k3", "B", 1);
        QVERIFY(m.moveNode(b, {}, 0));
        QCOMPARE(shape(m), QStringLiteral("B,A(A1)"));
        QCOMPARE(m.firstRoot(), m.indexOfKey("k3"));
        QVERIFY(m.moveNode(m.indexOfKey("k1"), m.indexOfKey("k3"), -1));
        QCOMPARE(shape(m), QStringLiteral("B(A(A1))"));
        // Not into itself or below itself.
        QVERIFY(!m.moveNode(m.indexOfKey("k3"), m.indexOfKey("k2"), -1));
        QVERIFY(!m.moveNode(m.indexOfKey("k1"), m.indexOfKey("k1"), -1));
        QCOMPARE(shape(m), QStringLiteral("B(A(A1))"));
    }
};

QTEST_GUILESS_MAIN(TestNoteTreeModel)
#include "tst_notetreemodel.moc"
