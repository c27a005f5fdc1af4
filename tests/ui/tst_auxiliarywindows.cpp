// SPDX-License-Identifier: GPL-3.0-or-later
// The quick overview wizard and the About box: paging, captions and keys, the support links
// (shown only with an address), and how the About box counts as a modal dialog.
#include "common/commandregistry.h"
#include "common/modaldialogcounter.h"
#include "ui/aboutdialog.h"
#include "ui/auxiliarywindows.h"
#include "ui/wizarddialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

const SupportLinks WithAddresses{QStringLiteral("https://quillmark.example/"), QStringLiteral("help@quillmark.example")};

// A shown main window with the two commands bound over it.
struct Owner
{
    QWidget main;
    ModalDialogCounter counter;
    CommandRegistry commands;
    AuxiliaryWindows windows{main, &counter, {}, {}};

    Owner()
    {
        main.show();
        windows.bind(commands);
    }
};

} // namespace

class TestAuxiliaryWindows : public QObject
{
    Q_OBJECT

private:
    QList<QUrl> m_opened;

    UrlOpener recorder()
    {
        return [this](const QUrl &url) {
            m_opened << url;
            return true;
        };
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    }

    void init()
    {
        m_opened.clear();
    }

    // Next and Previous page through the four pages; the caption counts them; Next has the
    // focus on the first page; Next on the last page and Previous on the first change nothing.
    void wizardPaging()
    {
        WizardDialog wizard({}, recorder(), {});
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        const auto state = [&wizard] {
            const auto yes = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
            return QStringLiteral("%1 %2 prev=%3 next=%4")
                .arg(QString::number(wizard.page()), wizard.windowTitle(), yes(wizard.previousButton()->isEnabled()),
                     yes(wizard.nextButton()->isEnabled()));
        };
        QCOMPARE(state(), QStringLiteral("0 Quick Overview Wizard (1/4) prev=false next=true"));
        QCOMPARE(QApplication::focusWidget(), wizard.nextButton());
        QVERIFY(wizard.nextButton()->isDefault());

        wizard.previous();
        QCOMPARE(wizard.page(), 0);
        const QStringList expected = {
            QStringLiteral("1 Quick Overview Wizard (2/4) prev=true next=true"),
            QStringLiteral("2 Quick Overview Wizard (3/4) prev=true next=true"),
            QStringLiteral("3 Quick Overview Wizard (4/4) prev=true next=false"),
        };
        for (const QString &step : expected) {
            QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
            QCOMPARE(state(), step);
        }
        wizard.next();
        QCOMPARE(state(), expected.last());
        // Only the page shown is enabled.
        auto *pages = wizard.findChild<QStackedWidget *>();
        for (int i = 0; i < pages->count(); ++i)
            QCOMPARE(pages->widget(i)->isEnabled(), i == 3);

        wizard.previous();
        wizard.previous();
        QTest::mouseClick(wizard.previousButton(), Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("0 Quick Overview Wizard (1/4) prev=false next=true"));
        QCOMPARE(QApplication::focusWidget(), wizard.nextButton());
    }

    // The pages say what the program's parts do, in the words of the overview.
    void wizardTexts()
    {
        WizardDialog wizard({}, recorder(), {});
        const auto texts = [&wizard](int page) {
            QStringList all;
            for (const QLabel *label : wizard.findChild<QStackedWidget *>()->widget(page)->findChildren<QLabel *>())
                all << label->text();
            return all;
        };
        QVERIFY(texts(0).contains(QStringLiteral("Thank you for installing Quillmark!")));
        QVERIFY(texts(1).contains(QStringLiteral("Notes Tree")));
        QVERIFY(texts(1).contains(QStringLiteral("You can also drag & drop these notes. Move mouse over note, click and hold "
                                                 "left button and drop it on another note in the tree.")));
        QVERIFY(texts(2).contains(QStringLiteral("Print & Export Whole Notes Tree or Certain Notes")));
        QVERIFY(texts(3).contains(QStringLiteral("Have a great day and thanks for installing Quillmark!")));
    }

