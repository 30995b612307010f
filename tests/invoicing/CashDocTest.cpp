// Cash receipts and disbursements: settling invoices and memos with their
// early-payment discounts, reopening on edit and delete, and money paid out
// to ledger accounts with tax.

#include "TradeInvFixture.h"

#include "invoicing/CashDocBO.h"
#include "invoicing/MemoBO.h"
#include "invoicing/OpenDocsBO.h"

namespace {

using namespace tradeinv;

class CashDocTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        // 2 % within 10 days, net 30, for the customer.
        execSql("update CustAcct set TermsId = 3 where Id = 1");
        execSql("update ItemAcct set SalesReturnAcctId = 20 where Id in (1, 2)");
        execSql("update ItemAcct set SalesReturnAcctId = 16 where Id = 10");
        receipt_ = std::make_unique<TboCashReceipt>();
        disburse_ = std::make_unique<TboCashDisburse>();
    }
    void TearDown() override {
        receipt_.reset();
        disburse_.reset();
        TradeInvTest::TearDown();
    }
    void newReceipt(double amount, const QDate& date) {
        receipt_->StartAppend();
        receipt_->Table.FieldByName("Date_").setValue(date.startOfDay());
        receipt_->Table.FieldByName("CustAcctId").setValue(1);
        receipt_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(amount)));
    }
    QString invoice(int id) {
        return dump(qPrintable(
            QString("select AmountPaid, Discount, IsClosed from SalesInv where Id = %1").arg(id)));
    }
    std::unique_ptr<TboCashReceipt> receipt_;
    std::unique_ptr<TboCashDisburse> disburse_;
};

// Two invoices of 3 March (discount date 13 March) paid in full from the
// keyboard: on the 13th the terms' 2 % is offered, on the 14th it is not.
TEST_F(CashDocTest, PaymentInFullTakesTheDiscountUpToItsDate) {
    struct Case {
        QDate paid;
        const char* first;
        const char* balance;
    } cases[] = {
        {QDate(2026, 3, 13), "53.9000|1.1000|T\n", "0.00"},
        {QDate(2026, 3, 14), "55.0000|0.0000|T\n", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid.toString().toStdString());
        start(*sales_, {{Service, 1}});
        sales_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 3).startOfDay());
        sales_->Save();
        const int first = sales_->Table.FieldByName("Id").asInteger();
        start(*sales_, {{Service, 1, 30.0}});
        sales_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 3).startOfDay());
        sales_->Save();
        const int second = sales_->Table.FieldByName("Id").asInteger();

        newReceipt(0, c.paid);
        receipt_->OpenOpenInvoices();
        EXPECT_EQ(receipt_->qryOpenInvoices.RecordCount(), 2);
        receipt_->ApplyInFull(SourceKind::SalesInvoice, first);
        receipt_->ApplyInFull(SourceKind::SalesInvoice, second);
        receipt_->Table.FieldByName("Amount").setValue(receipt_->Table.FieldByName("Payment").value());
        receipt_->Save();
        EXPECT_EQ(invoice(first), c.first);
        EXPECT_EQ(dump(qPrintable(QString("select IsClosed from SalesInv where Id = %1").arg(second))),
                  "T\n");
        EXPECT_EQ(custBalance(1), c.balance);
        receipt_->OpenOpenInvoices();
        EXPECT_EQ(receipt_->qryOpenInvoices.RecordCount(), 0);
        allVerifiersClean();
    }
}

