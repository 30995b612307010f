// Credit and debit memos: what they post, the stock they return at the cost
// given, their negative tax records, and the rules that protect applied
// credit.

#include "TradeInvFixture.h"

#include "invoicing/MemoBO.h"

namespace {

using namespace tradeinv;

class MemoTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        execSql("update ItemAcct set SalesReturnAcctId = 20 where Id in (1, 2)");
        execSql("update ItemAcct set SalesReturnAcctId = 16 where Id = 10");
        // An average-cost item beside the first-in, first-out Widget.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, SalesReturnAcctId, PurcAcctId, ControlAccountId, "
                "CogsAcctId, CostMethodKind, QtyOnHand, Balance, IsActive) values (4, 1, 2, "
                "'Gadget', 'Gadget', 'F', 20, 4, 19, 20, 23, 14, 22, 0, 0, 0, 'T')");
        credit_ = std::make_unique<TboCreditMemo>();
        debit_ = std::make_unique<TboDebitMemo>();
    }
    void TearDown() override {
        credit_.reset();
        debit_.reset();
        TradeInvTest::TearDown();
    }
    // A memo of the fixture's party and tax dated 15 March; a typed cost of
    // goods on every line when given.
    int memo(TboItemDoc& m, const std::vector<L>& lines, std::optional<double> cogs = std::nullopt,
             const char* ref = nullptr) {
        start(m, lines, ref);
        m.Table.FieldByName("Date_").setValue(QDate(2026, 3, 15).startOfDay());
        if (cogs)
            m.Lines.ForEachLine([&](DataSet& l) {
                l.Edit();
                l.FieldByName("Cogs").setValue(QVariant::fromValue(Money::fromDouble(*cogs)));
                l.Post();
            });
        m.Save();
        return m.Table.FieldByName("Id").asInteger();
    }
    QString item(int id) {
        return dump(qPrintable(QString("select QtyOnHand, Balance from ItemAcct where Id = %1").arg(id)));
    }
    std::unique_ptr<TboCreditMemo> credit_;
    std::unique_ptr<TboDebitMemo> debit_;

    QString taxRecords(int sourceKind) {
        return dump(qPrintable(QString("select Kind, TaxId, Tax, Taxable from Taxable where "
                                       "SourceKind = %1 order by LineNo_")
                                   .arg(sourceKind)));
    }
};

// A customer returns 2 Widgets from the layers 5 at 2.00 and 5 at 3.00 after
// 6 were sold: without a typed cost they come back at the unit cost of the
// next issue; the customer is credited, sales returns and tax debited.
TEST_F(MemoTest, CreditMemoReturnsStockAtTheUnitCostAndCreditsTheCustomer) {
    post(*purc_, {{Stock, 5, 2.0}, {Stock, 5, 3.0}}, "V-1");
    post(*sales_, {{Stock, 6}});
    EXPECT_EQ(item(Stock), "4|12.0000\n");
    const int id = memo(*credit_, {{Stock, 2}}); // 20.00 + 2.00 tax
    EXPECT_EQ(item(Stock), "6|18.0000\n");
    EXPECT_EQ(transLines(credit_->Table.FieldByName("TransId").asInteger()),
              "1|13|1||22.0000\n0|20||20.0000|\n0|16||2.0000|\n0|22|||6.0000\n3|14|1|6.0000|\n");
    EXPECT_EQ(taxRecords(SourceKind::CreditMemo), "S|10|-2.0000|-20.0000\n");
    EXPECT_EQ(TInvoiceVerifier().Run().join('\n'), "");
    EXPECT_EQ(custBalance(1), "44.00"); // 66.00 sold, 22.00 credited
    credit_->Load(id);
    EXPECT_EQ(money(*credit_, "Cogs"), "6.00");
    verifiersClean();

    // A typed cost values the return; an average item takes its average.
    memo(*credit_, {{Stock, 1}}, 2.5);
    EXPECT_EQ(item(Stock), "7|20.5000\n");
    post(*purc_, {{4, 3, 4.0}, {4, 1, 8.0}}, "V-2"); // 4 at 5.00 on average
    memo(*credit_, {{4, 2}});
    EXPECT_EQ(item(4), "6|30.0000\n");
    verifiersClean();
}

