// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/commandstate.h"
#include "app/mainmenus.h"
#include "app/toolbarbuttons.h"
#include "common/commandregistry.h"
#include "desktop/menuicons.h"
#include "editor/mainlayout.h"
#include "settings/settings.h"
#include "tree/notetreemodel.h"
#include "tree/notetreeview.h"
#include "tree/treecommands.h"
#include "ui/iconbutton.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QTextEdit>

#include <algorithm>

// The order of the steps matters: the state tracker needs the tree and the model, and setTextArea
// passes the new box to the tracker, so it must come after it.
MainWindow::MainWindow(NoteTreeModel &tree, Settings &settings, QWidget *parent)
    : QMainWindow(parent), m_model(tree), m_settings(settings)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Quillmark"));
    m_commands = new CommandRegistry(this);
    MenuIcons::apply(*m_commands);

    m_layout = new MainLayout(this);
    setCentralWidget(m_layout);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(720, 480);

    m_tree = new NoteTreeView(m_layout);
    m_tree->setNoteModel(&m_model);
    m_layout->setTree(m_tree);
    m_state = new CommandStateTracker(*m_commands, m_model, *m_tree, this);
    setTextArea(new QTextEdit);

    m_recentMenu = new QMenu(QStringLiteral("&Recent Projects"), this);
    m_recentMenu->setObjectName(QStringLiteral("mnuRecentProjects"));
    // Only the recent actions present now are added and followed; the registry's list is read once
    // here.
    m_recentMenu->addActions(m_commands->recentActions());
    followRecentEntries();

    // The toolbar is built before rebuildCommands, which sets the visibility of m_buttons by
    // index.
    buildToolbar();
    rebuildCommands();
    // Every change in command availability rebuilds the menus and shows or hides the buttons
    // again.
    connect(m_commands, &CommandRegistry::availabilityChanged, this, &MainWindow::rebuildCommands);

    connect(m_tree, &NoteTreeView::noteClicked, this, &MainWindow::currentNoteChanged);
    // A command asked for by the tree is run only while its action is enabled.
    connect(m_tree, &NoteTreeView::commandRequested, this, [this](CommandId id) { runIfEnabled(int(id)); });
    connect(m_tree, &NoteTreeView::contextMenuRequested, this, [this](const QPoint &pos) {
        // m_treeMenu is null while the Tree menu has no available item, and then a right click
        // shows nothing.
        if (m_treeMenu)
            m_treeMenu->popup(pos);
    });

    // The three splitter positions are stored only when the splitter is released, not while it is
    // dragged.
    connect(m_layout, &MainLayout::splitterReleased, this, [this](int treeWidth, int textLeft, int sizerLeft) {
        m_settings.setInteger(Settings::Key::TreeWidth, treeWidth);
        m_settings.setInteger(Settings::Key::RTFBoxLeft, textLeft);
        m_settings.setInteger(Settings::Key::SizerLeft, sizerLeft);
    });

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &MainWindow::minimizeRequested);
    auto *altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &MainWindow::exitRequested);

    // Single-shot and restarted on every move, so a drag stores the placement once, 500 ms after
    // its last move.
    m_moveSave.setSingleShot(true);
    m_moveSave.setInterval(500);
    connect(&m_moveSave, &QTimer::timeout, this, &MainWindow::trackPlacement);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar()
{
    // m_buttons gets one button per entry of ToolbarButtons::all(), in the same order;
    // rebuildCommands relies on index i matching in both.
    for (const ToolbarButtons::Button &b : ToolbarButtons::all()) {
        auto *button = new IconButton(m_layout);
        button->setObjectName(QStringLiteral("icmdToolbar%1").arg(b.index));
        button->setTag(QString::fromLatin1(b.tag));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        button->setIcon(ToolbarButtons::icon(b));
        // Large buttons get 32-pixel icons, the others 16.
        button->setIconPixels(b.large ? 32 : 16);
        button->setIconAlign(IconButton::Align::Center);
        button->setBackColor(QColor(216, 208, 200));
        button->setHighlightColor(QColor(10, 36, 106));
        button->bindAction(m_commands->action(b.command));
        connect(button, &IconButton::focusReceived, this, &MainWindow::passFocusOn);
        m_layout->setToolbarButton(b.index, button);
        m_buttons.push_back(button);
    }
}

void MainWindow::rebuildCommands()
{
    // The tree menu pointer is taken anew on each build, since the old menus are deleted.
    m_treeMenu = MainMenus::build(menuBar(), *m_commands, m_recentMenu).treeMenu;
    const auto &buttons = ToolbarButtons::all();
    for (size_t i = 0; i < buttons.size(); ++i)
        m_buttons[i]->setVisible(m_commands->isAvailable(buttons[i].command));
}

const CommandSnapshot &MainWindow::commandState() const
{
    return m_state->snapshot();
}

// Each recent entry's changed signal re-runs the check, so the submenu's enabled state follows its
// entries.
void MainWindow::followRecentEntries()
{
    // The submenu is enabled while any of its entries is.
    const auto update = [this] {
        const QList<QAction *> entries = m_commands->recentActions();
        m_recentMenu->setEnabled(std::any_of(entries.begin(), entries.end(), [](QAction *a) { return a->isEnabled(); }));
    };
    for (QAction *entry : m_commands->recentActions())
        connect(entry, &QAction::changed, m_recentMenu, update);
    update();
}

// The first button with that tag wins; the search is linear over all buttons.
IconButton *MainWindow::toolbarButton(const QString &tag) const
{
    for (IconButton *b : m_buttons) {
        if (b->tag() == tag)
            return b;
    }
    return nullptr;
}

