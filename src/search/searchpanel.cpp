// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchpanel.h"

#include "search/searchresultdelegate.h"
#include "search/searchresultmodel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

// Builds the search box, the two option boxes, the status label and the hit list, and turns what
// the user does with them into signals. Any change of text or option emits queryChanged; a click,
// an activation or Enter emits noteChosen for a row of the model. Keys are caught by an event
// filter on the four child widgets. Enter pressed while setResultsPending(true) is in force is
// remembered in m_pendingChoice and replayed by setResultsPending(false); a change of query drops
// it, so a remembered Enter never opens a hit of a different search.
SearchPanel::SearchPanel(SearchResultModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("searchPanel"));
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("txtSearchAll"));
    m_box->setPlaceholderText(QStringLiteral("Search all notes"));
    m_box->setClearButtonEnabled(true);
    m_matchCase = new QCheckBox(QStringLiteral("Match ca&se"), this);
    m_matchCase->setObjectName(QStringLiteral("chkSearchMatchCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("&Whole word"), this);
    m_wholeWord->setObjectName(QStringLiteral("chkSearchWholeWord"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSearchStatus"));
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lstSearchResults"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SearchResultDelegate(m_list));
    // Every row has the same height: tens of thousands of hits lay out at once.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Small enough to leave the window's other parts their room; the dock gives it more.
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 3);

    auto *options = new QHBoxLayout;
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addStretch(1);
    options->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_box);
    layout->addLayout(options);
    layout->addWidget(m_list, 1);
    setFocusProxy(m_box);

    const auto changed = [this] {
        m_pendingChoice.reset();
        emit queryChanged();
    };
    connect(m_box, &QLineEdit::textChanged, this, changed);
    connect(m_matchCase, &QCheckBox::toggled, this, changed);
    connect(m_wholeWord, &QCheckBox::toggled, this, changed);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        emit noteChosen(m_model->uidAt(index.row()), false);
    });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) {
        // Enter or a double click (a single click where the style activates on it).
        emit noteChosen(m_model->uidAt(index.row()), true);
    });

    // Filtering the box, both check boxes and the list lets Esc close the panel from any of them;
    // Enter and Down are handled only for the box and the list.
    for (QWidget *w : {static_cast<QWidget *>(m_box), static_cast<QWidget *>(m_matchCase),
                       static_cast<QWidget *>(m_wholeWord), static_cast<QWidget *>(m_list)})
        w->installEventFilter(this);
}

SearchQuery SearchPanel::query() const
{
    SearchQuery q;
    q.text = m_box->text();
    q.matchCase = m_matchCase->isChecked();
    q.wholeWord = m_wholeWord->isChecked();
    return q;
}

void SearchPanel::setQueryText(const QString &text)
{
    m_box->setText(text);
}

void SearchPanel::focusSearchBox()
{
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
}

void SearchPanel::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString SearchPanel::status() const
{
    return m_status->text();
}

// A remembered choice is replayed only once: it is reset before chooseCurrent runs, and
// chooseCurrent does not store it again because m_resultsPending is now false.
void SearchPanel::setResultsPending(bool pending)
{
    m_resultsPending = pending;
    if (pending || !m_pendingChoice)
        return;
    const bool focusEditor = *m_pendingChoice;
    m_pendingChoice.reset();
    chooseCurrent(focusEditor);
}

void SearchPanel::chooseCurrent(bool focusEditor)
{
    // Only the latest Enter is kept; one pressed with a different focus wish overwrites the
    // earlier one.
    if (m_resultsPending) {
        m_pendingChoice = focusEditor;
        return;
    }
    // With no rows nothing is opened and nothing is remembered.
    if (m_model->rowCount() == 0)
        return;
    QModelIndex current = m_list->currentIndex();
    // Without a current row the first one is made current, so the list shows which hit was opened.
    if (!current.isValid()) {
        current = m_model->index(0, 0);
        m_list->setCurrentIndex(current);
    }
    emit noteChosen(m_model->uidAt(current.row()), focusEditor);
}

bool SearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting the override makes Esc arrive here as a KeyPress instead of firing the window's
    // Esc shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc belongs to the panel while it has the focus (the window's own Esc minimises).
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, so the keypad's Enter counts as a plain key.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_Escape && plain) {
            emit closeRequested();
            return true;
        }
        if (watched == m_box && plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            chooseCurrent(true);
            return true;
        }
        // With no rows, Down is left to the line edit.
        if (watched == m_box && plain && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            m_list->setFocus(Qt::TabFocusReason);
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0, 0));
            return true;
        }
        // Consuming Enter here keeps the list's own Enter handling from running, so the hit is
        // opened through chooseCurrent.
        if (watched == m_list && plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            chooseCurrent(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
