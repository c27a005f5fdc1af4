// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/noteexportformat.h"

#include "common/fileutil.h"

namespace NoteExportFormat {

const QStringList &filters()
{
    // Built once and shared by every caller. The order must stay Rtf, Text, Html, because a filter
    // index counted from 1 maps straight onto Format.
    static const QStringList list{QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("Text File (*.txt)"),
                                  QStringLiteral("HTML File (*.html)")};
    return list;
}

Format fromSetting(const QString &value)
{
    // Exact, case-sensitive comparison: "rtf" or "Txt" fall through to Html.
    if (value == QLatin1String("RTF"))
        return Format::Rtf;
    if (value == QLatin1String("TXT"))
        return Format::Text;
    return Format::Html;
}

QString settingValue(Format format)
{
    switch (format) {
    case Format::Rtf: return QStringLiteral("RTF");
    case Format::Text: return QStringLiteral("TXT");
    // Html leaves the switch to the shared return, which also answers any value outside the enum.
    case Format::Html: break;
    }
    return QStringLiteral("HTML");
}

QString extension(Format format)
{
    switch (format) {
    case Format::Rtf: return QStringLiteral(".rtf");
    case Format::Text: return QStringLiteral(".txt");
    case Format::Html: break;
    }
    return QStringLiteral(".html");
}

QString withExtension(const QString &path, Format format)
{
    const QString ext = extension(format);
    // "Notes.RTF" with Rtf stays as it is. "notes.txt" with Rtf becomes "notes.txt.rtf", since
    // only the chosen format's extension is tested.
    return path.endsWith(ext, Qt::CaseInsensitive) ? path : path + ext;
}

QString nameBeforeFirstDot(const QString &path)
{
    const QString name = FileUtil::fileNameOf(path);
    const int dot = name.indexOf(QLatin1Char('.'));
    // "/a/report.v2.rtf" gives "report". A name starting with a dot, such as ".notes", gives "".
    return dot < 0 ? name : name.left(dot);
}

QByteArray htmlFile(const QString &fragment)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + fragment.toUtf8() + QByteArrayLiteral("\r\n");
}

} // namespace NoteExportFormat
