#pragma once

#include "mail/MailMessage.h"
#include "mail/MailSettings.h"

#include <QString>

class TBusinessObject;
class TrptDM;

// What is sent: a document or a customer's statement, and to whom.
struct TMailItem {
    int reportKind = -1; // the printout's report kind (a document's source kind)
    int sourceId = 0;    // the document's Id, or the statement's customer
    QString document;    // "Invoice INV-00012", "Statement of Account to 31 Dec 2026"
    QString fileName;    // the attachment's name: "INV-00012.pdf"
    QString name;        // the customer's or vendor's name
    QString address;     // where it goes; empty when none is known
};

// A document's item: the family's caption (a sales document without its
// "Sales ", as the customer reads it) with the reference, and the
// customer's or vendor's name and e-mail address.
TMailItem DocumentMailItem(int reportKind, TBusinessObject& document);

// Sends documents and statements by e-mail: writes the printout as PDF
// through the kind's default template, then sends it over SMTP when the
// preferences name a server, else hands it to the desktop's mail program;
// each sending is recorded (TSentMail) once it went.
class TMailService {
public:
    explicit TMailService(TMailSettings settings);

    const TMailSettings& Settings() const { return settings_; }
    // "smtp" or "desktop", as recorded.
    QString MethodName() const;
    // How it goes, for messages: "through the SMTP server smtp.example.com"
    // or "through the desktop's mail program".
    QString Description() const;

    // The message for an item from the templates, without its attachment.
    TMailMessage Compose(const TMailItem& item) const;
    // Writes the form's printout (the kind's default template) as PDF into
    // a folder of its own under the program's Temp folder; returns the path.
    QString WritePdf(const TMailItem& item, TrptDM& form) const;
    // Writes the PDF and sends the composed message, or `message` as the
    // user changed it (its attachment is set here). Throws on any failure;
    // nothing is recorded then. "<name> has no e-mail address!" when there
    // is no address.
    void Send(const TMailItem& item, TrptDM& form);
    void Send(const TMailItem& item, TrptDM& form, TMailMessage message);

private:
    TMailSettings settings_;
};
