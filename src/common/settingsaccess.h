// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// How widget code reaches the settings file without depending on its implementation: the
// application fills these from its SettingsStore (read, readNumber, write). Any member may be
// empty; then reads give "" / 0 and writes are dropped.
struct SettingsAccess
{
    std::function<QString(const QString &section, const QString &key)> read;
    // The number the stored text begins with (an absent key reads as 0).
    std::function<double(const QString &section, const QString &key)> readNumber;
    std::function<void(const QString &section, const QString &key, const QString &value)> write;

    QString text(const QString &section, const QString &key) const
    {
        return read ? read(section, key) : QString();
    }
    double number(const QString &section, const QString &key) const
    {
        return readNumber ? readNumber(section, key) : 0.0;
    }
    void store(const QString &section, const QString &key, const QString &value) const
    {
        if (write)
            write(section, key, value);
    }
};
