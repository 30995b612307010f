/*
 * Sends documents and customer statements and reports each one as a TMailOutcome. MailDocument and
 * MailStatements build TMailItems and print forms, then pass each item to mailOne. mailOne checks
 * the address, stops early on a dry run, and turns an Exception from TMailService::Send into a
 * Failed outcome. All statements share one TdmCustStmt, rebuilt for each customer, and one form
 * bound to it.
 */
#include "mail/Mailings.h"

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "invoicing/PartyAcctBO.h"
#include "printing/PrintForm.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmCustStmt.h"

#include <QLocale>

QString TMailOutcome::Text() const {
    const QString to =
        item.name.isEmpty() ? item.address : QStringLiteral("%1 <%2>").arg(item.name, item.address);
    switch (status) {
    case Sent:
        return QStringLiteral("Sent %1 to %2").arg(item.document, to);
    case WouldSend:
        return QStringLiteral("Would send %1 to %2").arg(item.document, to);
    case Skipped:
        return QStringLiteral("Skipped %1 for %2: %3")
            .arg(item.document, item.name.isEmpty() ? QStringLiteral("(nobody)") : item.name,
                 reason);
    // Failed leaves the switch and shares the final return with any value outside the four.
    case Failed:
        break;
    }
    return QStringLiteral("Failed %1 to %2: %3").arg(item.document, to, reason);
}

namespace {

// Sends one item, or says what would go; never throws for the item's own
// failure.
TMailOutcome mailOne(TMailService& service, const TMailItem& item, TrptDM& form, bool dryRun) {
    TMailOutcome out;
    out.item = item;
    if (item.address.trimmed().isEmpty()) {
        out.status = TMailOutcome::Skipped;
        out.reason = QStringLiteral("no e-mail address");
        return out;
    }
    // An address that fails IsMailAddress is skipped rather than sent. The reason quotes it as
    // given, untrimmed.
    if (!IsMailAddress(item.address.trimmed())) {
        out.status = TMailOutcome::Skipped;
        out.reason = QStringLiteral("\"%1\" is not an e-mail address").arg(item.address);
        return out;
    }
    // A dry run goes through the same address checks, so it lists the same skips a real run would
    // have.
    if (dryRun) {
        out.status = TMailOutcome::WouldSend;
        return out;
    }
    try {
        service.Send(item, form);
        out.status = TMailOutcome::Sent;
    } catch (const Exception& e) {
        out.status = TMailOutcome::Failed;
        out.reason = e.message();
    }
    return out;
}

} // namespace

TMailOutcome MailDocument(TMailService& service, TdmContext& forms, int reportKind, int id,
                          const QString& to, bool dryRun) {
    const TDocumentFamily* family = DocumentFamilies::OfKind(reportKind);
    if (!family || !family->printable || !family->makeDocument)
        throw Exception(
            QStringLiteral("Report kind %1 is not a document that can be sent!").arg(reportKind));
    std::unique_ptr<TBusinessObject> document = family->makeDocument();
    document->Load(id);
    // An empty Table after Load is reported as NotFound, naming the family's table and the id.
    if (document->Table.IsEmpty())
        throw NotFound(family->table, QString::number(id));
    std::unique_ptr<TrptDM> form = forms.Reports.AcquireAs<TrptDM>(family->name);
    if (!form)
        throw Exception(TRepository::NotFound(family->name));
    form->SetSource(document.get());
    TMailItem item = DocumentMailItem(reportKind, *document);
    // A non-blank to replaces the party's address; a blank one keeps it.
    if (!to.trimmed().isEmpty())
        item.address = to.trimmed();
    return mailOne(service, item, *form, dryRun);
}

QList<TMailOutcome> MailStatements(TMailService& service, const QVector<int>& customerIds,
                                   const TStatementRun& run, bool dryRun,
                                   const std::function<void(const TMailOutcome&)>& each) {
    QList<TMailOutcome> outcomes;
    TdmCustStmt statement;
    std::unique_ptr<TrptCustStmt> form;
    // The C locale gives English month names whatever the user's locale, to match the English
    // title.
    const QString title = QStringLiteral("Statement of Account to %1")
                              .arg(QLocale::c().toString(run.to, QStringLiteral("d MMM yyyy")));
    for (const int id : customerIds) {
        const TboPartyAcct::Contact contact = TboPartyAcct::ContactOf(PartyKind::Customer(), id);
        try {
            statement.BuildStatement(id, run.kind, run.to, run.from);
        } catch (const Exception& e) {
            // One statement that cannot be made stops none of the others.
            TMailOutcome failed;
            // The status keeps its default, Failed. The item has no file name because nothing was
            // printed.
            failed.item = {run.kind, id, title, {}, contact.name, contact.email};
            failed.reason = e.message();
            outcomes << failed;
            if (each)
                each(outcomes.last());
            continue;
        }
        // With owingOnly, a customer who owes zero or is in credit is dropped with no outcome and
        // no callback.
        if (run.owingOnly && !(statement.AmountDue() > Money()))
            continue;
        // The form is created once, for the first statement that goes out, and bound to the shared
        // statement object. Each later BuildStatement therefore changes what the same form prints.
        if (!form) {
            form = std::make_unique<TrptCustStmt>(statement.ReportKind());
            form->SetSource(&statement);
        }
        TMailItem item;
        item.reportKind = statement.ReportKind();
        item.sourceId = id;
        item.document = title;
        item.fileName =
            QStringLiteral("Statement %1 %2.pdf").arg(contact.name, run.to.toString(Qt::ISODate));
        item.name = contact.name;
        item.address = contact.email;
        outcomes << mailOne(service, item, *form, dryRun);
        if (each)
            each(outcomes.last());
    }
    return outcomes;
}