    // The support address and its line appear only with an address; a click starts a mail.
    void wizardSupportAddress()
    {
        WizardDialog without({}, recorder(), {});
        QVERIFY(!without.emailLink());
        for (const QLabel *label : without.findChildren<QLabel *>())
            QVERIFY(!label->text().contains(QStringLiteral("contact us")));

        WizardDialog with(WithAddresses, recorder(), {});
        QVERIFY(with.emailLink());
        QVERIFY(with.emailLink()->text().contains(QStringLiteral("help@quillmark.example")));
        emit with.emailLink()->linkActivated(QStringLiteral("mailto:help@quillmark.example"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("mailto:help@quillmark.example"))});
    }

    // Close, Escape and the close box end the wizard; the main window gets the focus back.
    void wizardCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "box";
    }

    void wizardCloses()
    {
        QFETCH(QString, how);
        Owner o;
        QVERIFY(QTest::qWaitForWindowExposed(&o.main));
        QVERIFY(o.commands.isAvailable(CommandId::Wizard));
        o.commands.action(CommandId::Wizard)->trigger();
        QPointer<WizardDialog> wizard = o.windows.wizard();
        QVERIFY(wizard && wizard->isVisible());
        QVERIFY(!wizard->isModal());
        QVERIFY(QTest::qWaitForWindowActive(wizard));
        // Asking again brings the same wizard forward.
        o.commands.action(CommandId::Wizard)->trigger();
        QCOMPARE(o.windows.wizard(), wizard.data());
        QCOMPARE(o.counter.count(), 0);

        if (how == QLatin1String("button"))
            QTest::mouseClick(wizard->closeButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(wizard, Qt::Key_Escape);
        else
            wizard->close();
        QTRY_VERIFY(!wizard);
        QTRY_COMPARE(QApplication::activeWindow(), &o.main);
    }

    // The About box: icon, name, version, the licences, and links only for the addresses the
    // build has; a click on a link opens the web site or starts a mail.
    void aboutBox()
    {
        AboutDialog plain({}, recorder());
        QCOMPARE(plain.windowTitle(), QStringLiteral("Quillmark"));
        QCOMPARE(plain.versionLabel()->text(), QStringLiteral("Version 0.1.0"));
        QVERIFY(plain.webLink()->isHidden());
        QVERIFY(plain.emailLink()->isHidden());
        const QString credits = plain.findChild<QLabel *>(QStringLiteral("lblCredits"))->text();
        QVERIFY(credits.contains(QStringLiteral("Silk icon set by Mark James")));
        QVERIFY(credits.contains(QStringLiteral("Creative Commons Attribution")));
        QVERIFY(credits.contains(QStringLiteral("Tango")));
        QVERIFY(credits.contains(QStringLiteral("public domain")));

        AboutDialog linked(WithAddresses, recorder());
        QVERIFY(!linked.webLink()->isHidden());
        QVERIFY(!linked.emailLink()->isHidden());
        QVERIFY(linked.webLink()->text().contains(QStringLiteral("https://quillmark.example/")));
        emit linked.webLink()->linkActivated(QStringLiteral("https://quillmark.example/"));
        emit linked.emailLink()->linkActivated(QStringLiteral("mailto:help@quillmark.example"));
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://quillmark.example/")),
                                        QUrl(QStringLiteral("mailto:help@quillmark.example"))}));

        linked.show();
        QVERIFY(QTest::qWaitForWindowActive(&linked));
        QTest::keyClick(&linked, Qt::Key_Escape);
        QVERIFY(!linked.isVisible());
    }

    // From the Help menu the About box is modal and counted while it is open.
    void aboutModalIsCounted()
    {
        Owner o;
        QVERIFY(o.commands.isAvailable(CommandId::About));
        int countWhileOpen = -1;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            countWhileOpen = o.counter.count();
            AboutDialog *about = o.windows.about();
            if (!about)
                return;
            modal = about->isModal() && about->parentWidget() == &o.main;
            about->close();
        });
        o.commands.action(CommandId::About)->trigger();
        QCOMPARE(countWhileOpen, 1);
        QVERIFY(modal);
        QCOMPARE(o.counter.count(), 0);
    }

    // From the tray the About box opens without being modal; Help > About while it is open
    // brings that box forward and counts nothing.
    void aboutAlreadyOpen()
    {
        Owner o;
        o.windows.showAbout(false);
        QPointer<AboutDialog> about = o.windows.about();
        QVERIFY(about && about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(o.counter.count(), 0);
        about->showMinimized();
        o.commands.action(CommandId::About)->trigger(); // returns at once: nothing modal opened
        QCOMPARE(o.windows.about(), about.data());
        QVERIFY(!about->isMinimized());
        QCOMPARE(o.counter.count(), 0);
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += qobject_cast<AboutDialog *>(w) && w->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        about->close();
        QTRY_VERIFY(!about);
    }
};

QTEST_MAIN(TestAuxiliaryWindows)
#include "tst_auxiliarywindows.moc"
