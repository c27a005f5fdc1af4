// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchresultdelegate.h"

#include "search/searchresultmodel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int Margin = 4;     // pixels around the two lines
constexpr int IconSize = 16;
constexpr int IconGap = 4;

// The marker behind a match: a soft yellow that reads on light and dark rows alike.
const QColor MatchMarker(255, 226, 120);

} // namespace

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics fm(option.font);
    return QSize(200, 2 * std::max(fm.height(), IconSize / 2) + 2 * Margin + 2);
}

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Background, selection and focus as the style draws them for any item.
    opt.text.clear();
    opt.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor textColor = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QRect area = opt.rect.adjusted(Margin, Margin, -Margin, -Margin);
    const QFontMetrics fm(opt.font);
    const int lineHeight = area.height() / 2;

    // Line one: icon and path.
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    QRect pathRect(area.left(), area.top(), area.width(), lineHeight);
    if (!icon.isNull()) {
        const QRect iconRect(area.left(), area.top() + (lineHeight - IconSize) / 2, IconSize, IconSize);
        icon.paint(painter, iconRect);
        pathRect.setLeft(iconRect.right() + 1 + IconGap);
    }
    QFont pathFont = opt.font;
    pathFont.setBold(true);
    painter->setFont(pathFont);
    painter->setPen(textColor);
    const QString path = index.data(Qt::DisplayRole).toString();
    painter->drawText(pathRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(pathFont).elidedText(path, Qt::ElideMiddle, pathRect.width()));

    // Line two: the snippet, the match marked, laid out as one line and cut at the row's end.
    const QString snippet = index.data(SearchResultModel::SnippetRole).toString();
    const int start = index.data(SearchResultModel::MatchStartRole).toInt();
    const int length = index.data(SearchResultModel::MatchLengthRole).toInt();
    const QRect line(pathRect.left(), area.top() + lineHeight, area.right() - pathRect.left() + 1, lineHeight);
    QString before = snippet.left(start);
    const QString match = snippet.mid(start, length);
    const QString after = snippet.mid(start + length);
    QFont matchFont = opt.font;
    matchFont.setBold(true);
    // Keep the match in sight: the text before it is cut from its start when space runs out.
    const int roomBefore = std::max(0, line.width() - QFontMetrics(matchFont).horizontalAdvance(match)
                                           - fm.averageCharWidth() * 12);
    if (fm.horizontalAdvance(before) > roomBefore)
        before = fm.elidedText(before, Qt::ElideLeft, roomBefore);
    QTextLayout layout(before + match + after, opt.font);
    QTextOption noWrap;
    noWrap.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(noWrap);
    QTextLayout::FormatRange marked;
    marked.start = int(before.size());
    marked.length = int(match.size());
    marked.format.setFontWeight(QFont::Bold);
    marked.format.setBackground(MatchMarker);
    marked.format.setForeground(QColor(Qt::black));
    layout.setFormats({marked});
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    painter->save();
    painter->setClipRect(line);
    painter->setPen(textColor);
    textLine.draw(painter, QPointF(line.left(), line.top() + (line.height() - textLine.height()) / 2));
    painter->restore();
    painter->restore();
}
