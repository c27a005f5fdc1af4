// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/notematcher.h"

#include <QObject>
#include <QString>

#include <memory>

class Collection;
class CommandRegistry;
class NoteSearchEngine;
class NoteTreeView;
class QDockWidget;
class QMainWindow;
class QShortcut;
class QTimer;
class RichTextBox;
class SearchPanel;
class SearchResultModel;

// The command "Search All Notes" (Edit menu, Ctrl+Shift+F) and the search panel it opens: a
// dock of the main window with the search box, the options and the hits. Typing searches at
// once; opening a hit selects its note in the tree (which shows it) and selects the note's
// first match in the text area; F3 then goes on to the next match within that note.
//
// Owns the search engine (and with it the index thread) and the panel's dock, which it gives
// to the window. Non-owning otherwise: the window, tree view, text area and collection must
// outlive it.
class NoteSearchCommands : public QObject
{
    Q_OBJECT
public:
    // `indexPath`: the search index file in the program folder.
    NoteSearchCommands(QMainWindow &window, NoteTreeView &tree, RichTextBox &textArea, Collection &collection,
                       const QString &indexPath, QObject *parent = nullptr);
    ~NoteSearchCommands() override;

    // Connects "Search All Notes" and makes it available.
    void bind(CommandRegistry &commands);

    // Builds the index in the background, a moment after the window shows (each collection
    // opened later is indexed the same way).
    void startIndexing();

    // Opens the panel (with the text area's selection as the search text when it is a short
    // piece of one line) and puts the focus in its search box.
    void openPanel();
    void closePanel();
    // Esc in the window: closes the panel when it is open (true), so that the Esc that dismisses
    // the search after a hit was shown in the note does not also hide the window.
    bool closePanelIfOpen();

    // Shows note `uid` with the first match of the current search selected; `focusEditor`
    // moves the focus to the text area. False when the note is gone (the search runs again).
    bool showHit(int uid, bool focusEditor);
    // F3 after a hit was shown: selects the next match in the note shown. False, with a beep,
    // when there is none after the selection.
    bool findNextInNote();

    NoteSearchEngine &engine() { return *m_engine; }
    SearchPanel *panel() const { return m_panel; }
    QDockWidget *dock() const { return m_dock; }

signals:
    // A hit was shown with its match selected: Find Next goes on with `text` and the text
    // area's find options (whole word 2, match case 4).
    void matchShown(const QString &text, int findOptions);

private:
    void search();
    void onIndexProgress(int done, int total);
    void showCount(int hits, bool finished);
    void updateFallbackShortcut();

    QMainWindow &m_window;
    NoteTreeView &m_tree;
    RichTextBox &m_textArea;
    Collection &m_collection;
    std::unique_ptr<NoteSearchEngine> m_engine;
    SearchResultModel *m_model = nullptr;
    SearchPanel *m_panel = nullptr;
    QDockWidget *m_dock = nullptr;
    CommandRegistry *m_commands = nullptr;
    QShortcut *m_findNext = nullptr; // F3 while no Find Next command exists
    QTimer *m_startTimer = nullptr;
    QTimer *m_refreshTimer = nullptr;

    int m_searchId = 0;
    int m_hitCount = 0;
    bool m_firstBatch = true;
    bool m_searching = false;
    bool m_dockPlaced = false;
    SearchQuery m_searchQuery; // of the search under way
    SearchQuery m_listedQuery; // of the search whose hits the list shows
    // The search whose match was shown last: what F3 goes on with.
    std::optional<SearchQuery> m_shownQuery;
};
