// Sales and purchase invoices saved, edited, voided and deleted through
// their business objects, with the ledger, stock and tax rows they leave.

#include "DataFileFixture.h"
#include "ScriptedPrompt.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "inventory/InventoryVerifier.h"
#include "framework/Repository.h"
#include "invoicing/Registration.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/TradeInvBOL.h"
#include "invoicing/dmTradeInv.h"
#include "ledger/LedgerVerifier.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

enum { Stock = 1, Service = 2, Vat = 10 };

struct L {
    int item;
    double qty;
    std::optional<double> price = std::nullopt;
};

QString dump(const char* sql) {
    QString out;
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), QString::fromLatin1(sql))) {
        QStringList values;
        for (const QString& n : r.names()) {
            const QVariant v = r.value(n);
            values << (v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(4)
                                                            : v.toString());
        }
        out += values.join('|') + '\n';
    }
    return out;
}

QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

class TradeInvTest : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        dmLookup = &lookup_;
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Acme', 'Acme Ltd', 13, 0, 10000, 2, 'F', 'T')");
        execSql("insert into VendAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Supplier', 'Supplier Inc', 15, 0, 0, 2, 'F', 'T')");
        // A first-in, first-out stock item, a service and a 10 % tax.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, ControlAccountId, CogsAcctId, "
                "CostMethodKind, QtyOnHand, Balance, IsActive) "
                "values (1, 1, 2, 'Widget', 'Widget', 'T', 10, 2.5, 19, 23, 14, 22, 1, 0, 0, 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                "values (2, 1, 0, 'Repair', 'Repair', 'T', 50, 20, 19, 27, 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, SalesAcctId, PurcAcctId, "
                "IsActive) values (10, 1, 6, 'VAT', 10, 16, 16, 'T')");
        execSql("update Preference set AllowNegativeQty = 'F' where Id = 1");
        dmApp->RefreshSharedTables();
        sales_ = std::make_unique<TboSalesInv>();
        purc_ = std::make_unique<TboPurcInv>();
    }
    void TearDown() override {
        sales_.reset();
        purc_.reset();
        dmLookup = nullptr;
        DataFileTest::TearDown();
    }

    void fill(TboTradeInv& inv, const std::vector<L>& lines) {
        DataSet& t = inv.tblLine;
        for (const L& l : lines) {
            t.Append();
            t.FieldByName("ItemId").setValue(l.item);
            t.FieldByName("Qty").setValue(l.qty);
            if (l.price)
                t.FieldByName("UnitPrice").setValue(*l.price);
            t.Post();
        }
    }
    void start(TboTradeInv& inv, const std::vector<L>& lines, const char* ref = nullptr) {
        inv.StartAppend();
        inv.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
        inv.Table.FieldByName(inv.Side().partyField).setValue(1);
        inv.Table.FieldByName("TaxId").setValue(int(Vat));
        if (ref)
            inv.Table.FieldByName("Ref").setValue(ref);
        fill(inv, lines);
    }
    int post(TboTradeInv& inv, const std::vector<L>& lines, const char* ref = nullptr) {
        start(inv, lines, ref);
        inv.Save();
        const int id = inv.Table.FieldByName("Id").asInteger();
        inv.Load(id);
        return id;
    }
    // Changes the quantity of line `changed` and removes line `removed`
    // (positions from 0).
    void edit(TboTradeInv& inv, int id, int changed, double qty, int removed) {
        inv.Load(id);
        inv.EnsureEditing();
        DataSet& t = inv.tblLine;
        t.First();
        for (int i = 0; i < changed; ++i)
            t.Next();
        t.Edit();
        t.FieldByName("Qty").setValue(qty);
        t.Post();
        t.First();
        for (int i = 0; i < removed; ++i)
            t.Next();
        inv.Lines.DeleteCurrent();
        inv.Save();
    }

    // What a posting leaves, without ids, numbers and stamps.
    // The shape of the cost layers is left out with layers false.
    QString effects(bool layers = true) {
        QString out;
        for (const char* q : {
                 "select Id, QtyOnHand, Balance from ItemAcct order by Id",
                 "select ItemId, Qty, COG from Bucket order by ItemId, LineNo_",
                 "select Id, Balance from GLAcct order by Id",
                 "select Id, Balance from CustAcct order by Id",
                 "select Id, Balance from VendAcct order by Id",
                 "select t.SourceKind, l.AccountKind, l.AccountId, l.SubAccountId, l.Debit, "
                 "l.Credit, "
                 "l.Description from TransLine l join Trans t on t.Id = l.MasterId "
                 "order by t.SourceKind, l.LineNo_",
                 "select t.SourceKind, l.Kind, l.ItemId, l.Qty, l.Cog from ItemTransLine l "
                 "join ItemTrans t on t.Id = l.MasterId order by t.SourceKind, l.LineNo_",
                 "select SourceKind, Kind, TaxId, Tax, Taxable, Description from Taxable "
                 "order by SourceKind, LineNo_",
                 "select Total, Tax, Cogs, IsClosed from SalesInv",
                 "select Kind, ItemId, Qty, Amount, Cogs from SalesInvLine order by Pos",
                 "select Total, Tax, IsClosed from PurcInv",
                 "select Kind, ItemId, Qty, Amount from PurcInvLine order by Pos",
             })
            if (layers || !QByteArray(q).contains("Bucket"))
                out += QString::fromLatin1(q).left(40) + ":\n" + dump(q);
        return out;
    }
    // Every row of every table a save touches, ids and counters included.
    QString everything() {
        QString out;
        for (const char* q :
             {"select * from SalesInv", "select * from SalesInvLine", "select * from PurcInv",
              "select * from PurcInvLine", "select * from Trans", "select * from TransLine",
              "select * from ItemTrans", "select * from ItemTransLine", "select * from Bucket",
              "select Id, Version, QtyOnHand, Balance from ItemAcct",
              "select Id, Version, Balance from CustAcct", "select Id, Balance from GLAcct",
              "select * from Taxable", "select * from LastId", "select Doc, LastId from DocRef"})
            out += dump(q);
        return out;
    }
    void verifiersClean() {
        EXPECT_EQ(TLedgerVerifier().Run().join('\n'), "");
        EXPECT_EQ(TInventoryVerifier().Run().join('\n'), "");
    }
    QString transLines(int transId) {
        return dump(qPrintable(QString("select AccountKind, AccountId, SubAccountId, Debit, Credit "
                                       "from TransLine where MasterId = %1 order by LineNo_")
                                   .arg(transId)));
    }
    int field(TboTradeInv& inv, const char* name) {
        return inv.Table.FieldByName(name).asInteger();
    }

    TdmLookup lookup_;
    std::unique_ptr<TboSalesInv> sales_;
    std::unique_ptr<TboPurcInv> purc_;
};

