// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class RecordStore;
class RichTextBox;

// What a note that never held text looks like when it is shown: the settings' font and, when
// custom text colours are on, their text colour. The application reads the settings; the
// editor only takes the values.
struct NoteDefaults
{
    QString fontName;             // "" keeps the default font's family
    double fontSize = 0;          // points; 0 or less keeps the default font's size
    std::optional<int> textColor; // Windows colour number; none: the box's default
};

// Shows the note selected in the tree in the rich-text box and writes every change of the box
// straight into that note's record of the working copy: the whole RTF at once, on every
// keystroke, paste and formatting change. There is no separate save of a note.
//
// Non-owning: the box and whatever the three functions reach must outlive the controller.
class NoteEditorController : public QObject
{
    Q_OBJECT
public:
    // The UID of the note selected in the tree, none when nothing is selected.
    using SelectedNote = std::function<std::optional<int>()>;
    // The records of the open collection's working copy, null while none is open.
    using Records = std::function<RecordStore *()>;
    using Defaults = std::function<NoteDefaults()>;

    NoteEditorController(RichTextBox &box, Records records, SelectedNote selectedNote,
                         Defaults defaults, QObject *parent = nullptr);

    // Fills the box from the selected note's record. With nothing selected the box is emptied;
    // when the note has no record the box keeps what it showed; in both cases the controller
    // stays "loading", so that nothing typed is written anywhere, until a note is shown. A note
    // whose Data is NULL gets an empty box with the defaults and a 150-twip indent; its record
    // stays NULL until the first change. Emits noteShown() before it stops loading.
    void showCurrentNote();

    // The box's change handler (connected to RichTextBox::change); also run directly where a
    // change must be stored as if it were typed (closing, importing). Drops embedded objects
    // and writes the RTF unless loading.
    void handleChange();

    // True while showCurrentNote() fills the box, and after it found nothing to show.
    bool isLoadingNote() const { return m_loading; }

    // The text area's default font, Trebuchet MS 9 pt: the box gets it when the controller
    // takes it on, and a note that never held text starts from it before the settings'
    // font name and size apply.
    static QFont defaultFont();

signals:
    // A note was shown; still loading. The application starts the note's undo history and
    // shows its format state here.
    void noteShown();
    // The record of note `uid` was rewritten: the application marks the collection changed and
    // runs the auto-save.
    void recordChanged(int uid);
    // Reading or writing a record failed (the application shows the error box).
    void storeFailed(const Error &error);

private:
    void prepareEmptyNote();

    RichTextBox &m_box;
    Records m_records;
    SelectedNote m_selectedNote;
    Defaults m_defaults;
    bool m_loading = false;
    std::optional<int> m_shownUid; // note shown last whose record was found
};
