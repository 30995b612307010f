/*
 * Holds one set of prepared statements per database so a benchmark floor can write a ledger
 * transaction row by row, without the business objects. A caller draws ids with draw and document
 * numbers with number, writes the header with begin, adds the lines with line, applies net changes
 * with balance, customerBalance or vendorBalance, and finishes with monthTotals. begin resets the
 * line counter and the per-account sums and line adds to them, so monthTotals must follow the last
 * line of the same transaction. taxable and the balance updates use none of that state. Nothing
 * here starts or commits a database transaction: each call runs in the db::Transaction it is
 * given.
 */
#pragma once
// The plain statements the floors of the posting benchmarks share: an id
// from a sequence, a document number from its counter, the ledger
// transaction with its lines, the balance updates of the ledger accounts,
// customers and vendors (a floor writes each once with its net change), the
// monthly and daily totals of the accounts its lines post to (one row each,
// changed or added) and the tax record.

#include "core/db/Statement.h"
#include "util/Money.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <tuple>

namespace bench {

class RawLedger {
public:
    // The Trans header is written with Kind 0 and an empty UserId; its lines are written at
    // version 1 and uncleared.
    explicit RawLedger(db::Database& db)
        : nextTrans_(db, QStringLiteral("select next value for ID_TRANS from rdb$database")),
          trans_(db, QStringLiteral("insert into Trans (Id, Version, Kind, Date_, LastModified, "
                                    "Description, SourceKind, SourceId, SourceRef, UserId) values "
                                    "(:Id, 1, 0, :Date_, :Now, :Description, :SourceKind, "
                                    ":SourceId, :Ref, '')")),
          transLine_(db, QStringLiteral(
                             "insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                             "AccountKind, AccountId, SubAccountId, Description, Debit, Credit, "
                             "Cleared) values (:MasterId, :LineNo_, 1, 1, :AccountKind, "
                             ":AccountId, :SubAccountId, :Description, :Debit, :Credit, 'F')")),
          glBalance_(db, QStringLiteral("update GLAcct set Balance = Balance + :Amount, Version "
                                        "= Version + 1 where Id = :Id")),
          taxable_(db, QStringLiteral("insert into Taxable (SourceKind, SourceId, LineNo_, "
                                      "SourceRef, Date_, Description, Taxable, TaxId, Kind, Tax) "
                                      "values (:SourceKind, :SourceId, 1, :Ref, :Date_, "
                                      ":Description, :Taxable, :TaxId, :Kind, :Tax)")),
          custBalance_(db, QStringLiteral("update CustAcct set Balance = Balance + :Amount, "
                                          "Version = Version + 1 where Id = :Id")),
          vendBalance_(db, QStringLiteral("update VendAcct set Balance = Balance + :Amount, "
                                          "Version = Version + 1 where Id = :Id")),
          monthUpdate_(db, QStringLiteral("update AcctMonthTotal set Debit = Debit + :Debit, "
                                          "Credit = Credit + :Credit where AccountId = "
                                          ":AccountId and FromDate = :FromDate")),
          monthInsert_(db, QStringLiteral("insert into AcctMonthTotal (AccountId, FromDate, "
                                          "Debit, Credit) values (:AccountId, :FromDate, "
                                          ":Debit, :Credit)")),
          dayUpdate_(db, QStringLiteral("update AcctDayTotal set Debit = Debit + :Debit, "
                                        "Credit = Credit + :Credit where AccountId = "
                                        ":AccountId and Date_ = :FromDate")),
          dayInsert_(db, QStringLiteral("insert into AcctDayTotal (AccountId, Date_, Debit, "
                                        "Credit) values (:AccountId, :FromDate, :Debit, "
                                        ":Credit)")) {}

    // The next value of a "select next value for ..." statement.
    static int draw(db::Statement& next, db::Transaction& tr) {
        // Opens the one-row select, reads its first column, and closes it so the statement can be
        // opened again on the next draw.
        next.open(tr);
        next.fetch();
        const int id = next.value(0).toInt();
        next.close();
        return id;
    }
    // The next number of a DocRef counter ("update DocRef ... returning
    // LastId"), formatted as prefix and five digits.
    static QString number(db::Statement& counter, db::Transaction& tr, const QString& prefix) {
        counter.execute(tr);
        // LastId 42 with prefix "CS-" gives "CS-00042"; the width only pads, so a value with more
        // than five digits keeps all of them.
        return prefix + QStringLiteral("%1").arg(counter.value(0).toInt(), 5, 10, QChar(u'0'));
    }

