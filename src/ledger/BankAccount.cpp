/*
 * Holds what a GL bank account records of its account at the bank, reads it from GLAcct and checks
 * an imported statement against it. It also upgrades older data files: it adds the two GLAcct
 * columns, the two reconciliation tables, the shipped reconciliation report layout with its
 * default and the Reconciliation counter row. Each upgrade step first checks whether its target
 * already exists, so running it again on every opening changes nothing. The upgrade is registered
 * with the application when this file is loaded, so it runs before a data file is read.
 */
#include "ledger/BankAccount.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/LayoutChanges.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "printing/DefaultTemplates.h"
#include "printing/ReportKinds.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// Runs the query in a read-only transaction of its own and commits it, so it can be used between
// the upgrade's own transactions. It reports whether any row came back.
bool exists(db::Database& db, const QString& sql, const QVariantMap& params) {
    db::Transaction tr(db);
    tr.start(db::Transaction::Mode::ReadOnly);
    const bool found = !db::selectRows(db, tr, sql, params).isEmpty();
    tr.commit();
    return found;
}

// Drops blanks and dashes and compares in upper case, so "ab 12-34" and "AB1234" count as the same
// account number.
QString plain(QString t) {
    t.remove(u' ');
    t.remove(u'-');
    return t.trimmed().toUpper();
}

// Runs on every opening of a data file, before anything reads it.
const bool registered = [] {
    // Evaluated once, at static initialisation, so the upgrade is in the application's list before
    // any data file is opened; the bool only exists to force the call.
    TdmApp::AddLayoutUpgrade(&TBankAccount::UpgradeDataFile);
    return true;
}();

} // namespace

// Uses the application's current database and transaction, so it sees what that transaction sees.
TBankAccount TBankAccount::Read(int glAcctId) {
    const auto rows =
        db::selectRows(dmApp->Db(), dmApp->Tr(),
                       QStringLiteral("select BankAcctNo, Currency from GLAcct where Id = :Id"),
                       {{QStringLiteral("Id"), glAcctId}});
    // With no such row both fields stay empty, and Mismatches then checks nothing.
    TBankAccount a;
    if (!rows.isEmpty()) {
        a.Number = rows.first().value(u"BankAcctNo").toString().trimmed();
        a.Currency = rows.first().value(u"Currency").toString().trimmed().toUpper();
    }
    return a;
}

