// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the end-to-end tests that run the real quillmark executable: a program
// folder per test, collection files made by the program's own storage code, settings read
// through the program's own store, and (under X11) windows found and driven with xdotool.
#pragma once

#include "search/notetext.h"
#include "settings/settingsstore.h"
#include "storage/collection.h"
#include "storage/recordstore.h"
#include "tree/notetreemodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace ProgramTest {

inline QString programPath()
{
    return QStringLiteral(QM_BINARY_DIR "/src/quillmark");
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A minimal note text in the form the program writes.
inline QByteArray noteRtf(const QByteArray &text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Trebuchet MS;}}\\f0\\fs18 " + text + "\\par}";
}

// One note of a test collection: the record `uid` named `name` under the note with key
// `parentKey` ("" for a root), holding `data` (nothing: NULL, a note never edited).
struct TestNote
{
    QString parentKey;
    int uid = 0;
    QString name;
    std::optional<QByteArray> data;
};

// Adds the notes, in order, to the open collection (the tree record follows by itself). The
// entry for UID 1 names and fills the note "Notes" that every new collection has.
inline bool addNotes(NoteTreeModel &tree, Collection &collection, const QList<TestNote> &notes)
{
    for (const TestNote &note : notes) {
        const QString key = NoteTreeModel::keyForUid(note.uid);
        QModelIndex node = tree.indexOfKey(key);
        if (node.isValid()) {
            tree.setText(node, note.name);
        } else {
            const QModelIndex parent = note.parentKey.isEmpty() ? QModelIndex() : tree.indexOfKey(note.parentKey);
            node = tree.addNode(parent, -1, key, note.name, 1);
        }
        const bool written = note.data ? bool(collection.writeNote(note.uid, *note.data))
                                       : bool(collection.records()->write(note.uid, QByteArray()));
        if (!node.isValid() || !written)
            return false;
    }
    return true;
}

// Writes a collection file at `path` holding the notes, through the program's own Collection
// (its working copy lives in a scratch folder).
inline bool writeCollection(const QString &path, const QList<TestNote> &notes)
{
    QTemporaryDir scratch;
    NoteTreeModel tree;
    Collection collection(scratch.filePath(QStringLiteral("curdb.tmp")), tree);
    return collection.open(Collection::Untitled, false) && addNotes(tree, collection, notes)
        && collection.saveAs(path);
}

// Writes a collection file at `path` with the note "Notes" (key "k1") holding `text` and
// `moreNotes` further root notes "Note 2"... (keys "k2"...).
inline bool makeCollection(const QString &path, const QByteArray &text, int moreNotes = 0)
{
    QList<TestNote> notes{{QString(), 1, QStringLiteral("Notes"), noteRtf(text)}};
    for (int uid = 2; uid < 2 + moreNotes; ++uid)
        notes.append({QString(), uid, QStringLiteral("Note %1").arg(uid), noteRtf("note " + QByteArray::number(uid))});
    return writeCollection(path, notes);
}

// Every record of a collection file as "UID|Data" lines, read with the sqlite3 tool in
// read-only mode (the file is not touched).
inline QByteArray records(const QString &collectionPath)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), collectionPath,
                                             QStringLiteral("SELECT UID, Data FROM Quillmark ORDER BY UID;")});
    if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
        return "<sqlite3 failed: " + sqlite.readAllStandardError() + ">";
    return sqlite.readAllStandardOutput();
}

// The plain text of note `uid` in a collection file (opened read-only), or "<unreadable>".
inline QString noteText(const QString &collectionPath, int uid)
{
    auto store = RecordStore::openReadOnly(collectionPath);
    if (!store)
        return QStringLiteral("<unreadable>");
    const auto record = store.value()->read(uid);
    return record && record->exists ? NoteText::fromRecord(record->data) : QStringLiteral("<unreadable>");
}

// One test's program folder (QUILLMARK_HOME) and the processes started in it.
class Home
{
public:
    Home()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(file(QStringLiteral("home"))));
    }
    ~Home()
    {
        for (QProcess *p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return file(QStringLiteral("settings.ini")); }
    QString markerFile() const { return file(QStringLiteral("QVErestoreZW$")); }
    QString lockFile() const { return file(QStringLiteral("quillmark.lock")); }
    QString workingCopy() const { return file(QStringLiteral("curdb.tmp")); }

    QString setting(const QString &section, const QString &key) const
    {
        return SettingsStore(settingsFile()).read(section, key);
    }
    bool writeSetting(const QString &section, const QString &key, const QString &value) const
    {
        return bool(SettingsStore(settingsFile()).write(section, key, value));
    }

    // Starts the program in this folder. `exitWhenSettled`: it prints "settled N ms" and ends
    // once started (a second instance hands off and ends without printing it).
    QProcess *start(const QStringList &arguments, bool exitWhenSettled = false, const QString &workingDirectory = {})
    {
        auto *process = new QProcess;
        if (!workingDirectory.isEmpty())
            process->setWorkingDirectory(workingDirectory);
        m_processes.append(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLMARK_HOME"), path());
        // Whatever the program writes into the user's home (desktop entries, file types) goes
        // into this folder; the X authority and caches stay the user's own.
        const QString userHome = QDir::homePath();
        if (!env.contains(QStringLiteral("XAUTHORITY")))
            env.insert(QStringLiteral("XAUTHORITY"), userHome + QStringLiteral("/.Xauthority"));
        if (!env.contains(QStringLiteral("XDG_CACHE_HOME")))
            env.insert(QStringLiteral("XDG_CACHE_HOME"), userHome + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("HOME"), file(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), file(QStringLiteral("home/.local/share")));
        for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
            env.insert(it.key(), it.value());
        if (exitWhenSettled)
            env.insert(QStringLiteral("QUILLMARK_EXIT_WHEN_SETTLED"), QStringLiteral("1"));
        else
            env.remove(QStringLiteral("QUILLMARK_EXIT_WHEN_SETTLED"));
        process->setProcessEnvironment(env);
        process->start(programPath(), arguments);
        return process;
    }

    // An environment variable for every later start (QT_SCALE_FACTOR, say).
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }

private:
    QTemporaryDir m_dir;
    QList<QProcess *> m_processes;
    QMap<QString, QString> m_environment;
};

