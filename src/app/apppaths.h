// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program folder and the files the program keeps in it. Resolved once at start-up and
// passed down; nothing else looks the folder up on its own.
//
// The folder is QUILLMARK_HOME when set (tests run isolated instances side by side), else the
// executable's folder when a file "portable" stands beside it, else the per-user configuration
// folder. It always ends in "/".
class AppPaths
{
public:
    explicit AppPaths(const QString &appPath);

    // Resolves the folder as described above and creates it when missing.
    static AppPaths resolve();

    QString appPath() const { return m_appPath; }
    QString settingsFile() const { return m_appPath + QStringLiteral("settings.ini"); }
    QString workingCopyPath() const { return m_appPath + QStringLiteral("curdb.tmp"); }
    QString printExportFile() const { return m_appPath + QStringLiteral("_$printexport.html"); }
    QString restoreMarkerPath() const { return m_appPath + QStringLiteral("QVErestoreZW$"); }
    QString lockFilePath() const { return m_appPath + QStringLiteral("quillmark.lock"); }
    // The index of the notes for Search All Notes: a cache, built again when missing.
    QString searchIndexPath() const { return m_appPath + QStringLiteral("searchindex.db"); }

private:
    QString m_appPath;
};
