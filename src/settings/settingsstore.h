// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/error.h"

#include <QObject>
#include <QString>

// The settings file (INI form) in the program folder. There is no in-memory copy: every read
// goes to the file on disk and every write reaches it at once, replacing the file atomically
// (a new file is written and renamed over the old one).
//
// Section and key names match without regard to letter case; sections and keys keep the
// order in which they were first written; a missing key reads as "".
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    explicit SettingsStore(const QString &iniPath, QObject *parent = nullptr);

    QString iniPath() const { return m_iniPath; }

    // The stored value, or "" when the key (or its section) is absent.
    QString read(const QString &section, const QString &key) const;
    // Reads the value as a number (see toNumber).
    double readNumber(const QString &section, const QString &key) const;
    int readInt(const QString &section, const QString &key) const;

    Result<void> write(const QString &section, const QString &key, const QString &value);

    // Writes the complete default file (the twenty keys of a new settings file, in order).
    Result<void> createDefaults();

    // The numeric value of a settings text: the decimal number it begins with (leading blanks
    // skipped, optional sign and fraction); anything else is 0. "12abc" is 12, "" and
    // "default" are 0.
    static double toNumber(const QString &text);
    // toNumber rounded to the nearest integer.
    static int toInt(const QString &text);

signals:
    // Emitted after every successful write.
    void changed(const QString &section, const QString &key);

private:
    QString m_iniPath;
};
