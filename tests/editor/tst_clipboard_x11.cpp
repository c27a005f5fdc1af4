// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard between the real program and other programs on a real X server: a small Qt
// client (clipboardtool) reads what Quillmark copies and offers what LibreOffice and web pages
// put on the clipboard; LibreOffice itself reads and writes the RTF (skipped without soffice).
// Keys reach the program as real key strokes.
#include "../app/programtest.h"

#include "editor/rtfreader.h"

#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

using namespace ProgramTest;

namespace {

const QString ClipboardTool = QStringLiteral(QM_CLIPBOARDTOOL);

// What the clipboard holds under `type` ("" when nothing), read by another process.
QByteArray clipboardData(const QString &type)
{
    QProcess tool;
    tool.start(ClipboardTool, {QStringLiteral("get"), type});
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return {};
    return tool.readAllStandardOutput();
}

// The first occurrence of `word` in `doc`, as the format of its first character.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    const QTextCursor found = doc.find(word);
    if (found.isNull())
        return {};
    QTextCursor c(found);
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Runs LibreOffice headless with a profile in `dir`: converts `file` to `target` ("rtf:Rich
// Text Format") into `dir`/out. Returns the converted file's path, "" on failure.
QString convertWithLibreOffice(const QString &soffice, const QTemporaryDir &dir, const QString &file, const char *target)
{
    const QString profile = QStringLiteral("-env:UserInstallation=")
                            + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    QProcess lo;
    lo.start(soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QLatin1String(target),
                       QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), file});
    if (!lo.waitForFinished(180000) || lo.exitCode() != 0)
        return {};
    const QString out = dir.filePath(QStringLiteral("out/")) + QFileInfo(file).completeBaseName() + QLatin1Char('.')
                        + QString::fromLatin1(target).section(QLatin1Char(':'), 0, 0);
    return QFileInfo::exists(out) ? out : QString();
}

} // namespace

class TestClipboardX11 : public QObject
{
    Q_OBJECT

    QString m_soffice;
    QList<QProcess *> m_offers; // clipboardtool processes serving the clipboard

    // Starts Quillmark on a collection whose note holds `rtfBody`, and selects the whole note.
    QProcess *startWithNote(Home &home, const QString &collection, const QByteArray &rtfBody, QString &window)
    {
        if (!makeCollection(collection, rtfBody))
            return nullptr;
        QProcess *p = home.start({collection});
        window = waitForWindow(p->processId(), MainTitle);
        if (window.isEmpty() || !clickInto(window, 0.75, 0.5) || !sendKeys(window, {QStringLiteral("ctrl+a")}))
            return nullptr;
        return p;
    }

