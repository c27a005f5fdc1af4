// SPDX-License-Identifier: GPL-3.0-or-later
// Kills a real process at many points while it saves a collection over and over, and checks
// that the collection file is then always a complete collection of one generation.
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString Helper = QStringLiteral(QM_BINARY_DIR "/tests/storage/savecrash_helper");

// A first generation to start from: 200 notes of 20 KB.
bool writeSeedCollection(const QString &path)
{
    QTemporaryDir scratch;
    auto created = RecordStore::create(scratch.filePath(QStringLiteral("seed.tmp")));
    if (!created)
        return false;
    auto &store = *created.value();
    NoteTreeModel tree;
    for (int uid = 1; uid <= 200; ++uid)
        tree.addNode({}, -1, NoteTreeModel::keyForUid(uid), QStringLiteral("n%1").arg(uid), 1);
    tree.setText(tree.firstRoot(), QStringLiteral("gen 0"));
    if (!store.writeTree(tree.toTreeRecord().toUtf8()))
        return false;
    for (int uid = 1; uid <= 200; ++uid) {
        if (!store.write(uid, QByteArray(20000, 'z') + "|gen=0"))
            return false;
    }
    return store.compactInto(path).ok();
}

// The temporary files of saves, copies and opens in `dir` (with their SQLite companions).
QStringList temporaryFiles(const QString &dir)
{
    const QRegularExpression shape(QStringLiteral("\\.(saving|compacting|new|opening)-[0-9a-f]{8}"));
    QStringList found;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (shape.match(name).hasMatch())
            found << name;
    }
    return found;
}

} // namespace

class TestSaveCrash : public QObject
{
    Q_OBJECT
private slots:
    void fileIsOldOrNewAfterKill()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.qmk"));
        const QString helper = Helper;
        QVERIFY(writeSeedCollection(path));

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

    // The working copy's connection belongs to the thread that opened it: a call from any other
    // thread ends the process before SQLite is touched.
    void recordStoreRefusesOtherThreads()
    {
        QTemporaryDir dir;
        QProcess p;
        p.start(Helper, {QStringLiteral("--other-thread"), dir.filePath(QStringLiteral("curdb.tmp"))});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QVERIFY2(p.readAllStandardError().contains("from a thread that does not own it"), "no message");
    }

    // A save killed half-way leaves its temporary files; the next open or save removes them,
    // except those a running copy still holds.
    void leftoversOfKilledSavesAreRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.qmk"));
        const QString workingCopy = dir.filePath(QStringLiteral("curdb.tmp"));
        QVERIFY(writeSeedCollection(path));
        auto *rng = QRandomGenerator::global();
        for (int round = 0; round < 60 && temporaryFiles(dir.path()).isEmpty(); ++round) {
            QProcess p;
            p.start(Helper, {path, workingCopy});
            QVERIFY(p.waitForStarted());
            QVERIFY2(p.waitForReadyRead(20000), "the helper never saved");
            QTest::qWait(int(rng->bounded(5, 400)));
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished();
        }
        const QStringList left = temporaryFiles(dir.path());
        QVERIFY2(!left.isEmpty(), "no kill left a temporary file behind");

        // A save in progress in another running copy: its file is locked and must stay.
        const QString held = dir.filePath(QStringLiteral("big.qmk.saving-0123abcd"));
        QVERIFY(QFile(held).open(QIODevice::WriteOnly));
        QVERIFY(QFile(held + QStringLiteral("-journal")).open(QIODevice::WriteOnly));
        QProcess holder;
        // --no-fork: the lock stays with this one process, which the test kills below.
        holder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"), QStringLiteral("--exclusive"), held,
                                               QStringLiteral("sh"), QStringLiteral("-c"),
                                               QStringLiteral("echo held; exec sleep 120")});
        QVERIFY(holder.waitForReadyRead(10000));

        NoteTreeModel tree;
        Collection collection(workingCopy, tree);
        QVERIFY(collection.open(path, false).ok());
        QCOMPARE(temporaryFiles(dir.path()), (QStringList{QStringLiteral("big.qmk.saving-0123abcd"),
                                                          QStringLiteral("big.qmk.saving-0123abcd-journal")}));

        // Once that copy is gone, the next save removes them too.
        holder.kill();
        holder.waitForFinished();
        tree.setText(tree.firstRoot(), QStringLiteral("saved again"));
        QVERIFY(collection.save().ok());
        QCOMPARE(temporaryFiles(dir.path()), QStringList());
        QVERIFY(collection.close().ok());
        QCOMPARE(temporaryFiles(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSaveCrash)
#include "tst_savecrash.moc"
