/*
 * Turns a saved document into a mail item (document caption and Ref, file name, and the customer's
 * or vendor's contact), composes a message from the settings' subject and body templates, and
 * sends it. Send checks the addresses, writes the document as a PDF into a new temporary folder,
 * hands the message to SMTP or the desktop mail program, and records the sent mail last. Any throw
 * along the way leaves nothing recorded, and a bad address throws before any file is written.
 */
#include "mail/MailService.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "framework/DocumentFamily.h"
#include "invoicing/PartyAcctBO.h"
#include "mail/DesktopMail.h"
#include "mail/SentMail.h"
#include "printing/PrintForm.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>

namespace {

// The placeholders {document}, {company} and {name} are replaced wherever they appear; any other
// text stays as written.
QString fillIn(QString text, const TMailItem& item) {
    const QString company = dmApp->Company().value(u"Name").toString().trimmed();
    text.replace(QStringLiteral("{document}"), item.document);
    text.replace(QStringLiteral("{company}"), company);
    text.replace(QStringLiteral("{name}"), item.name);
    return text;
}

// A name that is safe as one file name on every desktop.
QString safeFileName(const QString& name) {
    QString out;
    for (const QChar c : name)
        out += c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u' '
                   ? c
                   : QChar(u'_');
    out = out.trimmed();
    while (out.startsWith(u'.') || out.startsWith(u'-'))
        out.remove(0, 1);
    return out.isEmpty() ? QStringLiteral("document.pdf") : out;
}

QString fieldText(TBusinessObject& document, const QString& name) {
    const auto f = document.Table.FindField(name);
    // A document without the field gives an empty string.
    return f ? f->asString().trimmed() : QString();
}

} // namespace

TMailItem DocumentMailItem(int reportKind, TBusinessObject& document) {
    TMailItem item;
    item.reportKind = reportKind;
    item.sourceId = document.Table.FieldByName(QStringLiteral("Id")).asInteger();
    const TDocumentFamily* family = DocumentFamilies::OfKind(reportKind);
    QString caption = family ? family->caption : QStringLiteral("Document");
    // A leading "Sales " is dropped. A caption of "Sales Invoice" with Ref "00012" gives the
    // document "Invoice 00012" and the file "00012.pdf".
    if (caption.startsWith(QLatin1String("Sales ")))
        caption = caption.mid(6);
    const QString ref = fieldText(document, QStringLiteral("Ref"));
    item.document = ref.isEmpty() ? caption : caption + u' ' + ref;
    item.fileName = (ref.isEmpty() ? caption : ref) + QStringLiteral(".pdf");
    // The customer key is checked before the vendor key, and the first one set wins. With neither,
    // name and address stay empty and Send later throws for the missing address.
    for (const PartyKind* party : {&PartyKind::Customer(), &PartyKind::Vendor()}) {
        const auto key = document.Table.FindField(party->keyName);
        if (!key || key->isNull())
            continue;
        const TboPartyAcct::Contact contact = TboPartyAcct::ContactOf(*party, key->asInteger());
        item.name = contact.name;
        item.address = contact.email;
        break;
    }
    return item;
}

TMailService::TMailService(TMailSettings settings) : settings_(std::move(settings)) {}

QString TMailService::MethodName() const {
    return settings_.UsesSmtp() ? QStringLiteral("smtp") : QStringLiteral("desktop");
}

QString TMailService::Description() const {
    return settings_.UsesSmtp()
               ? QStringLiteral("through the SMTP server %1").arg(settings_.smtpHost.trimmed())
               : QStringLiteral("through the desktop's mail program (%1)")
                     .arg(TDesktopMail::Program());
}

TMailMessage TMailService::Compose(const TMailItem& item) const {
    TMailMessage m;
    m.from = settings_.senderAddress.trimmed();
    m.fromName = dmApp->Company().value(u"Name").toString().trimmed();
    m.to = item.address.trimmed();
    // simplified() collapses runs of whitespace, line breaks included, so the subject stays on one
    // line.
    m.subject = fillIn(settings_.subject, item).simplified();
    m.body = fillIn(settings_.body, item);
    m.attachmentName = safeFileName(item.fileName);
    return m;
}

QString TMailService::WritePdf(const TMailItem& item, TrptDM& form) const {
    // Each send gets its own folder, named from the current milliseconds and a random number below
    // 100000, so files with the same name do not collide.
    const QString folder = QDir(dmApp->TempDir())
                               .filePath(QStringLiteral("Mail/%1-%2")
                                             .arg(QDateTime::currentMSecsSinceEpoch())
                                             .arg(QRandomGenerator::global()->generate() % 100000));
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Cannot make the folder %1!").arg(folder));
    const QString file = QDir(folder).filePath(safeFileName(item.fileName));
    form.UseDefaultTemplate();
    form.MakeDocument().WritePdf(file);
    return file;
}

void TMailService::Send(const TMailItem& item, TrptDM& form) {
    Send(item, form, Compose(item));
}

void TMailService::Send(const TMailItem& item, TrptDM& form, TMailMessage message) {
    message.to = message.to.trimmed();
    if (message.to.isEmpty())
        throw Exception(QStringLiteral("%1 has no e-mail address!")
                            .arg(item.name.isEmpty() ? item.document : item.name));
    if (!IsMailAddress(message.to))
        throw Exception(QStringLiteral("\"%1\" is not an e-mail address!").arg(message.to));
    // Only SMTP needs a valid sender; the desktop mail program supplies its own.
    if (settings_.UsesSmtp() && !IsMailAddress(message.from))
        throw Exception(QStringLiteral("An SMTP server needs a sender address!"));
    // The PDF is written only after the address checks pass, so a bad address leaves no file
    // behind.
    message.attachment = WritePdf(item, form);
    // A message passed in by the caller may have an empty attachment name, which is then taken
    // from the item.
    if (message.attachmentName.isEmpty())
        message.attachmentName = safeFileName(item.fileName);
    if (settings_.UsesSmtp())
        TSmtpClient(settings_.Server()).Send(message);
    else
        TDesktopMail::Hand(message);
    // This line is reached only when the send returned without throwing.
    TSentMail::Record(item.reportKind, item.sourceId, message.to, MethodName(), message.subject);
}