// Runs xdotool and returns its standard output, trimmed ("" on failure).
inline QString xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline QString windowTitle(const QString &window)
{
    return xdotool({QStringLiteral("getwindowname"), window});
}

// True for the program's icon in the system tray: Qt gives it the program's name as title
// (like the message boxes) and an override type that no other window of the program has.
inline bool isTrayIcon(const QString &window)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().contains("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE, _NET_WM_WINDOW_TYPE_NORMAL");
}

// The visible (or all) windows of process `pid` whose title matches the regular expression
// `title`; the tray icon only when `trayIcon` is set, and then nothing else. xdotool's own name
// filter also matches the window class, so titles are checked here.
inline QStringList windows(qint64 pid, const QString &title, bool onlyVisible = true, bool trayIcon = false)
{
    // --all: the process and the class must both match (xdotool's default takes either). The
    // title is checked below through _NET_WM_NAME: xdotool's --name reads WM_NAME, which Qt
    // leaves empty under a UTF-8 locale for a window that shows the program's name as its title
    // (the tray icon).
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                          QString::number(pid), QStringLiteral("--classname"), QStringLiteral(".")};
    if (onlyVisible)
        arguments.insert(1, QStringLiteral("--onlyvisible"));
    const QString out = xdotool(arguments);
    QStringList found;
    const QRegularExpression pattern(title);
    for (const QString &window : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (pattern.match(windowTitle(window)).hasMatch() && isTrayIcon(window) == trayIcon)
            found << window;
    }
    return found;
}

inline bool runXdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Waits until `window` is the active window, asking the window manager to activate it when
// it does not become active by itself (a new dialog usually does). Activation is only asked
// once the window manager has taken the window on; a request before that is lost.
inline bool waitActive(const QString &window, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    bool asked = false;
    while (t.elapsed() < timeoutMs) {
        if (xdotool({QStringLiteral("getactivewindow")}) == window)
            return true;
        if (!asked && t.elapsed() > 300) {
            runXdotool({QStringLiteral("windowactivate"), window});
            asked = true;
        }
        QTest::qWait(50);
    }
    return false;
}

// Gives `window` the focus and sends `keys` (xdotool key names) to it as real key strokes.
inline bool sendKeys(const QString &window, const QStringList &keys)
{
    return waitActive(window)
        && runXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

// Activates `window` and clicks at the fractions `fx`, `fy` of its width and height.
inline bool clickInto(const QString &window, double fx, double fy)
{
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int width = 0, height = 0;
    for (const QString &line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            width = line.mid(6).toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            height = line.mid(7).toInt();
    }
    if (width <= 0 || height <= 0)
        return false;
    return waitActive(window)
        && runXdotool({QStringLiteral("mousemove"),
                       QStringLiteral("--window"), window, QString::number(int(width * fx)),
                       QString::number(int(height * fy)), QStringLiteral("click"), QStringLiteral("1")});
}

// The main window's title in a process; the message boxes are titled "Quillmark" alone.
const QString MainTitle = QStringLiteral("^Quillmark - ");
const QString BoxTitle = QStringLiteral("^Quillmark$");

// The first visible window of process `pid` whose title matches `title` ("" after the timeout).
inline QString waitForWindow(qint64 pid, const QString &title, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QStringList found = windows(pid, title);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(50);
    }
    return {};
}

// Waits until the working copy's log has grown past `before` bytes: a change reached it
// (every change is written at once).
inline bool waitForChange(const Home &home, qint64 before, int timeoutMs = 5000)
{
    const QString wal = home.workingCopy() + QStringLiteral("-wal");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (QFileInfo(wal).size() > before)
            return true;
        QTest::qWait(50);
    }
    return false;
}

inline qint64 changeLogSize(const Home &home)
{
    return QFileInfo(home.workingCopy() + QStringLiteral("-wal")).size();
}

// Clicks into the text area (the right part of the window) and types `text`; true once the
// whole text has reached the working copy (the first key's change alone is not enough on a
// loaded machine: the rest may still be on its way when the test goes on).
inline bool typeIntoNote(const Home &home, const QString &window, const QString &text)
{
    const qint64 before = changeLogSize(home);
    if (!clickInto(window, 0.75, 0.5)
        || !runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text})
        || !waitForChange(home, before))
        return false;
    QElapsedTimer t;
    t.start();
    while (!records(home.workingCopy()).contains(text.toUtf8())) {
        if (t.elapsed() > 10000)
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace ProgramTest
