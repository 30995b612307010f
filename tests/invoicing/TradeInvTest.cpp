// Sales and purchase invoices saved, edited, voided and deleted through
// their business objects, with the ledger, stock and tax rows they leave.

#include "ScriptedPrompt.h"
#include "TradeInvFixture.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/Repository.h"
#include "invoicing/Registration.h"
#include "invoicing/TradeInvBOL.h"

#include <gtest/gtest.h>

namespace {

using namespace tradeinv;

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

// The number is drawn before anything is written: the invoice, its ledger
// transaction, its stock movement and its tax record are each inserted
// with it, never given it by a later update (triggers refuse one here).
TEST_F(TradeInvTest, RowsAreInsertedWithTheirNumber) {
    post(*purc_, kReceipt, "V-1");
    execSql("create exception NumberWrittenTwice 'number written twice'");
    for (const char* table : {"SalesInv", "Trans", "ItemTrans", "Taxable"}) {
        const QString column = QString::fromLatin1(table) == "SalesInv" ? "Ref" : "SourceRef";
        execSql(QString("create trigger %1_NumberOnce for %1 active before update as begin "
                        "if (new.%2 is distinct from old.%2) then exception NumberWrittenTwice; "
                        "end")
                    .arg(table, column));
    }
    post(*sales_, kSale);
    EXPECT_EQ(dump("select Ref from SalesInv union all select SourceRef from Trans where "
                   "SourceKind = 1 union all select SourceRef from ItemTrans where SourceKind = 1 "
                   "union all select SourceRef from Taxable where SourceKind = 1"),
              "INV-00001\nINV-00001\nINV-00001\nINV-00001\n");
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

// A save writes each item row twice however many lines move it: once to
// lock it, once with its new quantity and balance together (an edit too,
// which first takes back what the stored invoice issued).
TEST_F(TradeInvTest, ASaveWritesEachItemRowTwice) {
    execSql("create table ItemWrites (ItemId integer)");
    execSql("create trigger ItemAcct_Written for ItemAcct after update as begin "
            "insert into ItemWrites values (new.Id); end");
    const auto writes = [this] {
        const int n = scalar("select count(*) from ItemWrites where ItemId = 1").toInt();
        execSql("delete from ItemWrites");
        return n;
    };
    post(*purc_, {{Stock, 5}, {Stock, 4}, {Stock, 3}}, "V-1");
    EXPECT_EQ(writes(), 2);
    const int id = post(*sales_, {{Stock, 2}, {Stock, 1}, {Stock, 1}});
    EXPECT_EQ(writes(), 2);
    edit(*sales_, id, 0, 3, 2);
    EXPECT_EQ(writes(), 2);
    verifiersClean();
    sales_->Load(id);
    sales_->Delete();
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
              "new Sales Invoice, line 3 (Widget): Not enough stock for Widget.  Qty on hand: 5.00");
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
    EXPECT_EQ(prompt.questions, QStringList{"Credit limit exceeded! Proceed anyway?\nLimit 100.00, "
                                            "balance 0.00, this invoice 132.00"});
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

// A tax line's amount goes with the void: the closed invoice bills nothing.
TEST_F(TradeInvTest, VoidZeroesATaxLineToo) {
    start(*sales_, {{Service, 2}});
    DataSet& l = sales_->tblLine;
    l.Append();
    l.FieldByName("ItemId").setValue(int(Vat));
    l.Post();
    sales_->Save();
    const int id = sales_->Table.FieldByName("Id").asInteger();
    sales_->Load(id);
    ASSERT_NE(sales_->Table.FieldByName("Total").asMoney(), Money());
    sales_->VoidInvoice();
    sales_->Save();
    EXPECT_EQ(dump("select Total, IsClosed from SalesInv"), "0.0000|T\n");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").value<Money>().toString(2),
              "0.00");
    EXPECT_EQ(dump("select count(*) from Taxable where SourceKind = 1"), "0\n");
    verifiersClean();
}

// A customer over the limit: voiding an invoice or lowering it does not ask
// the credit question (it owes less after the save); raising it does.
TEST_F(TradeInvTest, CreditQuestionOnlyWhenTheSaveRaisesWhatIsOwed) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale); // 132.00
    execSql("update CustAcct set CreditLimit = 50 where Id = 1");
    testsupport::ScriptedPrompt prompt;
    setLine(*sales_, id, 2, "Qty", 0.0); // 77.00: lower
    sales_->Save();
    sales_->Load(id);
    sales_->VoidInvoice();
    sales_->Save();
    EXPECT_EQ(prompt.questions, QStringList{});
    setLine(*sales_, id, 2, "Qty", 1.0); // 55.00 again: raised above the limit
    EXPECT_TRUE(creditRefused());
}

