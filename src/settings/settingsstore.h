// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/error.h"

#include <QList>
#include <QObject>
#include <QString>

// The settings file (INI form) in the program folder. The store knows no keys of its own:
// Settings names them. There is no in-memory copy: every read
// goes to the file on disk and every write reaches it at once, replacing the file atomically
// (a new file is written and renamed over the old one).
//
// Section and key names match without regard to letter case; sections and keys keep the
// order in which they were first written; a missing key reads as "".
//
// File form: UTF-8 text; "[Section]" header lines and "Key=Value" lines. Lines ending in LF or
// CR LF are both read. Everything the store does not write itself (comments, blank lines, keys
// it does not know, a key's own spelling and the blanks before its "=") is kept byte for byte.
// New lines use the line ending of the file's first line, LF for a new file. A value is stored
// verbatim after "=" (no quoting, no escaping) and read back without its leading and trailing
// blanks. Lines starting with ";" or "#" are comments. Keys above the first section header
// belong to no section. When a section or a key occurs twice, the first one counts.
class SettingsStore : public QObject
{
    Q_OBJECT
public:
    // One key to write; see writeAll().
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };

    explicit SettingsStore(const QString &iniPath, QObject *parent = nullptr);

    QString iniPath() const { return m_iniPath; }

    // The stored value, or "" when the key (or its section, or the file) is absent or the file
    // cannot be read.
    QString read(const QString &section, const QString &key) const;
    // As read(), but an existing file that cannot be read is an error. A missing file, section
    // or key gives "".
    Result<QString> readChecked(const QString &section, const QString &key) const;
    // Reads the value as a number (see toNumber).
    double readNumber(const QString &section, const QString &key) const;
    int readInt(const QString &section, const QString &key) const;

    // Stores the value, creating file, section and key as needed. A section, key or value that
    // holds a line break (or a key holding "=", a section holding "]") cannot be stored in
    // this form and is refused with ErrorCode::InvalidData; the file is left unchanged.
    Result<void> write(const QString &section, const QString &key, const QString &value);

    // Applies the writes in order, exactly as that many write() calls would, but replaces the
    // file once: either all of them reach the file or none does.
    Result<void> writeAll(const QList<Entry> &entries);

    // The numeric value of a settings text: the decimal number it begins with (leading blanks
    // skipped, optional sign and fraction); anything else is 0. "12abc" is 12, "" and
    // "default" are 0.
    static double toNumber(const QString &text);
    // toNumber rounded to the nearest integer (halves away from zero), clamped to the int range.
    static int toInt(const QString &text);

signals:
    // Emitted after every successful write, once per key written.
    void changed(const QString &section, const QString &key);

private:
    QString m_iniPath;
};