// 5 @ 2.00 and 5 @ 3.00 in two layers.
const std::vector<L> kReceipt{{Stock, 5, 2.0}, {Stock, 5, 3.0}};
// 3 and 4 of the stock item, one repair, 10 % tax on 120.
const std::vector<L> kSale{{Stock, 3}, {Stock, 4}, {Service, 1}};

TEST_F(TradeInvTest, SalesInvoicePostsLedgerStockAndTax) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale);
    TboSalesInv& s = *sales_;
    EXPECT_EQ(s.Table.FieldByName("Ref").asString(), "INV-00001");
    EXPECT_EQ(s.Table.FieldByName("Total").value().value<Money>().toString(2), "132.00");
    // First in, first out: 3 @ 2.00, then 2 @ 2.00 + 2 @ 3.00.
    EXPECT_EQ(s.Table.FieldByName("Cogs").value().value<Money>().toString(2), "16.00");
    EXPECT_EQ(transLines(field(s, "TransId")),
              "1|13|1|132.0000|\n0|19|||120.0000\n0|16|||12.0000\n0|22||16.0000|\n"
              "3|14|1||16.0000\n");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").value<Money>().toString(2),
              "132.00");
    EXPECT_EQ(dump("select QtyOnHand from ItemAcct where Id = 1"), "3\n");
    EXPECT_EQ(dump("select Qty, COG from Bucket where ItemId = 1 order by LineNo_"), "3|9.0000\n");
    EXPECT_EQ(dump("select Cogs from SalesInvLine where MasterId = 1 order by Pos"),
              "6.0000\n10.0000\n\n");
    EXPECT_EQ(dump("select SourceKind, SourceRef, Kind, TaxId, Tax, Taxable, Description "
                   "from Taxable where SourceKind = 1"),
              "1|INV-00001|S|10|12.0000|120.0000|Sales Invoice - Acme Ltd\n");
    EXPECT_EQ(dump("select SourceRef from ItemTrans where SourceKind = 1"), "INV-00001\n");
    verifiersClean();
    (void)id;
}

