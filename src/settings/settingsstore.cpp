// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settingsstore.h"

#include "common/fileutil.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <climits>
#include <cmath>

namespace {

// Where a section and a key were found in the file's bytes.
struct Location
{
    bool sectionFound = false;
    bool keyFound = false;
    // The raw value of the found key: after "=" up to the end of its line (line break excluded).
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
    // Where a new key of the found section goes: the start of the line after the section's last
    // key line (or after its header).
    qsizetype insertAt = 0;
    // insertAt is the end of a file whose last line has no line break.
    bool insertNeedsBreak = false;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedBlanks(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

bool hasNonAscii(QByteArrayView v)
{
    for (const char c : v) {
        if (uchar(c) >= 0x80)
            return true;
    }
    return false;
}

// Names compare without regard to letter case. ASCII names (all the program uses) compare on
// the bytes; others fall back to Unicode case folding.
bool namesEqual(QByteArrayView inFile, QByteArrayView wanted)
{
    if (inFile.size() == wanted.size()
        && qstrnicmp(inFile.data(), inFile.size(), wanted.data(), wanted.size()) == 0)
        return true;
    if (!hasNonAscii(inFile) && !hasNonAscii(wanted))
        return false;
    return QString::fromUtf8(inFile).compare(QString::fromUtf8(wanted), Qt::CaseInsensitive) == 0;
}

// One pass over the lines up to the end of the first section named `section`. Lines are split
// at LF; a CR before the LF belongs to the line break.
Location locate(const QByteArray &data, QByteArrayView section, QByteArrayView key)
{
    Location loc;
    const char *base = data.constData();
    const qsizetype n = data.size();
    qsizetype pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    bool inSection = false;
    while (pos < n) {
        qsizetype lineEnd = data.indexOf('\n', pos);
        const bool hasBreak = lineEnd >= 0;
        if (!hasBreak)
            lineEnd = n;
        qsizetype contentEnd = lineEnd;
        if (contentEnd > pos && base[contentEnd - 1] == '\r')
            --contentEnd;
        const qsizetype next = hasBreak ? lineEnd + 1 : n;

        qsizetype s = pos;
        while (s < contentEnd && isBlank(base[s]))
            ++s;
        if (s < contentEnd) {
            const char first = base[s];
            if (first == '[') {
                if (inSection)
                    break; // only the first section of that name counts
                const QByteArrayView rest(base + s + 1, contentEnd - s - 1);
                const qsizetype close = rest.indexOf(']');
                const QByteArrayView name = trimmedBlanks(close < 0 ? rest : rest.first(close));
                if (namesEqual(name, section)) {
                    inSection = true;
                    loc.sectionFound = true;
                    loc.insertAt = next;
                    loc.insertNeedsBreak = !hasBreak;
                }
            } else if (inSection && first != ';' && first != '#') {
                const QByteArrayView line(base + s, contentEnd - s);
                const qsizetype eq = line.indexOf('=');
                if (eq > 0) {
                    loc.insertAt = next;
                    loc.insertNeedsBreak = !hasBreak;
                    if (namesEqual(trimmedBlanks(line.first(eq)), key)) {
                        loc.keyFound = true;
                        loc.valueBegin = s + eq + 1;
                        loc.valueEnd = contentEnd;
                        return loc;
                    }
                }
            }
        }
        pos = next;
    }
    return loc;
}

// The line break of the file's first line; LF for a file without one.
QByteArray lineEndingOf(const QByteArray &data)
{
    const qsizetype lf = data.indexOf('\n');
    if (lf > 0 && data.at(lf - 1) == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

QByteArray nameBytes(const QString &name)
{
    return name.trimmed().toUtf8();
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Why an entry cannot be stored in INI form, or "" when it can.
QString invalidReason(const SettingsStore::Entry &e)
{
    const QString section = e.section.trimmed();
    const QString key = e.key.trimmed();
    if (section.isEmpty() || holdsLineBreak(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("Invalid settings section name \"%1\".").arg(e.section);
    if (key.isEmpty() || holdsLineBreak(key) || key.contains(QLatin1Char('='))
        || key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';'))
        || key.startsWith(QLatin1Char('#')))
        return QStringLiteral("Invalid settings key name \"%1\".").arg(e.key);
    if (holdsLineBreak(e.value))
        return QStringLiteral("The value of setting \"%1\" holds a line break.").arg(e.key);
    return {};
}

void applyEntry(QByteArray &data, const SettingsStore::Entry &e)
{
    const QByteArray section = nameBytes(e.section);
    const QByteArray key = nameBytes(e.key);
    const QByteArray value = e.value.toUtf8();
    const Location loc = locate(data, section, key);
    if (loc.keyFound) {
        data.replace(loc.valueBegin, loc.valueEnd - loc.valueBegin, value);
        return;
    }
    const QByteArray eol = lineEndingOf(data);
    QByteArray add;
    if (loc.sectionFound) {
        if (loc.insertNeedsBreak)
            add += eol;
        add += key + '=' + value + eol;
        data.insert(loc.insertAt, add);
        return;
    }
    if (!data.isEmpty() && !data.endsWith('\n'))
        add += eol;
    add += '[' + section + ']' + eol + key + '=' + value + eol;
    data += add;
}

// The file's bytes; a missing file is empty, an unreadable one an error.
Result<QByteArray> loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return QByteArray();
        return Error{ErrorCode::PermissionDenied,
                     QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error{ErrorCode::FileIo, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    return data;
}

} // namespace

SettingsStore::SettingsStore(const QString &iniPath, QObject *parent)
    : QObject(parent), m_iniPath(iniPath)
{
}

Result<QString> SettingsStore::readChecked(const QString &section, const QString &key) const
{
    const Result<QByteArray> data = loadFile(m_iniPath);
    if (!data)
        return data.error();
    const Location loc = locate(*data, nameBytes(section), nameBytes(key));
    if (!loc.keyFound)
        return QString();
    const QByteArrayView raw(data->constData() + loc.valueBegin, loc.valueEnd - loc.valueBegin);
    return QString::fromUtf8(trimmedBlanks(raw));
}

QString SettingsStore::read(const QString &section, const QString &key) const
{
    const Result<QString> value = readChecked(section, key);
    return value ? *value : QString();
}

double SettingsStore::readNumber(const QString &section, const QString &key) const
{
    return toNumber(read(section, key));
}

int SettingsStore::readInt(const QString &section, const QString &key) const
{
    return toInt(read(section, key));
}

Result<void> SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    return writeAll({Entry{section, key, value}});
}

Result<void> SettingsStore::writeAll(const QList<Entry> &entries)
{
    for (const Entry &e : entries) {
        const QString why = invalidReason(e);
        if (!why.isEmpty())
            return Error{ErrorCode::InvalidData, why};
    }
    // The current file is the base: a hand edit since the last access is kept. A file that
    // exists but cannot be read is never overwritten.
    const Result<QByteArray> loaded = loadFile(m_iniPath);
    if (!loaded)
        return loaded.error();
    QByteArray data = *loaded;
    for (const Entry &e : entries)
        applyEntry(data, e);

    if (data != *loaded || !QFile::exists(m_iniPath)) {
        if (Result<void> written = FileUtil::writeFileAtomically(m_iniPath, data); !written)
            return written;
    }
    for (const Entry &e : entries)
        emit changed(e.section, e.key);
    return {};
}

double SettingsStore::toNumber(const QString &text)
{
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    while (p < end && (*p == QLatin1Char(' ') || *p == QLatin1Char('\t')))
        ++p;
    QByteArray number;
    if (p < end && (*p == QLatin1Char('+') || *p == QLatin1Char('-'))) {
        if (*p == QLatin1Char('-'))
            number += '-';
        ++p;
    }
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    QByteArray whole;
    while (p < end && isDigit(*p))
        whole += char(p++->unicode());
    QByteArray fraction;
    if (p < end && *p == QLatin1Char('.')) {
        ++p;
        while (p < end && isDigit(*p))
            fraction += char(p++->unicode());
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return 0.0;
    number += whole.isEmpty() ? QByteArray("0") : whole;
    if (!fraction.isEmpty())
        number += '.' + fraction;
    // Only overflow can fail here; it gives +-infinity, which toInt() clamps.
    return number.toDouble();
}

int SettingsStore::toInt(const QString &text)
{
    const double rounded = std::round(toNumber(text));
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return int(rounded);
}
