// SPDX-License-Identifier: GPL-3.0-or-later
// The Print & Export dialog as a real widget: the copy of the tree, the check logic driven by
// mouse clicks on the check boxes (with and without Control), Select all / Select None, the
// output buttons, and the options read from and stored in a real settings file.
#include "export/printexportdialog.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "tree/notetreemodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using Key = Settings::Key;

namespace {

//   k1 A
//     k2 A1
//       k4 A1a
//       k5 A1b
//     k3 A2
//   k6 B
struct Fixture
{
    // Members initialise in declaration order, so the temporary folder exists before the store
    // names a file in it, and the store exists before Settings wraps it.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.ini"))};
    Settings settings{store};
    NoteTreeModel tree;

    Fixture()
    {
        // An empty parent key adds a top-level node; otherwise the parent is found by key, so
        // every parent is added before its children.
        const auto add = [this](const QString &parent, int uid, const QString &name) {
            tree.addNode(parent.isEmpty() ? QModelIndex() : tree.indexOfKey(parent), -1, NoteTreeModel::keyForUid(uid),
                         name, 1);
        };
        add({}, 1, "A");
        add("k1", 2, "A1");
        // A2 is added before A1's children yet appears after them, since the dialog lists the copy
        // depth first.
        add("k1", 3, "A2");
        add("k2", 4, "A1a");
        add("k2", 5, "A1b");
        add({}, 6, "B");
    }
};

// In uid order, not tree order, so checkedKeys and the expected lists in checkLogic_data share one
// fixed order.
const QStringList AllKeys{"k1", "k2", "k3", "k4", "k5", "k6"};

QStringList checkedKeys(const PrintExportDialog &dialog)
{
    QStringList out;
    for (const QString &key : AllKeys) {
        if (dialog.isChecked(key))
            out << key;
    }
    return out;
}

// A real click on the note's check box.
void clickBox(PrintExportDialog &dialog, const QString &key, Qt::KeyboardModifiers modifiers)
{
    QTreeWidget *tree = dialog.tree();
    QTreeWidgetItem *item = dialog.item(key);
    // Scrolling first puts the item inside the viewport, so the rectangle below is one the click
    // can reach.
    tree->scrollToItem(item);
    // Builds a view-item option like the one the tree paints with, so the style returns where the
    // check indicator sits and the click lands on the box, not on the text.
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, box.center());
}

// The three output buttons must agree; qFatal ends the whole run at once if they do not, instead
// of failing one check.
bool outputEnabled(const PrintExportDialog &d)
{
    const bool e = d.exportButton()->isEnabled();
    if (d.printButton()->isEnabled() != e || d.previewButton()->isEnabled() != e)
        qFatal("the output buttons disagree");
    return e;
}

} // namespace

class TestPrintExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void copyOfTheTree();
    void checkLogic_data();
    void checkLogic();
    void openingWithAllSelected_data();
    void openingWithAllSelected();
    void headingSize_data();
    void headingSize();
    void closingStoresOptions_data();
    void closingStoresOptions();
    void closingWhileBusyStopsFirst();
};

