// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once


#include <QString>

#include <functional>

class QWidget;
class Settings;

// Chooses a file whose content becomes a note's text (importing a note, or a new note made
// from a file). Starts in the folder used last (Settings::Key::NoteLoadLastDir) and remembers
// the folder of the chosen file; a file that does not exist (any more) is refused and the
// dialog shown again.
class NoteFileChooser
{
public:
    // What a cancelled dialog returns.
    static inline const QString NoFile = QStringLiteral("nofile");
    static inline const QString Filter = QStringLiteral("Rich Text and Text Files (*.rtf *.txt);;All Files (*)");

    // `pick` shows the open dialog in the given folder and returns the chosen path, "" when
    // cancelled; `warn` shows a warning. Both default to real dialogs over `parent`. `settings`
    // must outlive the chooser.
    NoteFileChooser(Settings &settings, QWidget *parent = nullptr);

    void setPicker(std::function<QString(const QString &folder)> pick) { m_pick = std::move(pick); }
    void setWarner(std::function<void(const QString &message)> warn) { m_warn = std::move(warn); }

    // The chosen path, or NoFile.
    QString choose() const;

private:
    Settings &m_settings;
    std::function<QString(const QString &folder)> m_pick;
    std::function<void(const QString &message)> m_warn;
};
