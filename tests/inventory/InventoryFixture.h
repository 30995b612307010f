/*
 * Sets up a data file with three stocked items and a TestStock document, then offers helpers to
 * post stock through it and to read stock back as text. Post, replace and fill put movement lines
 * on a TboTestStock, and Save then calls its BuildPosting. BuildPosting turns each line into a
 * stock move, and once the move's cost is known, a callback adds a debit and credit pair to the
 * ledger posting. The tests that use this fixture then check the results through the ItemAcct,
 * Bucket, ItemTransLine and TransLine tables.
 */
#pragma once
// Items to move stock with, a small stock-moving document driven exactly as
// the product's documents drive TStockPosting and TLedgerPosting, and helpers
// that show the layers as text.

#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "inventory/ItemKinds.h"
#include "inventory/StockPosting.h"
#include "inventory/dmItemAcct.h"
#include "ledger/LedgerKinds.h"
#include "ledger/LedgerPosting.h"
#include "util/Money.h"

#include <QDate>

#include <functional>
#include <optional>

namespace inventorytest {

// Tests write amounts as literal text such as "120.00". The parsed Money is dereferenced with no
// check, so the text given here must parse.
inline Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// Creates the header and line tables of the test document and its unique Ref index, and seeds the
// LastId and DocRef rows named TestStock, each starting at 0.
inline const char* const kTestStockSchema[] = {
    "create table TestStock (Id integer not null primary key, Version integer not null, "
    "Ref varchar(20), Date_ timestamp, CreationDate timestamp, LastModifiedDate timestamp, "
    "Description varchar(100), TransId integer, ItemTransId integer)",
    "create table TestStockLine (MasterId integer not null, LineNo_ smallint not null, "
    "Version integer, Pos smallint, ItemId integer, Kind smallint, Qty double precision, "
    "Cost numeric(18,4), primary key (MasterId, LineNo_))",
    "create unique index TestStock_Ref on TestStock (Ref)",
    "insert into LastId (Name, LastId) values ('TestStock', 0)",
    "insert into DocRef (Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix) "
    "values ('TestStock', 1, 'Test Stock', 0, 4, '0000', 'TS-', null)",
};

// A movement of a test document: kind (MoveKind), item, positive quantity and
// an optional cost.
struct Move {
    int kind;
    int item;
    double qty;
    // Left unset, the line's Cost field stays null and AddMove receives no given cost.
    std::optional<Money> cost = std::nullopt;
};

// Each movement posts its cost between the item (as sub-account of its
// control account) and a counter account: capital for receipts and purchase
// returns, cost of goods sold for issues and sales returns.
class TboTestStock : public TCompositeBusinessObject {
public:
    static constexpr int kCapital = 18;
    // 22 is also the CogsAcctId of every seeded item.
    static constexpr int kCogs = 22;

    // The TableSql column lists decide what is read and stored. OldItemTransId is a field of the
    // record but is not among header_'s columns. OpenBuffers runs only after every field has been
    // added.
    TboTestStock()
        : TCompositeBusinessObject(QStringLiteral("TboTestStock")), Stock(*this), Posting(*this),
          header_(TableSql::ForRecord("TestStock", {"Id", "Version", "Ref", "Date_", "CreationDate",
                                                    "LastModifiedDate", "Description", "TransId",
                                                    "ItemTransId"})),
          lines_(TableSql::ForLines("TestStockLine", {"MasterId", "LineNo_", "Version", "Pos",
                                                      "ItemId", "Kind", "Qty", "Cost"})) {
        Table.AddField(FieldDef("Ref", FieldType::String, 20));
        Table.AddField(FieldDef("Date_", FieldType::DateTime).setRequired());
        Table.AddField(FieldDef("CreationDate", FieldType::DateTime));
        Table.AddField(FieldDef("LastModifiedDate", FieldType::DateTime));
        Table.AddField(FieldDef("Description", FieldType::String, 100));
        Table.AddField(FieldDef("TransId", FieldType::Integer));
        Table.AddField(FieldDef("ItemTransId", FieldType::Integer));
        Table.AddField(FieldDef("OldItemTransId", FieldType::Integer));
        for (const char* f : {"MasterId", "ItemId"})
            tblLine.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"LineNo_", "Pos", "Kind"})
            tblLine.AddField(FieldDef(f, FieldType::SmallInt));
        tblLine.AddField(FieldDef("Qty", FieldType::Float));
        tblLine.AddField(FieldDef("Cost", FieldType::Currency));
        SetDated(true);
        SetAutoRef(true);
        Lines.NumberLines = true;
        Lines.RenumberPositions = true;
        OpenBuffers();
    }

    // Stock first: its moves post their costs before the ledger plans.
    TStockPosting Stock;
    TLedgerPosting Posting;

