#pragma once

#include "mail/MailService.h"

#include <QDialog>

#include <QVector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct TStatementRun;

// "Send by E-mail": the message as the templates made it ("To:",
// "Subject:", "Message:"), for the user to look over and change, and how
// it will go. "&Send" is enabled while "To:" holds an address.
class TdlgSendMail : public QDialog {
    Q_OBJECT
public:
    TdlgSendMail(const TMailService& service, const TMailItem& item, const TMailMessage& message,
                 QWidget* parent = nullptr);

    // The message with what the user typed.
    TMailMessage Message() const;

    QLineEdit* edTo = nullptr;
    QLineEdit* edSubject = nullptr;
    QPlainTextEdit* edBody = nullptr;
    QLabel* lbHow = nullptr;
    QPushButton* bbSend = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    TMailMessage message_;
};

// The print commands' "Send by E-mail..." of a document window: the dialog
// over the document's message, then the sending with a wait cursor and a
// word on where it went.
void SendDocumentByMail(QWidget* window, TrptDM& form, int kind, TBusinessObject& document);

// Sends the statements of the customers given (the customer list's
// commands) and tells what went, what was skipped for want of an address
// and what failed.
void SendStatementsByMail(const QVector<int>& customerIds, const TStatementRun& run);

// Registers "Send by E-mail..." with every document window's print commands.
void RegisterMailWindows();
