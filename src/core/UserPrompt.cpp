/*
 * Holds the prompt in force and falls back to a console prompt that prints to standard error and
 * never waits for an answer.
 */
#include "core/UserPrompt.h"

#include <cstdio>

namespace {

class ConsolePrompt : public UserPrompt {
public:
    void inform(const QString& message) override {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
    void error(const QString& message) override {
        std::fprintf(stderr, "error: %s\n", qUtf8Printable(message));
    }
    Answer ask(const QString& question, Buttons buttons) override {
        std::fprintf(stderr, "%s\n", qUtf8Printable(question));
        // A Yes/No question gets No and any other button set gets Cancel; pickFromList returns -1,
        // as if the user cancelled.
        return buttons == YesNo ? No : Cancel;
    }
    int pickFromList(const QString&, const QStringList&) override { return -1; }
};

ConsolePrompt consolePrompt;
UserPrompt* current = &consolePrompt;

} // namespace

UserPrompt& userPrompt() { return *current; }
void setUserPrompt(UserPrompt* prompt) { current = prompt ? prompt : &consolePrompt; }
