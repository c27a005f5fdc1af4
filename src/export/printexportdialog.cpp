// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/printexportdialog.h"

#include "export/printexportdocument.h"
#include "settings/settings.h"
#include "tree/notetreemodel.h"
#include "ui/dialogheader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using Key = Settings::Key;

namespace {

// The item's last known check state, to tell a change of the box from other item changes.
constexpr int CheckedRole = Qt::UserRole + 1;
// The note's key, kept on each item. m_items maps the same key back to the item.
constexpr int KeyRole = Qt::UserRole;

QPushButton *boldButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

QFrame *separatorLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

PrintExportDialog::PrintExportDialog(const NoteTreeModel &tree, Settings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Print & Export"));
    // Only the title and the close button are shown: no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *header = new DialogHeader(this);
    header->setTitle(QStringLiteral("Print & Export"));
    header->setPicture(QStringLiteral(":/icons/tango/document-print.png"));

    // Notes.
    auto *notes = new QGroupBox(QStringLiteral("Notes For Export"), this);
    notes->setObjectName(QStringLiteral("fraNotes"));
    m_tree = new QTreeWidget(notes);
    m_tree->setObjectName(QStringLiteral("tvTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setMinimumSize(260, 280);
    // Mouse events reach the viewport and key events reach the tree, so both are filtered.
    // m_ctrlDown then sees the event that toggles a box.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    m_selectAll = new QPushButton(QStringLiteral("&Select all"), notes);
    m_selectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    m_selectNone = new QPushButton(QStringLiteral("Select &None"), notes);
    m_selectNone->setObjectName(QStringLiteral("cmdSelectNone"));
    auto *selectRow = new QHBoxLayout;
    selectRow->addWidget(m_selectAll);
    selectRow->addWidget(m_selectNone);
    selectRow->addStretch();
    auto *notesLayout = new QVBoxLayout(notes);
    notesLayout->addWidget(m_tree, 1);
    notesLayout->addLayout(selectRow);

    // Options.
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("fraOptions"));
    m_fullPath = new QCheckBox(QStringLiteral("&Include Full Note Path"), options);
    m_fullPath->setObjectName(QStringLiteral("chkIncludeFullPath"));
    m_headingSize = new QComboBox(options);
    m_headingSize->setObjectName(QStringLiteral("cmbHeadingSize"));
    auto *sizeLabel = new QLabel(QStringLiteral("Headings size:"), options);
    sizeLabel->setObjectName(QStringLiteral("lblHeadingsSize"));
    sizeLabel->setBuddy(m_headingSize);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(m_headingSize);
    sizeRow->addStretch();
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_fullPath);
    optionsLayout->addLayout(sizeRow);

    // Export.
    auto *exportBox = new QGroupBox(QStringLiteral("Export"), this);
    exportBox->setObjectName(QStringLiteral("fraExport"));
    m_export = boldButton(QStringLiteral("&Export.."), exportBox);
    m_export->setObjectName(QStringLiteral("cmdExport"));
    m_launch = new QCheckBox(QStringLiteral("&Launch file after export"), exportBox);
    m_launch->setObjectName(QStringLiteral("chkOpenAfterExport"));
    auto *exportLayout = new QVBoxLayout(exportBox);
    exportLayout->addWidget(m_export, 0, Qt::AlignLeft);
    exportLayout->addWidget(m_launch);

    // Print.
    auto *printBox = new QGroupBox(QStringLiteral("Print"), this);
    printBox->setObjectName(QStringLiteral("fraPrint"));
    m_preview = boldButton(QStringLiteral("P&review.."), printBox);
    m_preview->setObjectName(QStringLiteral("cmdPreview"));
    m_print = boldButton(QStringLiteral("&Print.."), printBox);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    auto *printLayout = new QHBoxLayout(printBox);
    printLayout->addWidget(m_preview);
    printLayout->addWidget(m_print);
    printLayout->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(options);
    right->addWidget(exportBox);
    right->addWidget(printBox);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addWidget(notes, 1);
    columns->addLayout(right);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgBar"));
    // The bar appears in place, without the dialog growing.
    QSizePolicy keepPlace = m_progress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepPlace);
    m_progress->hide();

