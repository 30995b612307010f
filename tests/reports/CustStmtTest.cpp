// Customer statements: Balance Forward runs the period's documents at their
// full amounts from the ledger balance before the period and shows what of
// each is open; Open Item runs the open amounts of the documents still open;
// both close at the customer's ledger balance, with the aging of the open
// documents and the unapplied receipts as of the last day.
#include "LedgerFixture.h"

#include "reports/dmBalAsOf.h"
#include "reports/dmCustStmt.h"

using namespace ledgertest;

namespace {

enum : int { Bank = 12, AR = 13, Sales = 19 };

// The statement period. Documents before it feed the opening, and SI-LATER after it is left out.
const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31);

class CustStmtTest : public LedgerTest {
protected:
    // Customer 1's ledger stands at 250 before March. March adds 100, takes off 40, 50, 30 and 20,
    // and ends at 210. Each document row is matched by its posting through charge or pay.
    void SetUp() override {
        LedgerTest::SetUp();
        // Customer 1: each document, and its posting to the ledger.
        invoice("SI-OLD", {2026, 2, 10}, "250", "50");
        charge({2026, 2, 10}, "250");
        invoice("SI-A", {2026, 3, 5}, "100", "40");
        charge({2026, 3, 5}, "100");
        receipt("1041", {2026, 3, 10}, "40", "40"); // applied to SI-A
        pay({2026, 3, 10}, "40");
        receipt("1042", {2026, 3, 12}, "50", "50"); // applied to SI-OLD
        pay({2026, 3, 12}, "50");
        receipt("1043", {2026, 3, 20}, "30", "0"); // not applied yet
        pay({2026, 3, 20}, "30");
        // The credit memo of 20 is unapplied, with its posting on the same day.
        execSql("insert into CreditMemo (Id, Version, Ref, CreationDate, LastModifiedDate, Kind, "
                "CustAcctId, Date_, Total, AmountApplied, Discount, IsClosed) values (1, 1, "
                "'CM-1', :D, :D, 0, 1, :D, 20, 0, 0, 'F')",
                {{"D", QDate(2026, 3, 25).startOfDay()}});
        post({Dr(Sales, "20"), Cr(AR, "20", 1)}, "CM-1", {2026, 3, 25});
        invoice("SI-LATER", {2026, 4, 2}, "999", "0");
        charge({2026, 4, 2}, "999");
        // Customer 2: a balance from before, nothing since.
        post({Dr(AR, "75", 2), Cr(Sales, "75")}, "Opening", {2026, 1, 10});
    }
    void invoice(const char* ref, QDate date, const char* total, const char* paid) {
        execSql("insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total, "
                "AmountPaid, Discount, IsClosed) values (:Id, 1, :Ref, 0, 1, :D, :T, :P, 0, 'F')",
                {{"Id", ++lastId_},
                 {"Ref", ref},
                 {"D", date.startOfDay()},
                 {"T", MV(total)},
                 {"P", MV(paid)}});
    }
    // ReceiptAcctId is the Bank account. The receipt is closed only when fully applied, so 1043
    // stays open.
    void receipt(const char* ref, QDate date, const char* amount, const char* applied) {
        execSql("insert into CashReceipt (Id, Version, Kind, Date_, PaymentMethodId, PaymentRef, "
                "Amount, ReceiptAcctId, CustAcctId, Discount, Payment, ExchGLAmount, IsClosed) "
                "values (:Id, 1, 0, :D, 2, :Ref, :A, 12, 1, 0, :P, 0, :C)",
                {{"Id", ++lastId_},
                 {"D", date.startOfDay()},
                 {"Ref", ref},
                 {"A", MV(amount)},
                 {"P", MV(applied)},
                 {"C", M(amount) == M(applied) ? "T" : "F"}});
    }
    void charge(QDate date, const char* amount) {
        post({Dr(AR, amount, 1), Cr(Sales, amount)}, "Sale", date);
    }
    void pay(QDate date, const char* amount) {
        post({Dr(Bank, amount), Cr(AR, amount, 1)}, "Receipt", date);
    }
    // The customer's ledger balance as of the date, debit over credit.
    Money ledgerBalance(int customer, QDate date) {
        const auto b = TdmBalAsOf().BalanceAsOf(1, customer, date);
        return b.Debit - b.Credit;
    }
    // Reads a null money field as zero. The statement leaves some amounts empty that the
    // expectations give as "0".
    static Money money(DataSet& t, const char* field) {
        return t.FieldByName(field).isNull() ? Money()
                                             : t.FieldByName(field).value().value<Money>();
    }
    struct Expected {
        const char* description;
        const char* original;
        const char* open;
        const char* balance;
    };
    // The statement must hold exactly these rows in this order. A zero original amount, as in
    // Balance Forward, counts as the debit side.
    static void expectLines(DataSet& t, const std::vector<Expected>& lines) {
        ASSERT_EQ(t.RecordCount(), int(lines.size()));
        t.First();
        for (const Expected& e : lines) {
            SCOPED_TRACE(e.description);
            EXPECT_EQ(t.FieldByName("Description").asString(), e.description);
            EXPECT_EQ(money(t, "OriginalAmount"), M(e.original));
            EXPECT_EQ(money(t, "Amount"), M(e.open));
            EXPECT_EQ(money(t, "Balance"), M(e.balance));
            // The unsigned columns of the document's side.
            const bool debit = M(e.original) >= Money();
            // The signed amounts are mirrored into unsigned columns on the document's side. A
            // receipt of -40 shows 40 in OriginalCredit.
            EXPECT_EQ(money(t, debit ? "OriginalDebit" : "OriginalCredit"),
                      debit ? M(e.original) : -M(e.original));
            EXPECT_EQ(money(t, debit ? "Debit" : "Credit"), debit ? M(e.open) : -M(e.open));
            t.Next();
        }
    }
    int lastId_ = 0;
};

} // namespace

