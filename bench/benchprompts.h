// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/prompts.h"

#include <cstdio>

// The benchmarks' prompts: every message goes to standard error, every question is answered
// Yes (but another program's changes are never overwritten: Cancel), every file dialog with
// `file`.
class BenchPrompts : public Prompts
{
public:
    QString file;

    void warn(const QString &m) override { std::fprintf(stderr, "warning: %s\n", qPrintable(m)); }
    void inform(const QString &m) override { std::fprintf(stderr, "note: %s\n", qPrintable(m)); }
    bool ask(const QString &) override { return true; }
    Answer askWithCancel(const QString &) override { return Answer::Yes; }
    ChangedAnswer askOverwriteChanged(const QString &) override { return ChangedAnswer::Cancel; }
    void showError(const QString &m, const Error &e) override
    {
        std::fprintf(stderr, "error: %s %s\n", qPrintable(m), qPrintable(e.description));
    }
    QString chooseFile(FileRequest &) override { return file; }
};
