#pragma once

#include <QString>
#include <QStringList>

// Questions and messages to the user. Windows implement it with message
// boxes; tests and the command-line tool with scripted or printed answers.
class UserPrompt {
public:
    enum Answer { Yes, No, Cancel, Ok };
    enum Buttons { YesNo, YesNoCancel, OkCancel, YesCancel };

    virtual ~UserPrompt() = default;
    virtual void inform(const QString& message) = 0;
    virtual void error(const QString& message) = 0;
    virtual Answer ask(const QString& question, Buttons buttons) = 0;
    // Index of the chosen entry, or -1 when the user cancels.
    virtual int pickFromList(const QString& caption, const QStringList& entries) = 0;
};

// The prompt in force; by default one that writes to standard error and
// answers questions with No / Cancel.
UserPrompt& userPrompt();
// Installs a prompt (not owned); nullptr restores the default.
void setUserPrompt(UserPrompt* prompt);
