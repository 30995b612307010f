// The settlement part under a payment document declared here (a customer's
// receipt applying amounts and discounts to sales invoices), and a small
// stock document declared here on the posting parts (an adjustment), which
// show that a new document is its fields, its lines and what they post.

#include "TradeInvFixture.h"

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "inventory/ItemKinds.h"
#include "invoicing/SettlementPosting.h"
#include "ledger/LedgerPosting.h"

#include <QDate>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace tradeinv;

const QString kUpdateStatus = QStringLiteral("UpdateStatus");

// A receipt from customer 1 into the bank (account 12) with its discounts on
// account 21: each line applies a discount and a payment to one invoice.
class TboTestReceipt : public TCompositeBusinessObject {
public:
    TboTestReceipt() : TCompositeBusinessObject(QStringLiteral("TboCashReceipt")),
          settlement_(*this), posting_(*this),
          header_(TableSql::ForRecord(
              "CashReceipt", {"Id", "Version", "Ref", "Kind", "CreationDate", "LastModifiedDate",
                              "Date_", "PaymentMethodId", "Amount", "ReceiptAcctId",
                              "DiscountAcctId", "CustAcctId", "Discount", "Payment",
                              "ExchGLAmount", "IsClosed", "TransId"})),
          lines_(TableSql::ForLines("CashReceiptLine",
                                    {"MasterId", "SourceKind", "SourceId", "Version", "Discount",
                                     "Payment"},
                                    "SourceId", {"SourceKind", "SourceId"})) {
        for (const char* f : {"Kind", "PaymentMethodId", "ReceiptAcctId", "DiscountAcctId",
                              "CustAcctId", "TransId"})
            Table.AddField(FieldDef(f, FieldType::Integer));
        Table.AddField(FieldDef("Ref", FieldType::String, 20).setDisplayLabel("Receipt No"));
        for (const char* f : {"CreationDate", "LastModifiedDate", "Date_"})
            Table.AddField(FieldDef(f, FieldType::DateTime));
        for (const char* f : {"Amount", "Discount", "Payment", "ExchGLAmount"})
            Table.AddField(FieldDef(f, FieldType::Currency));
        Table.AddField(FieldDef("IsClosed", FieldType::String, 1));
        for (const char* f : {"MasterId", "SourceKind", "SourceId", "OldSourceKind", "OldSourceId"})
            tblLine.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"Discount", "Payment", "OldDiscount", "OldPayment"})
            tblLine.AddField(FieldDef(f, FieldType::Currency));
        Lines.KeyFieldNames = {QStringLiteral("SourceKind"), QStringLiteral("SourceId")};
        SetDated(true);
        SetAutoRef(true);
        OpenBuffers();
    }

    void New(double amount, const QDate& date) {
        StartAppend();
        DataSet& t = Table;
        t.FieldByName("Kind").setValue(0);
        t.FieldByName("Date_").setValue(date.startOfDay());
        t.FieldByName("PaymentMethodId").setValue(1);
        t.FieldByName("ReceiptAcctId").setValue(12);
        t.FieldByName("DiscountAcctId").setValue(21);
        t.FieldByName("CustAcctId").setValue(1);
        t.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(amount)));
        t.FieldByName("ExchGLAmount").setValue(QVariant::fromValue(Money()));
    }
    // Applies discount and payment to the invoice (a line of its own or the
    // one that names it already).
    void ApplyTo(int invoiceId, double discount, double payment) {
        DataSet& l = tblLine;
        bool found = false;
        for (l.First(); !l.Eof(); l.Next())
            if (l.FieldByName("SourceId").asInteger() == invoiceId) {
                found = true;
                break;
            }
        if (found)
            l.Edit();
        else
            l.Append();
        l.FieldByName("SourceKind").setValue(SourceKind::SalesInvoice);
        l.FieldByName("SourceId").setValue(invoiceId);
        l.FieldByName("Discount").setValue(QVariant::fromValue(Money::fromDouble(discount)));
        l.FieldByName("Payment").setValue(QVariant::fromValue(Money::fromDouble(payment)));
        l.Post();
        Money disc, paid;
        Lines.ForEachLine([&](DataSet& line) {
            disc += line.FieldByName("Discount").asMoney();
            paid += line.FieldByName("Payment").asMoney();
        });
        Table.FieldByName("Discount").setValue(QVariant::fromValue(disc));
        Table.FieldByName("Payment").setValue(QVariant::fromValue(paid));
    }