// An edited invoice leaves exactly what a fresh one with its final lines
// leaves, and a deleted one leaves what was there before it.
TEST_F(TradeInvTest, SalesEditAndDeleteReverseExactly) {
    post(*purc_, kReceipt, "V-1");
    const QString before = effects(false);
    const int id = post(*sales_, kSale);
    edit(*sales_, id, 1, 1, 2); // second stock line 4 -> 1, repair removed
    verifiersClean();
    const QString edited = effects(false);
    sales_->Load(id);
    sales_->Delete();
    EXPECT_EQ(effects(false), before);
    verifiersClean();
    // A fresh post of the edited lines: balances and quantities agree.
    post(*sales_, {{Stock, 3}, {Stock, 1}});
    EXPECT_EQ(edited.section("select Id, Balance from GLAcct", 0, 0),
              effects(false).section("select Id, Balance from GLAcct", 0, 0));
    verifiersClean();
}

TEST_F(TradeInvTest, PurchaseInvoicePostsAndReversesExactly) {
    const QString before = effects();
    const int id = post(*purc_, {{Stock, 5, 2.0}, {Stock, 5, 3.0}, {Service, 1, 40.0}}, "V-7");
    TboPurcInv& p = *purc_;
    EXPECT_EQ(transLines(field(p, "TransId")),
              "2|15|1||71.5000\n0|27||40.0000|\n3|14|1|25.0000|\n0|16||6.5000|\n");
    EXPECT_EQ(scalar("select Balance from VendAcct where Id = 1").value<Money>().toString(2),
              "71.50");
    EXPECT_EQ(dump("select Qty, COG from Bucket where ItemId = 1 order by LineNo_"),
              "5|10.0000\n5|15.0000\n");
    EXPECT_EQ(dump("select Kind, SourceRef, Tax, Taxable from Taxable"), "P|V-7|6.5000|65.0000\n");
    verifiersClean();
    edit(p, id, 0, 2, 2); // first line 5 -> 2, service removed
    verifiersClean();
    const QString edited = effects();
    p.Load(id);
    p.Delete();
    EXPECT_EQ(effects(), before);
    verifiersClean();
    post(p, {{Stock, 2, 2.0}, {Stock, 5, 3.0}}, "V-8");
    EXPECT_EQ(effects(), edited);
}

TEST_F(TradeInvTest, TotalZeroPostsNoCustomerLine) {
    post(*purc_, kReceipt, "V-1");
    post(*sales_, {{Service, 1, 0.0}});
    EXPECT_EQ(transLines(field(*sales_, "TransId")), "");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").value<Money>().toString(2),
              "0.00");
    EXPECT_TRUE(sales_->Table.FieldByName("ItemTransId").isNull());
    verifiersClean();
}

// Not enough stock on the third line: the new invoice and the edit of a
// stored one both leave every table as it was.
TEST_F(TradeInvTest, FailedSaveWritesNothing) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, {{Stock, 2}});
    const QString before = everything();
    start(*sales_, {{Stock, 3}, {Service, 1}, {Stock, 6}});
    EXPECT_EQ(messageOf([&] { sales_->Save(); }),
              "Not enough stock for Widget.  Qty on hand: 5.00");
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(sales_->Table.FieldByName("Ref").asString().isEmpty());

    sales_->Load(id);
    sales_->EnsureEditing();
    fill(*sales_, {{Service, 1}, {Stock, 9}});
    EXPECT_NE(messageOf([&] { sales_->Save(); }), "(no error)");
    EXPECT_EQ(everything(), before);
    verifiersClean();
}

