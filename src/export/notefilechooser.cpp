// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/notefilechooser.h"

#include "common/fileutil.h"
#include "settings/settings.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

NoteFileChooser::NoteFileChooser(Settings &settings, QWidget *parent) : m_settings(settings)
{
    QPointer<QWidget> owner(parent);
    m_pick = [owner](const QString &folder) {
        QFileDialog dialog(owner, QStringLiteral("Choose a Note File"), folder, Filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Any name may be typed; a missing file is refused with the program's own message.
        dialog.setFileMode(QFileDialog::AnyFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    m_warn = [owner](const QString &message) { QMessageBox::warning(owner, QStringLiteral("Quillmark"), message); };
}

QString NoteFileChooser::choose() const
{
    while (true) {
        const QString path = m_pick(m_settings.text(Settings::Key::NoteLoadLastDir));
        if (path.isEmpty())
            return NoFile;
        if (FileUtil::fileExists(path)) {
            m_settings.setText(Settings::Key::NoteLoadLastDir, FileUtil::directoryOf(path));
            return path;
        }
        m_warn(QStringLiteral("Specified file does not exist!"));
    }
}
