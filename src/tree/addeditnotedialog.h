// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"
#include "common/prompts.h"

#include <QByteArray>
#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class IconGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Add / Edit Note dialog: a name (at most 30 typed characters), one of the 24 icons, and
// for a new note optionally a file whose content becomes the note's text. OK checks the input
// and loads the file; the caller then applies name, icon and text.
class AddEditNoteDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Edit = 1, AddRoot = 2, AddChild = 3 };
    static constexpr int MaxTypedName = 30;
    // What a cancelled file chooser leaves as the note file.
    static inline const QString NoFile = QStringLiteral("nofile");

    // Returns the chosen file's path, NoFile when cancelled, "" after another failure.
    using FileChooser = std::function<QString()>;
    // Returns the RTF of the file's content.
    using FileLoader = std::function<Result<QByteArray>(const QString &path)>;

    explicit AddEditNoteDialog(QWidget *parent = nullptr);

    // Prepares the dialog for adding: title "Add Note", the default name, the icon preselected.
    void setupAdd(bool root, const QString &defaultName, int iconIndex);
    // Prepares it for editing a note with this name and 0-based icon.
    void setupEdit(const QString &name, int iconIndex);

    Mode mode() const { return m_mode; }
    // The name as typed (not trimmed).
    QString name() const;
    int selectedIcon() const;
    bool createFromFile() const;
    QString noteFile() const { return m_noteFile; }
    void setNoteFile(const QString &path) { m_noteFile = path; }
    // The RTF loaded on OK when "Create note from file" was ticked.
    std::optional<QByteArray> loadedRtf() const { return m_rtf; }

    // Where the dialog's warnings go (not owned; must outlive the dialog). Default: message
    // boxes over the dialog.
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void setFileLoader(FileLoader loader) { m_loader = std::move(loader); }
    // Receives a failure of the file load (the dialog stays open).
    void setErrorHandler(std::function<void(const Error &)> handler) { m_onError = std::move(handler); }

    QLineEdit *nameEdit() const { return m_name; }
    IconGrid *iconGrid() const { return m_grid; }
    QCheckBox *fromFileBox() const { return m_fromFile; }
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *titleLabel() const { return m_title; }

    // The name a new note starts with: DefaultNoteCaption 1 the time, 2 the date, 3 the time,
    // a space and the date (the system's short formats); otherwise DefaultNoteText when it is
    // not blank, else "New Note".
    static QString defaultNoteName(int caption, const QString &text, const QDateTime &now);

public slots:
    void accept() override;
    void browse();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setTitle(const QString &title, const QString &picture);
    void setNameText(const QString &text);

    Mode m_mode = Mode::AddRoot;
    QString m_noteFile;
    std::optional<QByteArray> m_rtf;
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    FileChooser m_chooser;
    FileLoader m_loader;
    std::function<void(const Error &)> m_onError;

    QLabel *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_shadow = nullptr;
    QLineEdit *m_name = nullptr;
    IconGrid *m_grid = nullptr;
    QCheckBox *m_fromFile = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
