// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The program's pictures, compiled in from Debian's icon packages, as icons that stay sharp on
// high-resolution screens (a scale of 2 draws a 16-pixel icon with 32 device pixels):
// - Tango pictures (":/icons/tango/NAME.png", 32 pixels) carry every size the package ships
//   (16, 22, 24, 32) and its scalable drawing rendered at 48 and 64 pixels;
// - Silk pictures and the note icons (":/icons/silk/...", ":/icons/notes/...") exist at 16
//   pixels only; they carry a copy doubled pixel for pixel, so that a scale of 2 shows them
//   crisp instead of a blurred enlargement.
// Icons are made once per path and shared.
namespace IconSet {

// The icon of a picture in the resources; a null icon for a path that names none.
QIcon fromResource(const QString &path);

inline QIcon tango(const QString &name)
{
    return fromResource(QStringLiteral(":/icons/tango/%1.png").arg(name));
}
inline QIcon silk(const QString &name)
{
    return fromResource(QStringLiteral(":/icons/silk/%1.png").arg(name));
}

} // namespace IconSet
