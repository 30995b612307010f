/*
 * Sets up a whole year of business in a fresh data file for each test that derives from this
 * fixture. SetUp changes two settings, then importYear builds one JSON array per document kind
 * month by month and feeds each array to quillon-cli import through importKind. The import order
 * matters: receipts and disbursements name invoices and memos by their refs, so those documents
 * must already be saved. The last steps replace one journal entry and delete one receipt, which
 * only leave history because the audit trail was switched on first. The static helpers keep dates,
 * refs and lines in one format across all the records.
 */
#pragma once
// A year (2025) of mixed documents saved through quillon-cli's imports, as a
// business would enter them: monthly purchases and their payments, two sales
// a month partly paid by receipts of the next month, credit and debit memos
// used by later payments, a cash refund, an unapplied receipt, cash sales,
// rent and capital journals; with the audit trail on, one invoice replaced
// and one receipt deleted, so that there is history to purge. At the year's
// end some invoices are still open, so that aging and statements have
// something in every bucket.
#include "CliFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace clitest {

// Each test starts from the base data file plus the whole year, because SetUp runs every import
// again for each test.
class CliYearTest : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        addStockItem();
        withDataFile([](db::Database& db, db::Transaction& tr) {
            // The audit trail has to be on before importYear runs, or the later --replace and
            // delete would leave no history to purge.
            db::exec(db, tr,
                     "update Preference set RetainedEarningsAcctId = 17, UseAuditTrail = 'T' "
                     "where Id = 1");
            // Gives items 1 and 10 sales return account 20; the credit memos below are for item 1.
            db::exec(db, tr, "update ItemAcct set SalesReturnAcctId = 20 where Id = 1 or Id = 10");
        });
        importYear();
    }

    // The year is always 2025 and the format is ISO, e.g. day(3, 5) gives "2025-03-05".
    static QString day(int month, int day) { return QDate(2025, month, day).toString(Qt::ISODate); }
    // Pads the month to two digits, e.g. ref("SA", 3) gives "SA-03", so refs of later months can
    // be built from m - 1.
    static QString ref(const char* prefix, int month) {
        return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(month, 2, 10, QChar(u'0'));
    }
    // A line for item 1; "unitPrice" is written only when a price is passed, so lines without one
    // leave the price to the import.
    static QJsonObject widgets(double qty, std::optional<double> price = std::nullopt) {
        QJsonObject line{{"item", 1}, {"qty", qty}};
        if (price)
            line.insert("unitPrice", *price);
        return line;
    }
    // The amount goes out as a string with two decimals under the key named by side, e.g.
    // gjLine("GL", 29, "debit", 301) gives {"debit": "301.00"}.
    static QJsonObject gjLine(const char* type, int account, const char* side, double amount) {
        return {
            {"accountType", type}, {"account", account}, {side, QString::number(amount, 'f', 2)}};
    }

    // The file is named after the kind, so a second import of the same kind overwrites the earlier
    // file. Options are added after the data file; a nonzero exit records a fatal failure and
    // returns only from this helper.
    void importKind(const char* kind, const char* key, const QJsonArray& records,
                    const QStringList& options = {}) {
        const QString path =
            write(QStringLiteral("%1.json").arg(QLatin1String(kind)),
                  QJsonDocument(QJsonObject{{QLatin1String(key), records}}).toJson());
        const CliRun r = cli(QStringList{"import", kind, path, file_} + options);
        ASSERT_EQ(r.code, 0) << kind << ": " << r.err.toStdString();
    }

    void importYear() {
        QJsonArray gj, purchases, sales, credits, debits, cashSales, receipts, disbursements;
        // Capital of 10000 is put in on 2 January, before any payment goes out of account 12.
        gj.append(QJsonObject{{"date", day(1, 2)},
                              {"ref", "GJ-CAP"},
                              {"description", "Capital"},
                              {"lines", QJsonArray{gjLine("GL", 12, "debit", 10000),
                                                   gjLine("GL", 18, "credit", 10000)}}});
        for (int m = 1; m <= 12; ++m) {
            // Rent rises by one each month, from 301.00 in January to 312.00 in December.
            gj.append(QJsonObject{{"date", day(m, 25)},
                                  {"ref", ref("RENT", m)},
                                  {"description", "Rent"},
                                  {"lines", QJsonArray{gjLine("GL", 29, "debit", 300 + m),
                                                       gjLine("GL", 12, "credit", 300 + m)}}});
            // 30 widgets each month, with the price rising by a tenth: 2.60 in January up to 3.70
            // in December.
            purchases.append(QJsonObject{{"date", day(m, 3)},
                                         {"vendor", 1},
                                         {"tax", 10},
                                         {"ref", ref("P", m)},
                                         {"lines", QJsonArray{widgets(30, 2.5 + m / 10.0)}}});
            // The first sale gives no price, so item 1's own price applies; the second sets 12 for
            // each of 5 widgets.
            sales.append(QJsonObject{{"date", day(m, 10)},
                                     {"customer", 1},
                                     {"tax", 10},
                                     {"ref", ref("SA", m)},
                                     {"lines", QJsonArray{widgets(8)}}});
            sales.append(QJsonObject{{"date", day(m, 20)},
                                     {"customer", 1},
                                     {"tax", 10},
                                     {"ref", ref("SB", m)},
                                     {"lines", QJsonArray{widgets(5, 12)}}});
            // Cash sales happen only in even months: February, April and so on through December.
            if (m % 2 == 0)
                cashSales.append(QJsonObject{{"date", day(m, 18)},
                                             {"customer", 1},
                                             {"tax", 10},
                                             {"ref", ref("CS", m)},
                                             {"lines", QJsonArray{widgets(2)}}});
            // Only February to November pay the previous month. December's invoices and purchase
            // stay open, and so does every second sale except the 30.00 paid on it.
            if (m >= 2 && m <= 11) {
                // Last month's first sale in full, 30.00 of its second.
                QJsonArray lines{QJsonObject{{"invoice", ref("SA", m - 1)}, {"payment", 88}},
                                 QJsonObject{{"invoice", ref("SB", m - 1)}, {"payment", 30}}};
                if (m == 4) // the March credit memo used
                    lines.append(QJsonObject{{"memo", "CM-03"}, {"payment", -11}});
                receipts.append(QJsonObject{
                    {"date", day(m, 15)}, {"customer", 1}, {"ref", ref("R", m)}, {"lines", lines}});
                // Last month's purchase: 30 widgets at 2.50 + m/10 with 10 % tax.
                QJsonArray paid{
                    QJsonObject{{"invoice", ref("P", m - 1)},
                                {"payment", std::round(33 * (2.5 + (m - 1) / 10.0) * 100) / 100}}};
                if (m == 5) // the April debit memo used: 2 at 2.90 with tax
                    paid.append(QJsonObject{{"memo", "DM-04"}, {"payment", -6.38}});
                disbursements.append(QJsonObject{
                    {"date", day(m, 5)}, {"vendor", 1}, {"ref", ref("D", m)}, {"lines", paid}});
            }
        }
        // Money received in June and left unapplied: the customer's credit.
        receipts.append(QJsonObject{
            {"date", day(6, 28)},
            {"customer", 1},
            {"ref", "R-ADV"},
            {"amount", 50},
            {"lines", QJsonArray{QJsonObject{{"invoice", ref("SB", 6)}, {"payment", 10}}}}});
        // CM-03 is spent by April's receipt; CM-07 is never applied and stays as credit.
        credits.append(QJsonObject{{"date", day(3, 12)},
                                   {"customer", 1},
                                   {"tax", 10},
                                   {"ref", "CM-03"},
                                   {"lines", QJsonArray{widgets(1)}}});
        // The only memo with memoKind and paymentMethod set; the header calls it a cash refund.
        credits.append(QJsonObject{{"date", day(5, 12)},
                                   {"customer", 1},
                                   {"tax", 10},
                                   {"ref", "CM-05"},
                                   {"memoKind", 1},
                                   {"paymentMethod", 1},
                                   {"lines", QJsonArray{widgets(1)}}});
        credits.append(QJsonObject{{"date", day(7, 12)},
                                   {"customer", 1},
                                   {"tax", 10},
                                   {"ref", "CM-07"},
                                   {"lines", QJsonArray{widgets(2)}}});
        // 2 × 2.90 plus 10 % tax is 6.38, the amount May's disbursement takes from it.
        debits.append(QJsonObject{{"date", day(4, 8)},
                                  {"vendor", 1},
                                  {"tax", 10},
                                  {"ref", "DM-04"},
                                  {"lines", QJsonArray{widgets(2, 2.9)}}});
        // Documents come before the receipts and disbursements that name them by ref. Sales,
        // receipts and disbursements are run with --yes-credit.
        importKind("gj", "entries", gj);
        importKind("purchase-invoices", "invoices", purchases);
        importKind("sales-invoices", "invoices", sales, {"--yes-credit"});
        importKind("credit-memos", "memos", credits);
        importKind("debit-memos", "memos", debits);
        importKind("cash-sales", "sales", cashSales);
        importKind("cash-receipts", "receipts", receipts, {"--yes-credit"});
        importKind("cash-disbursements", "disbursements", disbursements, {"--yes-credit"});
        // History: a rent entry corrected and a receipt entered twice.
        const QJsonArray corrected{
            QJsonObject{{"date", day(2, 25)},
                        {"ref", ref("RENT", 2)},
                        {"description", "Rent, corrected"},
                        {"lines", QJsonArray{gjLine("GL", 29, "debit", 320),
                                             gjLine("GL", 12, "credit", 320)}}}};
        // RENT-02 is replaced, 302.00 becoming 320.00, so the entry gets a replaced version in its
        // history.
        importKind("gj", "entries", corrected, {"--replace"});
        // R-TWICE is imported only to be deleted right after, leaving a deleted receipt in the
        // history.
        importKind(
            "cash-receipts", "receipts",
            QJsonArray{QJsonObject{
                {"date", day(3, 16)},
                {"customer", 1},
                {"ref", "R-TWICE"},
                {"amount", 5},
                {"lines", QJsonArray{QJsonObject{{"invoice", ref("SB", 1)}, {"payment", 5}}}}}});
        // Deleting by ref needs the receipt saved by the import just before.
        const CliRun r = cli({"delete", "cash-receipts", "R-TWICE", file_});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
};

} // namespace clitest
