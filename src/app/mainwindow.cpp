// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "common/commandregistry.h"
#include "app/commandstate.h"
#include "app/mainmenus.h"
#include "app/toolbarbuttons.h"
#include "desktop/menuicons.h"
#include "editor/mainlayout.h"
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

MainWindow::MainWindow(NoteTreeModel &tree, QWidget *parent) : QMainWindow(parent), m_model(tree)
{
    setObjectName(PlacementName);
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
    setTextArea(new QTextEdit);

    m_recentMenu = new QMenu(QStringLiteral("&Recent Projects"), this);
    m_recentMenu->setObjectName(QStringLiteral("mnuRecentProjects"));
    m_recentMenu->addActions(m_commands->recentActions());

    buildToolbar();
    rebuildCommands();
    connect(m_commands, &CommandRegistry::availabilityChanged, this, &MainWindow::rebuildCommands);

    connect(m_tree, &NoteTreeView::noteClicked, this, [this](const QString &key) {
        updateCommandState();
        emit currentNoteChanged(key);
    });
    connect(m_tree, &NoteTreeView::commandRequested, this, [this](CommandId id) { runIfEnabled(int(id)); });
    connect(m_tree, &NoteTreeView::contextMenuRequested, this, [this](const QPoint &pos) {
        if (m_treeMenu)
            m_treeMenu->popup(pos);
    });
    // Model resets (a collection opened) leave the view without a selection.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &MainWindow::updateCommandState);

    connect(m_layout, &MainLayout::splitterReleased, this, [this](int treeWidth, int textLeft, int sizerLeft) {
        const QString general = QStringLiteral("General");
        m_settings.store(general, QStringLiteral("TreeWidth"), QString::number(treeWidth));
        m_settings.store(general, QStringLiteral("RTFBoxLeft"), QString::number(textLeft));
        m_settings.store(general, QStringLiteral("SizerLeft"), QString::number(sizerLeft));
    });

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::showMinimized);
    auto *altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &MainWindow::exitRequested);

    m_moveSave.setSingleShot(true);
    m_moveSave.setInterval(500);
    connect(&m_moveSave, &QTimer::timeout, this, &MainWindow::trackPlacement);

    updateCommandState();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar()
{
    for (const ToolbarButtons::Button &b : ToolbarButtons::all()) {
        auto *button = new IconButton(m_layout);
        button->setObjectName(QStringLiteral("icmdToolbar%1").arg(b.index));
        button->setTag(QString::fromLatin1(b.tag));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        button->setIcon(ToolbarButtons::icon(b));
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
    m_treeMenu = MainMenus::build(menuBar(), *m_commands, m_recentMenu).treeMenu;
    const auto &buttons = ToolbarButtons::all();
    for (size_t i = 0; i < buttons.size(); ++i)
        m_buttons[i]->setVisible(m_commands->isAvailable(buttons[i].command));
}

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
    if (box == m_text)
        return;
    QTextEdit *old = m_text;
    m_text = box;
    m_text->setObjectName(QStringLiteral("RTFBox"));
    m_layout->setTextArea(m_text);
    m_text->show();
    connect(m_text, &QTextEdit::textChanged, this, [this] {
        CommandState::updateFindCommands(*m_commands, m_text->document()->isEmpty());
    });
    if (old)
        old->deleteLater();
    CommandState::updateFindCommands(*m_commands, m_text->document()->isEmpty());
}

void MainWindow::attachTreeCommands(TreeCommands &commands)
{
    commands.bind(*m_commands);
    connect(&commands, &TreeCommands::stateChanged, this, &MainWindow::updateCommandState);
    connect(&commands, &TreeCommands::showNoteRequested, this, &MainWindow::showCurrentNote);
}

void MainWindow::updateCommandState()
{
    CommandState::update(*m_commands, m_model, m_tree->currentIndex(), m_text->document()->isEmpty());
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
    const QString general = QStringLiteral("General");
    m_layout->applySplitterPositions(m_settings.number(general, QStringLiteral("TreeWidth")),
                                     m_settings.number(general, QStringLiteral("RTFBoxLeft")),
                                     m_settings.number(general, QStringLiteral("SizerLeft")));
}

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
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const WindowPlacement::Placement p =
        WindowPlacement::compute(m_settings, PlacementName, geometry(), area, frameMargins());
    WindowPlacement::apply(this, p);
    m_normalPlacement = p.geometry;
}

void MainWindow::savePlacement(bool positionOnly)
{
    // The normal window's place, also while the window is maximised or minimised (then it is
    // the one last seen in the normal state, or the one restored at start).
    rememberNormalPlacement();
    WindowPlacement::save(PlacementName, positionOnly, windowState() & Qt::WindowMaximized, m_normalPlacement,
                          m_settings);
}

void MainWindow::rememberNormalPlacement()
{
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
    const QSize inner = size().boundedTo(area.size().shrunkBy(frame));
    const QSize outer = inner.grownBy(frame);
    const QPoint at(qBound(area.left(), framed.left(), qMax(area.left(), area.right() + 1 - outer.width())),
                    qBound(area.top(), framed.top(), qMax(area.top(), area.bottom() + 1 - outer.height())));
    resize(inner);
    move(at);
}

void MainWindow::restoreMaximisedAfterTray()
{
    if (m_settings.number(QStringLiteral("WindowPos"), PlacementName + QStringLiteral("WasMaximized")) == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::trackPlacement()
{
    if (m_trackPlacement && isVisible() && !isMinimized())
        savePlacement(false);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closingAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    emit closeRequested();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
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
    if (!m_framedOnce)
        m_awaitingFrame = true;
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            emit minimized();
        else
            trackPlacement();
    }
}
