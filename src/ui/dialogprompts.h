// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/prompts.h"

#include <QPointer>
#include <QWidget>

// The program's Prompts: QMessageBox and QFileDialog, modal over `parent`. The only place
// that builds a message box; the dialogs that are windows of their own (Add / Edit Note,
// Settings) keep one over themselves, the rest of the program shares the main window's.
class DialogPrompts : public Prompts
{
public:
    // `parent` may be null (boxes without an owner) or go away before this object.
    explicit DialogPrompts(QWidget *parent) : m_parent(parent) {}

    void warn(const QString &message) override;
    void inform(const QString &message) override;
    bool ask(const QString &message) override;
    Answer askWithCancel(const QString &message) override;
    ChangedAnswer askOverwriteChanged(const QString &message) override;
    void showError(const QString &message, const Error &error) override;
    QString chooseFile(FileRequest &request) override;

private:
    QPointer<QWidget> m_parent;
};
