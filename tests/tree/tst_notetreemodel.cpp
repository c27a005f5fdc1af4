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

    void refusesBrokenRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("unknown parent") << group("k1", "A", 1, "0") + group("k2", "B", 1, "k9");
        QTest::newRow("child before parent") << group("k2", "B", 1, "k1") + group("k1", "A", 1, "0");
        QTest::newRow("repeated key") << group("k1", "A", 1, "0") + group("k1", "B", 1, "0");
        QTest::newRow("icon 0") << group("k1", "A", 0, "0");
        QTest::newRow("icon 25") << group("k1", "A", 25, "0");
        QTest::newRow("icon not a number") << QStringLiteral("k1") + US + "A" + US + "x" + US + "0" + GS;
    }
    void refusesBrokenRecords()
    {
        QFETCH(QString, record);
        NoteTreeModel m;
        m.addNode({}, -1, "k7", "old", 1);
        const auto result = m.loadTreeRecord(record);
        QVERIFY(!result.ok());
        QVERIFY(!result.error().description.isEmpty());
        QVERIFY(m.isEmpty());
    }

    void toleratesOddRecords_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expectedShape");
        QTest::newRow("trailing text ignored") << group("k1", "A", 1, "0") + "k2" + US + "half" << "A";
        QTest::newRow("no terminators") << QStringLiteral("garbage") << "";
        QTest::newRow("empty string") << QString() << "";
        // An empty name takes the next terminator into its text; the shifted group never
        // completes, so nothing is added (read wrongly, not a crash).
        QTest::newRow("empty name") << QStringLiteral("k1") + US + US + "1" + US + "0" + GS << "";
    }
    void toleratesOddRecords()
    {
        QFETCH(QString, record);
        QFETCH(QString, expectedShape);
        NoteTreeModel m;
        QVERIFY(m.loadTreeRecord(record).ok());
        QCOMPARE(shape(m), expectedShape);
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

    void keysAndAncestry()
    {
        QCOMPARE(NoteTreeModel::uidFromKey(QStringLiteral(" k12 ")), 12);
        QCOMPARE(NoteTreeModel::uidFromKey(QStringLiteral("k")), 0);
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
