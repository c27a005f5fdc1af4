// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's icon (a ruled notebook page with an outline of notes and a quill) into
// PNG files of the given sizes. Run by the build; the pictures are not committed.
//   drawappicon OUTDIR SIZE...   writes OUTDIR/SIZExSIZE.png
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

namespace {

// Everything is drawn on a 256 x 256 grid and scaled; small sizes leave out fine detail so the
// picture stays clear in a tray or a menu.
void draw(QPainter &p, int size)
{
    const bool small = size < 32;
    const double unit = size / 256.0;
    p.scale(unit, unit);
    p.setRenderHint(QPainter::Antialiasing);

    // Page with its shadow.
    const QRectF page(18, 18, 168, 222);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(page.translated(5, 6), 18, 18);
    QLinearGradient paper(page.topLeft(), page.bottomRight());
    paper.setColorAt(0, QColor(0xff, 0xfd, 0xf5));
    paper.setColorAt(1, QColor(0xee, 0xe5, 0xcc));
    p.setBrush(paper);
    p.setPen(QPen(QColor(0x7a, 0x6a, 0x4c), small ? 12 : 5));
    p.drawRoundedRect(page, 18, 18);

    // Binding along the left edge.
    QPainterPath pagePath;
    pagePath.addRoundedRect(page, 18, 18);
    p.save();
    p.setClipPath(pagePath);
    p.fillRect(QRectF(page.left(), page.top(), 34, page.height()), QColor(0x2e, 0x6b, 0xa8));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.drawPath(pagePath);

    // An outline of notes: bullets on ruled lines, indented like a tree.
    const double x0 = 74;
    struct Row { double indent; double length; };
    const Row rows[] = {{0, 86}, {22, 50}, {22, 40}, {0, 70}, {22, 44}};
    const int rowCount = small ? 3 : 5;
    const double step = small ? 52 : 34;
    for (int i = 0; i < rowCount; ++i) {
        const double y = (small ? 66 : 62) + i * step;
        const double x = x0 + (small ? 0 : rows[i].indent);
        if (!small) {
            p.setPen(QPen(QColor(0xb9, 0xc9, 0xdd), 3));
            p.drawLine(QPointF(60, y + 12), QPointF(174, y + 12));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(i % 3 == 0 ? QColor(0xd9, 0x7b, 0x1f) : QColor(0x2e, 0x6b, 0xa8));
        const double r = small ? 14 : 7;
        p.drawEllipse(QPointF(x, y), r, r);
        p.setPen(QPen(QColor(0x4a, 0x4a, 0x4a), small ? 14 : 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + r + (small ? 8 : 8), y), QPointF(x + r + 8 + (small ? 60 : rows[i].length - 20), y));
    }

    // The quill, its nib on the page's last line, the feather rising beyond the right edge.
    if (size < 24)
        return;
    p.save();
    p.translate(156, 212);
    p.rotate(30);
    p.scale(0.84, 0.84);
    QPainterPath vane;
    vane.moveTo(2, -30);
    vane.cubicTo(30, -70, 34, -150, 8, -206);
    vane.cubicTo(-18, -160, -30, -90, -12, -40);
    vane.closeSubpath();
    QLinearGradient feather(QPointF(-24, 0), QPointF(30, 0));
    feather.setColorAt(0, QColor(0xfb, 0xfb, 0xf6));
    feather.setColorAt(1, QColor(0xc4, 0xc9, 0xd3));
    p.setBrush(feather);
    p.setPen(QPen(QColor(0x4d, 0x4d, 0x58), small ? 10 : 5));
    p.drawPath(vane);
    p.setPen(QPen(QColor(0x4d, 0x4d, 0x58), small ? 8 : 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-4, -8), QPointF(6, -190));
    p.setPen(QPen(QColor(0x2b, 0x24, 0x1e), small ? 12 : 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-5, 4), QPointF(-3, -24));
    p.restore();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: drawappicon OUTDIR SIZE...\n", stderr);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    for (int i = 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        draw(painter, size);
        painter.end();
        const QString file = QStringLiteral("%1/%2x%2.png").arg(outDir).arg(size);
        if (!image.save(file)) {
            QTextStream(stderr) << "cannot write " << file << Qt::endl;
            return 1;
        }
    }
    return 0;
}