// Over the limit and short of stock: the stock refusal comes without the
// credit question first.
TEST_F(TradeInvTest, NoCreditQuestionForAnInvoiceTheStockRefuses) {
    post(*purc_, kReceipt, "V-1"); // 10 widgets
    execSql("update CustAcct set CreditLimit = 50 where Id = 1");
    testsupport::ScriptedPrompt prompt;
    start(*sales_, {{Stock, 11}});
    EXPECT_EQ(messageOf([&] { sales_->Save(); }),
              "new Sales Invoice, line 1 (Widget): Not enough stock for Widget.  Qty on hand: "
              "10.00");
    EXPECT_EQ(prompt.questions, QStringList{});
    sales_->Clear();
    start(*sales_, {{Stock, 10}}); // there: the question comes
    EXPECT_TRUE(creditRefused());
}

// An invoice without lines would use a number and post nothing; the deposit
// comes from a sales order only.
TEST_F(TradeInvTest, NoLinesAndNoTypedDeposit) {
    for (TboTradeInv* inv : {static_cast<TboTradeInv*>(sales_.get()),
                             static_cast<TboTradeInv*>(purc_.get())}) {
        const QString before = everything();
        start(*inv, {}, "B-1");
        EXPECT_TRUE(messageOf([&] { inv->Save(); }).endsWith("No item line!"));
        EXPECT_EQ(everything(), before);
        inv->Clear();
    }
    start(*sales_, {{Service, 1}});
    EXPECT_NE(messageOf([&] {
                  sales_->Table.FieldByName("Deposit").setValue(
                      QVariant::fromValue(Money::fromDouble(2.5)));
              }),
              "(no error)");
    EXPECT_EQ(money(*sales_, "Deposit"), "0.00");
}

TEST_F(TradeInvTest, SettlementClosesAndRefusesOverpayment) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale);
    const auto closed = [id] {
        return testsupport::dumpRows(QStringLiteral("select IsClosed from SalesInv where Id = %1").arg(id));
    };
    settle(SourceKind::SalesInvoice, id, 0, 100);
    EXPECT_EQ(closed(), "F\n");
    settle(SourceKind::SalesInvoice, id, 32, 0);
    EXPECT_EQ(closed(), "T\n");
    EXPECT_EQ(messageOf([&] { settle(SourceKind::SalesInvoice, id, 0, 1); }),
              "Sales invoice INV-00001, amount paid (101.00) + discount (32.00) is greater than "
              "total (132.00) !");
    EXPECT_EQ(closed(), "T\n");
    sales_->Load(id);
    EXPECT_EQ(messageOf([&] { sales_->Delete(); }),
              "INV-00001: There are payament records for this invoice, deletion is not allowed!");
}

// A return on the invoice (a negative fixed-price line) debits its sales
// account; the invoice as a whole must not go below zero.
TEST_F(TradeInvTest, NegativeLineDebitsItsSalesAccount) {
    post(*sales_, {{Service, 2}, {Refund, 1, -30.0}});
    EXPECT_EQ(money(*sales_, "Total"), "80.00");
    EXPECT_EQ(transLines(field(*sales_, "TransId")),
              "1|13|1|80.0000|\n0|19|||100.0000\n0|20||30.0000|\n0|16|||10.0000\n");
    const QString before = everything();
    start(*sales_, {{Service, 1}, {Refund, 1, -60.0}});
    EXPECT_EQ(messageOf([&] { sales_->Save(); }), "new Sales Invoice: Total is negative!");
    EXPECT_EQ(everything(), before);
    verifiersClean();
}