    // Pastes what the clipboard holds over the whole note, saves the collection and returns
    // the note's stored RTF read into a document.
    bool pasteAndSave(Home &home, const QString &window, const QString &collection, QTextDocument &stored)
    {
        const QByteArray before = records(collection);
        const qint64 log = changeLogSize(home);
        if (!sendKeys(window, {QStringLiteral("ctrl+v")}) || !waitForChange(home, log)
            || !sendKeys(window, {QStringLiteral("ctrl+s")}))
            return false;
        QElapsedTimer t;
        t.start();
        while (records(collection) == before && t.elapsed() < 10000)
            QTest::qWait(100);
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), collection,
                                                 QStringLiteral("SELECT Data FROM Quillmark WHERE UID = 1;")});
        if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
            return false;
        RtfReader::read(sqlite.readAllStandardOutput(), &stored);
        return true;
    }

    // Offers files on the clipboard as another program would, until another program takes
    // the clipboard or the test ends.
    QProcess *offer(const QStringList &typeFilePairs)
    {
        auto *tool = new QProcess(this);
        m_offers.append(tool);
        tool->start(ClipboardTool, QStringList{QStringLiteral("put")} + typeFilePairs);
        if (!tool->waitForReadyRead(20000) || !tool->readAllStandardOutput().startsWith("ready"))
            return nullptr;
        return tool;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the X server that scripts/test.sh starts");
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    }

    void cleanup()
    {
        for (QProcess *tool : std::as_const(m_offers)) {
            if (tool->state() != QProcess::NotRunning) {
                tool->kill();
                tool->waitForFinished(5000);
            }
            delete tool;
        }
        m_offers.clear();
    }

    // Copy in Quillmark: another program finds plain text, RTF under both names and HTML;
    // LibreOffice opens the RTF with the formatting, and the HTML carries it for web mail.
    void copyFromQuillmark()
    {
        Home home;
        QTemporaryDir files;
        const QString collection = files.filePath(QStringLiteral("Copy.qmk"));
        QString window;
        QProcess *p = startWithNote(home, collection, "Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  end", window);
        QVERIFY2(p, "program, window or selection missing");
        QVERIFY(sendKeys(window, {QStringLiteral("ctrl+c")}));

        QCOMPARE(clipboardData(QStringLiteral("text/plain")), QByteArray("Plain bold italic under end"));
        const QByteArray rtf = clipboardData(QStringLiteral("text/rtf"));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QCOMPARE(clipboardData(QStringLiteral("application/rtf")), rtf);
        QTextDocument html;
        html.setHtml(QString::fromUtf8(clipboardData(QStringLiteral("text/html"))));
        QVERIFY(html.toPlainText().contains(QStringLiteral("Plain bold italic under end")));
        QVERIFY(formatOf(html, QStringLiteral("bold")).fontWeight() > QFont::Medium);
        QVERIFY(formatOf(html, QStringLiteral("italic")).fontItalic());

        if (m_soffice.isEmpty())
            QSKIP("soffice (libreoffice-writer-nogui) is not installed: LibreOffice's reading of the copy is not checked");
        QVERIFY(putFile(files.filePath(QStringLiteral("copied.rtf")), rtf));
        const QString back = convertWithLibreOffice(m_soffice, files, files.filePath(QStringLiteral("copied.rtf")),
                                                    "rtf:Rich Text Format");
        QVERIFY2(!back.isEmpty(), "LibreOffice did not read the copied RTF");
        QTextDocument lo;
        RtfReader::read(fileBytes(back), &lo);
        QCOMPARE(lo.toPlainText().trimmed(), QStringLiteral("Plain bold italic under end"));
        QVERIFY(formatOf(lo, QStringLiteral("bold")).fontWeight() > QFont::Medium);
        QVERIFY(formatOf(lo, QStringLiteral("italic")).fontItalic());
        QVERIFY(formatOf(lo, QStringLiteral("under")).fontUnderline());
        QVERIFY(!formatOf(lo, QStringLiteral("Plain")).fontItalic());
        QCOMPARE(formatOf(lo, QStringLiteral("Plain")).fontFamilies().toStringList().value(0), QStringLiteral("Trebuchet MS"));
    }

    // What LibreOffice Writer puts on the clipboard (its RTF and plain text) pastes into a
    // note with the formatting, and is stored so.
    void pasteFromLibreOffice()
    {
        if (m_soffice.isEmpty())
            QSKIP("soffice (libreoffice-writer-nogui) is not installed");
        QTemporaryDir files;
        const QString rtf = convertWithLibreOffice(m_soffice, files, QStringLiteral(QM_FIXTURES "/rtf/source/sample.html"),
                                                   "rtf:Rich Text Format");
        QVERIFY2(!rtf.isEmpty(), "LibreOffice wrote no RTF");
        QVERIFY(putFile(files.filePath(QStringLiteral("plain.txt")), "should not be taken"));

        Home home;
        const QString collection = files.filePath(QStringLiteral("Paste.qmk"));
        QString window;
        QProcess *p = startWithNote(home, collection, "replaced", window);
        QVERIFY2(p, "program, window or selection missing");
        QVERIFY(offer({QStringLiteral("text/rtf=") + rtf,
                             QStringLiteral("text/plain=") + files.filePath(QStringLiteral("plain.txt"))}));
        QTextDocument stored;
        QVERIFY(pasteAndSave(home, window, collection, stored));
        const QString text = stored.toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("Plain bold italic underline strike end.")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("replaced")));
        QVERIFY(formatOf(stored, QStringLiteral("bold")).fontWeight() > QFont::Medium);
        QVERIFY(formatOf(stored, QStringLiteral("italic")).fontItalic());
        QVERIFY(formatOf(stored, QStringLiteral("underline")).fontUnderline());
        QVERIFY(formatOf(stored, QStringLiteral("strike")).fontStrikeOut());
        QCOMPARE(formatOf(stored, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formatOf(stored, QStringLiteral("Plain")).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
        const QTextBlock bullet = stored.find(QStringLiteral("First bullet")).block();
        QVERIFY(bullet.textList());
        QCOMPARE(stored.find(QStringLiteral("centred")).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    // A web page's selection (HTML and plain text, as browsers offer it) pastes formatted.
    void pasteFromTheWeb()
    {
        QTemporaryDir files;
        QVERIFY(putFile(files.filePath(QStringLiteral("page.html")),
                        "<meta charset=\"utf-8\"><p>From the <b>web</b>, <i>gr\xc3\xbc\xc3\x9f" "e</i> and "
                        "<span style=\"color:rgb(0,128,0)\">green</span> <a href=\"https://example.org/\">here</a>"
                        "<img src=\"https://example.org/a.png\"></p>"));
        QVERIFY(putFile(files.filePath(QStringLiteral("page.txt")), "From the web, grüße and green here"));

        Home home;
        const QString collection = files.filePath(QStringLiteral("Web.qmk"));
        QString window;
        QProcess *p = startWithNote(home, collection, "replaced", window);
        QVERIFY2(p, "program, window or selection missing");
        QVERIFY(offer({QStringLiteral("text/html=") + files.filePath(QStringLiteral("page.html")),
                             QStringLiteral("text/plain=") + files.filePath(QStringLiteral("page.txt"))}));
        QTextDocument stored;
        QVERIFY(pasteAndSave(home, window, collection, stored));
        QCOMPARE(stored.toPlainText(), QStringLiteral("From the web, grüße and green here"));
        QVERIFY(formatOf(stored, QStringLiteral("web")).fontWeight() > QFont::Medium);
        QVERIFY(formatOf(stored, QStringLiteral("grüße")).fontItalic());
        QCOMPARE(formatOf(stored, QStringLiteral("green")).foreground().color(), QColor(0, 128, 0));
        QVERIFY(!formatOf(stored, QStringLiteral("here")).fontUnderline());
    }
};

QTEST_MAIN(TestClipboardX11)
#include "tst_clipboard_x11.moc"