protected:
    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    // What the stored lines had applied goes back; what the lines apply now
    // is applied.
    void BuildPosting() override {
        DataSet& t = Table;
        const Money amount = Table.FieldByName("Amount").asMoney();
        const Money discount = Table.FieldByName("Discount").asMoney();
        posting_.BeginSave(t.FieldByName("Date_").value(), QStringLiteral("Cash Receipt"),
                           SourceKind::CashReceipt);
        posting_.AppendLine(AcctKind::GeneralLedger, Table.FieldByName("ReceiptAcctId").asInteger(),
                            0, {}, amount, Money());
        if (discount > Money())
            posting_.AppendLine(AcctKind::GeneralLedger,
                                Table.FieldByName("DiscountAcctId").asInteger(), 0, {}, discount,
                                Money());
        posting_.AppendLine(AcctKind::Customer, 13, Table.FieldByName("CustAcctId").asInteger(), {},
                            Money(), amount + discount);
        forAllLines([this](DataSet& l, int status) {
            if (status == TLineSet::Changed || status == TLineSet::Deleted)
                settlement_.Release(l.FieldByName("OldSourceKind").asInteger(),
                                    l.FieldByName("OldSourceId").asInteger(),
                                    l.FieldByName("OldDiscount").asMoney(),
                                    l.FieldByName("OldPayment").asMoney());
            if (status == TLineSet::Changed || status == TLineSet::New)
                settlement_.Apply(l.FieldByName("SourceKind").asInteger(),
                                  l.FieldByName("SourceId").asInteger(),
                                  l.FieldByName("Discount").asMoney(),
                                  l.FieldByName("Payment").asMoney());
        });
    }
    void BuildDeletion() override {
        forAllLines([this](DataSet& l, int status) {
            if (status != TLineSet::New)
                settlement_.Release(l.FieldByName("OldSourceKind").asInteger(),
                                    l.FieldByName("OldSourceId").asInteger(),
                                    l.FieldByName("OldDiscount").asMoney(),
                                    l.FieldByName("OldPayment").asMoney());
        });
    }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    void forAllLines(const std::function<void(DataSet&, int)>& fn) {
        DataSet& c = *Lines.ctblLine;
        c.SetFiltered(false);
        for (c.First(); !c.Eof(); c.Next())
            fn(c, c.FieldByName(kUpdateStatus).asInteger());
        c.SetFiltered(true);
    }

    TSettlementPosting settlement_;
    TLedgerPosting posting_;
    TableSql header_, lines_;
};

class SettlementTest : public TradeInvTest {
protected:
    QString invoices() {
        return dump("select Id, AmountPaid, Discount, IsClosed from SalesInv order by Id");
    }
    QString balances() {
        return dump("select Id, Balance from CustAcct") +
               dump("select Id, Balance from GLAcct where Id in (12, 13, 21) order by Id");
    }
    // Invoices of 132.00 (stock and service) and 55.00 (service).
    std::pair<int, int> twoInvoices() {
        post(*purc_, {{Stock, 10, 2.0}}, "V-1");
        const int first = post(*sales_, {{Stock, 3}, {Stock, 4}, {Service, 1}});
        const int second = post(*sales_, {{Service, 1}});
        return {first, second};
    }
};

// Paying two invoices, one with a discount, closes both; paying less on an
// edit reopens one, deleting the receipt reopens both; the ledger and the
// customer follow every step.
TEST_F(SettlementTest, PaymentEditAndDeleteSettleExactly) {
    const auto [a, b] = twoInvoices();
    TboTestReceipt receipt;
    receipt.New(185.90, QDate(2026, 3, 12));
    receipt.ApplyTo(a, 1.10, 130.90);
    receipt.ApplyTo(b, 0, 55);
    receipt.Save();
    const int id = receipt.Table.FieldByName("Id").asInteger();
    EXPECT_EQ(invoices(), QString("%1|130.9000|1.1000|T\n%2|55.0000|0.0000|T\n").arg(a).arg(b));
    EXPECT_EQ(balances(), "1|0.0000\n12|185.9000\n13|0.0000\n21|-1.1000\n");

    receipt.Load(id);
    receipt.EnsureEditing();
    receipt.ApplyTo(b, 0, 20);
    receipt.Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(150.90)));
    receipt.Save();
    EXPECT_EQ(invoices(), QString("%1|130.9000|1.1000|T\n%2|20.0000|0.0000|F\n").arg(a).arg(b));
    EXPECT_EQ(balances(), "1|35.0000\n12|150.9000\n13|35.0000\n21|-1.1000\n");

    receipt.Load(id);
    receipt.Delete();
    EXPECT_EQ(invoices(), QString("%1|0.0000|0.0000|F\n%2|0.0000|0.0000|F\n").arg(a).arg(b));
    EXPECT_EQ(balances(), "1|187.0000\n12|0.0000\n13|187.0000\n21|0.0000\n");
    verifiersClean();
}

