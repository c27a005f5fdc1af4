// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/notematcher.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class SearchResultModel;

// The search panel's content: the search box, the options "Match ca&se" and "&Whole word",
// a status line and the list of hits. It only reports what the user does; NoteSearchCommands
// runs the searches and shows the notes.
//
// Keys: Enter in the box or the list opens the current hit (the first one when none is
// current) and moves the focus to the text area; pressed before the first hit is listed, it
// opens that hit when it comes. A click opens a hit and leaves the focus in the list; Down in
// the box goes to the list; Esc anywhere in the panel asks to close it.
class SearchPanel : public QWidget
{
    Q_OBJECT
public:
    // `model`: the hits to list (not owned).
    explicit SearchPanel(SearchResultModel *model, QWidget *parent = nullptr);

    SearchQuery query() const;
    // Replaces the search text (emits queryChanged when it differs).
    void setQueryText(const QString &text);
    // Focuses the search box with its text selected, ready to type over.
    void focusSearchBox();
    void setStatus(const QString &text);
    QString status() const;
    // While a new search has listed nothing yet, the list still shows the hits of the one
    // before: Enter then waits for the new hits. Cleared once the list shows the new search.
    void setResultsPending(bool pending);

    QLineEdit *searchBox() const { return m_box; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wholeWordBox() const { return m_wholeWord; }
    QListView *resultList() const { return m_list; }

signals:
    // The text or an option changed: search again.
    void queryChanged();
    // Show the note `uid` with its first match; `focusEditor`: the user wants to go on there.
    void noteChosen(int uid, bool focusEditor);
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseCurrent(bool focusEditor);

    SearchResultModel *m_model;
    QLineEdit *m_box = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QLabel *m_status = nullptr;
    QListView *m_list = nullptr;
    bool m_resultsPending = false;
    std::optional<bool> m_pendingChoice; // Enter before the first hit: open it with this focus
};
