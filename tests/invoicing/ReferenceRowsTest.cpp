// What a document reads of its items and its customer while it is typed
// serves its save, and nothing of it outlives the document: the next one, a
// loaded one and a refused save's retry read the rows as they are then.

#include "TradeInvFixture.h"

#include "core/db/Statement.h"

namespace {

using namespace tradeinv;

// Runs of the statements whose text holds `part`, while body runs.
qint64 runsOf(const QString& part, const std::function<void()>& body) {
    db::StatementProfile::reset();
    db::StatementProfile::setEnabled(true);
    body();
    db::StatementProfile::setEnabled(false);
    qint64 runs = 0;
    const auto counts = db::StatementProfile::counts();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.key().contains(part, Qt::CaseInsensitive))
            runs += it.value().runs;
    return runs;
}

TEST_F(TradeInvTest, AnItemAndTheCustomerAreReadOnceForTypingAndSavingTogether) {
    post(*purc_, {{1, 20, 2.0}}, "P-1");
    // Widget on three lines, Repair on one; the tax item on the header.
    const qint64 itemReads = runsOf(QStringLiteral("from ItemAcct where Id = :Id"), [&] {
        start(*sales_, {{1, 1}, {2, 1}, {1, 2}, {1, 3}});
        sales_->Save();
    });
    EXPECT_EQ(itemReads, 3);
    const qint64 customerReads = runsOf(QStringLiteral("from CustAcct where Id = :Id"), [&] {
        start(*sales_, {{1, 1}, {2, 1}});
        sales_->Save();
    });
    // Its name, accounts and terms once; its balance for the credit check,
    // which is never kept, once.
    EXPECT_EQ(customerReads, 2);
    verifiersClean();
}

TEST_F(TradeInvTest, TheNextDocumentReadsTheRowsAsTheyAreThen) {
    post(*purc_, {{1, 20, 2.0}}, "P-1");
    start(*sales_, {{1, 1}});
    EXPECT_EQ(sales_->tblLine.FieldByName("UnitPrice").asMoney().toString(2), "10.00");
    sales_->Save();

    // Changed elsewhere between two invoices typed in the same window.
    execSql("update ItemAcct set SalesPrice = 12, Name = 'Widget XL', SalesAcctId = 20 "
            "where Id = 1");
    execSql("update CustAcct set PrintedName = 'Acme Group' where Id = 1");
    start(*sales_, {{1, 1}});
    EXPECT_EQ(sales_->tblLine.FieldByName("UnitPrice").asMoney().toString(2), "12.00");
    EXPECT_EQ(sales_->tblLine.FieldByName("ItemName").asString(), "Widget XL");
    EXPECT_EQ(sales_->Table.FieldByName("Customer").asString(), "Acme Group");
    sales_->Save();
    EXPECT_EQ(dump("select t.SourceRef, l.AccountId from TransLine l join Trans t on t.Id = "
                   "l.MasterId where l.AccountId in (19, 20) order by t.Id"),
              "INV-00001|19\nINV-00002|20\n");

    // A loaded invoice names its lines as the items are named now.
    execSql("update ItemAcct set Name = 'Widget 2' where Id = 1");
    sales_->Load(sales_->Table.FieldByName("Id").asInteger());
    sales_->tblLine.First();
    EXPECT_EQ(sales_->tblLine.FieldByName("ItemName").asString(), "Widget 2");
    verifiersClean();
}

TEST_F(TradeInvTest, ARefusedLineIsNamedAndTheRetryReadsTheItemAgain) {
    post(*purc_, {{1, 20, 2.0}}, "P-1");
    execSql("update ItemAcct set SalesAcctId = null where Id = 2");
    start(*sales_, {{1, 1}, {2, 1}});
    try {
        sales_->Save();
        FAIL() << "saved without a sales account";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "new Sales Invoice, line 2 (Repair): Item Repair has no sales "
                               "account!");
    }
    EXPECT_EQ(dump("select count(*) from SalesInv"), "0\n");
    // Mended elsewhere while the refusal was on screen: the same save goes.
    execSql("update ItemAcct set SalesAcctId = 19 where Id = 2");
    sales_->Save();
    EXPECT_EQ(dump("select count(*) from SalesInv"), "1\n");
    verifiersClean();
}

} // namespace
