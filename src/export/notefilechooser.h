// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/prompts.h"

#include <QString>

class Settings;

// Chooses a file whose content becomes a note's text (importing a note, or a new note made
// from a file). Starts in the folder used last (Settings::Key::NoteLoadLastDir) and remembers
// the folder of the chosen file; a file that does not exist (any more) is refused with a
// warning and the dialog shown again.
class NoteFileChooser
{
public:
    // What a cancelled dialog returns.
    static inline const QString NoFile = QStringLiteral("nofile");
    static inline const QString Filter = QStringLiteral("Rich Text and Text Files (*.rtf *.txt)");
    static inline const QString AllFiles = QStringLiteral("All Files (*)");

    // The open dialog and the warning go through `prompts`. Both must outlive the chooser.
    NoteFileChooser(Settings &settings, Prompts &prompts) : m_settings(settings), m_prompts(prompts) {}

    // The chosen path, or NoFile.
    QString choose() const;

private:
    Settings &m_settings;
    Prompts &m_prompts;
};
