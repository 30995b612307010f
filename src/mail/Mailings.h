#pragma once

#include "mail/MailService.h"

#include <QDate>
#include <QList>
#include <QVector>

#include <functional>

class TdmContext;

// What became of one document or statement in a run.
struct TMailOutcome {
    enum Status { Sent, WouldSend, Skipped, Failed };
    Status status = Failed;
    TMailItem item;
    QString reason; // why it was skipped or failed

    // One line for a listing: "Sent Invoice INV-00012 to Acme <a@acme.test>",
    // "Skipped Statement of Account ... for Acme: no e-mail address".
    QString Text() const;
};

// One stored document of a report kind (0 to 15), sent to its customer's
// or vendor's address or to `to`; with dryRun only what would go. The
// print forms come from `forms`. A kind without a printable family or a
// missing document throws; a missing address is a Skipped outcome.
TMailOutcome MailDocument(TMailService& service, TdmContext& forms, int reportKind, int id,
                          const QString& to, bool dryRun);

// The customers' statements for a period: kind 0 Balance Forward, 1 Open
// Item (TdmCustStmt), only those with an amount due above 0 when
// owingOnly. A customer without an e-mail address is named and skipped,
// one whose sending fails is listed with the reason, and the rest go.
struct TStatementRun {
    int kind = 0;
    QDate from, to;
    bool owingOnly = false;
};
QList<TMailOutcome> MailStatements(TMailService& service, const QVector<int>& customerIds,
                                   const TStatementRun& run, bool dryRun,
                                   const std::function<void(const TMailOutcome&)>& each = {});
