// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/noteeditorcontroller.h"
#include "settings/settings.h"

#include <QObject>

class NoteTreeView;
class RichTextBox;

// Applies the settings that shape the main window's views: the tree's font and auto-collapse
// mode and the text area's custom background, once at start-up and again whenever one of their
// keys is written (the Settings dialog's OK, or any other writer). Also turns the settings into
// the look of a note that never held text.
//
// Non-owning: the settings, the tree and the text area must outlive this object.
class ViewSettings : public QObject
{
    Q_OBJECT
public:
    ViewSettings(Settings &settings, NoteTreeView &tree, RichTextBox &textArea, QObject *parent = nullptr);

    // Applies every key this object follows.
    void applyAll();
    // The font and, with custom colours on, the text colour of a note that never held text
    // (system colour references resolved to the colours they stand for).
    NoteDefaults noteDefaults() const;

private:
    void apply(Settings::Key key);
    void applyTreeFont();
    void applyBackground(bool atStart);

    Settings &m_settings;
    NoteTreeView &m_tree;
    RichTextBox &m_textArea;
};