// The same customer is checked for the increase of the total only; moving
// the invoice to another customer checks its whole total there.
TEST_F(TradeInvTest, CreditCheckOnEditCountsIncreaseOrWholeTotal) {
    execSql("update CustAcct set CreditLimit = 150 where Id = 1");
    const int id = post(*sales_, {{Service, 1, 100.0}}); // 110.00, 40.00 left
    setLine(*sales_, id, 0, "UnitPrice", 130.0);         // 143.00: +33.00
    sales_->Save();
    EXPECT_EQ(custBalance(1), "143.00");
    const QString before = everything();
    setLine(*sales_, id, 0, "UnitPrice", 137.0); // 150.70: +7.70 over 7.00 left
    EXPECT_TRUE(creditRefused());
    EXPECT_EQ(everything(), before);

    struct Case {
        double limit;
        bool refused;
    };
    for (const Case c : {Case{142.99, true}, Case{143.00, false}}) {
        SCOPED_TRACE(c.limit);
        execSql("delete from CustAcct where Id = 2");
        addCustomer(2, c.limit);
        const QString stored = everything();
        sales_->Load(id);
        sales_->EnsureEditing();
        sales_->Table.FieldByName("CustAcctId").setValue(2);
        DataSet& t = sales_->tblLine;
        t.First();
        t.Edit();
        t.FieldByName("UnitPrice").setValue(130.0);
        t.Post();
        EXPECT_EQ(money(*sales_, "Total"), "143.00");
        if (c.refused) {
            EXPECT_TRUE(creditRefused());
            EXPECT_EQ(everything(), stored);
        } else {
            sales_->Save();
            EXPECT_EQ(custBalance(1), "0.00");
            EXPECT_EQ(custBalance(2), "143.00");
        }
    }
    verifiersClean();
}

// The question comes from the figures read before the save; another
// workstation's invoice that lands meanwhile is caught under the customer's
// lock, and only then is the user asked (once), with the new figures.
TEST_F(TradeInvTest, CreditFiguresChangedMeanwhileAskAgain) {
    execSql("update CustAcct set CreditLimit = 150 where Id = 1");
    class RacedInvoice : public TboSalesInv {
    public:
        std::function<void()> meanwhile;

    protected:
        void AskBeforeSave() override {
            TboSalesInv::AskBeforeSave();
            if (meanwhile)
                std::exchange(meanwhile, nullptr)();
        }
    } inv;
    inv.meanwhile = [this] { execSql("update CustAcct set Balance = 101 where Id = 1"); };
    testsupport::ScriptedPrompt prompt;
    inv.StartAppend();
    inv.Table.FieldByName("CustAcctId").setValue(1);
    fill(inv, {{Service, 1}}); // 50.00: within the limit as first read
    prompt.answers = {UserPrompt::Ok};
    inv.Save();
    EXPECT_EQ(prompt.questions, QStringList{"Credit limit exceeded! Proceed anyway?\nLimit 150.00, "
                                            "balance 101.00, this invoice 50.00"});
    EXPECT_EQ(custBalance(1), "151.00");
}

// No credit at all: every positive total asks, a zero total does not.
TEST_F(TradeInvTest, CreditLimitZeroRefusesAnyPositiveTotal) {
    addCustomer(2, 0);
    struct Case {
        double price;
        bool refused;
    };
    for (const Case c : {Case{0.01, true}, Case{100, true}, Case{0, false}}) {
        SCOPED_TRACE(c.price);
        start(*sales_, {{Service, 1, c.price}});
        sales_->Table.FieldByName("CustAcctId").setValue(2);
        sales_->tblLine.First();
        sales_->tblLine.Edit();
        sales_->tblLine.FieldByName("UnitPrice").setValue(c.price);
        sales_->tblLine.Post();
        if (c.refused)
            EXPECT_TRUE(creditRefused());
        else
            EXPECT_NO_THROW(sales_->Save());
        sales_->Clear();
    }
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 1);
}

TEST_F(TradeInvTest, RemovingLastStockLineDeletesStockMovement) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, {{Service, 1}, {Stock, 2}});
    const QVariant itemTrans = sales_->Table.FieldByName("ItemTransId").value();
    ASSERT_FALSE(itemTrans.isNull());
    lineAt(*sales_, id, 1);
    sales_->Lines.DeleteCurrent();
    sales_->Save();
    sales_->Load(id);
    EXPECT_TRUE(sales_->Table.FieldByName("ItemTransId").isNull());
    EXPECT_EQ(dump("select ItemTransId from SalesInv"), "\n");
    EXPECT_EQ(scalar("select count(*) from ItemTrans where Id = :Id", {{"Id", itemTrans}}).toInt(),
              0);
    EXPECT_EQ(dump("select count(*) from ItemTransLine l join ItemTrans t on t.Id = l.MasterId "
                   "where t.SourceKind = 1"),
              "0\n");
    EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 1"), "10|25.0000\n");
    EXPECT_EQ(money(*sales_, "Cogs"), "0.00");
    verifiersClean();
}

