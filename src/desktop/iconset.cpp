// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/iconset.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>

namespace IconSet {

namespace {

const QString TangoPrefix = QStringLiteral(":/icons/tango/");

QIcon load(const QString &path)
{
    QIcon icon;
    // A path that names no resource gives a null icon, and fromResource caches that result like
    // any other.
    if (!QFile::exists(path))
        return icon;
    icon.addFile(path);
    // For pictures under the tango prefix, same-named files in the size subfolders are added with
    // their sizes, so Qt can pick the nearest one. For example, "go-next.png" gains
    // "16/go-next.png" when that file exists.
    if (path.startsWith(TangoPrefix)) {
        const QString name = path.mid(TangoPrefix.size());
        for (const int size : {16, 22, 24, 48, 64}) {
            const QString other = TangoPrefix + QString::number(size) + QLatin1Char('/') + name;
            if (QFile::exists(other))
                icon.addFile(other, QSize(size, size));
        }
        return icon;
    }
    // A small picture only: twice its size, pixel for pixel.
    const QImage image(path);
    // Other pictures keep the original and gain a doubled copy. FastTransformation repeats each
    // pixel instead of smoothing, so a 16-pixel picture becomes 32 pixels with hard edges.
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

} // namespace

QIcon fromResource(const QString &path)
{
    // This function-local static holds one icon per path for the whole process. Each icon is
    // loaded on the first request for its path and is never dropped.
    static QHash<QString, QIcon> made;
    auto it = made.find(path);
    if (it == made.end())
        it = made.insert(path, load(path));
    return it.value();
}

} // namespace IconSet