TEST_F(TradeInvTest, CreditLimitAsksAndSavesOnlyOnOk) {
    post(*purc_, kReceipt, "V-1");
    execSql("update CustAcct set CreditLimit = 100 where Id = 1");
    testsupport::ScriptedPrompt prompt;
    start(*sales_, kSale);
    prompt.answers = {UserPrompt::Cancel};
    EXPECT_THROW(sales_->SaveWithCreditCheck(), EAbort);
    EXPECT_EQ(prompt.questions, QStringList{"Credit limit exceeded! Proceed anyway?"});
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 0);
    prompt.answers = {UserPrompt::Ok};
    sales_->SaveWithCreditCheck();
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 1);
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").value<Money>().toString(2),
              "132.00");
    verifiersClean();
}

TEST_F(TradeInvTest, VoidReturnsTheStockAndClosesTheInvoice) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale);
    sales_->VoidInvoice();
    sales_->Save();
    sales_->Load(id);
    EXPECT_EQ(sales_->Table.FieldByName("IsClosed").asString(), "T");
    EXPECT_EQ(sales_->Table.FieldByName("Total").value().value<Money>().toString(2), "0.00");
    EXPECT_EQ(dump("select QtyOnHand from ItemAcct where Id = 1"), "10\n");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").value<Money>().toString(2),
              "0.00");
    EXPECT_EQ(dump("select count(*) from Taxable where SourceKind = 1"), "0\n");
    verifiersClean();
}

TEST_F(TradeInvTest, SettlementClosesAndRefusesOverpayment) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale);
    TdmSalesInv row;
    dmApp->StartTrans();
    row.Open(id);
    row.AddAmountPaid(Money::fromDouble(100));
    EXPECT_EQ(row.Value(u"IsClosed").toString(), "F");
    row.AddDiscount(Money::fromDouble(32));
    EXPECT_EQ(row.Value(u"IsClosed").toString(), "T");
    EXPECT_EQ(messageOf([&] { row.AddAmountPaid(Money::fromDouble(1)); }),
              "Sales invoice INV-00001, amount paid (101.00) + discount (32.00) is greater than "
              "total (132.00) !");
    row.ReleaseRecord();
    dmApp->CommitTrans();
    sales_->Load(id);
    EXPECT_EQ(messageOf([&] { sales_->Delete(); }),
              "There are payament records for this invoice, deletion is not allowed!");
}

// A save that fails after stock lines were costed leaves the lines as they
// were: saving again costs them from the stock records as they are then.
TEST_F(TradeInvTest, FailedSaveGivesBackTheCostsItWrote) {
    post(*purc_, kReceipt, "V-1");
    start(*sales_, {{Stock, 3}, {Stock, 9}});
    EXPECT_NE(messageOf([&] { sales_->Save(); }), "(no error)");
    sales_->tblLine.First();
    EXPECT_TRUE(sales_->tblLine.FieldByName("Cogs").isNull());
    EXPECT_EQ(TboInvoice::MoneyOf(sales_->Table.FieldByName("Cogs").value()).toString(2), "0.00");

    // Meanwhile the cheaper layer is sold elsewhere; the retried invoice
    // takes the dearer one.
    TboSalesInv other;
    start(other, {{Stock, 5}});
    other.Save();
    sales_->tblLine.Last();
    sales_->Lines.DeleteCurrent();
    sales_->Save();
    EXPECT_EQ(dump("select Cogs from SalesInv order by Id"), "10.0000\n9.0000\n");
    verifiersClean();
}