// A stock line without quantity moves nothing and has no cost; whatever
// amount the line arithmetic gives it still goes to the sales account.
TEST_F(TradeInvTest, StockLineWithoutQuantityPostsOnlyItsAmount) {
    post(*purc_, kReceipt, "V-1");
    const QString stock = dump("select QtyOnHand, Balance from ItemAcct where Id = 1");
    start(*sales_, {{Service, 1}, {Stock, 1}});
    DataSet& t = sales_->tblLine;
    t.Last();
    t.Edit();
    t.FieldByName("Qty").setValue(0.0);
    t.Post();
    sales_->Save();
    EXPECT_EQ(transLines(field(*sales_, "TransId")),
              "1|13|1|55.0000|\n0|19|||50.0000\n0|16|||5.0000\n");
    EXPECT_TRUE(sales_->Table.FieldByName("ItemTransId").isNull());
    EXPECT_EQ(money(*sales_, "Cogs"), "0.00");
    EXPECT_EQ(dump("select count(*) from ItemTrans where SourceKind = 1"), "0\n");
    EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 1"), stock);
    verifiersClean();
}

// A stock line whose quantity was cleared is priced as one unit: one unit
// leaves stock on a sale and enters it on a purchase, so stock and the
// item's ledger balance agree; voiding takes its amount to zero too.
TEST_F(TradeInvTest, StockLineWithEmptyQuantityMovesOneUnit) {
    post(*purc_, kReceipt, "V-1"); // 5 @ 2.00, 5 @ 3.00
    const auto clearQty = [](TboTradeInv& inv) {
        DataSet& t = inv.tblLine;
        t.Last();
        t.Edit();
        t.FieldByName("Qty").setValue(QVariant());
        t.Post();
    };
    start(*sales_, {{Service, 1}, {Stock, 1}});
    clearQty(*sales_);
    sales_->Save();
    sales_->Load(field(*sales_, "Id"));
    EXPECT_EQ(money(*sales_, "Total"), "66.00");
    EXPECT_EQ(money(*sales_, "Cogs"), "2.00");
    EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 1"), "9|23.0000\n");

    start(*purc_, {{Stock, 1, 4.0}}, "V-2");
    clearQty(*purc_);
    purc_->Save();
    EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 1"), "10|27.0000\n");
    verifiersClean();

    sales_->VoidInvoice();
    sales_->Save();
    EXPECT_EQ(money(*sales_, "Total"), "0.00");
    EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 1"), "11|29.0000\n");
    verifiersClean();
}

// A cost typed on the line is the cost of goods; saving again keeps it; a
// new quantity takes the cost from the cost layers again.
TEST_F(TradeInvTest, HandEnteredCostIsIssuedUntilQuantityChanges) {
    post(*purc_, kReceipt, "V-1"); // 5 @ 2.00, 5 @ 3.00
    start(*sales_, {{Stock, 3}});
    sales_->tblLine.Edit();
    sales_->tblLine.FieldByName("Cogs").setValue(TboInvoice::MoneyValue(Money::fromDouble(7)));
    sales_->tblLine.Post();
    sales_->Save();
    const int id = field(*sales_, "Id");
    const auto issued = [&] {
        return dump("select i.Cogs, l.Cogs, t.Cog from SalesInv i "
                    "join SalesInvLine l on l.MasterId = i.Id "
                    "join ItemTransLine t on t.MasterId = i.ItemTransId") +
               dump("select QtyOnHand, Balance from ItemAcct where Id = 1") +
               transLines(scalar("select TransId from SalesInv").toInt()).section('\n', 3);
    };
    EXPECT_EQ(issued(), "7.0000|7.0000|-7.0000\n7|18.0000\n0|22||7.0000|\n3|14|1||7.0000\n");

    sales_->Load(id);
    sales_->EnsureEditing();
    sales_->Table.FieldByName("Attn").setValue("Stores");
    sales_->Save();
    EXPECT_EQ(issued(), "7.0000|7.0000|-7.0000\n7|18.0000\n0|22||7.0000|\n3|14|1||7.0000\n");

    // The 3 @ 7.00 given back sit at the head: 4 = 3 @ 7.00/3 + 1 @ 1.50.
    setLine(*sales_, id, 0, "Qty", 4.0);
    EXPECT_TRUE(sales_->tblLine.FieldByName("Cogs").isNull());
    sales_->Save();
    EXPECT_EQ(issued(), "8.5000|8.5000|-8.5000\n6|16.5000\n0|22||8.5000|\n3|14|1||8.5000\n");
    verifiersClean();
}

