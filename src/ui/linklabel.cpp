// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/linklabel.h"

QLabel *makeLinkLabel(const QString &objectName, const QString &href, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    // Both href and text are HTML-escaped, so "<" or "&" in either is shown literally instead of
    // being read as markup.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links off, a click only emits linkActivated; the caller decides what, if
    // anything, to open.
    label->setOpenExternalLinks(false);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
