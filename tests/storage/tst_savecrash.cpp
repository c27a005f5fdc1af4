// SPDX-License-Identifier: GPL-3.0-or-later
// Kills a real process at many points while it saves a collection over and over, and checks
// that the collection file is then always a complete collection of one generation.
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestSaveCrash : public QObject
{
    Q_OBJECT
private slots:
    void fileIsOldOrNewAfterKill()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.qmk"));
        const QString helper = QStringLiteral(QM_BINARY_DIR "/tests/storage/savecrash_helper");
        {
            // A first generation to start from: 200 notes of 20 KB.
            auto created = RecordStore::create(dir.filePath(QStringLiteral("seed.tmp")));
            QVERIFY(created.ok());
            auto &store = *created.value();
            NoteTreeModel tree;
            for (int uid = 1; uid <= 200; ++uid)
                tree.addNode({}, -1, NoteTreeModel::keyForUid(uid), QStringLiteral("n%1").arg(uid), 1);
            tree.setText(tree.firstRoot(), QStringLiteral("gen 0"));
            QVERIFY(store.writeTree(tree.toTreeRecord().toUtf8()).ok());
            for (int uid = 1; uid <= 200; ++uid)
                QVERIFY(store.write(uid, QByteArray(20000, 'z') + "|gen=0").ok());
            QVERIFY(store.compactInto(path).ok());
        }

        auto *rng = QRandomGenerator::global();
        int kills = 0;
        for (int round = 0; round < 12; ++round) {
            QProcess p;
            p.start(helper, {path, dir.filePath(QStringLiteral("curdb-%1.tmp").arg(round))});
            QVERIFY(p.waitForStarted());
            // Let it complete a save or two, then kill it somewhere inside the next ones.
            QVERIFY2(p.waitForReadyRead(20000), "the helper never saved");
            QTest::qWait(int(rng->bounded(5, 400)));
            if (p.state() == QProcess::Running) {
                ::kill(pid_t(p.processId()), SIGKILL);
                ++kills;
            }
            p.waitForFinished();

            auto opened = RecordStore::open(path);
            QVERIFY2(opened.ok(), qPrintable(opened.error().description));
            auto &store = *opened.value();
            NoteTreeModel tree;
            auto treeRec = store.read(RecordStore::TreeUid);
            QVERIFY(treeRec.ok() && treeRec->exists);
            QVERIFY(tree.loadTreeRecord(QString::fromUtf8(treeRec->data)).ok());
            QCOMPARE(tree.count(), 200);
            const QString generation = tree.text(tree.firstRoot()).mid(4);
            for (int uid = 1; uid <= 200; ++uid) {
                auto note = store.read(uid);
                QVERIFY(note.ok() && note->exists);
                QVERIFY2(note->data.endsWith("|gen=" + generation.toLatin1()),
                         qPrintable(QStringLiteral("note %1 is not of generation %2").arg(uid).arg(generation)));
            }
        }
        QVERIFY(kills > 0);
        // Files left over by killed saves are only ever beside the collection, never in its place.
        for (const QString &name : QDir(dir.path()).entryList({"big.qmk.*"}, QDir::Files))
            QVERIFY(name.startsWith(QStringLiteral("big.qmk.saving-")));
    }
};

QTEST_GUILESS_MAIN(TestSaveCrash)
#include "tst_savecrash.moc"