// A discount rounds to the cent once: 2 % of 58.25 is 1.17 and the rest,
// 57.08, closes the invoice to exactly nothing. Lowering the payment on an
// edit reopens it; deleting the receipt gives everything back.
TEST_F(CashDocTest, EditAndDeleteReopenWhatTheReceiptClosed) {
    const int id = post(*sales_, {{Service, 1, 52.95}}); // 52.95 + 10 % = 58.25 (rounded)
    newReceipt(57.08, QDate(2026, 3, 12));
    receipt_->ApplyInFull(SourceKind::SalesInvoice, id);
    EXPECT_EQ(receipt_->tblLine.FieldByName("Discount").asMoney().toString(2), "1.17");
    receipt_->Save();
    const int rid = receipt_->Table.FieldByName("Id").asInteger();
    EXPECT_EQ(invoice(id), "57.0800|1.1700|T\n");
    EXPECT_EQ(custBalance(1), "0.00");
    EXPECT_EQ(dump(qPrintable(QString("select IsClosed from CashReceipt where Id = %1").arg(rid))),
              "T\n");

    receipt_->Load(rid);
    receipt_->EnsureEditing();
    receipt_->tblLine.First();
    receipt_->tblLine.Edit();
    receipt_->tblLine.FieldByName("Payment").setValue(QVariant::fromValue(Money::fromDouble(20)));
    receipt_->tblLine.Post();
    receipt_->Save();
    EXPECT_EQ(invoice(id), "20.0000|1.1700|F\n");
    EXPECT_EQ(dump(qPrintable(QString("select Payment, IsClosed from CashReceipt where Id = %1").arg(rid))),
              "20.0000|F\n");

    receipt_->Load(rid);
    receipt_->Delete();
    EXPECT_EQ(invoice(id), "0.0000|0.0000|F\n");
    EXPECT_EQ(custBalance(1), "58.25");
    EXPECT_EQ(dump("select count(*) from CashReceiptLine"), "0\n");
    allVerifiersClean();
}

// A credit memo applied beside an invoice consumes its credit and lowers
// what the customer pays; applying more than is open refuses the receipt
// and writes nothing.
TEST_F(CashDocTest, MemoCreditSettlesPartOfAnInvoice) {
    const int inv = post(*sales_, {{Service, 1}}); // 55.00
    TboCreditMemo memo;
    memo.StartAppend();
    memo.Table.FieldByName("CustAcctId").setValue(1);
    memo.Table.FieldByName("TaxId").setValue(int(Vat));
    fill(memo, {{Service, 1, 20.0}}); // 22.00
    memo.Save();
    const int cm = memo.Table.FieldByName("Id").asInteger();

    newReceipt(34, QDate(2026, 3, 30));
    receipt_->OpenOpenMemos();
    EXPECT_EQ(receipt_->qryOpenMemos.RecordCount(), 1);
    receipt_->ApplyInFull(SourceKind::CreditMemo, cm);
    receipt_->AddApplicationLine(SourceKind::SalesInvoice, inv, Money(), Money::fromDouble(56));
    const QString before = everything() + invoice(inv);
    EXPECT_EQ(messageOf([&] { receipt_->Save(); }),
              "new Cash Receipt: Sales invoice INV-00001, amount paid (56.00) + discount (0.00) is "
              "greater than total (55.00) !");
    EXPECT_EQ(everything() + invoice(inv), before);

    receipt_->tblLine.Last();
    receipt_->tblLine.Edit();
    receipt_->tblLine.FieldByName("Payment").setValue(QVariant::fromValue(Money::fromDouble(55)));
    receipt_->tblLine.Post();
    EXPECT_EQ(receipt_->Table.FieldByName("Payment").asMoney().toString(2), "33.00");
    receipt_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(33)));
    receipt_->Save();
    EXPECT_EQ(invoice(inv), "55.0000|0.0000|T\n");
    EXPECT_EQ(dump("select AmountApplied, IsClosed from CreditMemo"), "22.0000|T\n");
    EXPECT_EQ(custBalance(1), "0.00");
    allVerifiersClean();
}

