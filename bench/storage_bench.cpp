// SPDX-License-Identifier: GPL-3.0-or-later
// Collection storage benchmark. Reports medians of several runs and ratios to floors measured
// in the same run: a plain copy of the collection file and VACUUM INTO of it.
//   storage_bench [collection.qmk]   (generated on first use when missing)
#include "benchcollection.h"

#include "editor/rtfreader.h"
#include "storage/collection.h"
#include "storage/filefingerprint.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "benchtiming.h"

namespace {

QTextStream out(stdout);

void row(const char *name, double ms, double baseMs = 0, const char *baseName = nullptr)
{
    out << qSetFieldWidth(34) << Qt::left << name << qSetFieldWidth(10) << Qt::right << QString::number(ms, 'f', 1)
        << qSetFieldWidth(0) << " ms";
    if (baseMs > 0)
        out << "   " << QString::number(ms / baseMs, 'f', 2) << "x " << baseName;
    out << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = 5;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-32767.qmk");
    if (!QFileInfo::exists(path)) {
        out << "generating " << path << " ..." << Qt::endl;
        if (!writeBenchCollection(path)) {
            out << "cannot write " << path << Qt::endl;
            return 1;
        }
    }
    out << path << ": " << QFileInfo(path).size() / (1024 * 1024) << " MB, median of " << runs << " runs" << Qt::endl;

    QTemporaryDir dir;
    const QString scratch = dir.filePath(QStringLiteral("scratch.qmk"));
    const auto clearScratch = [&] { QFile::remove(scratch); };

    const double copyMs = medianMs(runs, [&] { QFile::copy(path, scratch); }, clearScratch);
    const double vacuumMs = medianMs(runs, [&] { RecordStore::compactFile(path, scratch); }, clearScratch);
    row("floor: plain copy", copyMs);
    row("floor: VACUUM INTO", vacuumMs);

    // The collection is saved in place of a copy, so that the generated file stays as it is.
    const QString work = dir.filePath(QStringLiteral("work.qmk"));
    QFile::copy(path, work);
    NoteTreeModel tree;
    Collection collection(dir.filePath(QStringLiteral("curdb.tmp")), tree);
    const double openMs = medianMs(runs, [&] {
        collection.open(work, false);
        const int uid = NoteTreeModel::uidFromKey(tree.key(tree.firstRoot()));
        QTextDocument shown;
        RtfReader::read(collection.records()->read(uid)->data, &shown);
    });
    row("OpenCollection (copy, open, tree, note)", openMs, copyMs, "plain copy");

    // What the check for another program's changes costs: the hash made while the file is
    // copied at open (the bytes are in memory anyway); the check before every save while
    // nothing changed (a stat); after a touch, a read and hash of the whole file, beside a
    // plain read of it.
    {
        QFile f(work);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const double hashMs = medianMs(runs, [&] {
            ContentHasher h;
            for (qsizetype at = 0; at < bytes.size(); at += 32765)
                h.add(bytes.constData() + at, std::min<qsizetype>(32765, bytes.size() - at));
            h.digest();
        });
        row("hash while opening (in memory)", hashMs, openMs, "OpenCollection");
        const auto seen = FileFingerprint::of(work);
        constexpr int Checks = 1000;
        const double checkMs = medianMs(runs, [&] {
            for (int i = 0; i < Checks; ++i)
                compareWithDisk(seen.value(), work);
        }) / Checks;
        out << qSetFieldWidth(34) << Qt::left << "check before a save, unchanged" << qSetFieldWidth(10) << Qt::right
            << QString::number(checkMs * 1000, 'f', 1) << qSetFieldWidth(0) << " us" << Qt::endl;
        const double readMs = medianMs(runs, [&] {
            QFile in(work);
            in.open(QIODevice::ReadOnly);
            QByteArray buffer(1 << 20, Qt::Uninitialized);
            while (in.read(buffer.data(), buffer.size()) > 0) {
            }
        });
        const double touchedMs = medianMs(runs, [&] { FileFingerprint::of(work); });
        row("check after a touch (read, hash)", touchedMs, readMs, "plain read");
    }

    const double saveTreeMs = medianMs(runs, [&] { collection.saveTree(); });
    row("SaveTree", saveTreeMs);
    const double saveMs = medianMs(runs, [&] { collection.save(); });
    row("SaveCollection", saveMs, vacuumMs + copyMs, "(VACUUM INTO + copy)");

    // Tree record: linear in the number of notes.
    out << Qt::endl << "tree record per note:" << Qt::endl;
    const QString record = tree.toTreeRecord();
    for (int parts : {4, 2, 1}) {
        // The first 1/parts of the record's groups: a smaller tree of the same shape.
        qsizetype cut = record.size();
        if (parts > 1) {
            int groups = 0;
            const int want = tree.count() / parts;
            cut = 0;
            while (groups < want) {
                cut = record.indexOf(QChar(0x1D), cut) + 1;
                ++groups;
            }
        }
        const QString part = record.left(cut);
        NoteTreeModel t;
        const double loadMs = medianMs(runs, [&] { t.loadTreeRecord(part); });
        const double writeMs = medianMs(runs, [&] { t.toTreeRecord(); });
        out << "  " << qSetFieldWidth(6) << t.count() << qSetFieldWidth(0) << " notes: LoadTree "
            << QString::number(loadMs, 'f', 2) << " ms (" << QString::number(loadMs * 1000 / t.count(), 'f', 2)
            << " us/note), SaveTree text " << QString::number(writeMs, 'f', 2) << " ms ("
            << QString::number(writeMs * 1000 / t.count(), 'f', 2) << " us/note)" << Qt::endl;
    }
    collection.close();
    return 0;
}