// AdjustInventory "F": the amount is credited, no stock moves, no cost.
TEST_F(MemoTest, AllowanceWithoutInventoryMovesNoStock) {
    post(*purc_, {{Stock, 5, 2.0}}, "V-1");
    credit_->StartAppend();
    credit_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 15).startOfDay());
    credit_->Table.FieldByName("CustAcctId").setValue(1);
    credit_->Table.FieldByName("AdjustInventory").setValue("F");
    fill(*credit_, {{Stock, 2}});
    credit_->Save();
    EXPECT_EQ(item(Stock), "5|10.0000\n");
    EXPECT_EQ(dump("select count(*) from ItemTrans where SourceKind = 6"), "0\n");
    EXPECT_EQ(transLines(credit_->Table.FieldByName("TransId").asInteger()),
              "1|13|1||20.0000\n0|20||20.0000|\n");
}

// A vendor takes back 2 Widgets at their amount; the vendor is debited. More
// than is on hand refuses the whole memo.
TEST_F(MemoTest, DebitMemoReturnsGoodsToTheVendor) {
    post(*purc_, {{Stock, 5, 2.0}}, "V-1");
    const QString before = everything();
    debit_->StartAppend();
    debit_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 15).startOfDay());
    debit_->Table.FieldByName("VendAcctId").setValue(1);
    debit_->Table.FieldByName("Ref").setValue("DM-1");
    fill(*debit_, {{Stock, 6, 2.0}});
    EXPECT_EQ(messageOf([&] { debit_->Save(); }),
              "DM-1, line 1 (Widget): Not enough stock for Widget.  Qty on hand: 5.00");
    EXPECT_EQ(everything(), before);
    debit_->Clear();

    memo(*debit_, {{Stock, 2, 2.0}}, std::nullopt, "DM-2");
    EXPECT_EQ(item(Stock), "3|6.0000\n");
    EXPECT_EQ(transLines(debit_->Table.FieldByName("TransId").asInteger()),
              "2|15|1|4.4000|\n3|14|1||4.0000\n0|16|||0.4000\n");
    EXPECT_EQ(dump("select Balance from VendAcct where Id = 1"), "6.6000\n"); // 11.00 - 4.40
    EXPECT_EQ(taxRecords(SourceKind::DebitMemo), "P|10|-0.4000|-4.0000\n");
    verifiersClean();
}

// Credit applied by a payment protects the memo: its kind stays, it cannot
// be deleted, its total cannot fall below what was applied.
TEST_F(MemoTest, AppliedCreditIsProtected) {
    const int id = memo(*credit_, {{Service, 1}}); // 55.00
    settle(SourceKind::CreditMemo, id, 0, -30);
    EXPECT_EQ(dump("select AmountApplied, IsClosed from CreditMemo"), "30.0000|F\n");
    // Applied here without a receipt: verify finds nothing that applied it.
    EXPECT_EQ(TInvoiceVerifier().Run().join('\n'),
              "Credit memo CM-00001 (Id 1): balance 25.00, its total less what was applied to it "
              "is 55.00");
    credit_->Load(id);
    credit_->EnsureEditing();
    EXPECT_EQ(messageOf([&] { credit_->Table.FieldByName("Kind").setValue(1); }),
              "Changing of type is not allowed because credit has been applied!");
    credit_->Load(id);
    EXPECT_EQ(messageOf([&] { credit_->Delete(); }),
              "CM-00001: There are payament records for this credit memo, deletion is not "
              "allowed!");
    settle(SourceKind::CreditMemo, id, 0, -25);
    EXPECT_EQ(dump("select AmountApplied, IsClosed from CreditMemo"), "55.0000|T\n");
    EXPECT_EQ(messageOf([&] { settle(SourceKind::CreditMemo, id, 0, -1); }),
              "Amount applied is greater than Total!");
}

} // namespace
