// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QHash>

class NoteTreeModel;
class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;

// The Print & Export dialog: a copy of the collection's tree with a check box on every note,
// the document's options, and the buttons Export.., Preview.. and Print.., which emit their
// requests (the export commands write the document). Created afresh for every opening, so
// the copy shows the tree as it is; modal, so the tree cannot change meanwhile.
//
// Checking: a plain click changes one note. Ctrl+click gives the whole subtree the note's new
// state, and unchecking a note that way also unchecks every ancestor left without a checked
// child. After every change "Export"/"AllSelected" tells whether every note is checked, and
// the output buttons are enabled while any note is.
//
// Settings (section "Export"): LaunchAfter, IncludeFullPath and HeadingSize are read at the
// opening and stored at every closing (Close, Escape, the window's close button);
// AllSelected brings back all notes checked or none.
class PrintExportDialog : public QDialog
{
    Q_OBJECT
public:
    // Copies `tree` (keys, names; no icons), expanded, and reads the options from `settings`.
    // Both must outlive the dialog.
    PrintExportDialog(const NoteTreeModel &tree, Settings &settings, QWidget *parent = nullptr);
    ~PrintExportDialog() override;

    // Selects the copy of the note with this key and scrolls it into view; with no such note
    // nothing is selected.
    void selectNote(const QString &key);

    bool isChecked(const QString &key) const;
    int checkedCount() const { return m_checked; }
    bool includeFullPath() const;
    bool launchAfterExport() const;
    // "H1" to "H6".
    QString headingSize() const;

    // While busy (a document is being written) the output buttons are disabled and the
    // progress bar shows; closing the dialog then only asks the writing to stop (see
    // stopRequested), and the dialog closes when it has.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The user closed the dialog while it was busy.
    bool stopRequested() const { return m_stopRequested; }
    QProgressBar *progressBar() const { return m_progress; }

    // The controls, for the commands and for tests.
    QTreeWidget *tree() const { return m_tree; }
    QTreeWidgetItem *item(const QString &key) const { return m_items.value(key); }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *selectAllButton() const { return m_selectAll; }
    QPushButton *selectNoneButton() const { return m_selectNone; }
    QPushButton *closeButton() const { return m_close; }
    QCheckBox *fullPathBox() const { return m_fullPath; }
    QCheckBox *launchBox() const { return m_launch; }
    QComboBox *headingSizeBox() const { return m_headingSize; }

public slots:
    void selectAll();
    void selectNone();
    // Stores the options and closes; while busy, asks the writing to stop first.
    void done(int result) override;

signals:
    void exportRequested();
    void printRequested();
    void previewRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyTree(const NoteTreeModel &tree);
    void loadOptions();
    void storeOptions();
    void setAllChecked(bool checked);
    // Sets one note's box, keeping the count; no signal reaches onItemChanged.
    void setChecked(QTreeWidgetItem *item, bool checked);
    void setSubtreeChecked(QTreeWidgetItem *item, bool checked);
    void uncheckEmptyAncestors(QTreeWidgetItem *node);
    void onItemChanged(QTreeWidgetItem *item, int column);
    void afterCheck();
    void enableOutputButtons(bool enabled);

    Settings &m_settings;
    QHash<QString, QTreeWidgetItem *> m_items;
    int m_checked = 0;
    int m_updating = 0;     // > 0 while the dialog sets boxes itself
    bool m_ctrlDown = false; // Control held at the last mouse or key event of the tree
    bool m_busy = false;
    bool m_stopRequested = false;

    QTreeWidget *m_tree = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_selectNone = nullptr;
    QCheckBox *m_fullPath = nullptr;
    QComboBox *m_headingSize = nullptr;
    QPushButton *m_export = nullptr;
    QCheckBox *m_launch = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_close = nullptr;
};
