// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/alwaysontop.h"

#include "common/commandregistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

AlwaysOnTop::AlwaysOnTop(QWidget &window, QObject *parent) : QObject(parent), m_window(window)
{
    // Every window the program shows passes through here: dialogs and the like step the main
    // window out of the top layer while they are shown.
    QCoreApplication::instance()->installEventFilter(this);
}

AlwaysOnTop::~AlwaysOnTop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void AlwaysOnTop::bind(CommandRegistry &commands)
{
    m_action = commands.action(CommandId::AlwaysOnTop);
    m_action->setCheckable(true);
    m_action->setChecked(m_enabled);
    commands.bind(CommandId::AlwaysOnTop, this, [this](bool checked) { setEnabled(checked); });
}

void AlwaysOnTop::setEnabled(bool on)
{
    m_enabled = on;
    if (m_action)
        m_action->setChecked(on);
    place();
}

bool AlwaysOnTop::isTopmost() const
{
    return m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void AlwaysOnTop::place()
{
    setTopmost(&m_window, m_enabled && m_shown.isEmpty());
}

void AlwaysOnTop::setTopmost(QWidget *window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // QWidget::setWindowFlags would hide the window and map it anew: the widget keeps the new
    // flags for when its native window is made, and a native window that exists takes the new
    // layer as it stands.
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

bool AlwaysOnTop::isOtherWindow(const QWidget *widget) const
{
    if (widget == &m_window || !widget->isWindow())
        return false;
    // A window the window manager never sees (the tray icon, embedded in the panel) covers
    // nothing and does not step the main window out.
    if (widget->windowFlags().testFlag(Qt::BypassWindowManagerHint))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet;
}

void AlwaysOnTop::forget(QObject *window)
{
    if (m_shown.remove(window))
        place();
}

bool AlwaysOnTop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (isOtherWindow(widget)) {
            const bool before = m_shown.isEmpty();
            if (type == QEvent::Show && !m_shown.contains(widget)) {
                m_shown.insert(widget);
                connect(widget, &QObject::destroyed, this, &AlwaysOnTop::forget, Qt::UniqueConnection);
            } else if (type == QEvent::Hide) {
                m_shown.remove(widget);
            }
            if (before != m_shown.isEmpty())
                place();
        }
    }
    return QObject::eventFilter(watched, event);
}
