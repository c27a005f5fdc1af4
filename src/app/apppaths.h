// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program folder and the files the program keeps in it. Resolved once at start-up and
// passed down; nothing else looks the folder up on its own.
//
// The folder is QUILLMARK_HOME when set (tests run isolated instances side by side), else the
// executable's folder when a file "portable" stands beside it, else the per-user configuration
// folder. It always ends in "/".
//
// Data that can be made again (the search index) goes to the cache folder: the per-user cache
// folder beside the per-user configuration folder (~/.cache/Quillmark: large, and nothing a
// backup or a synchronised configuration folder should carry), else the program folder itself,
// so that a QUILLMARK_HOME or portable instance keeps everything in one place.
class AppPaths
{
public:
    explicit AppPaths(const QString &appPath, const QString &cachePath = QString());

    // Resolves the folders as described above and creates them when missing.
    static AppPaths resolve();

    QString appPath() const { return m_appPath; }
    QString settingsFile() const { return m_appPath + QStringLiteral("settings.ini"); }
    QString workingCopyPath() const { return m_appPath + QStringLiteral("curdb.tmp"); }
    QString printExportFile() const { return m_appPath + QStringLiteral("_$printexport.html"); }
    QString restoreMarkerPath() const { return m_appPath + QStringLiteral("QVErestoreZW$"); }
    QString lockFilePath() const { return m_appPath + QStringLiteral("quillmark.lock"); }
    QString cachePath() const { return m_cachePath; }
    // The index of the notes for Search All Notes: a cache, built again when missing.
    QString searchIndexPath() const { return m_cachePath + QStringLiteral("searchindex.db"); }

private:
    QString m_appPath;
    QString m_cachePath;
};
