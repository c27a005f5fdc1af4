// SPDX-License-Identifier: GPL-3.0-or-later
// Helper process for tst_savecrash: opens the collection given on the command line and saves
// it again and again with changed notes, until it is killed. Each round writes the same
// generation number into every note, so a complete file holds one generation throughout.
//   savecrash_helper COLLECTION WORKING-COPY
// With --other-thread DATABASE it instead creates a record store and uses it from a second
// thread, which must end the process.
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QCoreApplication>
#include <QTextStream>

#include <thread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--other-thread")) {
        auto store = RecordStore::create(args.at(2));
        if (!store)
            return 3;
        std::thread([&store] { store.value()->read(1); }).join();
        return 0;
    }
    if (args.size() != 3)
        return 2;
    NoteTreeModel tree;
    Collection collection(args.at(2), tree);
    if (!collection.open(args.at(1), false))
        return 3;
    QTextStream out(stdout);
    for (int generation = 1;; ++generation) {
        const QByteArray body = QByteArray(20000, 'a' + char(generation % 26)) + "|gen=" + QByteArray::number(generation);
        tree.setText(tree.firstRoot(), QStringLiteral("gen %1").arg(generation));
        for (int uid = 1; uid <= 200; ++uid) {
            if (!collection.writeNote(uid, body))
                return 4;
        }
        if (!collection.save())
            return 5;
        out << "saved " << generation << Qt::endl;
    }
}
