// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogprompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {
const QString Title = QStringLiteral("Quillmark");
} // namespace

void DialogPrompts::warn(const QString &message)
{
    QMessageBox::warning(m_parent, Title, message);
}

void DialogPrompts::inform(const QString &message)
{
    QMessageBox::information(m_parent, Title, message);
}

bool DialogPrompts::ask(const QString &message)
{
    return QMessageBox::question(m_parent, Title, message, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Prompts::Answer DialogPrompts::askWithCancel(const QString &message)
{
    switch (QMessageBox::question(m_parent, Title, message,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

Prompts::ChangedAnswer DialogPrompts::askOverwriteChanged(const QString &message)
{
    QMessageBox box(QMessageBox::Question, Title, message, QMessageBox::NoButton, m_parent);
    QPushButton *overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::DestructiveRole);
    QPushButton *saveAs = box.addButton(QStringLiteral("&Save As.."), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    // Enter must not destroy the other version: Save As.. is the default.
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedAnswer::Overwrite;
    return box.clickedButton() == saveAs ? ChangedAnswer::SaveAs : ChangedAnswer::Cancel;
}

void DialogPrompts::showError(const QString &message, const Error &error)
{
    QMessageBox::critical(m_parent, QStringLiteral("Error - Quillmark"), errorText(message, error));
}

QString DialogPrompts::chooseFile(FileRequest &request)
{
    // A remembered folder that is gone, or none yet: the documents folder, or home without one
    // (a folder that does not exist would be taken for a file name).
    QString start = request.folder;
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    QFileDialog dialog(m_parent, request.title, start);
    const bool saving = request.mode == FileRequest::Mode::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name may be typed, also when opening: a missing file is refused with the program's
    // own message, and replacing a file is the program's own question.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (saving)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filterIndex - 1));
    dialog.selectFile(request.name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    request.filterIndex = int(request.filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}