// Applying beyond what is open refuses the whole receipt: no row changes.
TEST_F(SettlementTest, OverApplicationWritesNothing) {
    const auto [a, b] = twoInvoices();
    const QString before = everything() + invoices();
    TboTestReceipt receipt;
    receipt.New(200, QDate(2026, 3, 12));
    receipt.ApplyTo(a, 0, 132);
    receipt.ApplyTo(b, 0, 56);
    EXPECT_EQ(messageOf([&] { receipt.Save(); }),
              "new CashReceipt: Sales invoice INV-00002, amount paid (56.00) + discount (0.00) is "
              "greater than total (55.00) !");
    EXPECT_EQ(everything() + invoices(), before);
    EXPECT_EQ(dump("select count(*) from CashReceipt"), "0\n");
}

// Two workstations pay one invoice at once. The one that waited for the
// other's commit applies its payment to the invoice as it now stands: both
// save while the invoice lasts, and only a real over-application is refused.
TEST_F(SettlementTest, ConcurrentPaymentsApplyToWhatIsLeft) {
    const auto [a, b] = twoInvoices(); // 132.00 and 55.00
    TdmApp other(testsupport::binDir());
    struct Restore {
        TdmApp* app;
        ~Restore() { dmApp = app; }
    } restore{dmApp};
    TdmApp* mine = dmApp;
    other.OpenDataFile(file_);

    // The first payer holds the invoice's row until it commits, while the
    // second one's write waits for it.
    const auto payTwiceAtOnce = [&](int invoice, double each) {
        TBusinessObject firstPayer(QStringLiteral("TboSettleTest"));
        TSettlementPosting first(firstPayer);
        dmApp->StartTrans();
        first.Start();
        first.Apply(SourceKind::SalesInvoice, invoice, Money(), Money::fromDouble(each));
        first.Plan();
        first.Write();

        std::atomic<bool> committed{false};
        std::thread committer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            committed = true;
            mine->CommitTrans();
        });
        dmApp = &other;
        QString refusal;
        {
            TBusinessObject secondPayer(QStringLiteral("TboSettleTest"));
            TSettlementPosting second(secondPayer);
            dmApp->StartTrans();
            second.Start();
            second.Apply(SourceKind::SalesInvoice, invoice, Money(), Money::fromDouble(each));
            second.Plan();
            refusal = messageOf([&] {
                second.Write();
                dmApp->CommitTrans();
            });
            if (dmApp->InTransaction())
                dmApp->RollbackTrans();
        }
        committer.join();
        dmApp = mine;
        EXPECT_TRUE(committed.load());
        return refusal;
    };

    EXPECT_EQ(payTwiceAtOnce(a, 60), "(no error)");
    EXPECT_EQ(payTwiceAtOnce(b, 55), "Sales invoice INV-00002, amount paid (110.00) + discount "
                                     "(0.00) is greater than total (55.00) !");
    other.CloseDataFile();
    EXPECT_EQ(invoices(), QString("%1|120.0000|0.0000|F\n%2|55.0000|0.0000|T\n").arg(a).arg(b));
}

// The discount is the terms' percentage of what is due, to the cent, up to
// and including the discount date; nothing after it.
TEST(EarlyPaymentDiscount, DiscountDateAndRounding) {
    const QDate last(2026, 3, 20);
    struct Case {
        double due, perc;
        QDate paid;
        const char* discount;
    } cases[] = {
        {100.00, 2, last, "2.00"},
        {100.00, 2, last.addDays(1), "0.00"},
        {100.00, 2, last.addDays(-10), "2.00"},
        {58.25, 2, last, "1.17"}, // 1.165 rounds to the cent once
        {58.25, 0, last, "0.00"},
        {0.00, 2, last, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EarlyPaymentDiscount(Money::fromDouble(c.due), c.perc, last, c.paid).toString(2),
                  c.discount)
            << c.due << " paid " << c.paid.toString().toStdString();
    EXPECT_EQ(EarlyPaymentDiscount(Money::fromDouble(100), 2, QDate(), last), Money());
}

} // namespace