// A line is checked against what its invoice has open when the receipt is
// saved, not when the line was typed: a payment made elsewhere meanwhile
// (written here straight to the invoice) refuses a line that took all that
// was open, and one freed meanwhile lets a line that took more than was
// open save.
TEST_F(CashDocTest, ALineIsCheckedOnWhatItsInvoiceHoldsAtTheSave) {
    const int inv = post(*sales_, {{Service, 1}}); // 55.00
    newReceipt(55, QDate(2026, 3, 30));
    receipt_->ApplyInFull(SourceKind::SalesInvoice, inv);
    execSql(qPrintable(QString("update SalesInv set AmountPaid = 10 where Id = %1").arg(inv)));
    const QString before = everything() + invoice(inv);
    EXPECT_EQ(messageOf([&] { receipt_->Save(); }),
              "new Cash Receipt: Sales invoice INV-00001, amount paid (65.00) + discount (0.00) is "
              "greater than total (55.00) !");
    EXPECT_EQ(everything() + invoice(inv), before);

    execSql(qPrintable(QString("update SalesInv set AmountPaid = 20 where Id = %1").arg(inv)));
    newReceipt(45, QDate(2026, 3, 30));
    receipt_->AddApplicationLine(SourceKind::SalesInvoice, inv, Money(), Money::fromDouble(45));
    execSql(qPrintable(QString("update SalesInv set AmountPaid = 0 where Id = %1").arg(inv)));
    receipt_->Save();
    EXPECT_EQ(invoice(inv), "45.0000|0.0000|F\n");
}

// A new payment of nothing that applies nothing is refused; an application
// line's refusals name the document and the field; one document is on a
// receipt once. Nothing is written by any of them.
TEST_F(CashDocTest, EmptyPaymentsAndBadApplicationsAreRefusedByName) {
    const int inv = post(*sales_, {{Service, 1}}); // 55.00, INV-00001
    const QString before = everything();
    newReceipt(0, QDate(2026, 3, 12));
    EXPECT_EQ(messageOf([&] { receipt_->Save(); }),
              "new Cash Receipt: Amount must be greater than 0!");
    disburse_->StartAppend();
    disburse_->Table.FieldByName("Kind").setValue(2);
    disburse_->Table.FieldByName("PaymentMethodId").setValue(2);
    disburse_->Table.FieldByName("Description").setValue("Nothing");
    EXPECT_EQ(messageOf([&] { disburse_->Save(); }),
              "new Cash Disbursement: Amount must be greater than 0!");

    newReceipt(10, QDate(2026, 3, 12));
    receipt_->AddApplicationLine(SourceKind::SalesInvoice, inv, Money(), Money::fromDouble(10));
    EXPECT_EQ(messageOf([&] {
                  receipt_->AddApplicationLine(SourceKind::SalesInvoice, inv, Money(),
                                               Money::fromDouble(5));
              }),
              "Invoice INV-00001 is on this receipt twice");
    EXPECT_EQ(receipt_->tblLine.RecordCount(), 1);
    receipt_->tblLine.First();
    receipt_->tblLine.Edit();
    // Typed in the grid it is refused at once; given to AddApplicationLine
    // it is refused at the save, by name.
    EXPECT_EQ(messageOf([&] {
                  receipt_->tblLine.FieldByName("Discount")
                      .setValue(QVariant::fromValue(Money::fromDouble(-1)));
              }),
              "Discount must be a positive value!");
    receipt_->tblLine.Cancel();
    newReceipt(9, QDate(2026, 3, 12));
    receipt_->AddApplicationLine(SourceKind::SalesInvoice, inv, Money::fromDouble(-1),
                                 Money::fromDouble(10));
    EXPECT_EQ(messageOf([&] { receipt_->Save(); }),
              "new Cash Receipt: Sales Invoice INV-00001: Discount must be a positive value!");
    EXPECT_EQ(everything(), before);

    // A receipt of nothing that sets a memo's credit against the invoice
    // applies something: it is kept.
    TboCreditMemo memo;
    memo.StartAppend();
    memo.Table.FieldByName("CustAcctId").setValue(1);
    memo.Table.FieldByName("TaxId").setValue(int(Vat));
    fill(memo, {{Service, 1, 20.0}}); // 22.00
    memo.Save();
    newReceipt(0, QDate(2026, 3, 30));
    receipt_->ApplyInFull(SourceKind::CreditMemo, memo.Table.FieldByName("Id").asInteger());
    receipt_->AddApplicationLine(SourceKind::SalesInvoice, inv, Money(), Money::fromDouble(22));
    receipt_->Save();
    EXPECT_EQ(invoice(inv), "22.0000|0.0000|F\n");
    allVerifiersClean();
}