    // Draws the transaction's Id and writes its header; lines follow.
    int begin(db::Transaction& tr, const QDateTime& date, const QString& description,
              int sourceKind, int sourceId, const QString& ref) {
        // Resetting the counter and sums here keeps an earlier transaction's lines out of this
        // one's totals. month_ becomes midnight on the first of date's month and day_ midnight on
        // date itself.
        transId_ = draw(nextTrans_, tr);
        lineNo_ = 0;
        month_ = QDate(date.date().year(), date.date().month(), 1).startOfDay();
        day_ = date.date().startOfDay();
        months_.clear();
        trans_.setParam(u"Id", transId_);
        trans_.setParam(u"Date_", date);
        trans_.setParam(u"Now", QDateTime::currentDateTime());
        trans_.setParam(u"Description", description);
        trans_.setParam(u"SourceKind", sourceKind);
        trans_.setParam(u"SourceId", sourceId);
        trans_.setParam(u"Ref", ref);
        trans_.execute(tr);
        return transId_;
    }
    // The next line; a zero amount is written as null, a zero sub-account
    // as none.
    void line(db::Transaction& tr, int kind, int account, int sub, Money debit, Money credit,
              const QString& description) {
        const auto amount = [](Money m) {
            return m.isZero() ? QVariant() : QVariant::fromValue(m);
        };
        transLine_.setParam(u"MasterId", transId_);
        // The first line after begin gets LineNo_ 1.
        transLine_.setParam(u"LineNo_", ++lineNo_);
        transLine_.setParam(u"AccountKind", kind);
        transLine_.setParam(u"AccountId", account);
        // A zero sub-account is bound as null.
        transLine_.setParam(u"SubAccountId", sub ? QVariant(sub) : QVariant());
        transLine_.setParam(u"Description", description);
        transLine_.setParam(u"Debit", amount(debit));
        transLine_.setParam(u"Credit", amount(credit));
        transLine_.execute(tr);
        // The sums are keyed by account only, so lines of different kinds or items on one account
        // collect into a single entry; a zero amount adds nothing.
        months_[account].first += debit;
        months_[account].second += credit;
    }
    // The monthly, then the daily totals of the accounts of this
    // transaction's lines.
    void monthTotals(db::Transaction& tr) {
        // Both passes use the same per-account sums: first against the monthly rows keyed by
        // month_, then against the daily rows keyed by day_.
        for (const auto& [update, insert, date] : {std::tuple{&monthUpdate_, &monthInsert_, month_},
                                                   std::tuple{&dayUpdate_, &dayInsert_, day_}})
            for (const auto& [account, sums] : months_) {
                // Both statements get all four values, so the insert is ready whenever the update
                // misses.
                for (db::Statement* s : {update, insert}) {
                    s->setParam(u"AccountId", account);
                    s->setParam(u"FromDate", date);
                    s->setParam(u"Debit", QVariant::fromValue(sums.first));
                    s->setParam(u"Credit", QVariant::fromValue(sums.second));
                }
                // When the update changes anything other than exactly one row, the sums are
                // inserted as a new row instead.
                if (update->execute(tr) != 1)
                    insert->execute(tr);
            }
    }
    // Adds change to the account's Balance and bumps its Version; a floor passes one net figure
    // per account.
    void balance(db::Transaction& tr, int account, Money change) {
        update(glBalance_, tr, account, change);
    }
    void customerBalance(db::Transaction& tr, int customer, Money change) {
        update(custBalance_, tr, customer, change);
    }
    void vendorBalance(db::Transaction& tr, int vendor, Money change) {
        update(vendBalance_, tr, vendor, change);
    }

    // The document's one tax record.
    void taxable(db::Transaction& tr, int sourceKind, int sourceId, const QString& ref,
                 const QDateTime& date, const QString& description, Money taxable, int taxId,
                 const QString& kind, Money tax) {
        taxable_.setParam(u"SourceKind", sourceKind);
        taxable_.setParam(u"SourceId", sourceId);
        taxable_.setParam(u"Ref", ref);
        taxable_.setParam(u"Date_", date);
        taxable_.setParam(u"Description", description);
        taxable_.setParam(u"Taxable", QVariant::fromValue(taxable));
        taxable_.setParam(u"TaxId", taxId);
        taxable_.setParam(u"Kind", kind);
        taxable_.setParam(u"Tax", QVariant::fromValue(tax));
        taxable_.execute(tr);
    }

private:
    // The shared body of the three balance updates, which differ only in the table their statement
    // names.
    static void update(db::Statement& balance, db::Transaction& tr, int id, Money change) {
        balance.setParam(u"Amount", QVariant::fromValue(change));
        balance.setParam(u"Id", id);
        balance.execute(tr);
    }

    db::Statement nextTrans_, trans_, transLine_, glBalance_, taxable_, custBalance_, vendBalance_,
        monthUpdate_, monthInsert_, dayUpdate_, dayInsert_;
    // The id begin last drew; line stamps every line with it.
    int transId_ = 0;
    // The keys for monthTotals' two passes, set by begin.
    QDateTime month_, day_;
    // Cleared by begin, filled by line and read by monthTotals.
    std::map<int, std::pair<Money, Money>> months_; // account: debit, credit
    // The last line number used; line increments it before binding.
    int lineNo_ = 0;
};

} // namespace bench
