// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/appicon.h"

#include <QGuiApplication>

namespace AppIcon {

QIcon icon()
{
    const QIcon set = QGuiApplication::windowIcon();
    // Once set, the window icon wins; otherwise the icon bundled in the resources is used.
    if (!set.isNull())
        return set;
    return QIcon(QStringLiteral(":/icons/tango/accessories-text-editor.png"));
}

} // namespace AppIcon
