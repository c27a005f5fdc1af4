// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/notefilechooser.h"

#include "common/fileutil.h"
#include "settings/settings.h"

QString NoteFileChooser::choose() const
{
    // Repeats until the user cancels or names an existing file. The folder is stored only on
    // success, so after the warning the dialog reopens in the same folder.
    while (true) {
        Prompts::FileRequest request;
        request.mode = Prompts::FileRequest::Mode::Open;
        request.title = QStringLiteral("Choose a Note File");
        request.filters = {Filter, AllFiles};
        request.folder = m_settings.text(Settings::Key::NoteLoadLastDir);
        const QString path = m_prompts.chooseFile(request);
        // A cancelled dialog's empty path becomes the NoFile value.
        if (path.isEmpty())
            return NoFile;
        if (FileUtil::fileExists(path)) {
            m_settings.setText(Settings::Key::NoteLoadLastDir, FileUtil::directoryOf(path));
            return path;
        }
        m_prompts.warn(QStringLiteral("Specified file does not exist!"));
    }
}