protected:
    // The ledger posting is begun before the stock posting, and each line's ledger lines are added
    // only inside the AddMove callback, once its cost is known. Inward moves (StockIn,
    // SalesReturn) debit the item and credit the counter account; outward moves do the reverse.
    // For example, StockIn of 4 of item 2 at 120.00 debits item 2 under control 14 with 120.00 and
    // credits account 18 with 120.00. A PurchaseReturn is outward but still uses capital.
    void BuildPosting() override {
        const QVariant date = Table.FieldByName("Date_").value();
        const QString text = Table.FieldByName("Description").asString();
        Posting.BeginSave(date, text, SourceKind::InventoryAdjustment, 0, 1);
        Stock.BeginSave(date, text, SourceKind::InventoryAdjustment);
        Lines.ForEachLine([&](DataSet& l) {
            const int kind = l.FieldByName("Kind").asInteger();
            const int item = l.FieldByName("ItemId").asInteger();
            const Field costField = l.FieldByName("Cost");
            std::optional<Money> given;
            // Only a non-null Cost becomes a given cost.
            if (!costField.isNull())
                given = costField.value().value<Money>();
            Stock.AddMove(kind, item, l.FieldByName("Qty").asFloat(), given,
                          [this, kind, item](Money cost) {
                              const bool in =
                                  kind == MoveKind::StockIn || kind == MoveKind::SalesReturn;
                              const int other =
                                  kind == MoveKind::StockIn || kind == MoveKind::PurchaseReturn
                                      ? kCapital
                                      : kCogs;
                              // The control account is looked up per move, so each item's own
                              // ControlAccountId is used.
                              const int control = controlOf(item);
                              if (in) {
                                  Posting.Lines.AddLine(AcctKind::Item, control, 1, {}, 0, cost,
                                                        Money(), item);
                                  Posting.Lines.AddLine(AcctKind::GeneralLedger, other, 1, {}, 0,
                                                        Money(), cost);
                              } else {
                                  Posting.Lines.AddLine(AcctKind::GeneralLedger, other, 1, {}, 0,
                                                        cost, Money());
                                  Posting.Lines.AddLine(AcctKind::Item, control, 1, {}, 0, Money(),
                                                        cost, item);
                              }
                          });
        });
    }

    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    // Returns 0 when no ItemAcct row has this id. The statement comes from Sql.get and is closed
    // after the fetch.
    int controlOf(int item) {
        db::Statement& q = Sql.get("select ControlAccountId from ItemAcct where Id = :Id");
        q.setParam(u"Id", item);
        q.open(dmApp->Tr());
        const int control = q.fetch() ? q.value(0).toInt() : 0;
        q.close();
        return control;
    }

    TableSql header_, lines_;
};

// Items 1 to 3: inventory products under control account 14 with COGS
// account 22 and the preferences' sales accounts, nothing on hand, cost price
// 2.50, first in, first out.
class InventoryTest : public testsupport::DataFileTest {
protected:
    // Every item is inserted with Kind 2, CostMethodKind 1, cost price 2.5, nothing on hand and
    // active. The item sequence is then set to 3, the highest id inserted by hand.
    void SetUp() override {
        DataFileTest::SetUp();
        for (const char* sql : kTestStockSchema)
            execSql(sql);
        for (int id = 1; id <= 3; ++id)
            execSql("insert into ItemAcct (Id, Version, Kind, Name, SalesAcctId, "
                    "SalesReturnAcctId, ControlAccountId, CogsAcctId, CostMethodKind, CostPrice, "
                    "QtyOnHand, Balance, IsActive) "
                    "values (:Id, 1, 2, :Name, 19, 20, 14, 22, 1, 2.5, 0, 0, 'T')",
                    {{"Id", id}, {"Name", QString("Item %1").arg(id)}});
        execSql("alter sequence ID_ITEMACCT restart with 3");
    }

