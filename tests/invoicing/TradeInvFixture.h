/*
 * Builds a gtest fixture over DataFileTest that seeds a fresh data file with one customer, one
 * vendor, three items and a tax item, then gives each test one sales and one purchase invoice
 * object. Tests type documents through fill, start, post and edit, which drive the business
 * objects the way a user would. They read results back as text through dump-based snapshots
 * (effects, everything, transLines) and through the verifiers. SetUp must run before any helper:
 * it points the global dmLookup at lookup_, refreshes shared tables after its inserts and only
 * then builds the invoice objects. TearDown undoes this in reverse order.
 */
#pragma once
// The data every invoice test starts from: a customer, a vendor, a
// first-in, first-out stock item, a service, a refund line and a 10 % tax,
// with the helpers that post invoices and read back what they leave.

#include "DataFileFixture.h"
#include "ScriptedPrompt.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "inventory/InventoryVerifier.h"
#include "invoicing/InvoiceVerifier.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/SettlementPosting.h"
#include "ledger/LedgerKinds.h"
#include "ledger/LedgerVerifier.h"

#include <QDate>

#include <gtest/gtest.h>

namespace tradeinv {

// Stock, Service and Refund are the ItemAcct ids inserted in SetUp (1, 2 and 3); Vat is the tax
// item's id, 10.
enum { Stock = 1, Service = 2, Refund = 3, Vat = 10 };

// One typed line: item id, quantity and an optional unit price; when the price is absent, fill
// leaves UnitPrice to the document.
struct L {
    int item;
    double qty;
    std::optional<double> price = std::nullopt;
};

// The query text goes through Latin-1, so it should stay plain ASCII.
inline QString dump(const char* sql) {
    return testsupport::dumpRows(QString::fromLatin1(sql));
}
using testsupport::messageOf;

// Settles a document as a payment would, in a transaction of its own: the
// settlement part driven alone, for tests of what it leaves in the settled
// rows.
inline void settle(int sourceKind, int id, double discount, double payment) {
    // A bare business object under a test name, only there to own the settlement part.
    TBusinessObject payer(QStringLiteral("TboSettleTest"));
    TSettlementPosting part(payer);
    dmApp->StartTrans();
    try {
        // The part is driven Start, Apply, Plan, Write inside the transaction; any throw rolls it
        // back and is rethrown, so callers can read the refusal with messageOf.
        part.Start();
        part.Apply(sourceKind, id, Money::fromDouble(discount), Money::fromDouble(payment));
        part.Plan();
        part.Write();
        dmApp->CommitTrans();
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
}

class TradeInvTest : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // Installed as the global before the shared tables are refreshed and the invoices built;
        // cleared again in TearDown.
        dmLookup = &lookup_;
        // Customer 1: control account 13, credit limit 10000, terms 2, balance 0, so any posting
        // shows up directly in its Balance.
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
        // A fixed-price line on its own sales account (returns and allowances).
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "SalesAcctId, PurcAcctId, IsActive) "
                "values (3, 1, 7, 'Refund', 'Refund', 'F', 0, 20, 27, 'T')");
        execSql("update Preference set AllowNegativeQty = 'F' where Id = 1");
        // Refreshed after every insert and the preference change, so cached shared tables see the
        // seeded rows before the invoice objects exist.
        dmApp->RefreshSharedTables();
        sales_ = std::make_unique<TboSalesInv>();
        purc_ = std::make_unique<TboPurcInv>();
    }
    void TearDown() override {
        // The invoices go first, while dmLookup still points at lookup_.
        sales_.reset();
        purc_.reset();
        dmLookup = nullptr;
        DataFileTest::TearDown();
    }

    // Each line is appended and posted in turn; UnitPrice is set last, after ItemId and Qty, and
    // only when one is given.
    void fill(TboItemDoc& inv, const std::vector<L>& lines) {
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
    // Opens a new document dated 2026-03-10 for party 1. Side().partyField lets the same helper
    // fill a customer or a vendor, and id 1 exists in both tables. Without a ref the document
    // numbers itself (INV-00001, INV-00002 and so on). Nothing is saved.
    void start(TboItemDoc& inv, const std::vector<L>& lines, const char* ref = nullptr) {
        inv.StartAppend();
        inv.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
        inv.Table.FieldByName(inv.Side().partyField).setValue(1);
        inv.Table.FieldByName("TaxId").setValue(int(Vat));
        if (ref)
            inv.Table.FieldByName("Ref").setValue(ref);
        fill(inv, lines);
    }
    // Saves the document, then reloads it by its new id so the object holds the stored state, and
    // returns that id.
    int post(TboItemDoc& inv, const std::vector<L>& lines, const char* ref = nullptr) {
        start(inv, lines, ref);
        inv.Save();
        const int id = inv.Table.FieldByName("Id").asInteger();
        inv.Load(id);
        return id;
    }
    // Changes the quantity of line `changed` and removes line `removed`
    // (positions from 0).
    void edit(TboItemDoc& inv, int id, int changed, double qty, int removed) {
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
        // Each query's first 40 characters head its rows, so a mismatch shows which table differs.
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
        // LastId and DocRef are included, so a refused save that used up a number or an id still
        // shows as a difference.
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
    // The save asks the credit question, and Cancel leaves the invoice unsaved.
    bool creditRefused() {
        // The scripted prompt records every question asked while it is alive.
        testsupport::ScriptedPrompt prompt;
        bool aborted = false;
        try {
            sales_->Save();
        } catch (const EAbort&) {
            aborted = true;
        }
        // True only when Save threw EAbort and exactly one question was asked, the credit-limit
        // one.
        return aborted && prompt.questions.size() == 1 &&
               prompt.questions[0].startsWith("Credit limit exceeded! Proceed anyway?\nLimit ");
    }
    void verifiersClean() {
        // Each verifier returns a list of problems; an empty join means none were found.
        EXPECT_EQ(TLedgerVerifier().Run().join('\n'), "");
        EXPECT_EQ(TInventoryVerifier().Run().join('\n'), "");
    }
    // The invoice verifier too (tests that settle invoices by hand, without
    // receipts, leave it out).
    void allVerifiersClean() {
        verifiersClean();
        EXPECT_EQ(TInvoiceVerifier().Run().join('\n'), "");
    }
    QString transLines(int transId) {
        // Lines of one ledger transaction, in posting order.
        return dump(qPrintable(QString("select AccountKind, AccountId, SubAccountId, Debit, Credit "
                                       "from TransLine where MasterId = %1 order by LineNo_")
                                   .arg(transId)));
    }
    int field(TboItemDoc& inv, const char* name) {
        return inv.Table.FieldByName(name).asInteger();
    }
    QString money(TboItemDoc& inv, const char* name) {
        // The header field is read as Money and printed to two decimals.
        return inv.Table.FieldByName(name).value().value<Money>().toString(2);
    }
    // Loads a stored invoice for editing and positions its lines on `pos`.
    DataSet& lineAt(TboItemDoc& inv, int id, int pos) {
        // Loads the invoice and puts it in edit mode, then steps `pos` lines from the first; the
        // line itself is not put in Edit.
        inv.Load(id);
        inv.EnsureEditing();
        DataSet& t = inv.tblLine;
        t.First();
        for (int i = 0; i < pos; ++i)
            t.Next();
        return t;
    }
    void setLine(TboItemDoc& inv, int id, int pos, const char* name, const QVariant& value) {
        DataSet& t = lineAt(inv, id, pos);
        t.Edit();
        t.FieldByName(name).setValue(value);
        t.Post();
    }
    void addCustomer(int id, double creditLimit) {
        // Customer `id` is named Beta, with control account 13, terms 2 and tax 10.
        execSql(QString("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, "
                        "Balance, CreditLimit, TermsId, TaxId, TaxAfterDisc, IsActive) "
                        "values (%1, 1, 'Beta', 'Beta plc', 13, 0, %2, 2, 10, 'F', 'T')")
                    .arg(id)
                    .arg(creditLimit));
    }
    QString custBalance(int id) {
        // The balance is read as Money and printed to two decimals.
        return scalar(QString("select Balance from CustAcct where Id = %1").arg(id))
            .value<Money>()
            .toString(2);
    }

    TdmLookup lookup_;
    std::unique_ptr<TboSalesInv> sales_;
    std::unique_ptr<TboPurcInv> purc_;
};

} // namespace tradeinv
