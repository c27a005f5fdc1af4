// SPDX-License-Identifier: GPL-3.0-or-later
// Settings store benchmark: reads and writes of a full-sized settings file, key by key as the
// program does them. Reports medians of several runs and the ratio to a floor measured in the
// same run: reading the whole file (open, read, close) as many times, and replacing it with
// QSaveFile as many times.
//   settings_bench
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "benchtiming.h"

namespace {

QTextStream out(stdout);

void row(const char *name, double ms, double baseMs = 0, const char *baseName = nullptr)
{
    out << qSetFieldWidth(40) << Qt::left << name << qSetFieldWidth(10) << Qt::right
        << QString::number(ms, 'f', 2) << qSetFieldWidth(0) << " ms";
    if (baseMs > 0)
        out << "   " << QString::number(ms / baseMs, 'f', 2) << "x " << baseName;
    out << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    SettingsStore store(path);
    Settings settings(store);

    // A file as it looks after some use: defaults, every typed key, ten recent paths.
    settings.createDefaults();
    const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
    for (int i = 0; i < keys.keyCount(); ++i)
        settings.setText(Settings::Key(keys.value(i)), QStringLiteral("12345"));
    QStringList recent;
    for (int i = 1; i <= Settings::RecentSlotCount; ++i)
        recent << QStringLiteral("/home/user/Documents/collections/collection number %1.qmk").arg(i);
    settings.setRecentProjects(recent);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray content = f.readAll();
    f.close();
    out << "settings file: " << content.size() << " bytes, " << content.count('\n') << " lines" << Qt::endl;

    const int runs = 7;
    const int reads = 300;
    const double floorRead = medianMs(runs, [&] {
        for (int i = 0; i < reads; ++i) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            file.readAll();
        }
    });
    row("300 x read whole file (floor)", floorRead);
    const double mixed = medianMs(runs, [&] {
        for (int i = 0; i < reads; ++i)
            settings.text(Settings::Key(keys.value(i % keys.keyCount())));
    });
    row("300 x read, keys of every section", mixed, floorRead, "floor");
    const double last = medianMs(runs, [&] {
        for (int i = 0; i < reads; ++i)
            settings.recentProject(Settings::RecentSlotCount);
    });
    row("300 x read, last key of the file", last, floorRead, "floor");
    const double absent = medianMs(runs, [&] {
        for (int i = 0; i < reads; ++i)
            store.read(QStringLiteral("NoSuchSection"), QStringLiteral("NoSuchKey"));
    });
    row("300 x read, absent key", absent, floorRead, "floor");

    const int writes = 20;
    const double floorWrite = medianMs(runs, [&] {
        for (int i = 0; i < writes; ++i) {
            QSaveFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(content);
            file.commit();
        }
    });
    row("20 x replace file by QSaveFile (floor)", floorWrite);
    int n = 0;
    const double written = medianMs(runs, [&] {
        for (int i = 0; i < writes; ++i)
            store.write(QStringLiteral("General"), QStringLiteral("TreeWidth"), QString::number(++n));
    });
    row("20 x write one key", written, floorWrite, "floor");
    return 0;
}