void TestPrintExportDialog::copyOfTheTree()
{
    Fixture f;
    PrintExportDialog dialog(f.tree, f.settings);
    QTreeWidget *tree = dialog.tree();
    // Only A and B are top level; A1, A2 and their children hang below A.
    QCOMPARE(tree->topLevelItemCount(), 2);
    // Depth first, every node expanded, the names and no icons.
    QStringList order;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        order << (*it)->text(0);
        QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
        QVERIFY((*it)->icon(0).isNull());
    }
    QCOMPARE(order, (QStringList{"A", "A1", "A1a", "A1b", "A2", "B"}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print & Export"));

    // The main tree's note is selected; an unknown key selects nothing.
    dialog.selectNote("k5");
    QCOMPARE(tree->currentItem(), dialog.item("k5"));
    PrintExportDialog other(f.tree, f.settings);
    other.selectNote("k99");
    QVERIFY(!other.tree()->currentItem() || !other.tree()->currentItem()->isSelected());
}

void TestPrintExportDialog::checkLogic_data()
{
    QTest::addColumn<bool>("startAll");
    QTest::addColumn<QStringList>("clicks"); // "k2" plain, "^k2" with Control
    QTest::addColumn<QStringList>("checked");
    // The stored ExportAllSelected text after the clicks: "1" only when every note ended up
    // checked.
    QTest::addColumn<QString>("allSelected");

    QTest::newRow("plain click checks one note") << false << QStringList{"k2"} << QStringList{"k2"} << "0";
    QTest::newRow("ctrl click checks the subtree")
        << false << QStringList{"^k1"} << QStringList{"k1", "k2", "k3", "k4", "k5"} << "0";
    QTest::newRow("ctrl click unchecks the subtree, parent keeps a checked child")
        << true << QStringList{"^k2"} << QStringList{"k1", "k3", "k6"} << "0";
    // Worked case: k1, k2 and k4 are checked one by one; Control on k4 unchecks it, then k2 has no
    // checked child left and is unchecked, then k1 likewise, leaving nothing.
    QTest::newRow("ctrl unchecking the last checked child walks up")
        << false << QStringList{"k1", "k2", "k4", "^k4"} << QStringList{} << "0";
    // Here k3 keeps k1 checked: after k4 and then k2 are unchecked, the walk reaches k1, finds k3
    // still checked, and stops.
    QTest::newRow("walk stops at an ancestor with a checked child")
        << false << QStringList{"k1", "k3", "k2", "k4", "^k4"} << QStringList{"k1", "k3"} << "0";
    QTest::newRow("plain unchecking does not walk up")
        << false << QStringList{"k1", "k2", "k4", "k4"} << QStringList{"k1", "k2"} << "0";
    QTest::newRow("ctrl checking a leaf checks no ancestor") << false << QStringList{"^k4"} << QStringList{"k4"} << "0";
    QTest::newRow("plain click on a parent leaves its children")
        << false << QStringList{"k1"} << QStringList{"k1"} << "0";
    QTest::newRow("unchecking one of all") << true << QStringList{"k6"} << QStringList{"k1", "k2", "k3", "k4", "k5"} << "0";
    // From all six checked, unchecking k6 stores "0" and checking it again brings back all six and
    // "1".
    QTest::newRow("checking the last unchecked note")
        << true << QStringList{"k6", "k6"} << AllKeys << "1";
    QTest::newRow("ctrl click completes the tree") << false << QStringList{"k6", "^k1"} << AllKeys << "1";
    QTest::newRow("unchecking the last checked note") << false << QStringList{"k3", "k3"} << QStringList{} << "0";
}

void TestPrintExportDialog::checkLogic()
{
    QFETCH(bool, startAll);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, checked);
    QFETCH(QString, allSelected);

    Fixture f;
    // Set before the dialog is built, because the dialog takes its initial check state at
    // construction, as openingWithAllSelected shows.
    f.settings.setOn(Key::ExportAllSelected, startAll);
    PrintExportDialog dialog(f.tree, f.settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(checkedKeys(dialog), startAll ? AllKeys : QStringList{});

    for (const QString &click : clicks) {
        // A leading ^ selects the Control modifier and is stripped from the key before clicking.
        const bool ctrl = click.startsWith('^');
        clickBox(dialog, ctrl ? click.mid(1) : click, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(checkedKeys(dialog), checked);
    // checkedCount must agree with the per-key state read through isChecked.
    QCOMPARE(dialog.checkedCount(), checked.size());
    QCOMPARE(f.settings.text(Key::ExportAllSelected), allSelected);
    // The output buttons are enabled exactly when at least one note is checked.
    QCOMPARE(outputEnabled(dialog), !checked.isEmpty());

    // Select all and Select None whatever came before.
    dialog.selectAllButton()->click();
    QCOMPARE(checkedKeys(dialog), AllKeys);
    QCOMPARE(f.settings.text(Key::ExportAllSelected), QStringLiteral("1"));
    QVERIFY(outputEnabled(dialog));
    dialog.selectNoneButton()->click();
    QCOMPARE(checkedKeys(dialog), QStringList{});
    QCOMPARE(f.settings.text(Key::ExportAllSelected), QStringLiteral("0"));
    QVERIFY(!outputEnabled(dialog));
}

void TestPrintExportDialog::openingWithAllSelected_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("all");
    // Only the exact text "1" opens with every note checked; "0", an absent value and any other
    // text open with none.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("garbage") << "yes" << false;
}

void TestPrintExportDialog::openingWithAllSelected()
{
    QFETCH(QString, stored);
    QFETCH(bool, all);
    Fixture f;
    // A null string marks the absent case: the key is left unset rather than stored empty.
    if (!stored.isNull())
        f.settings.setText(Key::ExportAllSelected, stored);
    PrintExportDialog dialog(f.tree, f.settings);
    QCOMPARE(checkedKeys(dialog), all ? AllKeys : QStringList{});
    QCOMPARE(outputEnabled(dialog), all);
    // The opening stores the value again.
    QCOMPARE(f.settings.text(Key::ExportAllSelected), QString(all ? "1" : "0"));
}

void TestPrintExportDialog::headingSize_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A stored size is used only when it matches a list entry exactly; out of range, empty or
    // lower case text falls back to H2.
    QTest::newRow("H5") << "H5" << "H5";
    QTest::newRow("H1") << "H1" << "H1";
    QTest::newRow("H7") << "H7" << "H2";
    QTest::newRow("empty") << "" << "H2";
    QTest::newRow("lower case") << "h3" << "H2";
}

void TestPrintExportDialog::headingSize()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Fixture f;
    f.settings.setText(Key::ExportHeadingSize, stored);
    PrintExportDialog dialog(f.tree, f.settings);
    QCOMPARE(dialog.headingSize(), shown);
    QCOMPARE(dialog.headingSizeBox()->count(), 6);
    // Not editable, so no typed size can be chosen beyond the six entries.
    QVERIFY(!dialog.headingSizeBox()->isEditable());
}