TEST_F(TradeInvTest, PaymentHistoryListsTheReceiptsAppliedToTheInvoice) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale);
    execSql("insert into PaymentMethod (Id, Version, Name) values (7, 1, 'Cheque')");
    for (const char* sql :
         {"insert into CashReceipt (Id, Version, Ref, Kind, Date_, PaymentMethodId, PaymentRef, "
          "ReceiptAcctId) values (%1, 1, 'OR-%1', 0, '2026-04-0%1', 7, 'CHQ-%1', 12)",
          "insert into CashReceiptLine (MasterId, SourceKind, SourceId, Version, Discount, "
          "Payment) values (%1, 1, %2, 1, %1, 50)"})
        for (int receipt : {2, 1})
            execSql(QString::fromLatin1(sql).arg(receipt).arg(id));
    // Another invoice's and a purchase's payments are not this invoice's.
    execSql(QStringLiteral("insert into CashReceiptLine (MasterId, SourceKind, SourceId, Version, "
                           "Payment) values (1, 2, %1, 1, 9)")
                .arg(id));

    sales_->OpenPaymentHistory();
    QStringList rows;
    DataSet& h = sales_->qryPaymentHistory;
    for (h.First(); !h.Eof(); h.Next())
        rows << QStringList{h.FieldByName("Ref").asString(),
                            TboInvoice::MoneyOf(h.FieldByName("Discount").value()).toString(2),
                            TboInvoice::MoneyOf(h.FieldByName("Payment").value()).toString(2),
                            TboInvoice::MoneyOf(h.FieldByName("Amount").value()).toString(2),
                            h.FieldByName("Name").asString(), h.FieldByName("PaymentRef").asString()}
                    .join('|');
    EXPECT_EQ(rows, (QStringList{"OR-1|1.00|50.00|51.00|Cheque|CHQ-1",
                                 "OR-2|2.00|50.00|52.00|Cheque|CHQ-2"}));
    sales_->StartAppend();
    sales_->OpenPaymentHistory();
    EXPECT_EQ(sales_->qryPaymentHistory.RecordCount(), 0);
}

// The list shows the invoices entered here with what is still due, and its
// save asks before going over the credit limit.
TEST_F(TradeInvTest, TheInvoiceListLeavesOutOpeningBalancesAndAsksForCredit) {
    TdmContext context;
    dmContext = &context;
    RegisterInvoicing(context);
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale);
    execSql("insert into SalesInv (Id, Version, Ref, Kind, Date_, CustAcctId, SubTotal, "
            "TaxableTotal, Deposit, Total, AmountPaid, Discount, Cogs, IsClosed) values "
            "(900, 1, 'OB-1', 1, '2026-01-01', 1, 0, 0, 0, 500, 0, 0, 0, 'F')");
    execSql(QStringLiteral("update SalesInv set AmountPaid = 100, Discount = 2 where Id = %1").arg(id));
    EXPECT_EQ(messageOf([&] { sales_->Load(900); }), "Record not found!");
    {
        auto* list = context.BusinessObjectLists.AcquireAs<TbolSalesInv>("SalesInv");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Query.RecordCount(), 1);
        EXPECT_EQ(TboInvoice::MoneyOf(list->Query.FieldByName("AmountDue").value()).toString(2),
                  "30.00");

        execSql("update CustAcct set CreditLimit = 150 where Id = 1");
        testsupport::ScriptedPrompt prompt;
        prompt.answers = {UserPrompt::Ok};
        list->NewCurrent();
        auto* inv = dynamic_cast<TboSalesInv*>(list->BusinessObject);
        ASSERT_NE(inv, nullptr);
        inv->Table.FieldByName("CustAcctId").setValue(1);
        fill(*inv, {{Service, 1}});
        list->SaveAndLocate();
        EXPECT_EQ(prompt.questions, QStringList{"Credit limit exceeded! Proceed anyway?"});
        EXPECT_EQ(list->Query.RecordCount(), 2);
        context.BusinessObjectLists.Release(list);
    }
    dmContext = nullptr;
}

// A vendor's invoice number is refused a second time from the same vendor
// only: another vendor's bill may carry it.
TEST_F(TradeInvTest, VendorInvoiceNumbersAreUniquePerVendor) {
    execSql("insert into VendAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
            "CreditLimit, TermsId, TaxAfterDisc, IsActive) "
            "values (2, 1, 'Other', 'Other Co', 15, 0, 0, 2, 'F', 'T')");
    post(*purc_, {{Service, 1, 10.0}}, "B-100");
    purc_->StartAppend();
    purc_->Table.FieldByName("VendAcctId").setValue(2);
    purc_->Table.FieldByName("Ref").setValue("B-100");
    fill(*purc_, {{Service, 1, 20.0}});
    purc_->Save();
    const QString before = everything();
    start(*purc_, {{Service, 1, 30.0}}, "B-100");
    EXPECT_EQ(messageOf([&] { purc_->Save(); }), "Invoice No B-100 already exists!");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(dump("select VendAcctId, Ref from PurcInv order by VendAcctId"),
              "1|B-100\n2|B-100\n");
    verifiersClean();
}

} // namespace