    void setMethod(int item, int method) {
        execSql("update ItemAcct set CostMethodKind = :M where Id = :Id",
                {{"M", method}, {"Id", item}});
    }
    // The preference is stored as 'T' or 'F'. RefreshSharedTables follows the update so that
    // shared tables are refreshed and pick up the changed flag.
    void setAllowNegative(bool on) {
        execSql("update Preference set AllowNegativeQty = :On where Id = 1",
                {{"On", on ? "T" : "F"}});
        dmApp->RefreshSharedTables();
    }

    // "LineNo_:Qty@COG" per layer, head first, e.g. "1:4.00@6.00".
    QString layers(int item) {
        QStringList out;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(),
                            "select LineNo_, Qty, COG from Bucket where ItemId = :Id "
                            "order by LineNo_",
                            {{"Id", item}}))
            out << QString("%1:%2@%3")
                       .arg(r.value(u"LineNo_").toInt())
                       .arg(r.value(u"Qty").toDouble(), 0, 'f', 2)
                       .arg(r.value(u"COG").value<Money>().toString(2));
        return out.join(' ');
    }
    double onHand(int item) {
        return scalar("select QtyOnHand from ItemAcct where Id = :Id", {{"Id", item}}).toDouble();
    }
    Money balance(int item) {
        return scalar("select Balance from ItemAcct where Id = :Id", {{"Id", item}}).value<Money>();
    }

    // A new document with these movements, saved; returns its id.
    int post(TboTestStock& d, const std::vector<Move>& moves) {
        // Every document from post is dated 10 March 2026, before the adjustment dates the tests
        // use.
        d.StartAppend();
        d.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
        d.Table.FieldByName("Description").setValue("Stock test");
        fill(d, moves);
        d.Save();
        // The id is read before Load, and Load then reads back the saved record and its lines.
        const int id = d.Table.FieldByName("Id").asInteger();
        d.Load(id);
        return id;
    }
    // Replaces every movement of a stored document and saves it.
    void replace(TboTestStock& d, int id, const std::vector<Move>& moves) {
        d.Load(id);
        d.EnsureEditing();
        // Lines are deleted one at a time from the first until the line table is empty, so the
        // stored document keeps none of its old movements when the new ones are filled in.
        while (!d.tblLine.IsEmpty()) {
            d.tblLine.First();
            d.Lines.DeleteCurrent();
        }
        fill(d, moves);
        d.Save();
        d.Load(id);
    }
    void fill(TboTestStock& d, const std::vector<Move>& moves) {
        DataSet& t = d.tblLine;
        for (const Move& m : moves) {
            t.Append();
            t.FieldByName("Kind").setValue(m.kind);
            t.FieldByName("ItemId").setValue(m.item);
            t.FieldByName("Qty").setValue(m.qty);
            // A missing cost leaves the Cost field null rather than zero.
            if (m.cost)
                t.FieldByName("Cost").setValue(QVariant::fromValue(*m.cost));
            t.Post();
        }
    }

    // Stock, movements and ledger rows as text, to show that a refusal wrote
    // nothing.
    QString everything() {
        QString out;
        // Each query has a fixed order, so two dumps taken before and after a refused save compare
        // equal only if no row changed.
        for (const char* q : {"select Id, Version, QtyOnHand, Balance from ItemAcct order by Id",
                              "select * from Bucket order by ItemId, LineNo_",
                              "select * from ItemTrans order by Id",
                              "select * from ItemTransLine order by MasterId, LineNo_",
                              "select Id, Balance from GLAcct order by Id",
                              "select * from TransLine order by "
                              "MasterId, LineNo_",
                              "select * from TestStock order by Id"})
            out += testsupport::dumpRows(QString::fromLatin1(q));
        return out;
    }
};

using testsupport::messageOf;

} // namespace inventorytest