    auto *hint = new QLabel(QStringLiteral("Ccontrol + click tree item to (un)check all list's under it."), this);
    hint->setObjectName(QStringLiteral("lblControlClick"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(m_close);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addLayout(columns, 1);
    body->addWidget(m_progress);
    body->addWidget(separatorLine(this));
    body->addLayout(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(separatorLine(this));
    layout->addLayout(body, 1);
    // The dialog takes its layout's size and cannot be resized. The hidden bar's retained space
    // keeps that size the same when it shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_selectAll, &QPushButton::clicked, this, &PrintExportDialog::selectAll);
    connect(m_selectNone, &QPushButton::clicked, this, &PrintExportDialog::selectNone);
    connect(m_export, &QPushButton::clicked, this, &PrintExportDialog::exportRequested);
    connect(m_preview, &QPushButton::clicked, this, &PrintExportDialog::previewRequested);
    connect(m_print, &QPushButton::clicked, this, &PrintExportDialog::printRequested);
    // Close goes through reject() and so through done(), which handles the busy case and stores
    // the options.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The tree is copied and the options loaded before itemChanged is connected, so the boxes set
    // while building never reach onItemChanged.
    copyTree(tree);
    m_tree->expandAll();
    loadOptions();
    connect(m_tree, &QTreeWidget::itemChanged, this, &PrintExportDialog::onItemChanged);
}

PrintExportDialog::~PrintExportDialog() = default;

void PrintExportDialog::copyTree(const NoteTreeModel &tree)
{
    // Depth first: each note followed by its subtree, so the copy's order is the document's.
    QList<QTreeWidgetItem *> roots;
    // Only items with children go in, since only they can be parents of later nodes. A top-level
    // node's parent is the invalid index, which was never inserted, so value() gives null and the
    // item becomes a root.
    QHash<QModelIndex, QTreeWidgetItem *> copyOf;
    tree.forEachNode([&](const QModelIndex &index) {
        QTreeWidgetItem *parent = copyOf.value(index.parent());
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
        if (!parent)
            roots.append(item);
        const QString key = tree.key(index);
        item->setText(0, tree.text(index));
        item->setData(0, KeyRole, key);
        item->setData(0, CheckedRole, false);
        item->setCheckState(0, Qt::Unchecked);
        if (tree.childCount(index) > 0)
            copyOf.insert(index, item);
        // Keyed by note key. A repeated key replaces the earlier item here, and setAllChecked and
        // the count then see only the later one.
        m_items.insert(key, item);
    });
    // The roots are added in one call, after the whole copy is built.
    m_tree->addTopLevelItems(roots);
}

void PrintExportDialog::loadOptions()
{
    m_launch->setChecked(m_settings.isOn(Key::ExportLaunchAfter));
    m_fullPath->setChecked(m_settings.isOn(Key::ExportIncludeFullPath));
    // Every box starts unchecked with CheckedRole false and m_checked 0. selectAll counts up from
    // there, and selectNone changes nothing but the setting and the buttons.
    if (m_settings.isOn(Key::ExportAllSelected))
        selectAll();
    else
        selectNone();
    m_headingSize->addItems(PrintExportDocument::headingSizes());
    const int stored = m_headingSize->findText(m_settings.text(Key::ExportHeadingSize));
    // A stored size not in the list falls back to the default's index. If that is missing too,
    // findText gives -1 and nothing is selected.
    m_headingSize->setCurrentIndex(stored >= 0 ? stored : m_headingSize->findText(PrintExportDocument::DefaultHeadingSize));
}

void PrintExportDialog::storeOptions()
{
    m_settings.setOn(Key::ExportLaunchAfter, m_launch->isChecked());
    m_settings.setOn(Key::ExportIncludeFullPath, m_fullPath->isChecked());
    m_settings.setText(Key::ExportHeadingSize, m_headingSize->currentText());
}

void PrintExportDialog::selectNote(const QString &key)
{
    // An unknown key gives null from the hash, and nothing changes.
    QTreeWidgetItem *found = m_items.value(key);
    if (!found)
        return;
    m_tree->setCurrentItem(found);
    m_tree->scrollToItem(found);
}

bool PrintExportDialog::isChecked(const QString &key) const
{
    const QTreeWidgetItem *found = m_items.value(key);
    return found && found->checkState(0) == Qt::Checked;
}

bool PrintExportDialog::includeFullPath() const
{
    return m_fullPath->isChecked();
}

bool PrintExportDialog::launchAfterExport() const
{
    return m_launch->isChecked();
}

QString PrintExportDialog::headingSize() const
{
    return m_headingSize->currentText();
}

void PrintExportDialog::selectAll()
{
    setAllChecked(true);
    // Written at once, not at closing, so the choice survives even if storeOptions never runs.
    m_settings.setOn(Key::ExportAllSelected, true);
    enableOutputButtons(true);
}

void PrintExportDialog::selectNone()
{
    setAllChecked(false);
    m_settings.setOn(Key::ExportAllSelected, false);
    enableOutputButtons(false);
}

void PrintExportDialog::setChecked(QTreeWidgetItem *item, bool checked)
{
    // Compared with CheckedRole, not checkState, so the count moves only on a real change.
    // Checking an already checked note leaves m_checked as it was. m_checked thus always equals
    // the number of items whose CheckedRole is true.
    if (item->data(0, CheckedRole).toBool() == checked)
        return;
    item->setData(0, CheckedRole, checked);
    // When signals are not blocked (uncheckEmptyAncestors), this emits itemChanged, which
    // onItemChanged drops because m_updating is above zero.
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    m_checked += checked ? 1 : -1;
}

void PrintExportDialog::setAllChecked(bool checked)
{
    // Many boxes at once: the model stays quiet (one repaint instead of one per note).
    ++m_updating;
    // blockSignals returns the previous state, which is restored afterwards, so a caller that had
    // blocked signals keeps them blocked.
    const bool wasBlocked = m_tree->model()->blockSignals(true);
    for (QTreeWidgetItem *item : std::as_const(m_items))
        setChecked(item, checked);
    m_tree->model()->blockSignals(wasBlocked);
    --m_updating;
    // The blocked model sent no change signals, so the view is repainted once by hand.
    m_tree->viewport()->update();
}

void PrintExportDialog::setSubtreeChecked(QTreeWidgetItem *item, bool checked)
{
    ++m_updating;
    const bool wasBlocked = m_tree->model()->blockSignals(true);
    // An explicit stack instead of recursion; the order does not matter because every node gets
    // the same state. The clicked item itself is already recorded, so setChecked returns early for
    // it.
    QList<QTreeWidgetItem *> pending{item};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeLast();
        setChecked(node, checked);
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    m_tree->model()->blockSignals(wasBlocked);
    --m_updating;
    m_tree->viewport()->update();
}

void PrintExportDialog::uncheckEmptyAncestors(QTreeWidgetItem *node)
{
    ++m_updating;
    // Walks upward and stops at the first ancestor that still has a checked child. Example: A > B
    // > C with only C checked; Ctrl+unchecking C unchecks B, then A if A has no other checked
    // child. The ancestor's own state is not consulted.
    for (; node; node = node->parent()) {
        bool anyChecked = false;
        for (int i = 0; i < node->childCount() && !anyChecked; ++i)
            anyChecked = node->child(i)->checkState(0) == Qt::Checked;
        if (anyChecked)
            break;
        setChecked(node, false);
    }
    --m_updating;
}

void PrintExportDialog::onItemChanged(QTreeWidgetItem *item, int column)
{
    // Changes the dialog makes itself, and other columns, are ignored.
    if (m_updating > 0 || column != 0)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    // itemChanged also fires for text and data changes. An unchanged CheckedRole means the box did
    // not move.
    if (item->data(0, CheckedRole).toBool() == checked)
        return; // not the check box
    // setData emits itemChanged again; the raised m_updating sends that call out at the first
    // test.
    ++m_updating;
    item->setData(0, CheckedRole, checked);
    --m_updating;
    m_checked += checked ? 1 : -1;
    if (m_ctrlDown) {
        if (item->childCount() > 0)
            setSubtreeChecked(item, checked);
        // Ancestors are cleared only when unchecking, and only for a note that has a parent.
        if (item->parent() && !checked)
            uncheckEmptyAncestors(item->parent());
    }
    afterCheck();
}

void PrintExportDialog::afterCheck()
{
    // With 5 notes, 5 checked stores true and 4 stores false. The total is the number of distinct
    // keys in m_items.
    const bool all = m_checked == int(m_items.size());
    m_settings.setOn(Key::ExportAllSelected, all);
    enableOutputButtons(m_checked > 0);
}

void PrintExportDialog::enableOutputButtons(bool enabled)
{
    // While busy, all three stay disabled whatever the count.
    m_export->setEnabled(enabled && !m_busy);
    m_print->setEnabled(enabled && !m_busy);
    m_preview->setEnabled(enabled && !m_busy);
}

void PrintExportDialog::setBusy(bool busy)
{
    m_busy = busy;
    if (busy) {
        // Each writing starts with the stop flag cleared and the bar at 0.
        m_stopRequested = false;
        m_progress->setValue(0);
    }
    m_progress->setVisible(busy);
    // When busy ends, the buttons follow the count again.
    enableOutputButtons(m_checked > 0);
}

void PrintExportDialog::done(int result)
{
    // While busy, every way of closing only raises the flag. The dialog stays open and nothing is
    // stored until done() is called again when not busy.
    if (m_busy) {
        m_stopRequested = true;
        return;
    }
    // The options are stored on every closing, whatever the result.
    storeOptions();
    QDialog::done(result);
}

bool PrintExportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Whether Control is held when a box changes: the modifiers of the click or key that
    // changed it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Press, release and double-click all set the flag, so it holds the modifiers of the event
        // that toggled the box.
        m_ctrlDown = static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_ctrlDown = static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier;
        break;
    default:
        break;
    }
    // The filter never consumes an event; it only records the modifiers.
    return QDialog::eventFilter(watched, event);
}
