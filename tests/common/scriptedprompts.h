// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

// The Prompts of the tests: writes down everything said, in order ("warn: ...", "inform: ...",
// "ask: ...", "ask3: ..." for Yes/No/Cancel, "changed: ..." for the question about a file
// another program changed, "error CODE: ..."), answers questions from `answers` (`otherwise`
// when the script has run out; Cancel, which a Yes/No question takes as No), the question
// about a changed file from `changedAnswers` (Cancel when it has run out) and file dialogs from `files` ("" = cancelled, also when the script has run out).
// `requests` keeps every file dialog asked for.
class ScriptedPrompts : public Prompts
{
public:
    QStringList said;
    QList<Answer> answers;
    QList<ChangedAnswer> changedAnswers;
    QStringList files;
    QList<FileRequest> requests;
    QList<Error> errors; // the failures of the error boxes shown
    Answer otherwise = Answer::Cancel;
    // Runs while a question is asked, before it is answered (e.g. to check the state then).
    std::function<void(const QString &message)> onAsk;

    void warn(const QString &message) override { said << QStringLiteral("warn: ") + message; }
    void inform(const QString &message) override { said << QStringLiteral("inform: ") + message; }
    bool ask(const QString &message) override
    {
        said << QStringLiteral("ask: ") + message;
        if (onAsk)
            onAsk(message);
        return next() == Answer::Yes;
    }
    Answer askWithCancel(const QString &message) override
    {
        said << QStringLiteral("ask3: ") + message;
        if (onAsk)
            onAsk(message);
        return next();
    }
    ChangedAnswer askOverwriteChanged(const QString &message) override
    {
        said << QStringLiteral("changed: ") + message;
        if (onAsk)
            onAsk(message);
        return changedAnswers.isEmpty() ? ChangedAnswer::Cancel : changedAnswers.takeFirst();
    }
    void showError(const QString &message, const Error &error) override
    {
        said << QStringLiteral("error %1: ").arg(error.code) + message;
        errors << error;
    }
    QString chooseFile(FileRequest &request) override
    {
        requests << request;
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    // What was said of one kind ("warn", "error 53", ...), without the prefix.
    QStringList saidAs(const QString &kind) const
    {
        QStringList out;
        const QString prefix = kind + QStringLiteral(": ");
        for (const QString &s : said)
            if (s.startsWith(prefix))
                out << s.mid(prefix.size());
        return out;
    }

private:
    Answer next()
    {
        return answers.isEmpty() ? otherwise : answers.takeFirst();
    }
};
