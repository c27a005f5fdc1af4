// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Collection;
class Prompts;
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

// Shows a note in the rich-text box and writes every change of the box straight into that
// note's record of the working copy (Collection::writeNote, which marks the collection
// changed): the whole RTF at once, on every keystroke, paste and formatting change. There is
// no separate save of a note. The application tells it which note to show when the selection
// moves; the controller asks nothing back.
//
// Non-owning: the box, the collection and the prompts must outlive the controller.
class NoteEditorController : public QObject
{
    Q_OBJECT
public:
    using Defaults = std::function<NoteDefaults()>;

    // A failed read or write of a record is shown through `prompts` ("Unable to save the
    // note.").
    NoteEditorController(RichTextBox &box, Collection &collection, Prompts &prompts, Defaults defaults,
                         QObject *parent = nullptr);

    // Fills the box from the record of note `uid` (none: nothing selected). With none the box
    // is emptied; when the note has no record the box keeps what it showed; in both cases the
    // box is read-only and the controller stays "loading", so that nothing can be typed and
    // nothing is written anywhere, until a note is shown. A record that cannot be read is
    // reported through the prompts ("Unable to read the note.") and nothing is shown. A note whose Data is NULL gets an empty box with the defaults and a 150-twip
    // indent; its record stays NULL until the first change. Emits noteShown() before it stops
    // loading.
    void showNote(std::optional<int> uid);

    // The box's change handler (connected to RichTextBox::change); also run directly where a
    // change must be stored as if it were typed (closing, importing). Drops embedded objects
    // and writes the RTF into the shown note's record unless loading.
    void handleChange();

    // Where the box's content must reach its record before the box goes away (the window is
    // closed or hidden, the program ends): writes it as an edit would, but only when a change
    // has not reached the record (its write failed). Nothing edited, nothing written: a note
    // never edited stays NULL and the collection is not marked changed.
    void storePendingChange();

    // True while showNote() fills the box, and after it found nothing to show.
    bool isLoadingNote() const { return m_loading; }
    // The note shown, none while loading.
    std::optional<int> shownNote() const { return m_shownUid; }

    // The text area's default font, Trebuchet MS 9 pt: the box gets it when the controller
    // takes it on, and a note that never held text starts from it before the settings'
    // font name and size apply.
    static QFont defaultFont();

signals:
    // A note was shown; still loading. The application starts the note's undo history and
    // shows its format state here.
    void noteShown();
    // The record of note `uid` was rewritten (the collection is marked changed already).
    void recordChanged(int uid);

private:
    void prepareEmptyNote();

    RichTextBox &m_box;
    Collection &m_collection;
    Prompts &m_prompts;
    Defaults m_defaults;
    bool m_loading = false;
    bool m_pending = false;      // a change of the shown note has not reached its record
    std::optional<int> m_shownUid; // note shown last whose record was found
};