// Money paid out to an expense with tax on the line: the expense and the tax
// are debited, the bank credited, the tax recorded as purchase tax.
TEST_F(CashDocTest, CashExpenseWithTaxOnTheDistributionLine) {
    disburse_->StartAppend();
    disburse_->Table.FieldByName("Kind").setValue(2);
    disburse_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 5).startOfDay());
    disburse_->Table.FieldByName("PaymentMethodId").setValue(2);
    disburse_->Table.FieldByName("Description").setValue("Office supplies");
    disburse_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(110)));
    DataSet& l = disburse_->tblLine2;
    l.Append();
    l.FieldByName("GLAcctId").setValue(27);
    l.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(100)));
    l.Post();
    l.Append();
    l.FieldByName("GLAcctId").setValue(16);
    l.FieldByName("TaxId").setValue(int(Vat));
    l.FieldByName("TaxKind").setValue("P");
    l.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(10)));
    l.Post();
    EXPECT_EQ(l.FieldByName("TaxableTotal").asMoney().toString(2), "100.00");
    disburse_->Save();
    EXPECT_EQ(transLines(disburse_->Table.FieldByName("TransId").asInteger()),
              "0|12|||110.0000\n0|27||100.0000|\n0|16||10.0000|\n");
    EXPECT_EQ(dump("select Kind, TaxId, Tax, Taxable from Taxable where SourceKind = 4"),
              "P|10|10.0000|100.0000\n");

    // Lines that do not add up to the amount are refused before anything.
    disburse_->EnsureEditing();
    disburse_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(120)));
    EXPECT_EQ(messageOf([&] { disburse_->Save(); }), "DSB-00001: Amounts not equal!");
}

} // namespace

// ---- opening documents ----