// A settled invoice opens again when its total grows, and may not shrink
// below what was already paid and granted.
TEST_F(TradeInvTest, PaidInvoiceReopensAndRefusesTotalBelowApplied) {
    post(*purc_, kReceipt, "V-1");
    const int id = post(*sales_, kSale); // 132.00
    settle(SourceKind::SalesInvoice, id, 32, 100);
    sales_->Load(id);
    ASSERT_EQ(sales_->Table.FieldByName("IsClosed").asString(), "T");
    sales_->EnsureEditing();
    fill(*sales_, {{Service, 1}}); // + 55.00
    sales_->Save();
    EXPECT_EQ(dump("select Total, AmountPaid, Discount, IsClosed from SalesInv"),
              "187.0000|100.0000|32.0000|F\n");

    const QString before = everything();
    setLine(*sales_, id, 1, "Qty", 1.0); // 187.00 - 33.00
    fill(*sales_, {});
    sales_->tblLine.Last();
    sales_->Lines.DeleteCurrent(); // - 55.00 -> 99.00
    EXPECT_EQ(money(*sales_, "Total"), "99.00");
    EXPECT_EQ(messageOf([&] { sales_->Save(); }),
              "INV-00001: Total less than amount already applied!");
    EXPECT_EQ(everything(), before);
    verifiersClean();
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

    sales_->OpenItems()->OpenPaymentHistory();
    QStringList rows;
    DataSet& h = sales_->OpenItems()->qryPaymentHistory;
    for (h.First(); !h.Eof(); h.Next())
        rows << QStringList{h.FieldByName("Ref").asString(),
                            TboInvoice::MoneyOf(h.FieldByName("Discount").value()).toString(2),
                            TboInvoice::MoneyOf(h.FieldByName("Payment").value()).toString(2),
                            TboInvoice::MoneyOf(h.FieldByName("Amount").value()).toString(2),
                            h.FieldByName("Name").asString(),
                            h.FieldByName("PaymentRef").asString()}
                    .join('|');
    EXPECT_EQ(rows, (QStringList{"OR-1|1.00|50.00|51.00|Cheque|CHQ-1",
                                 "OR-2|2.00|50.00|52.00|Cheque|CHQ-2"}));
    sales_->StartAppend();
    sales_->OpenItems()->OpenPaymentHistory();
    EXPECT_EQ(sales_->OpenItems()->qryPaymentHistory.RecordCount(), 0);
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
    execSql(
        QStringLiteral("update SalesInv set AmountPaid = 100, Discount = 2 where Id = %1").arg(id));
    EXPECT_EQ(messageOf([&] { sales_->Load(900); }), "SalesInv Id 900: Record not found!");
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
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(prompt.questions[0], "Credit limit exceeded! Proceed anyway?\nLimit 150.00, "
                                       "balance 132.00, this invoice 50.00");
        EXPECT_EQ(list->Query.RecordCount(), 2);
        context.BusinessObjectLists.Release(list);
    }
    dmContext = nullptr;
}

// A tax line records its own tax beside the document's, and the invoice
// verifier counts both as they are written.
TEST_F(TradeInvTest, TaxLinesRecordTheirTaxAndVerifyClean) {
    for (TboTradeInv* inv :
         {static_cast<TboTradeInv*>(sales_.get()), static_cast<TboTradeInv*>(purc_.get())}) {
        start(*inv, {{Service, 1, 50.0}}, inv == purc_.get() ? "V-1" : nullptr);
        DataSet& t = inv->tblLine;
        t.Append();
        t.FieldByName("ItemId").setValue(int(Vat));
        t.FieldByName("Taxable").setValue("F");
        t.FieldByName("Amount").setValue(104.0);
        t.Post();
        inv->Save();
        EXPECT_EQ(money(*inv, "Total"), "159.00");
    }
    EXPECT_EQ(dump("select SourceKind, SourceRef, TaxId, Tax, Taxable from Taxable "
                   "order by SourceKind, Tax"),
              "1|INV-00001|10|5.0000|50.0000\n1|INV-00001|10|104.0000|1040.0000\n"
              "2|V-1|10|5.0000|50.0000\n2|V-1|10|104.0000|1040.0000\n");
    allVerifiersClean();
}

