/*
 * Turns a mail message into a command line and runs the desktop mail program synchronously,
 * blocking the caller until the program exits or a timeout passes. Any failure, from a bad address
 * to a missing program, a failed start, a hang or a nonzero exit, is thrown as an Exception that
 * names the program.
 */
#include "mail/DesktopMail.h"

#include "core/Exceptions.h"

#include <QProcess>
#include <QStandardPaths>

QString TDesktopMail::Program() {
    const QString chosen = qEnvironmentVariable("QUILLON_MAIL_PROGRAM");
    // An unset or empty variable falls back to xdg-email.
    return chosen.isEmpty() ? QStringLiteral("xdg-email") : chosen;
}

QStringList TDesktopMail::Arguments(const TMailMessage& message) {
    // The address comes last and is checked first: one that began with "-"
    // would be taken for an option.
    if (!IsMailAddress(message.to))
        throw Exception(QStringLiteral("\"%1\" is not an e-mail address!").arg(message.to));
    QStringList args;
    if (!message.attachment.isEmpty())
        args << QStringLiteral("--attach") << message.attachment;
    args << QStringLiteral("--subject") << message.subject << QStringLiteral("--body")
         << message.body << message.to;
    return args;
}

void TDesktopMail::Hand(const TMailMessage& message) {
    const QStringList args = Arguments(message);
    const QString program = Program();
    // A bare name is looked up on PATH first. A name with a slash is taken as a path and left for
    // start to report.
    if (!program.contains(u'/') && QStandardPaths::findExecutable(program).isEmpty())
        throw Exception(QStringLiteral("The desktop mail program %1 was not found; install "
                                       "xdg-utils or give an SMTP server in the preferences.")
                            .arg(program));
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    // Standard input comes from the null device, so the program cannot sit waiting for input.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    // It gets 30 seconds to start and 120 to finish. On a hang it is killed and given 5 seconds to
    // be reaped before the throw.
    if (!p.waitForStarted(30000))
        throw Exception(QStringLiteral("The desktop mail program %1 did not start: %2")
                            .arg(program, p.errorString()));
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        throw Exception(QStringLiteral("The desktop mail program %1 did not return.").arg(program));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // The program's standard error, when there is any, is added to the error message.
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw Exception(
            QStringLiteral("The desktop mail program %1 failed (exit code %2)%3")
                .arg(program)
                .arg(p.exitCode())
                .arg(said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said));
    }
}
