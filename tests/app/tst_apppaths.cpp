// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files: the settings and the working copy in the program folder, the
// search index (a cache) in the per-user cache folder, or everything in QUILLMARK_HOME.
#include "app/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    // Each row sets whether QUILLMARK_HOME is set, with the expected program and cache folders
    // given relative to the temporary folder. They keep a trailing slash because the test appends
    // file names to them directly.
    void folders_data()
    {
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("programFolder"); // below the temporary folder
        QTest::addColumn<QString>("cacheFolder");
        // Without QUILLMARK_HOME the program folder is expected under XDG_CONFIG_HOME and the
        // cache under XDG_CACHE_HOME, each in a folder named after the application name that main
        // sets.
        QTest::newRow("per user: configuration and cache folders") << false << "config/Quillmark/"
                                                                    << "cache/Quillmark/";
        QTest::newRow("QUILLMARK_HOME: everything in it") << true << "qmhome/" << "qmhome/";
    }
    void folders()
    {
        QFETCH(bool, home);
        QFETCH(QString, programFolder);
        QFETCH(QString, cacheFolder);
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        // The previous values are kept so that later tests in the same process see the environment
        // unchanged. A null QByteArray from qgetenv means the variable was not set at all.
        const QByteArray oldHome = qgetenv("QUILLMARK_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME"),
                         oldCache = qgetenv("XDG_CACHE_HOME");
        if (home)
            qputenv("QUILLMARK_HOME", QFile::encodeName(root + QStringLiteral("qmhome")));
        else
            qunsetenv("QUILLMARK_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("cache")));
        // The paths are resolved from the environment at this call. The variables are restored
        // right after, before any QCOMPARE, because a failing QCOMPARE returns early and would
        // otherwise leave them changed.
        const AppPaths paths = AppPaths::resolve();
        const auto restore = [](const char *name, const QByteArray &value) {
            // Keeps "unset" (null) apart from "set but empty", so an unset variable is not
            // restored as an empty one.
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        };
        restore("QUILLMARK_HOME", oldHome);
        restore("XDG_CONFIG_HOME", oldConfig);
        restore("XDG_CACHE_HOME", oldCache);

        QCOMPARE(paths.appPath(), root + programFolder);
        QCOMPARE(paths.settingsFile(), root + programFolder + QStringLiteral("settings.ini"));
        QCOMPARE(paths.workingCopyPath(), root + programFolder + QStringLiteral("curdb.tmp"));
        QCOMPARE(paths.searchIndexPath(), root + cacheFolder + QStringLiteral("searchindex.db"));
        // The temporary folder starts empty, so these checks show that resolving also creates both
        // folders.
        QVERIFY(QFileInfo(root + programFolder).isDir());
        QVERIFY(QFileInfo(root + cacheFolder).isDir());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // This name supplies the "Quillmark" folder names expected under the configuration and cache
    // folders.
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    TestAppPaths test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_apppaths.moc"