// Stock keeps two decimals: a quantity typed with more is rounded as it is
// entered, so the line bills what leaves stock and what the stock check sees.
TEST_F(TradeInvTest, QuantityIsRoundedToWhatStockKeeps) {
    execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
            "CostPrice, SalesAcctId, PurcAcctId, ControlAccountId, CogsAcctId, "
            "CostMethodKind, QtyOnHand, Balance, IsActive) "
            "values (5, 1, 2, 'Gadget', 'Gadget', 'T', 10, 2, 19, 23, 14, 22, 0, 0, 0, 'T')");
    post(*purc_, {{5, 3, 2.0}}, "V-1"); // 3 on hand worth 6.00, on average
    const struct {
        double typed;
        double qty;
        const char* refusal;
        const char* line; // Qty, Amount, Cogs of the saved line
        const char* stock;
    } cases[] = {
        {1.006, 1.01, nullptr, "1.01|10.1000|2.0200\n", "1.99|3.9800\n"},
        {1.996, 2, "new Sales Invoice, line 1 (Gadget): Not enough stock for Gadget.  Qty on hand: 1.99", nullptr, "1.99|3.9800\n"},
        {1.994, 1.99, nullptr, "1.99|19.9000|3.9800\n", "0|0.0000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        start(*sales_, {{5, c.typed}});
        EXPECT_DOUBLE_EQ(sales_->tblLine.FieldByName("Qty").asFloat(), c.qty);
        const QString error = messageOf([&] { sales_->Save(); });
        if (c.refusal) {
            EXPECT_EQ(error, c.refusal);
            sales_->Clear();
        } else {
            EXPECT_EQ(error, "(no error)");
            EXPECT_EQ(dump(qPrintable(QString("select Qty, Amount, Cogs from SalesInvLine "
                                              "where MasterId = %1")
                                          .arg(field(*sales_, "Id")))),
                      c.line);
        }
        EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 5"), c.stock);
    }
    allVerifiersClean();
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
    // Told apart as names are: case and outer blanks make no other number.
    for (const char* same : {"b-100", "  B-100 "}) {
        SCOPED_TRACE(same);
        purc_->Clear();
        start(*purc_, {{Service, 1, 30.0}}, same);
        EXPECT_EQ(messageOf([&] { purc_->Save(); }),
                  QString("Invoice No %1 already exists!").arg(QString(same).trimmed()));
        EXPECT_EQ(everything(), before);
    }
    EXPECT_EQ(dump("select VendAcctId, Ref from PurcInv order by VendAcctId"),
              "1|B-100\n2|B-100\n");
    allVerifiersClean();
}

// A data file made before vendor numbers were compared so keeps its index
// on the number as typed. The save still refuses the number in another case;
// a number held twice from before is named by the verifier.
TEST_F(TradeInvTest, AnOlderFileRefusesAndVerifiesAVendorNumberInAnyCase) {
    execSql("drop index PurcInv_Ref");
    execSql("create unique index PurcInv_Ref on PurcInv (VendAcctId, Ref)");
    const int first = post(*purc_, {{Service, 1, 10.0}}, "B-100");
    start(*purc_, {{Service, 1, 30.0}}, "b-100 ");
    EXPECT_EQ(messageOf([&] { purc_->Save(); }), "Invoice No b-100 already exists!");
    purc_->Clear();
    const int second = post(*purc_, {{Service, 1, 20.0}}, "B-200");
    execSql("update PurcInv set Ref = ' b-100' where Ref = 'B-200'");
    EXPECT_EQ(TInvoiceVerifier().Run().join('\n'),
              QString("2 purchase invoices of vendor Id 1 carry the number B-100 (Ids %1 to %2)")
                  .arg(first)
                  .arg(second));
}

} // namespace
