// SPDX-License-Identifier: GPL-3.0-or-later
// Help, web site and support mail: which Help menu items a build shows, what they open, the
// help window over the real help pages, and the pages themselves (every link leads somewhere).
#include "common/commandregistry.h"
#include "desktop/helpcommands.h"
#include "desktop/helpfiles.h"
#include "desktop/helpwindow.h"

#include "scriptedprompts.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

const QString BuildHelp = QStringLiteral(QM_BINARY_DIR "/share/quillmark/help");
const QString SourceHelp = QStringLiteral(QM_FIXTURES "/../../resources/help");

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestHelpCommands : public QObject
{
    Q_OBJECT

private:
    QWidget m_window;
    QList<QUrl> m_opened;
    ScriptedPrompts m_prompts;

    std::unique_ptr<HelpCommands> make(const SupportLinks &links, CommandRegistry &commands)
    {
        auto help = std::make_unique<HelpCommands>(m_window, links, m_prompts);
        help->setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        help->setHelpFolders({BuildHelp});
        help->bind(commands);
        return help;
    }

private slots:
    void init()
    {
        m_opened.clear();
        m_prompts.said.clear();
    }

    // A build without an address hides the item that would lead there; with one, the item
    // hands the address to the desktop.
    void supportItems_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("email");
        QTest::newRow("none") << "" << "";
        QTest::newRow("web site only") << "https://quillmark.example/" << "";
        QTest::newRow("mail only") << "" << "help@quillmark.example";
        QTest::newRow("both") << "https://quillmark.example/help?x=1" << "help@quillmark.example";
    }

    void supportItems()
    {
        QFETCH(QString, website);
        QFETCH(QString, email);
        CommandRegistry commands;
        auto help = make({website, email}, commands);
        QVERIFY(commands.isAvailable(CommandId::Help));
        QCOMPARE(commands.isAvailable(CommandId::Website), !website.isEmpty());
        QCOMPARE(commands.isAvailable(CommandId::SendEmailToSupport), !email.isEmpty());

        commands.action(CommandId::Website)->trigger();
        commands.action(CommandId::SendEmailToSupport)->trigger();
        QList<QUrl> expected;
        if (!website.isEmpty())
            expected << QUrl(website);
        if (!email.isEmpty())
            expected << QUrl(QStringLiteral("mailto:") + email);
        QCOMPARE(m_opened, expected);
    }

    // This build's own addresses: none unless given to CMake, and never made up.
    void configuredAddressesAreWellFormed()
    {
        const SupportLinks links = SupportLinks::configured();
        if (links.hasWebsite())
            QVERIFY(links.websiteUrl().isValid() && links.websiteUrl().scheme().startsWith(QLatin1String("http")));
        if (links.hasEmail())
            QCOMPARE(links.mailUrl().scheme(), QStringLiteral("mailto"));
    }

    // F1 opens the help window on the contents; a second F1 brings the same window forward.
    void helpOpensOneWindow()
    {
        CommandRegistry commands;
        auto help = make({}, commands);
        QCOMPARE(commands.action(CommandId::Help)->shortcut(), QKeySequence(Qt::Key_F1));
        commands.action(CommandId::Help)->trigger();
        HelpWindow *window = help->helpWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->currentPage().fileName(), QStringLiteral("index.html"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Contents - Quillmark Help"));
        QVERIFY(window->browser()->toPlainText().contains(QStringLiteral("Quillmark keeps your notes in a tree")));

        // Links between pages stay in the window, anything else goes to the desktop.
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("settings.html#autosave")));
        QCOMPARE(window->currentPage().fileName(), QStringLiteral("settings.html"));
        emit window->browser()->anchorClicked(QUrl(QStringLiteral("https://www.example.org/")));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/"))});
        QCOMPARE(window->currentPage().fileName(), QStringLiteral("settings.html"));

        window->showMinimized();
        commands.action(CommandId::Help)->trigger();
        QCOMPARE(help->helpWindow(), window);
        QVERIFY(!window->isMinimized());

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!help->helpWindow());
    }

    // Without the pages F1 says where they belong instead of doing nothing.
    void missingHelpIsSaid()
    {
        QTemporaryDir empty;
        CommandRegistry commands;
        auto help = make({}, commands);
        help->setHelpFolders({empty.path()});
        help->showHelp();
        QVERIFY(!help->helpWindow());
        QCOMPARE(m_prompts.saidAs(QStringLiteral("warn")).size(), 1);
        QVERIFY(m_prompts.saidAs(QStringLiteral("warn")).first().contains(QStringLiteral("share/quillmark/help")));
    }

    // The installed place is searched first: share/quillmark/help beside the program's folder.
    void searchOrder()
    {
        const QStringList folders = HelpFiles::candidateFolders();
        QVERIFY(!folders.isEmpty());
        QCOMPARE(folders.first(), QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quillmark/help")));
        QTemporaryDir a, b;
        QFile index(b.filePath(HelpFiles::IndexPage));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.close();
        QCOMPARE(HelpFiles::findFolder({a.path(), b.path()}), QDir(b.path()).absolutePath());
        QCOMPARE(HelpFiles::findFolder({a.path()}), QString());
    }

    // The build tree holds every page of the sources (the install list is complete), every
    // page has a title, and every link between pages leads to a page and anchor that exist.
    void helpPagesHold()
    {
        QStringList sources = QDir(SourceHelp).entryList(QDir::Files);
        sources.sort();
        QStringList built = QDir(BuildHelp).entryList(QDir::Files);
        built.sort();
        QVERIFY(sources.contains(QStringLiteral("index.html")));
        QCOMPARE(built, sources);

        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        const QRegularExpression anchor(QStringLiteral("name=\"([^\"]+)\""));
        const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
        QSet<QString> linked;
        for (const QString &page : sources) {
            if (!page.endsWith(QLatin1String(".html")))
                continue;
            const QString text = readText(QDir(SourceHelp).filePath(page));
            QVERIFY2(title.match(text).hasMatch(), qPrintable(page));
            for (auto it = href.globalMatch(text); it.hasNext();) {
                const QString target = it.next().captured(1);
                if (target.startsWith(QLatin1String("http")) || target.startsWith(QLatin1String("mailto:")))
                    continue;
                // "#name" is an anchor on the same page.
                const QString file = target.startsWith(QLatin1Char('#')) ? page : target.section(QLatin1Char('#'), 0, 0);
                const QString fragment = target.section(QLatin1Char('#'), 1);
                QVERIFY2(sources.contains(file), qPrintable(page + QStringLiteral(" -> ") + target));
                linked << file;
                if (!fragment.isEmpty()) {
                    QStringList names;
                    const QString other = readText(QDir(SourceHelp).filePath(file));
                    for (auto a = anchor.globalMatch(other); a.hasNext();)
                        names << a.next().captured(1);
                    QVERIFY2(names.contains(fragment), qPrintable(page + QStringLiteral(" -> ") + target));
                }
            }
        }
        // Every page can be reached.
        for (const QString &page : sources) {
            if (page.endsWith(QLatin1String(".html")) && page != QLatin1String("index.html"))
                QVERIFY2(linked.contains(page), qPrintable(page));
        }
    }
};

QTEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