void TestPrintExportDialog::closingStoresOptions_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window close") << "window";
}

void TestPrintExportDialog::closingStoresOptions()
{
    QFETCH(QString, how);
    Fixture f;
    // The start values are the opposite of what the test then ticks, so the stored texts after
    // closing prove the dialog wrote them.
    f.settings.setOn(Key::ExportLaunchAfter, true);
    f.settings.setOn(Key::ExportIncludeFullPath, false);
    PrintExportDialog dialog(f.tree, f.settings);
    QVERIFY(dialog.launchAfterExport());
    QVERIFY(!dialog.includeFullPath());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.launchBox()->setChecked(false);
    dialog.fullPathBox()->setChecked(true);
    dialog.headingSizeBox()->setCurrentText("H6");
    // Nothing is stored before the dialog closes.
    QCOMPARE(f.settings.text(Key::ExportHeadingSize), QString());

    // Each of the three ways of closing must store the launch, full path and heading size options.
    if (how == "close")
        dialog.closeButton()->click();
    else if (how == "escape")
        QTest::keyClick(dialog.tree(), Qt::Key_Escape);
    else
        dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(f.settings.text(Key::ExportLaunchAfter), QStringLiteral("0"));
    QCOMPARE(f.settings.text(Key::ExportIncludeFullPath), QStringLiteral("1"));
    QCOMPARE(f.settings.text(Key::ExportHeadingSize), QStringLiteral("H6"));
}

void TestPrintExportDialog::closingWhileBusyStopsFirst()
{
    Fixture f;
    f.settings.setOn(Key::ExportAllSelected, true);
    PrintExportDialog dialog(f.tree, f.settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // While busy the progress bar shows and the output buttons are off; Escape then only sets
    // stopRequested and the dialog stays open.
    dialog.setBusy(true);
    QVERIFY(dialog.progressBar()->isVisible());
    QVERIFY(!outputEnabled(dialog));
    QTest::keyClick(dialog.tree(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.stopRequested());
    // Leaving busy hides the bar and, with all notes still checked, enables the output buttons
    // again.
    dialog.setBusy(false);
    QVERIFY(!dialog.progressBar()->isVisible());
    QVERIFY(outputEnabled(dialog));
}

QTEST_MAIN(TestPrintExportDialog)
#include "tst_printexportdialog.moc"
