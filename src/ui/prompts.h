// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's message boxes, titled "Quillmark": a warning (exclamation icon, OK), a
// confirmation (information icon, OK) and a question (question icon, Yes and No). Commands
// take a Prompts so that tests can answer.
struct Prompts
{
    std::function<void(const QString &message)> warn;
    std::function<void(const QString &message)> inform;
    // True for Yes.
    std::function<bool(const QString &message)> ask;

    // Real message boxes over `parent`.
    static Prompts boxes(QWidget *parent);
};
