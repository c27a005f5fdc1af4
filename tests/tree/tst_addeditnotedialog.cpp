// SPDX-License-Identifier: GPL-3.0-or-later
// The Add / Edit Note dialog as a real widget: default names, input checks, the typing limit
// and the icon grid.
#include "tree/addeditnotedialog.h"
#include "tree/icongrid.h"

#include "scriptedprompts.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestAddEditNoteDialog : public QObject
{
    Q_OBJECT
private slots:
    void defaultName_data();
    void defaultName();
    void okChecks_data();
    void okChecks();
    void typingStopsAtThirtyCharacters();
    void iconGrid();
    void titles();
};

// Caption 1 gives the time, 2 the date, and 3 the time, a space and the date. Caption 0 gives the
// text, or "New Note" if the text is empty or blank. Other numbers such as 7 return the text
// unchanged, blanks included. Time and date use the default locale's short formats, so the
// expectations follow the machine's locale.
void TestAddEditNoteDialog::defaultName_data()
{
    QTest::addColumn<int>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QDateTime now(QDate(2026, 3, 4), QTime(14, 5, 6));
    const QLocale locale;
    const QString time = locale.toString(now.time(), QLocale::ShortFormat);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QString longText = QStringLiteral("A default text that is longer than thirty characters");

    QTest::newRow("time") << 1 << "ignored" << time;
    QTest::newRow("date") << 2 << "ignored" << date;
    QTest::newRow("time and date") << 3 << "" << time + QLatin1Char(' ') + date;
    QTest::newRow("text") << 0 << "Idea" << "Idea";
    QTest::newRow("blank text") << 0 << "   " << "New Note";
    QTest::newRow("no text") << 0 << "" << "New Note";
    QTest::newRow("other number uses the text") << 7 << " Kept " << " Kept ";
    QTest::newRow("long text whole") << 0 << longText << longText;
}

void TestAddEditNoteDialog::defaultName()
{
    QFETCH(int, caption);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // A fixed moment is passed in, so the result never depends on the clock.
    const QDateTime now(QDate(2026, 3, 4), QTime(14, 5, 6));
    QCOMPARE(AddEditNoteDialog::defaultNoteName(caption, text, now), expected);

    // The dialog shows it whole, even beyond the typing limit.
    AddEditNoteDialog dialog;
    dialog.setupAdd(true, expected, 0);
    QCOMPARE(dialog.name(), expected);
}

void TestAddEditNoteDialog::okChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromFile");
    // "nofile" and "" are returned by the chooser as they stand; any other name is joined to the
    // temporary directory, where only note.txt exists.
    QTest::addColumn<QString>("chosen"); // what Browse returns; "-" = Browse not used
    QTest::addColumn<QString>("warning");

    const QString noName = QStringLiteral("Please specify the note name.");
    const QString noFile = QStringLiteral("Please specify the file from which the note should be created!");
    QTest::newRow("name") << "Note" << false << "-" << "";
    QTest::newRow("leading blanks kept") << "  Note" << false << "-" << "";
    QTest::newRow("empty name") << "" << false << "-" << noName;
    QTest::newRow("blank name") << "    " << false << "-" << noName;
    // The name check comes before the file check.
    QTest::newRow("blank name wins over file") << " " << true << "-" << noName;
    QTest::newRow("ticked without browsing") << "Note" << true << "-" << noFile;
    QTest::newRow("browse cancelled") << "Note" << true << "nofile" << noFile;
    QTest::newRow("browse failed") << "Note" << true << "" << noFile;
    QTest::newRow("file vanished") << "Note" << true << "missing.txt" << noFile;
    QTest::newRow("file chosen") << "Note" << true << "note.txt" << "";
    // Browse is called directly even though its button is disabled. With the box unticked, the
    // chosen path is ignored and nothing is loaded.
    QTest::newRow("file chosen but box not ticked") << "Note" << false << "missing.txt" << "";
}

