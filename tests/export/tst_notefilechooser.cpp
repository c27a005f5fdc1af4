// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a note file: the remembered folder, a missing file refused, a cancel.
#include "export/notefilechooser.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"

#include "scriptedprompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestNoteFileChooser : public QObject
{
    Q_OBJECT
private slots:
    // The scripted prompts answer three file requests in turn: a path never created, the existing
    // note, then an empty string, which the chooser treats as a cancel.
    void refusesMissingFilesAndRemembersTheFolder()
    {
        // Writes a small RTF note so that one of the scripted answers names a file that exists.
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("note.rtf"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 x}");
        f.close();

        SettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
        // Seeds the remembered folder; refusing the missing file does not move it, so the first
        // two requests both start at /start/.
        QVERIFY(store.write(QStringLiteral("NoteLoad"), QStringLiteral("LastDir"), QStringLiteral("/start/")).ok());
        Settings settings(store);

        ScriptedPrompts prompts;
        prompts.files = QStringList{dir.filePath(QStringLiteral("gone.rtf")), existing, QString()};
        // Reads prompts.requests each time it is called, so it also sees requests made after it
        // was created.
        const auto folders = [&] {
            QStringList out;
            for (const Prompts::FileRequest &r : std::as_const(prompts.requests))
                out << r.folder;
            return out;
        };
        NoteFileChooser chooser(settings, prompts);

        QCOMPARE(chooser.choose(), existing);
        QCOMPARE(prompts.said, QStringList{"warn: Specified file does not exist!"});
        QCOMPARE(folders(), (QStringList{"/start/", "/start/"}));
        QCOMPARE(prompts.requests.first().mode, Prompts::FileRequest::Mode::Open);
        QCOMPARE(prompts.requests.first().filters,
                 (QStringList{"Rich Text and Text Files (*.rtf *.txt)", "All Files (*)"}));
        // Success stores the chosen file's folder with a trailing slash, replacing the /start/ it
        // began from.
        QCOMPARE(store.read(QStringLiteral("NoteLoad"), QStringLiteral("LastDir")), dir.path() + '/');

        // A cancel gives "nofile" and starts where the last file was found.
        QCOMPARE(chooser.choose(), NoteFileChooser::NoFile);
        QCOMPARE(folders().last(), dir.path() + '/');
    }
};

QTEST_MAIN(TestNoteFileChooser)
#include "tst_notefilechooser.moc"