TEST_F(CustStmtTest, BalanceForwardRunsFullAmountsToTheLedgerBalance) {
    TdmCustStmt s;
    // BuildStatement takes To before From.
    s.BuildStatement(1, TdmCustStmt::BalanceForward, kTo, kFrom);
    // The balance runs full amounts from the ledger's 250: 250 + 100 = 350, then - 40, - 50, - 30
    // and - 20 down to 210. Amount shows only what is still open, e.g. SI-A 100 - 40 = 60.
    expectLines(s.tblLine, {{"Balance Forward", "0", "0", "250"},
                            {"Sales Invoice - SI-A", "100", "60", "350"},
                            {"Receipt - Cheque 1041", "-40", "0", "310"},
                            {"Receipt - Cheque 1042", "-50", "0", "260"},
                            {"Receipt - Cheque 1043", "-30", "-30", "230"},
                            {"Credit Memo - CM-1", "-20", "-20", "210"}});
    s.tblLine.First();
    // The opening row is dated the day before From.
    EXPECT_EQ(s.tblLine.FieldByName("Date_").asDateTime().date(), kFrom.addDays(-1));
    EXPECT_EQ(ledgerBalance(1, kTo), M("210"));
    EXPECT_EQ(s.ReportKind(), 16);
}

TEST_F(CustStmtTest, OpenItemRunsTheOpenAmountsFromBeforeThePeriod) {
    TdmCustStmt s;
    s.BuildStatement(1, TdmCustStmt::OpenItem, kTo, kFrom);
    // SI-OLD is still open, with 200 of 250 left, so it is listed though dated before the period.
    // The balance adds only open amounts: 200, 260, then 230 and 210 after the unapplied receipt
    // and the memo.
    expectLines(s.tblLine, {{"Sales Invoice - SI-OLD", "250", "200", "200"},
                            {"Sales Invoice - SI-A", "100", "60", "260"},
                            {"Receipt - Cheque 1041", "-40", "0", "260"},
                            {"Receipt - Cheque 1042", "-50", "0", "260"},
                            {"Receipt - Cheque 1043", "-30", "-30", "230"},
                            {"Credit Memo - CM-1", "-20", "-20", "210"}});
    EXPECT_EQ(s.ReportKind(), 21);
}

TEST_F(CustStmtTest, AgingFooterAsOfTheLastDay) {
    TdmCustStmt s;
    s.BuildStatement(1, TdmCustStmt::BalanceForward, kTo, kFrom);
    DataSet& h = s.Table;
    EXPECT_EQ(h.FieldByName("Name").asString(), "Customer 1");
    EXPECT_EQ(h.FieldByName("StmtKindName").asString(), "Balance Forward");
    // Age30 is SI-A's open 60 less the memo's 20. Age60 is SI-OLD's 200, 49 days old on Mar 31.
    // The unapplied 1043 stands apart.
    EXPECT_EQ(money(h, "Age30"), M("40"));  // SI-A 60 less the memo's 20
    EXPECT_EQ(money(h, "Age60"), M("200")); // SI-OLD, 49 days old
    EXPECT_EQ(money(h, "Age90"), Money());
    EXPECT_EQ(money(h, "Age91"), Money());
    EXPECT_EQ(money(h, "Unapplied"), M("-30"));
    // 40 + 200 - 30 = 210, the same as the ledger balance.
    EXPECT_EQ(money(h, "Total"), M("210"));

    const TReportData d = s.ToReportData();
    EXPECT_EQ(d.Records.front()[0].toString(), "opening");
    EXPECT_EQ(d.Records.back()[0].toString(), "aging");
    // The report data closes with an aging record whose "Amount Due" is the statement total.
    EXPECT_EQ(d.Records.back()[d.FieldIndex("description")].toString(), "Amount Due");
    EXPECT_EQ(d.Records.back()[d.FieldIndex("amount")].value<Money>(), M("210"));
}

TEST_F(CustStmtTest, APeriodWithoutDocumentsShowsTheLedgerBalanceBeforeIt) {
    TdmCustStmt s;
    s.BuildStatement(2, TdmCustStmt::BalanceForward, kTo, kFrom);
    // Customer 2's January posting gives the Balance Forward of 75, and no document row follows
    // it.
    expectLines(s.tblLine, {{"Balance Forward", "0", "0", "75"}});
    EXPECT_EQ(money(s.Table, "Total"), Money()); // nothing open: the ledger line has no document

    const auto message = [&](int customer, int kind, QDate to, QDate from) {
        try {
            s.BuildStatement(customer, kind, to, from);
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    };
    // kFrom is passed as To and kTo as From, so From lies after To and the build is refused.
    EXPECT_EQ(message(1, 0, kFrom, kTo), "From Date is later than To Date!");
    EXPECT_EQ(message(99, 0, kTo, kFrom), "Customer record not found!");
    EXPECT_EQ(message(1, 2, kTo, kFrom), "Kind not supported!");
}
