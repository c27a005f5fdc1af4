// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/notesearchcommands.h"

#include "common/commandregistry.h"
#include "editor/richtextbox.h"
#include "search/notesearchengine.h"
#include "search/searchpanel.h"
#include "search/searchresultmodel.h"
#include "storage/collection.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QShortcut>
#include <QTimer>

static_assert(RichTextBox::FindWholeWord == SearchQuery::WholeWordOption
                  && RichTextBox::FindMatchCase == SearchQuery::MatchCaseOption,
              "the search panel passes its options to the text area's find");

namespace {

// The index is built this long after the window shows, when starting up is over.
constexpr int IndexStartDelayMs = 1500;
// Hits are listed again this long after the notes under them changed.
constexpr int RefreshDelayMs = 300;
// A selection longer than this is no search text.
constexpr int MaxSelectionQuery = 100;
// The panel's first height at least, pixels.
constexpr int MinPanelHeight = 150;

} // namespace

NoteSearchCommands::NoteSearchCommands(QMainWindow &window, NoteTreeView &tree, RichTextBox &textArea,
                                       Collection &collection, const QString &indexPath, QObject *parent)
    : QObject(parent),
      m_window(window),
      m_tree(tree),
      m_textArea(textArea),
      m_collection(collection),
      m_engine(std::make_unique<NoteSearchEngine>(collection, indexPath))
{
    m_dock = new QDockWidget(QStringLiteral("Search All Notes"), &window);
    m_dock->setObjectName(QStringLiteral("dockSearchAllNotes"));
    m_model = new SearchResultModel(collection.tree(), m_dock);
    m_panel = new SearchPanel(m_model, m_dock);
    m_dock->setWidget(m_panel);
    window.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->hide();

    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(IndexStartDelayMs);
    connect(m_startTimer, &QTimer::timeout, m_engine.get(), &NoteSearchEngine::startIndexing);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(RefreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &NoteSearchCommands::search);

    connect(m_panel, &SearchPanel::queryChanged, this, &NoteSearchCommands::search);
    connect(m_panel, &SearchPanel::noteChosen, this, &NoteSearchCommands::showHit);
    connect(m_panel, &SearchPanel::closeRequested, this, &NoteSearchCommands::closePanel);
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // Hidden, the panel does no work; shown again, it lists what the notes hold now.
        if (!visible) {
            m_refreshTimer->stop();
            m_engine->cancel();
            m_searching = false;
        } else if (!m_panel->query().text.isEmpty()) {
            m_refreshTimer->start();
        }
    });

    NoteSearchEngine *engine = m_engine.get();
    connect(engine, &NoteSearchEngine::hitsFound, this, [this](int id, const QList<SearchHit> &hits) {
        if (id != m_searchId)
            return;
        // The list of the search before stays until this one has something to show.
        m_hitCount += int(hits.size());
        showCount(m_hitCount, false);
        if (m_firstBatch) {
            m_firstBatch = false;
            m_listedQuery = m_searchQuery;
            m_model->setHits(hits);
            m_panel->setResultsPending(false);
        } else {
            m_model->appendHits(hits);
        }
    });
    connect(engine, &NoteSearchEngine::searchFinished, this, [this](int id, int hitCount) {
        if (id != m_searchId)
            return;
        if (m_firstBatch) {
            m_listedQuery = m_searchQuery;
            m_model->clear();
            m_panel->setResultsPending(false);
        }
        m_firstBatch = false;
        m_searching = false;
        showCount(hitCount, true);
    });
    connect(m_model, &SearchResultModel::snippetsWanted, engine,
            [this](const QList<int> &uids) { m_engine->requestSnippets(m_searchId, uids); });
    connect(engine, &NoteSearchEngine::snippetsFound, m_model, [this](int id, const QList<SearchHit> &hits) {
        if (id == m_searchId)
            m_model->setSnippets(hits);
    });
    connect(engine, &NoteSearchEngine::indexProgress, this, &NoteSearchCommands::onIndexProgress);
    connect(engine, &NoteSearchEngine::indexFailed, this, [this] {
        m_panel->setStatus(QStringLiteral("The search index cannot be kept."));
    });
    const auto refreshIfShown = [this] {
        if (m_dock->isVisible() && !m_panel->query().text.isEmpty())
            m_refreshTimer->start();
    };
    connect(engine, &NoteSearchEngine::resultsInvalidated, this, refreshIfShown);
    // A note removed from the tree leaves the list.
    connect(&collection.tree(), &QAbstractItemModel::rowsRemoved, this, refreshIfShown);
}

NoteSearchCommands::~NoteSearchCommands() = default;

