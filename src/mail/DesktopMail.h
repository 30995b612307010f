#pragma once

#include "mail/MailMessage.h"

#include <QStringList>

// Hands a message to the desktop's mail program, which opens it for the
// user to look over and send: `xdg-email --attach FILE --subject S --body B
// ADDRESS`, run directly with its arguments (no shell). The program is
// xdg-email, or what QUILLON_MAIL_PROGRAM names (another program taking the
// same arguments).
namespace TDesktopMail {
QString Program();
// The arguments the program gets for a message.
QStringList Arguments(const TMailMessage& message);
// Runs the program and waits for it to return; a program that is missing,
// fails to start or exits with an error throws, naming it.
void Hand(const TMailMessage& message);
} // namespace TDesktopMail
