// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "app/fileutil.h"

CommandLine CommandLine::fromArguments(const QStringList &arguments)
{
    CommandLine line;
    line.text = arguments.mid(1).join(QLatin1Char(' '));
    line.startHidden = line.text.contains(QLatin1String("minimized"), Qt::CaseInsensitive);
    return line;
}

QString CommandLine::collectionPath() const
{
    if (text.trimmed().isEmpty() || !FileUtil::fileExists(text))
        return {};
    return FileUtil::longPathName(text);
}
