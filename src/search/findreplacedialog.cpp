// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/findreplacedialog.h"

#include "editor/richtextbox.h"
#include "search/textsearch.h"
#include "ui/dialogprompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The window hints give a title bar with only a close button; the dialog is modeless, so the
// editor stays usable.
FindReplaceDialog::FindReplaceDialog(RichTextBox &box, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_box(box)
{
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    auto *findLabel = new QLabel(QStringLiteral("Fin&d:"), this);
    findLabel->setObjectName(QStringLiteral("lblFind"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txtFind"));
    // The label's "&d" mnemonic moves focus to the find field.
    findLabel->setBuddy(m_find);
    m_replaceLabel = new QLabel(QStringLiteral("Replace &with:"), this);
    m_replaceLabel->setObjectName(QStringLiteral("lblReplace"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("txtReplace"));
    m_replaceLabel->setBuddy(m_replace);

    m_options = new QGroupBox(QStringLiteral("Search Options"), this);
    m_options->setObjectName(QStringLiteral("fraOptions"));
    m_wholeWord = new QCheckBox(QStringLiteral("Find whole word &only"), m_options);
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_matchCase = new QCheckBox(QStringLiteral("Match ca&se"), m_options);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    auto *optionRows = new QVBoxLayout(m_options);
    optionRows->addWidget(m_wholeWord);
    optionRows->addWidget(m_matchCase);

    m_findButton = new QPushButton(FindCaption, this);
    m_findButton->setObjectName(QStringLiteral("cmdFind"));
    // Enter presses Find; the other buttons have autoDefault off, so they do not take Enter over
    // when they get focus.
    m_findButton->setDefault(true);
    m_closeButton = new QPushButton(QStringLiteral("C&lose"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdCancel"));
    m_closeButton->setAutoDefault(false);
    m_replaceButton = new QPushButton(SwitchCaption, this);
    m_replaceButton->setObjectName(QStringLiteral("cmdReplace"));
    m_replaceButton->setAutoDefault(false);
    m_replaceAllButton = new QPushButton(QStringLiteral("Replace &All"), this);
    m_replaceAllButton->setObjectName(QStringLiteral("cmdReplaceAll"));
    m_replaceAllButton->setAutoDefault(false);
    // The buttons keep one width whatever their captions say.
    int width = 0;
    // The Find button is given each caption in turn and the widest size hint is kept, so no button
    // resizes when a caption changes.
    for (const QString &caption : {FindCaption, FindNextCaption, SwitchCaption, QStringLiteral("Replace &All"),
                                   QStringLiteral("C&lose")}) {
        m_findButton->setText(caption);
        width = qMax(width, m_findButton->sizeHint().width());
    }
    // Puts back the caption that the measuring loop left on the button.
    m_findButton->setText(FindCaption);
    for (QPushButton *b : {m_findButton, m_closeButton, m_replaceButton, m_replaceAllButton})
        b->setMinimumWidth(width);

    m_replaceSlot = new QWidget(this);
    // An empty widget one button high; shown in find mode, it pushes "&Replace..." down to where
    // Replace All sits in replace mode.
    m_replaceSlot->setFixedHeight(m_replaceButton->sizeHint().height());

    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1);
    fields->addWidget(m_options, 2, 0, 1, 2);
    fields->setColumnMinimumWidth(1, 220);
    fields->setRowStretch(3, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findButton);
    buttons->addWidget(m_closeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_replaceSlot);
    buttons->addWidget(m_replaceButton);
    buttons->addWidget(m_replaceAllButton);

    auto *all = new QHBoxLayout(this);
    all->addLayout(fields, 1);
    all->addSpacing(6);
    all->addLayout(buttons);
    // A fixed-size constraint makes the dialog shrink or grow with the layout when the replace
    // widgets are shown or hidden.
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_findButton, &QPushButton::clicked, this, &FindReplaceDialog::findClicked);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceClicked);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllClicked);
    // Closing rejects, which emits finished(); FindCommands deletes the dialog on that signal.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Find mode: the replacement and Replace All are hidden, and the empty place above
    // "&Replace..." puts it where Replace All goes in replace mode.
    m_replaceLabel->hide();
    m_replace->hide();
    m_replaceAllButton->hide();

    // Only the selection up to its first '\r' becomes the search text: "ab\rcd" gives "ab".
    QString selected = m_box.selText();
    const int lineBreak = int(selected.indexOf(QLatin1Char('\r')));
    if (lineBreak >= 0)
        selected.truncate(lineBreak);
    m_find->setText(selected);
    m_find->selectAll();
    m_find->setFocus();
}

bool FindReplaceDialog::isReplaceMode() const
{
    // The mode is read from the Replace button's caption; there is no separate flag.
    return m_replaceButton->text() == ReplaceCaption;
}

void FindReplaceDialog::setReplaceMode()
{
    if (isReplaceMode())
        return;
    m_replaceButton->setText(ReplaceCaption);
    m_replaceLabel->show();
    m_replace->show();
    m_replaceAllButton->show();
    m_replaceSlot->hide();
    m_replace->setFocus();
}

void FindReplaceDialog::setSearchState(const QString &caption)
{
    // The Find button's caption is the search state: FindCaption means the next click searches
    // from the start of the note, any other caption means on from the end of the selection.
    m_findButton->setText(caption);
}

QString FindReplaceDialog::searchState() const
{
    return m_findButton->text();
}

int FindReplaceDialog::options() const
{
    int options = 0;
    if (m_wholeWord->isChecked())
        options |= TextSearch::WholeWord;
    if (m_matchCase->isChecked())
        options |= TextSearch::MatchCase;
    return options;
}

void FindReplaceDialog::inform(const QString &message)
{
    // Prompts that were set take every message; without them a message box is shown.
    if (m_prompts) {
        m_prompts->inform(message);
        return;
    }
    // Over the dialog while it is shown, over its parent while Find Next searches through it
    // hidden.
    DialogPrompts(isVisible() ? this : parentWidget()).inform(message);
}

void FindReplaceDialog::setReplaceEnabled(bool enabled)
{
    m_replaceButton->setEnabled(enabled);
    m_replaceAllButton->setEnabled(enabled);
}

void FindReplaceDialog::findClicked()
{
    const QString text = m_find->text();
    if (searchState() != FindCaption) {
        // Find Next: on from the end of the selection.
        if (m_box.find(text, m_box.selStart() + m_box.selLength(), options()) < 0) {
            inform(NotFound);
            // After a failed Find Next the state goes back to FindCaption, so the next click
            // starts again at the top.
            setSearchState(FindCaption);
            setReplaceEnabled(false);
            emit searched(false);
        } else {
            emit searched(true);
        }
        return;
    }
    // From the start of the note; a failure leaves the state and the replace buttons as they were.
    if (m_box.find(text, 0, options()) < 0) {
        inform(NotFound);
        emit searched(false);
        return;
    }
    setReplaceEnabled(true);
    setSearchState(FindNextCaption);
    emit searched(true);
}

void FindReplaceDialog::replaceClicked()
{
    // In find mode the Replace button only switches to replace mode and replaces nothing.
    if (!isReplaceMode()) {
        setReplaceMode();
        return;
    }
    const QString text = m_find->text();
    // Only a selection that is a match is replaced; any other selection (or a bare caret) is
    // left alone and the search goes on from it, selecting the next match to replace.
    const int start = m_box.selStart();
    const int length = m_box.selLength();
    // The selection is replaced only if a search from its start finds a match with exactly the
    // same bounds: a selected "cat" at 10 to 13 is replaced, while a selected "ca" is not.
    if (length > 0) {
        const QTextCursor match = TextSearch::find(m_box.document(), text, start, options());
        if (!match.isNull() && match.selectionStart() == start && match.selectionEnd() == start + length)
            m_box.setSelText(m_replace->text());
    }
    // The search goes on from the end of the current selection, so the next match is selected for
    // the next click.
    if (m_box.find(text, m_box.selStart() + m_box.selLength(), options()) < 0) {
        inform(NotFound);
        setSearchState(FindCaption);
        setReplaceEnabled(false);
    }
}

void FindReplaceDialog::replaceAllClicked()
{
    const TextSearch::ReplaceAllResult result =
        TextSearch::replaceAll(m_box.document(), m_find->text(), m_replace->text(), options());
    // The view stays where it is: moving the caret to the last replacement would scroll a
    // long note away from what the user looks at (and lay all of it out first).
    if (result.count > 0)
        inform(QString::number(result.count) + QStringLiteral(" replacements have been made."));
    // After Replace All, the next Find starts from the top, and Replace stays disabled until a
    // search succeeds.
    setSearchState(FindCaption);
    setReplaceEnabled(false);
}
