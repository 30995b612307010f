#pragma once

#include "core/UserPrompt.h"

#include <QStringList>

#include <deque>

namespace testsupport {

// Answers questions from a script and records everything it was told.
// Installed for its lifetime.
class ScriptedPrompt : public UserPrompt {
public:
    ScriptedPrompt() { setUserPrompt(this); }
    ~ScriptedPrompt() override { setUserPrompt(nullptr); }

    std::deque<Answer> answers; // next answers; an empty script answers Cancel
    std::deque<int> picks;      // next choices from lists; an empty script cancels
    QStringList questions, messages, errors;
    QStringList lists; // each list offered: its caption and entries

    void inform(const QString& m) override { messages << m; }
    void error(const QString& m) override { errors << m; }
    Answer ask(const QString& q, Buttons) override {
        questions << q;
        if (answers.empty())
            return Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    int pickFromList(const QString& caption, const QStringList& entries) override {
        lists << caption + QStringLiteral(": ") + entries.join(QStringLiteral(" | "));
        if (picks.empty())
            return -1;
        const int pick = picks.front();
        picks.pop_front();
        return pick;
    }
};

} // namespace testsupport
