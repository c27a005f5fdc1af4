// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/filetyperegistration.h"

#include "desktop/desktopentry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A resource that cannot be opened gives an empty array.
QByteArray resource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Icon sizes written into the user's theme (the installed program brings every size).
constexpr int UserIconSizes[] = {16, 32, 48, 128};

} // namespace

FileTypeRegistration::FileTypeRegistration(const QString &programPath, const QString &dataHome,
                                           const QString &configHome, QObject *parent)
    : QObject(parent), m_programPath(programPath), m_dataHome(dataHome), m_configHome(configHome)
{
}

// Each tool still running gets up to 2000 ms, so the longest wait grows with the number of tools
// started.
FileTypeRegistration::~FileTypeRegistration()
{
    // The tools go on by themselves; they only refresh caches.
    for (QProcess *p : m_tools) {
        if (p->state() != QProcess::NotRunning)
            p->waitForFinished(2000);
        delete p;
    }
}

QString FileTypeRegistration::defaultDataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString FileTypeRegistration::defaultConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString FileTypeRegistration::mimePackagePath() const
{
    return m_dataHome + QStringLiteral("/mime/packages/quillmark.xml");
}

QString FileTypeRegistration::desktopEntryPath() const
{
    return m_dataHome + QStringLiteral("/applications/") + DesktopId;
}

QString FileTypeRegistration::mimeAppsPath() const
{
    return m_configHome + QStringLiteral("/mimeapps.list");
}

QString FileTypeRegistration::launcherPath() const
{
    // Example: "/usr/bin/quillmark" is used directly. "/home/u/My Apps/quillmark" holds a blank,
    // so the entry starts the link in the data home instead.
    if (!DesktopEntry::needsQuoting(m_programPath))
        return m_programPath;
    return m_dataHome + QStringLiteral("/quillmark/quillmark");
}

QByteArray FileTypeRegistration::mimePackageContent()
{
    return resource(QStringLiteral(":/desktop/quillmark.xml"));
}

QByteArray FileTypeRegistration::desktopEntryContent(const QString &programPath)
{
    // Only lines beginning with Exec= or TryExec= are rewritten. A trailing newline in the
    // resource survives as the empty last element of the split.
    QList<QByteArray> lines = resource(QStringLiteral(":/desktop/quillmark.desktop")).split('\n');
    for (QByteArray &line : lines) {
        if (line.startsWith("Exec="))
            line = "Exec=" + DesktopEntry::execArgument(programPath).toUtf8() + " %f";
        else if (line.startsWith("TryExec="))
            line = "TryExec=" + DesktopEntry::stringValue(programPath).toUtf8();
    }
    return lines.join('\n');
}

void FileTypeRegistration::update()
{
    bool mimeChanged = false;
    DesktopEntry::writeIfChanged(mimePackagePath(), mimePackageContent(), &mimeChanged);
    // The compiled database may be missing even when the package is there (a cleaned cache).
    const bool compiled = QFileInfo::exists(m_dataHome + QStringLiteral("/mime/application/x-quillmark.xml"));
    if (mimeChanged || !compiled)
        run(QStringLiteral("update-mime-database"), {m_dataHome + QStringLiteral("/mime")});

    const QString launcher = launcherPath();
    if (launcher != m_programPath) {
        const QFileInfo link(launcher);
        // The link is remade only when the path is no symlink or points elsewhere. It is removed
        // first because QFile::link fails when the name already exists.
        if (!link.isSymLink() || link.symLinkTarget() != m_programPath) {
            QDir().mkpath(link.absolutePath());
            QFile::remove(launcher);
            QFile::link(m_programPath, launcher);
        }
    }
    bool entryChanged = false;
    // The entry holds the launcher path, so a moved program, or a switch between the link and the
    // direct path, rewrites it and refreshes the cache.
    DesktopEntry::writeIfChanged(desktopEntryPath(), desktopEntryContent(launcher), &entryChanged);
    if (entryChanged)
        run(QStringLiteral("update-desktop-database"), {m_dataHome + QStringLiteral("/applications")});

    for (int size : UserIconSizes) {
        // Size 48 gives "48x48": ":/icons/app/48x48.png" is copied to
        // ".../hicolor/48x48/apps/quillmark.png". No cache tool runs for the icons.
        const QString name = QStringLiteral("%1x%1").arg(size);
        DesktopEntry::writeIfChanged(m_dataHome + QStringLiteral("/icons/hicolor/") + name + QStringLiteral("/apps/quillmark.png"),
                                     resource(QStringLiteral(":/icons/app/") + name + QStringLiteral(".png")));
    }

    QFile apps(mimeAppsPath());
    // A missing mimeapps.list reads as empty and becomes a file holding only the new section.
    const QByteArray before = apps.open(QIODevice::ReadOnly) ? apps.readAll() : QByteArray();
    apps.close();
    // Passing true keeps a default the user chose for another program.
    const QByteArray after = DesktopEntry::withDefaultApplication(before, MimeType, DesktopId, true);
    if (after != before)
        DesktopEntry::writeIfChanged(mimeAppsPath(), after);
}

void FileTypeRegistration::run(const QString &tool, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return;
    // The process has no parent; it stays in m_tools until the destructor deletes it.
    auto *process = new QProcess;
    // Their warnings are about other programs' files.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The tool starts with an argument list and no shell, so blanks in the data home need no
    // quoting.
    process->start(path, arguments);
    m_tools.push_back(process);
}

bool FileTypeRegistration::waitForRefresh(int timeoutMs)
{
    // One deadline is shared by all tools. With 3000 ms, if the first tool takes 1200 ms, the
    // second gets about 1800 ms.
    QDeadlineTimer deadline(timeoutMs);
    for (QProcess *p : m_tools) {
        // After the deadline remainingTime() is 0; qMax still gives each running tool 1 ms rather
        // than 0. The first tool still running makes the call return false, and later ones are not
        // waited for.
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return true;
}