namespace {

class OpenDocsTest : public CashDocTest {
protected:
    // An opening document typed as a line of the party's opening documents.
    void addOpening(TboPartyOpenDocs& docs, DataSet& lines, const char* ref, double total) {
        docs.EnsureEditing();
        lines.Append();
        lines.FieldByName("Ref").setValue(ref);
        lines.FieldByName("Date_").setValue(QDate(2026, 1, 1).startOfDay());
        lines.FieldByName("Total").setValue(QVariant::fromValue(Money::fromDouble(total)));
        lines.Post();
    }
    QString opening() {
        return dump("select Ref, Kind, CustAcctId, Total, AmountPaid, Discount, IsClosed from "
                    "SalesInv order by Id") +
               dump("select Ref, Kind, CustAcctId, Total, AmountApplied, IsClosed from CreditMemo "
                    "order by Id");
    }
};

// A customer's opening invoices and memo are stored as figures, posted
// nowhere, and settled by a receipt like any invoice; what was applied keeps
// the invoice from going below it or away.
TEST_F(OpenDocsTest, OpeningDocumentsAreSettledAndKeepWhatWasApplied) {
    TboCustOpenInv docs;
    docs.Load(1);
    addOpening(docs, docs.tblLine, "OB-1", 120);
    addOpening(docs, docs.tblLine, "OB-2", 80);
    addOpening(docs, docs.tblLine2, "OC-1", 30);
    docs.Save();
    EXPECT_EQ(opening(), "OB-1|1|1|120.0000|0.0000|0.0000|F\n"
                         "OB-2|1|1|80.0000|0.0000|0.0000|F\n"
                         "OC-1|2|1|30.0000|0.0000|F\n");
    EXPECT_EQ(scalar("select count(*) from Trans").toInt(), 0);

    // The receipt finds them open and pays the first with the memo's credit.
    newReceipt(90, QDate(2026, 2, 1));
    receipt_->OpenOpenInvoices();
    EXPECT_EQ(receipt_->qryOpenInvoices.RecordCount(), 2);
    const int first = scalar("select Id from SalesInv where Ref = 'OB-1'").toInt();
    const int memo = scalar("select Id from CreditMemo where Ref = 'OC-1'").toInt();
    receipt_->ApplyInFull(SourceKind::CreditMemo, memo);
    receipt_->AddApplicationLine(SourceKind::SalesInvoice, first, Money(), Money::fromDouble(120));
    receipt_->Save();
    EXPECT_EQ(dump("select AmountPaid, IsClosed from SalesInv where Ref = 'OB-1'"),
              "120.0000|T\n");

    docs.Load(1);
    ASSERT_TRUE(docs.tblLine.Locate("Ref", "OB-1"));
    EXPECT_EQ(docs.tblLine.FieldByName("AmountPaid").asString(), "120.00");
    const QString before = opening();
    EXPECT_EQ(messageOf([&] { docs.Lines.DeleteCurrent(); }),
                     "There are payament records for this invoice, deletion is not allowed!");
    docs.EnsureEditing();
    docs.tblLine.Edit();
    docs.tblLine.FieldByName("Total").setValue(QVariant::fromValue(Money::fromDouble(100)));
    EXPECT_EQ(messageOf([&] { docs.tblLine.Post(); }), "Total less than amount already applied!");
    docs.tblLine.Cancel();
    ASSERT_TRUE(docs.tblLine2.Locate("Ref", "OC-1"));
    EXPECT_EQ(messageOf([&] { docs.Lines2.DeleteCurrent(); }),
                     "There are payament records for this credit memo, deletion is not allowed!");
    // The untouched one goes.
    ASSERT_TRUE(docs.tblLine.Locate("Ref", "OB-2"));
    docs.Lines.DeleteCurrent();
    docs.Save();
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 1);
    EXPECT_EQ(dump("select Ref from SalesInv"), "OB-1\n");
    EXPECT_NE(before, opening());
}

// A refused line and a save that fails leave every row as it was; a vendor's
// opening bill needs the vendor's number.
TEST_F(OpenDocsTest, RefusalsWriteNothing) {
    TboCustOpenInv docs;
    docs.Load(1);
    docs.EnsureEditing();
    docs.tblLine.Append();
    docs.tblLine.FieldByName("Date_").setValue(QDate(2026, 1, 1).startOfDay());
    docs.tblLine.FieldByName("Total").setValue(QVariant::fromValue(Money::fromDouble(-5)));
    EXPECT_EQ(messageOf([&] { docs.tblLine.Post(); }), "Total cannot be negative!");
    docs.tblLine.Cancel();

    addOpening(docs, docs.tblLine, "OB-1", 10);
    docs.Save();
    const QString stored = opening() + dump("select * from LastId");
    // A second invoice under the same number: the data file refuses it, and
    // the first stays as it was.
    addOpening(docs, docs.tblLine, "OB-9", 10);
    addOpening(docs, docs.tblLine, "OB-1", 20);
    EXPECT_ANY_THROW(docs.Save());
    EXPECT_EQ(opening() + dump("select * from LastId"), stored);

    TboVendOpenInv bills;
    bills.Load(1);
    bills.EnsureEditing();
    bills.tblLine.Append();
    bills.tblLine.FieldByName("Date_").setValue(QDate(2026, 1, 1).startOfDay());
    bills.tblLine.FieldByName("Total").setValue(QVariant::fromValue(Money::fromDouble(5)));
    EXPECT_EQ(messageOf([&] { bills.tblLine.Post(); }), "Invoice No field is required!");
    EXPECT_EQ(scalar("select count(*) from PurcInv").toInt(), 0);
}

} // namespace