void NoteSearchCommands::bind(CommandRegistry &commands)
{
    m_commands = &commands;
    commands.bind(CommandId::SearchAllNotes, this, &NoteSearchCommands::openPanel);

    // F3 goes on within the note after a hit was shown. Once the program has its own Find
    // Next (F3), that command takes the key and carries on from matchShown().
    m_findNext = new QShortcut(QKeySequence(Qt::Key_F3), &m_window);
    m_findNext->setContext(Qt::WindowShortcut);
    connect(m_findNext, &QShortcut::activated, this, &NoteSearchCommands::findNextInNote);
    connect(&commands, &CommandRegistry::availabilityChanged, this, &NoteSearchCommands::updateFallbackShortcut);
    updateFallbackShortcut();
}

void NoteSearchCommands::updateFallbackShortcut()
{
    if (m_findNext)
        m_findNext->setEnabled(!m_commands || !m_commands->isAvailable(CommandId::FindNext));
}

void NoteSearchCommands::startIndexing()
{
    m_startTimer->start();
}

void NoteSearchCommands::openPanel()
{
    const QString selection = m_textArea.selText();
    if (!selection.trimmed().isEmpty() && selection.size() <= MaxSelectionQuery
        && !selection.contains(QLatin1Char('\r')) && !selection.contains(QLatin1Char('\n')))
        m_panel->setQueryText(selection);
    if (!m_dockPlaced) {
        // A third of the window at first, leaving the tree and the note most of it; the user
        // may resize it, move it to another side or float it.
        m_dockPlaced = true;
        m_dock->show();
        m_window.resizeDocks({m_dock}, {std::max(MinPanelHeight, m_window.height() / 3)}, Qt::Vertical);
    }
    m_dock->show();
    m_dock->raise();
    m_panel->focusSearchBox();
}

void NoteSearchCommands::closePanel()
{
    m_dock->hide();
    m_textArea.setFocus(Qt::OtherFocusReason);
}

bool NoteSearchCommands::closePanelIfOpen()
{
    if (m_dock->isHidden())
        return false;
    closePanel();
    return true;
}

void NoteSearchCommands::search()
{
    m_refreshTimer->stop();
    const SearchQuery query = m_panel->query();
    m_firstBatch = true;
    m_hitCount = 0;
    if (query.text.isEmpty()) {
        m_engine->cancel();
        m_searchId = 0;
        m_searching = false;
        m_model->clear();
        m_panel->setResultsPending(false);
        m_panel->setStatus(QString());
        return;
    }
    m_panel->setResultsPending(true);
    m_searching = true;
    m_searchQuery = query;
    m_searchId = m_engine->search(query);
    if (!m_engine->isIndexReady())
        m_panel->setStatus(QStringLiteral("Preparing the search index\u2026"));
}

void NoteSearchCommands::onIndexProgress(int done, int total)
{
    if (!m_searching || m_engine->isIndexReady() || total <= 0)
        return;
    m_panel->setStatus(QStringLiteral("Preparing the search index\u2026 %1%").arg(qBound(0, done * 100 / total, 100)));
}

void NoteSearchCommands::showCount(int hits, bool finished)
{
    if (finished && hits == 0) {
        m_panel->setStatus(QStringLiteral("No note contains this text."));
        return;
    }
    QString text = hits == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(QLocale().toString(hits));
    if (!finished)
        text += QChar(0x2026);
    m_panel->setStatus(text);
}

bool NoteSearchCommands::showHit(int uid, bool focusEditor)
{
    const NoteTreeModel &model = m_collection.tree();
    const QModelIndex node = model.indexOfKey(NoteTreeModel::keyForUid(uid));
    if (!node.isValid()) {
        search();
        return false;
    }
    // The search whose hits are listed (the box may hold more by now).
    const SearchQuery query = m_listedQuery;
    // Selecting the note in the tree is what shows it, as a click there would.
    if (m_tree.currentIndex() != node)
        m_tree.setCurrentIndex(node);
    m_tree.scrollTo(node);
    m_textArea.find(query.text, 0, query.findOptions());
    m_shownQuery = query;
    emit matchShown(query.text, query.findOptions());
    if (focusEditor)
        m_textArea.setFocus(Qt::OtherFocusReason);
    return true;
}

bool NoteSearchCommands::findNextInNote()
{
    if (!m_shownQuery || m_shownQuery->text.isEmpty()) {
        QApplication::beep();
        return false;
    }
    const int from = m_textArea.selStart() + m_textArea.selLength();
    if (m_textArea.find(m_shownQuery->text, from, m_shownQuery->findOptions()) < 0) {
        QApplication::beep();
        if (m_dock->isVisible())
            m_panel->setStatus(QStringLiteral("No further match in this note."));
        return false;
    }
    return true;
}
