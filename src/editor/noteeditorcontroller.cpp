// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/noteeditorcontroller.h"

#include "common/prompts.h"
#include "editor/richtextbox.h"
#include "storage/collection.h"
#include "storage/recordstore.h"

#include <QTextDocument>

namespace {
// Left indent of a new note's first paragraph, twips.
constexpr int NewNoteIndent = 150;
} // namespace

NoteEditorController::NoteEditorController(RichTextBox &box, Collection &collection, Prompts &prompts,
                                           Defaults defaults, QObject *parent)
    : QObject(parent),
      m_box(box),
      m_collection(collection),
      m_prompts(prompts),
      m_defaults(std::move(defaults))
{
    m_box.setFont(defaultFont());
    connect(&m_box, &RichTextBox::change, this, &NoteEditorController::handleChange);
}

QFont NoteEditorController::defaultFont()
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(9);
    return font;
}

void NoteEditorController::showNote(std::optional<int> uid)
{
    m_loading = true;
    m_pending = false;
    m_shownUid.reset();
    // Until a note is shown, the box takes no typing: nothing typed could be stored.
    m_box.setReadOnly(true);
    if (!uid) {
        m_box.setTextRTF({});
        m_box.setText({});
        return;
    }
    RecordStore *records = m_collection.records();
    if (!records)
        return;
    const Result<RecordStore::Record> record = records->read(*uid);
    if (!record) {
        m_prompts.showError(QStringLiteral("Unable to read the note."), record.error());
        return;
    }
    if (!record->exists)
        return;
    if (!record->isNull)
        m_box.setTextRTF(record->data);
    else
        prepareEmptyNote();
    m_shownUid = uid;
    m_box.setReadOnly(false);
    emit noteShown();
    m_loading = false;
}

void NoteEditorController::prepareEmptyNote()
{
    const NoteDefaults d = m_defaults();
    // The settings' font over the text area's own default, never over the desktop's font or
    // what the note shown before left behind.
    QFont font = defaultFont();
    if (d.fontSize > 0)
        font.setPointSizeF(d.fontSize);
    if (!d.fontName.isEmpty()) // an empty name would leave the box without any font
        font.setFamilies({d.fontName});
    m_box.setFont(font);
    m_box.setTextRTF({});
    m_box.setText({});
    m_box.setSelStart(0);
    m_box.setSelBullet(false);
    m_box.setSelAlignment(0);
    m_box.setSelBold(false);
    m_box.setSelHangingIndent(0);
    m_box.setSelIndent(NewNoteIndent);
    m_box.setSelItalic(false);
    m_box.setSelProtected(false);
    m_box.setSelStrikeThru(false);
    m_box.setSelUnderline(false);
    m_box.setSelLength(0);
    if (d.textColor)
        m_box.setSelColor(*d.textColor);
}

void NoteEditorController::storePendingChange()
{
    if (m_pending && !m_loading)
        handleChange();
}

void NoteEditorController::handleChange()
{
    // The box keeps no undo of its own (undo is the program's), and a note holds text and
    // formatting only.
    m_box.clearObjects();

    // Only the note the box shows receives its text, and only once it was shown: a note
    // without a record was never shown, so it gets nothing written (and no record made for it).
    if (m_loading || !m_shownUid)
        return;
    const int uid = *m_shownUid;
    const Result<void> written = m_collection.writeNote(uid, m_box.textRTF());
    m_pending = !written;
    if (written)
        emit recordChanged(uid);
    else
        m_prompts.showError(QStringLiteral("Unable to save the note."), written.error());
}
