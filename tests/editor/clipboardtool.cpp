// SPDX-License-Identifier: GPL-3.0-or-later
// A small clipboard client for the clipboard tests, standing in for another program on the
// same X server:
//   clipboardtool put TYPE=FILE...   offers the files' bytes under those MIME types, prints
//                                    "ready" and serves them until another program takes the
//                                    clipboard (or it is killed)
//   clipboardtool get TYPE           writes what the clipboard holds under TYPE to standard
//                                    output (waits up to 10 s for it; exit status 1 without)
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (args.size() >= 2 && args.first() == QLatin1String("put")) {
        auto *data = new QMimeData;
        for (const QString &pair : args.mid(1)) {
            const int eq = pair.indexOf(QLatin1Char('='));
            QFile file(pair.mid(eq + 1));
            if (eq <= 0 || !file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "clipboardtool: cannot read %s\n", qPrintable(pair));
                return 2;
            }
            data->setData(pair.left(eq), file.readAll());
        }
        clipboard->setMimeData(data);
        QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
            if (!clipboard->ownsClipboard())
                QCoreApplication::quit();
        });
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    if (args.size() == 2 && args.first() == QLatin1String("get")) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const QMimeData *data = clipboard->mimeData();
            if (data && data->hasFormat(args.at(1))) {
                const QByteArray bytes = data->data(args.at(1));
                std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
                return 0;
            }
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        std::fprintf(stderr, "clipboardtool: no %s on the clipboard\n", qPrintable(args.at(1)));
        return 1;
    }
    std::fprintf(stderr, "usage: clipboardtool put TYPE=FILE... | get TYPE\n");
    return 2;
}
