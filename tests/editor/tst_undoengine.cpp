// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on its own: sequences of pushes, undos and redos written as a small script,
// with the position, the count and the snapshot each step hands back.
#include "editor/undoengine.h"

#include <QTest>

namespace {

// Runs `script`: "p" pushes the next snapshot ("s1", "s2", ...), "u" undoes, "r" redoes.
// Returns what each undo or redo handed back ("-" for nothing), space-separated.
QString run(UndoEngine &engine, const QString &script)
{
    QStringList out;
    int next = engine.count() + 1;
    for (const QChar step : script) {
        if (step == QLatin1Char('p')) {
            engine.push({"s" + QByteArray::number(next), next});
            ++next;
            continue;
        }
        const auto got = step == QLatin1Char('u') ? engine.undo() : engine.redo();
        out << (got ? QString::fromLatin1(got->rtf) : QStringLiteral("-"));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestUndoEngine : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("handedBack");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("canUndo");
        QTest::addColumn<bool>("canRedo");
        QTest::newRow("new history") << "" << "" << 0 << 0 << false << false;
        QTest::newRow("a note just shown") << "p" << "" << 1 << 1 << false << false;
        QTest::newRow("nothing before the first") << "puu" << "- -" << 1 << 1 << false << false;
        QTest::newRow("undo then redo") << "ppur" << "s1 s2" << 2 << 2 << true << false;
        QTest::newRow("redo at the end") << "ppr" << "-" << 2 << 2 << true << false;
        // Twelve pushes keep eleven snapshots: ten steps can be undone, the eleventh fails.
        QTest::newRow("twelfth push drops the oldest")
            << "pppppppppppp" + QString(11, QLatin1Char('u')) << "s11 s10 s9 s8 s7 s6 s5 s4 s3 s2 -" << 1 << 11
            << false << true;
        // In a full history one undo leaves position 10 of 11: the state just undone can be
        // redone (Redo stays available whenever a later snapshot exists).
        QTest::newRow("redo in a full history") << "pppppppppppur" << "s10 s11" << 11 << 11 << true << false;
        QTest::newRow("full history after one undo") << "pppppppppppu" << "s10" << 10 << 11 << true << true;
        // Undo twice at 5 of 5, then a new snapshot: it is appended as 6, the undone states stay,
        // and the next undo shows 5, the text from before the two undos.
        QTest::newRow("push after undos appends") << "pppppuupu" << "s4 s3 s5" << 5 << 6 << true << true;
        QTest::newRow("redo after a push") << "pppuupr" << "s2 s1 -" << 4 << 4 << true << false;
    }
    void sequences()
    {
        QFETCH(QString, script);
        QFETCH(QString, handedBack);
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(bool, canUndo);
        QFETCH(bool, canRedo);
        UndoEngine engine;
        QCOMPARE(run(engine, script), handedBack);
        QCOMPARE(engine.position(), position);
        QCOMPARE(engine.count(), count);
        QCOMPARE(engine.canUndo(), canUndo);
        QCOMPARE(engine.canRedo(), canRedo);
    }

    void snapshotsKeepTheCaretAndEqualOnesStay()
    {
        UndoEngine engine;
        engine.push({"same", 3});
        engine.push({"same", 7});
        QCOMPARE(engine.count(), 2);
        const auto back = engine.undo();
        QVERIFY(back);
        QCOMPARE(back->rtf, QByteArray("same"));
        QCOMPARE(back->caret, 3);
    }

    void maxUndoIsTheStepLimit()
    {
        UndoEngine engine(3);
        QCOMPARE(run(engine, QStringLiteral("pppppuuuu")), QStringLiteral("s4 s3 s2 -"));
        QCOMPARE(engine.count(), 4);
        engine.setMaxUndo(0); // at least one step
        QCOMPARE(engine.maxUndo(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUndoEngine)
#include "tst_undoengine.moc"
