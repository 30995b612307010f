// A customer's statements over documents posted by their business objects:
// invoices, part payments, early-payment discounts, a credit memo and its
// credit used on a receipt of nothing. Both kinds close at the customer's
// ledger balance as of their last day and at the aging's amount due.

#include "TradeInvFixture.h"

#include "invoicing/CashDocBO.h"
#include "invoicing/MemoBO.h"
#include "reports/dmBalAsOf.h"
#include "reports/dmCustStmt.h"

namespace {

using namespace tradeinv;

const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31);

class StatementOfAccountTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        execSql("update CustAcct set TermsId = 3 where Id = 1"); // 2 % within 10 days
        execSql("update ItemAcct set SalesReturnAcctId = 20 where Id in (1, 2)");
        execSql("update ItemAcct set SalesReturnAcctId = 16 where Id = 10");
    }
    int invoice(QDate date) { // 55.00 with its tax
        start(*sales_, {{Service, 1}});
        sales_->Table.FieldByName("Date_").setValue(date.startOfDay());
        sales_->Save();
        return sales_->Table.FieldByName("Id").asInteger();
    }
    // A receipt of `amount` dated `date`: each application is (kind, id,
    // payment), or the invoice paid in full with its discount when payment
    // is null.
    struct Apply {
        int kind;
        int id;
        std::optional<double> payment;
    };
    void receipt(QDate date, double amount, const std::vector<Apply>& applications,
                 double exchange = 0) {
        TboCashReceipt r;
        r.StartAppend();
        r.Table.FieldByName("Date_").setValue(date.startOfDay());
        r.Table.FieldByName("CustAcctId").setValue(1);
        r.Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(amount)));
        if (exchange != 0) {
            r.Table.FieldByName("ExchGLAcctId").setValue(19);
            r.Table.FieldByName("ExchGLAmount")
                .setValue(QVariant::fromValue(Money::fromDouble(exchange)));
        }
        for (const Apply& a : applications) {
            if (a.payment)
                r.AddApplicationLine(a.kind, a.id, Money(), Money::fromDouble(*a.payment));
            else
                r.ApplyInFull(a.kind, a.id);
        }
        r.Save();
    }
    static Money money(DataSet& t, const char* field) {
        return t.FieldByName(field).isNull() ? Money() : t.FieldByName(field).asMoney();
    }
};

TEST_F(StatementOfAccountTest, BothKindsCloseAtTheLedgerBalanceAndTheAmountDue) {
    const int a = invoice({2026, 2, 10});
    receipt({2026, 2, 20}, 25, {{SourceKind::SalesInvoice, a, 20}}); // 5.00 unapplied
    const int b = invoice({2026, 3, 3});
    receipt({2026, 3, 12}, 53.90, {{SourceKind::SalesInvoice, b, {}}}); // 1.10 discount
    TboCreditMemo memo;
    memo.StartAppend();
    memo.Table.FieldByName("Date_").setValue(QDate(2026, 3, 15).startOfDay());
    memo.Table.FieldByName("CustAcctId").setValue(1);
    memo.Table.FieldByName("TaxId").setValue(int(Vat));
    fill(memo, {{Service, 1, 20.0}}); // 22.00
    memo.Save();
    const int cm = memo.Table.FieldByName("Id").asInteger();
    const int c = invoice({2026, 3, 16});
    // The memo's credit used on the third invoice: a receipt of nothing.
    receipt({2026, 3, 20}, 0,
            {{SourceKind::CreditMemo, cm, -22}, {SourceKind::SalesInvoice, c, 22}});
    receipt({2026, 3, 25}, 40, {{SourceKind::SalesInvoice, a, 30}}); // 10.00 unapplied
    // 38.00 received settles the 33.00 left of the third, 5.00 exchange gain.
    receipt({2026, 3, 28}, 38, {{SourceKind::SalesInvoice, c, 33}}, 5);
    invoice({2026, 4, 2});                                           // after the period
    allVerifiersClean();

    const auto ledger = TdmBalAsOf().BalanceAsOf(AcctKind::Customer, 1, kTo);
    const Money balance = ledger.Debit - ledger.Credit;
    // 3 x 55 - 22 - 25 - 53.90 - 1.10 - 40 - (38 - 5)
    EXPECT_EQ(balance, Money::fromDouble(-10));

    for (int kind : {TdmCustStmt::BalanceForward, TdmCustStmt::OpenItem}) {
        SCOPED_TRACE(kind);
        TdmCustStmt s;
        s.BuildStatement(1, kind, kTo, kFrom);
        s.tblLine.Last();
        EXPECT_EQ(money(s.tblLine, "Balance"), balance);
        EXPECT_EQ(s.AmountDue(), balance);
        // The discount is a credit line of its own beside its receipt, the
        // exchange gain a debit one; neither is ever open.
        QStringList adjustments;
        for (s.tblLine.First(); !s.tblLine.Eof(); s.tblLine.Next()) {
            const QString text = s.tblLine.FieldByName("Description").asString();
            if (text.startsWith("Discount") || text.startsWith("Exchange"))
                adjustments << QString("%1|%2|%3|%4")
                                   .arg(text, money(s.tblLine, "OriginalDebit").toString(2),
                                        money(s.tblLine, "OriginalCredit").toString(2),
                                        money(s.tblLine, "Amount").toString(2));
        }
        EXPECT_EQ(adjustments, (QStringList{"Discount - RCT-00002|0.00|1.10|0.00",
                                            "Exchange Difference - RCT-00005|5.00|0.00|0.00"}));
    }
}

} // namespace