void TestAddEditNoteDialog::okChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, fromFile);
    QFETCH(QString, chosen);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("note.txt"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    AddEditNoteDialog dialog;
    ScriptedPrompts prompts;
    const auto warnings = [&] { return prompts.saidAs(QStringLiteral("warn")); };
    dialog.setPrompts(&prompts);
    dialog.setFileChooser([&] { return chosen.isEmpty() || chosen == QLatin1String("nofile") ? chosen : dir.filePath(chosen); });
    QStringList loaded;
    // The loader records each path it is asked for and returns fixed RTF, so the test can count
    // loads without reading the file.
    dialog.setFileLoader([&](const QString &path) -> Result<QByteArray> {
        loaded << path;
        return QByteArray("{\\rtf1 x}");
    });
    dialog.setupAdd(true, QStringLiteral("New Note"), 0);
    dialog.show();
    dialog.nameEdit()->setText(name);
    // The click lands near the left edge at mid height of the check box, which ticks it.
    if (fromFile)
        QTest::mouseClick(dialog.fromFileBox(), Qt::LeftButton, {}, QPoint(5, dialog.fromFileBox()->height() / 2));
    // Browse is enabled only while the box is ticked.
    QCOMPARE(dialog.browseButton()->isEnabled(), fromFile);
    if (chosen != QLatin1String("-"))
        dialog.browse();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);

    // On success, the name is taken exactly as typed, including leading blanks. RTF is present
    // only for a note from a file, loaded exactly once.
    if (warning.isEmpty()) {
        QVERIFY(warnings().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), name);
        QCOMPARE(dialog.loadedRtf().has_value(), fromFile);
        QCOMPARE(loaded.size(), fromFile ? 1 : 0);
    } else {
        // Exactly one warning is shown, the dialog stays open, and the loader is never called, so
        // every check runs before any loading.
        QCOMPARE(warnings(), QStringList{warning});
        QVERIFY(dialog.isVisible()); // stays open
        QVERIFY(loaded.isEmpty());
    }
}

void TestAddEditNoteDialog::typingStopsAtThirtyCharacters()
{
    AddEditNoteDialog dialog;
    dialog.setupAdd(true, QString(), 0);
    dialog.show();
    // Forty typed characters leave thirty; the rest are refused.
    QTest::keyClicks(dialog.nameEdit(), QString(40, QLatin1Char('x')));
    QCOMPARE(dialog.name().size(), 30);

    // A longer name set by the program stays whole, can be shortened, but not lengthened.
    const QString longName(35, QLatin1Char('y'));
    dialog.setupAdd(true, longName, 0);
    // end(false) moves the cursor to the end without selecting, so the typed Z would be appended
    // rather than replace anything.
    dialog.nameEdit()->end(false);
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Z);
    QCOMPARE(dialog.name(), longName);
    QTest::keyClick(dialog.nameEdit(), Qt::Key_Backspace);
    QCOMPARE(dialog.name().size(), 34);
}

void TestAddEditNoteDialog::iconGrid()
{
    // Twelve cells to a row, neighbours sharing their border pixel.
    QCOMPARE(IconGrid::cellRect(0), QRect(0, 0, 21, 21));
    // A cell's origin is (index % 12) * 20 by (index / 12) * 20, while its size is 21. For
    // example, cell 14 is row 1, column 2, giving QRect(40, 20, 21, 21).
    QCOMPARE(IconGrid::cellRect(1), QRect(20, 0, 21, 21));
    QCOMPARE(IconGrid::cellRect(11), QRect(220, 0, 21, 21));
    QCOMPARE(IconGrid::cellRect(12), QRect(0, 20, 21, 21));
    QCOMPARE(IconGrid::cellRect(23), QRect(220, 20, 21, 21));

    IconGrid grid;
    grid.show();
    // Clicking the centre of cell 14 selects icon 14.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, IconGrid::cellRect(14).center());
    QCOMPARE(grid.selectedIcon(), 14);
    const QImage shot = grid.grab().toImage();
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    const QColor background = grid.palette().color(QPalette::Window);
    // The pixel one step inside the cell's corner shows the highlight colour for the selected cell
    // and the window background for an unselected one.
    QCOMPARE(QColor(shot.pixel(IconGrid::cellRect(14).topLeft() + QPoint(1, 1))), highlight);
    QCOMPARE(QColor(shot.pixel(IconGrid::cellRect(0).topLeft() + QPoint(1, 1))), background);
}

void TestAddEditNoteDialog::titles()
{
    AddEditNoteDialog dialog;
    // setupEdit sets the title, the heading and the mode to Edit, and selects the given icon.
    dialog.setupEdit(QStringLiteral("Shopping"), 10);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Note"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Edit Note"));
    QCOMPARE(dialog.mode(), AddEditNoteDialog::Mode::Edit);
    QCOMPARE(dialog.selectedIcon(), 10);
    // With false as its first argument, setupAdd puts the dialog in AddChild mode.
    dialog.setupAdd(false, QStringLiteral("New Note"), 2);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Note"));
    QCOMPARE(dialog.mode(), AddEditNoteDialog::Mode::AddChild);
    QCOMPARE(dialog.titleLabel()->font().family(), QStringLiteral("Trebuchet MS"));

    // Esc cancels.
    dialog.show();
    // Escape rejects the dialog and hides it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestAddEditNoteDialog)
#include "tst_addeditnotedialog.moc"