void MainWindow::setTextArea(QTextEdit *box)
{
    // Installing the box already in place does nothing, so it is never scheduled for deletion.
    if (box == m_text)
        return;
    QTextEdit *old = m_text;
    m_text = box;
    m_text->setObjectName(QStringLiteral("RTFBox"));
    m_layout->setTextArea(m_text);
    m_text->show();
    m_state->setTextArea(m_text);
    // The old box is deleted only after the new one is in the layout and the tracker; on the first
    // call there is none.
    if (old)
        old->deleteLater();
}

void MainWindow::attachTreeCommands(TreeCommands &commands)
{
    connect(&commands, &TreeCommands::showNoteRequested, this, &MainWindow::showCurrentNote);
}

void MainWindow::showCurrentNote()
{
    emit currentNoteChanged(m_tree->currentKey());
}

void MainWindow::runIfEnabled(int id)
{
    QAction *action = m_commands->action(CommandId(id));
    if (action->isEnabled())
        action->trigger();
}

void MainWindow::passFocusOn()
{
    // A toolbar button never keeps the focus: it goes to the tree once the tree has had it,
    // otherwise to the text area.
    if (m_tree->hadFocus())
        m_tree->setFocus(Qt::OtherFocusReason);
    else
        m_text->setFocus(Qt::OtherFocusReason);
}

void MainWindow::applySplitterSettings()
{
    m_layout->applySplitterPositions(m_settings.number(Settings::Key::TreeWidth),
                                     m_settings.number(Settings::Key::RTFBoxLeft),
                                     m_settings.number(Settings::Key::SizerLeft));
}

// The margins are the differences between the frame and the inner geometry; all-zero margins mean
// the frame is not known yet and the estimate is used.
QMargins MainWindow::frameMargins() const
{
    // Known once the window manager has framed the window; before that a usual frame (a
    // title bar and thin borders) stands in.
    if (isVisible()) {
        const QRect frame = frameGeometry(), inner = geometry();
        const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
        if (!m.isNull())
            return m;
    }
    return QMargins(4, 28, 4, 4);
}

void MainWindow::restorePlacement()
{
    const QScreen *s = screen();
    // Without a screen, a 1024×768 area is assumed.
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowPlacement::Placement p =
        WindowPlacement::compute(m_settings, Settings::MainWindowPlacement, geometry(), area, frameMargins());
    WindowPlacement::apply(this, p);
    // Kept so that a save before the window is ever seen in the normal state still stores the
    // restored geometry.
    m_normalPlacement = p.geometry;
}

void MainWindow::savePlacement(bool positionOnly)
{
    // The normal window's place, also while the window is maximised or minimised (then it is
    // the one last seen in the normal state, or the one restored at start).
    rememberNormalPlacement();
    WindowPlacement::save(m_settings, Settings::MainWindowPlacement, positionOnly,
                          windowState() & Qt::WindowMaximized, m_normalPlacement);
}

void MainWindow::rememberNormalPlacement()
{
    // Only a visible window in the normal state updates the remembered place; a maximised,
    // minimised or full-screen one keeps the last normal one.
    if (isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        m_normalPlacement = QRect(pos(), size());
}

void MainWindow::keepOnScreen()
{
    // Once the real frame is known: a window whose frame reaches beyond the available area
    // (a frame larger than assumed, a screen smaller than the one the placement was made on)
    // is moved and, if need be, shrunk into it.
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect framed = frameGeometry();
    if (area.contains(framed))
        return;
    const QMargins frame = frameMargins();
    // Example: an area of 1920×1040, margins 4, 28, 4, 4 and an inner size of 2000×1100 give an
    // inner size of 1912×1008 and an outer size of 1920×1040; the frame's left edge is then
    // bounded between 0 and max(0, 1920−1920), that is 0.
    const QSize inner = size().boundedTo(area.size().shrunkBy(frame));
    const QSize outer = inner.grownBy(frame);
    const QPoint at(qBound(area.left(), framed.left(), qMax(area.left(), area.right() + 1 - outer.width())),
                    qBound(area.top(), framed.top(), qMax(area.top(), area.bottom() + 1 - outer.height())));
    resize(inner);
    move(at);
}

void MainWindow::restoreMaximisedAfterTray()
{
    // Adds the maximised flag and keeps the other state bits.
    if (m_settings.isOn(Settings::MainWindowPlacement.wasMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::trackPlacement()
{
    // Stores the full placement only while tracking is on and the window is shown and not
    // minimised.
    if (m_trackPlacement && isVisible() && !isMinimized())
        savePlacement(false);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closingAllowed) {
        event->accept();
        return;
    }
    // Ignored, so the window stays; what follows the close button is left to the receiver of
    // closeRequested.
    event->ignore();
    emit closeRequested();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The normal size is remembered before saving, so the save stores the new size.
    rememberNormalPlacement();
    trackPlacement();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // The frame's real size comes with the window manager's answer to the first show.
    if (m_awaitingFrame && frameGeometry() != geometry()) {
        m_awaitingFrame = false;
        m_framedOnce = true;
        keepOnScreen();
    }
    rememberNormalPlacement();
    // A move is stored too (a moment after the last one: a dragged window moves many times).
    if (m_trackPlacement && isVisible() && !isMinimized())
        m_moveSave.start();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show waits for the frame; later shows skip keepOnScreen.
    if (!m_framedOnce)
        m_awaitingFrame = true;
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // A state change that is not a minimise, such as maximising or restoring, stores the
        // placement while tracking is on.
        if (isMinimized())
            emit minimized();
        else
            trackPlacement();
    }
}