// For example " eur" becomes "EUR", while "EURO" or a currency sign throws; blank input returns
// the empty string.
QString TBankAccount::CurrencyCode(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return t;
    // Counts UTF-16 units and accepts only A to Z, so accented or non-Latin letters are refused
    // too.
    if (t.size() != 3 ||
        !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        throw Exception(QStringLiteral("Currency must be three letters, as EUR!"));
    return t;
}

QStringList TBankAccount::Mismatches(const TStatement& statement) const {
    QStringList out;
    // The numbers are checked only when both sides give one, and they are compared without blanks
    // and dashes.
    if (!Number.isEmpty() && !statement.Account.isEmpty() &&
        plain(Number) != plain(statement.Account))
        out << QStringLiteral("The statement is of account %1, the bank account's number is %2.")
                   .arg(statement.Account, Number);
    // Both sides must be present before the currency is compared, and case is ignored.
    if (!Currency.isEmpty() && !statement.Currency.isEmpty() &&
        Currency.compare(statement.Currency, Qt::CaseInsensitive) != 0)
        out << QStringLiteral("The statement is in %1, the bank account in %2.")
                   .arg(statement.Currency, Currency);
    return out;
}

// Each step runs in its own transaction, so a step that fails leaves the earlier ones committed;
// the checks let the next opening continue from there.
void TBankAccount::UpgradeDataFile(db::Database& db) {
    const QString relation =
        QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :Name");
    db::AddColumnIfMissing(db, QStringLiteral("GLAcct"), QStringLiteral("BankAcctNo"),
                           QStringLiteral("varchar(40)"));
    db::AddColumnIfMissing(db, QStringLiteral("GLAcct"), QStringLiteral("Currency"),
                           QStringLiteral("varchar(3)"));
    // Firebird keeps unquoted table names upper case in rdb$relations, so the table is looked up
    // by its upper-case name.
    if (!exists(db, relation, {{QStringLiteral("Name"), QStringLiteral("RECONCILIATION")}}))
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            db::exec(
                db, tr,
                QStringLiteral(
                    "create table Reconciliation (Id integer not null, AccountId integer not null, "
                    "StatementDate timestamp, OpeningBal numeric(18,4), EndingBal numeric(18,4), "
                    "AmountCleared numeric(18,4), LineCount integer, UserId varchar(15), "
                    "Applied timestamp, constraint PK_Reconciliation primary key (Id), "
                    "constraint FK_Reconciliation_Account foreign key (AccountId) references "
                    "GLAcct (Id))"));
        });
    if (!exists(db, relation, {{QStringLiteral("Name"), QStringLiteral("RECONCILIATIONLINE")}}))
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            db::exec(
                db, tr,
                QStringLiteral(
                    "create table ReconciliationLine (ReconciliationId integer not null, "
                    "MasterId integer not null, LineNo_ integer not null, Date_ timestamp, "
                    "Remark varchar(50), Debit numeric(18,4), Credit numeric(18,4), "
                    "constraint PK_ReconciliationLine primary key (ReconciliationId, MasterId, "
                    "LineNo_), "
                    "constraint FK_ReconciliationLine foreign key (ReconciliationId) references "
                    "Reconciliation (Id))"));
        });
    // The reconciliation report's shipped layout, the kind's default.
    if (!exists(db, QStringLiteral("select 1 from ReportTemplate where Kind = :Kind"),
                {{QStringLiteral("Kind"), int(ReportKind::Reconciliation)}})) {
        // Runs only when no template of this kind exists, so a layout the user put in its place is
        // never overwritten.
        for (const TShippedTemplate& t : ShippedTemplates()) {
            if (t.kind != ReportKind::Reconciliation)
                continue;
            db::RunInTransaction(db, [&](db::Transaction& tr) {
                const QVariantMap taken{{QStringLiteral("Id"), t.id}};
                const bool free =
                    db::selectRows(db, tr,
                                   QStringLiteral("select 1 from ReportTemplate where Id = :Id"),
                                   taken)
                        .isEmpty();
                // Keeps the shipped Id when it is free. Otherwise it takes one past the highest
                // Id, which cannot be an empty table because the shipped Id was found taken.
                const QVariant id =
                    free ? QVariant(t.id)
                         : db::selectRows(
                               db, tr,
                               QStringLiteral("select max(Id) + 1 as Id from ReportTemplate"))
                               .first()
                               .value(u"Id");
                db::exec(
                    db, tr,
                    QStringLiteral("insert into ReportTemplate (Id, Version, Name, Kind, Template) "
                                   "values (:Id, 1, :Name, :Kind, :Template)"),
                    {{QStringLiteral("Id"), id},
                     {QStringLiteral("Name"), t.name},
                     {QStringLiteral("Kind"), t.kind},
                     {QStringLiteral("Template"),
                      QString::fromUtf8(QJsonDocument(t.layout).toJson(QJsonDocument::Compact))}});
                // Replaces any default this kind already had, so exactly one default row names the
                // shipped layout.
                db::exec(db, tr, QStringLiteral("delete from DefaultReport where Kind = :Kind"),
                         {{QStringLiteral("Kind"), t.kind}});
                db::exec(
                    db, tr,
                    QStringLiteral("insert into DefaultReport (Kind, Name) values (:Kind, :Name)"),
                    {{QStringLiteral("Kind"), t.kind}, {QStringLiteral("Name"), t.name}});
            });
        }
    }
    // Seeds the counter row once at 0; an existing row, whatever its value, is left alone.
    if (!exists(db, QStringLiteral("select 1 from LastId where Name = 'Reconciliation'"), {}))
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            db::exec(
                db, tr,
                QStringLiteral("insert into LastId (Name, LastId) values ('Reconciliation', 0)"));
        });
}
