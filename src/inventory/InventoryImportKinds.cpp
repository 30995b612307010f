// The items the import command reads, with the parts of assemblies, typed
// into the item's business object as its window does.
#include "framework/DocumentFamily.h"
#include "framework/ImportKind.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "inventory/BuildBO.h"
#include "inventory/InvAdjBO.h"
#include "inventory/InventoryImportKinds.h"
#include "inventory/ItemAcctBO.h"
#include "inventory/SalesPriceBO.h"
#include "inventory/SalesPriceGroupBO.h"

using namespace importing;

namespace {

// Imports items through one TboItemAcct. Rows are grouped by Name, so the rows below an assembly
// with the same or a blank Name add further parts through TypeLines.
class ItemsKind : public FieldImportKind {
public:
    QString Name() const override { return QStringLiteral("items"); }
    QString Summary() const override {
        return QStringLiteral("items of every kind, with the parts of assemblies");
    }
    QString GroupField() const override { return QStringLiteral("Name"); }
    QString LinesKey() const override { return QStringLiteral("parts"); }
    QStringList RequiredColumns() const override { return {QStringLiteral("Name")}; }
    QString Details() const override {
        return QStringLiteral(
            "    CSV: one row per item; an assembly's further parts on the rows below it\n"
            "    (same or blank Name). JSON: {\"items\": [{\"name\": \"Kit\", \"kind\":\n"
            "    \"Assembly\", \"parts\": [{\"part\": 12, \"qty\": 2}]}]}. Accounts, vendor and\n"
            "    parts are Ids; kinds and cost methods numbers or names. Accounts left out\n"
            "    take the preferences' defaults for the kind.\n");
    }
    QString ExistsKey() const override { return QStringLiteral("an item of its Name exists"); }
    // An item counts as present when any ItemAcct row has the record's exact Name.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from ItemAcct where Name = :Value"),
                           r.value(QStringLiteral("Name")));
    }

protected:
    // Each col entry gives the import name, help text, optional target field and alias names; a
    // null field means the column name is used as it stands.
    QList<Column> Columns() const override {
        QList<Column> c = {
            col("Kind", "0 Service ... 2 Inventory Product, 3 Assembly ... 8 Text (default 0)",
                nullptr, {QStringLiteral("Type")}),
            col("Name", "the item's name (required)", nullptr, {QStringLiteral("Item")}),
            col("Description", "free text"),
            col("Taxable", "T or F (default by kind)"),
            col("SalesPrice", "an amount"),
            col("CostPrice", "an amount (computed for assemblies)"),
            col("Percentage", "the rate of percentage and tax items", "Perc",
                {QStringLiteral("Perc")}),
            col("SalesAcct", "GL account Id for sales", "SalesAcctId",
                {QStringLiteral("SalesAcctId")}),
            col("SalesReturnAcct", "GL account Id for sales returns", "SalesReturnAcctId",
                {QStringLiteral("SalesReturnAcctId")}),
            col("PurchaseAcct", "GL account Id for purchases (not stocked)", "PurcAcctId",
                {QStringLiteral("PurcAcctId")}),
            col("ControlAcct", "inventory control account Id (stocked kinds)", "ControlAccountId",
                {QStringLiteral("ControlAccountId")}),
            col("CogsAcct", "cost-of-goods account Id (stocked kinds)", "CogsAcctId",
                {QStringLiteral("CogsAcctId")}),
            col("CostMethod", "0 Average, 1 FIFO, 2 LIFO (stocked kinds)", "CostMethodKind",
                {QStringLiteral("CostMethodKind")}),
            col("PreferredVendor", "vendor Id", "PreferredVendAcctId",
                {QStringLiteral("PreferredVendAcctId")}),
            col("MinimumQty", "a quantity"),
            col("ReorderQty", "a quantity"),
            col("Active", "T or F (default T)", "IsActive", {QStringLiteral("IsActive")}),
            col("Field1", "custom text"),
            col("Field2", "custom text"),
            col("Field3", "custom text"),
            col("Field4", "custom text"),
            col("Field5", "custom text"),
            col("Category", "free text"),
            col("Subcategory", "free text"),
        };
        // These indexes follow the list order above (0 is Kind, 12 is CostMethod), so adding or
        // moving a column ahead of them must update them. The lookup tables let kinds and cost
        // methods be given by name as well as by number.
        c[0].lookupTable = QStringLiteral("ItemKind");
        c[12].lookupTable = QStringLiteral("CostMethodKind");
        // The part columns are appended after the indexed ones and map to the line table's PartId
        // and Qty, which TypeLines fills.
        c << Column{{QStringLiteral("Part"),
                     QStringLiteral("an assembly's part: item Id"),
                     {QStringLiteral("PartId")},
                     true},
                    QStringLiteral("PartId")};
        c << Column{{QStringLiteral("PartQty"),
                     QStringLiteral("quantity of the part (default 1)"),
                     {QStringLiteral("Qty")},
                     true},
                    QStringLiteral("Qty")};
        return c;
    }
    // A single item object is created on first use and reused for every imported record.
    TBusinessObject& object() override {
        if (!item_)
            item_ = std::make_unique<TboItemAcct>();
        return *item_;
    }
    // Uses item_ directly, so object() must have been called for this record first. Each part is
    // appended as a new line; PartQty is typed only when present, leaving the line's own default
    // otherwise.
    void TypeLines(const ImportRecord& r) override {
        DataSet& l = item_->tblLine;
        for (const ImportRecord& part : r.lines) {
            try {
                l.Append();
                setText(l, QStringLiteral("PartId"), QStringLiteral("Part"),
                        part.value(QStringLiteral("Part")));
                if (part.has(QStringLiteral("PartQty")))
                    setText(l, QStringLiteral("Qty"), QStringLiteral("PartQty"),
                            part.value(QStringLiteral("PartQty")));
                l.Post();
            } catch (...) {
                // A failed part has its half-typed line cancelled before the error is raised again
                // at the part's file line, so the object is not left in the middle of an edit.
                if (l.Editing())
                    l.Cancel();
                RethrowAt(part.fileLine);
            }
        }
    }

private:
    std::unique_ptr<TboItemAcct> item_;
};

// Inventory adjustments: a header and its lines, each line a quantity moved
// (with its cost) or a quantity counted.
class AdjustmentsKind : public FieldImportKind {
public:
    // Imports adjustments by typing the header and line columns into a reused TboInvAdj, so its
    // field rules, count handling and save checks all apply.
    QString Name() const override { return QStringLiteral("adjustments"); }
    QString Summary() const override {
        return QStringLiteral("inventory adjustments and stock counts, posted to ledger and stock");
    }
    QString GroupField() const override { return QStringLiteral("Adjustment"); }
    QStringList RequiredColumns() const override {
        // The adjustment account and item are required here as well as by the document, so rows
        // lacking them are refused before typing.
        return {QStringLiteral("Adjustment"), QStringLiteral("AdjustAcct"), QStringLiteral("Item")};
    }
    QString Details() const override {
        return QStringLiteral(
            "    CSV: one row per line; rows with the same Adjustment (or a blank one)\n"
            "    continue the adjustment above, whose header comes from its first row.\n"
            "    JSON: {\"adjustments\": [{\"date\": ..., \"adjustacct\": 22, \"lines\":\n"
            "    [{\"item\": 4, \"qty\": -2}, {\"item\": 5, \"counted\": 12}]}]}. Qty adds\n"
            "    (positive, at Cog) or removes stock (negative, at Cog, or at the item's\n"
            "    cost method when Cog is empty or 0); Counted moves the difference from\n"
            "    what was on hand as of the date. Each saved adjustment is reported by\n"
            "    its number.\n");
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is posted already"); }
    // Skipping existing adjustments needs a Ref, since Exists matches on Ref alone.
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from InvAdj where Ref = :Value"),
                           r.value(QStringLiteral("Ref")));
    }
    bool KeepsDocuments() const override { return true; }
    // Finds an already stored adjustment by its Ref, for kinds that keep their documents.
    int StoredId(const QString& ref, const QString&) override {
        return storedIdWhere(QStringLiteral("select Id from InvAdj where Ref = :Value"), ref);
    }

protected:
    QList<Column> Columns() const override {
        // Builds an ordinary column and marks it as a line field, so it is typed into tblLine
        // rather than the header.
        const auto line = [](const char* name, const char* help, const char* field,
                             QStringList aliases = {}) {
            Column c = col(name, help, field, std::move(aliases));
            c.field.line = true;
            return c;
        };
        return {
            col("Adjustment", "any text that tells the adjustments apart (CSV)", ""),
            col("Date", "yyyy-MM-dd; empty: today", "Date_"),
            col("Ref", "the adjustment number; empty: the next number"),
            col("Description", "free text"),
            col("AdjustAcct", "the adjustment account's Id (required)", "AdjustAcctId",
                {QStringLiteral("AdjustAcctId"), QStringLiteral("Account")}),
            line("Item", "a stocked item's Id", "ItemId", {QStringLiteral("ItemId")}),
            line("Counted", "the quantity counted (instead of Qty)", "Counted"),
            line("Qty", "the quantity added (positive) or removed (negative)", "Qty",
                 {QStringLiteral("Quantity")}),
            line("Cog", "the value added or removed; empty: 0", "Cog",
                 {QStringLiteral("Cost"), QStringLiteral("CostOfGoods")}),
        };
    }
    TBusinessObject& object() override { return document(); }
    void TypeLines(const ImportRecord& r) override { TypeLineColumns(document().tblLine, r); }
    // Empties the lines of the reused document before the next record is typed into it.
    void ClearLines() override { deleteAllLines(document().Lines); }
    // Read after the save, so it reports the stored number, including one given automatically when
    // Ref was left empty.
    QString Label() override {
        return document().Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    // The adjustment object is created on first use and kept for every following record.
    TboInvAdj& document() {
        if (!adjustment_)
            adjustment_ = std::make_unique<TboInvAdj>();
        return *adjustment_;
    }
    std::unique_ptr<TboInvAdj> adjustment_;
};

// Builds (positive quantity) and unbuilds (negative) of assemblies.
class BuildsKind : public FieldImportKind {
public:
    // Has no group field or lines: each record types one build header with its assembly and
    // quantity.
    QString Name() const override { return QStringLiteral("builds"); }
    QString Summary() const override {
        return QStringLiteral("builds and unbuilds of assemblies, posted to ledger and stock");
    }
    QStringList RequiredColumns() const override {
        return {QStringLiteral("Item"), QStringLiteral("Qty")};
    }
    QString Details() const override {
        return FieldImportKind::Details() +
               QStringLiteral("    Item is the assembly's Id; a negative Qty unbuilds. Each saved\n"
                              "    build is reported by its number.\n");
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is posted already"); }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from Build where Ref = :Value"),
                           r.value(QStringLiteral("Ref")));
    }
    bool KeepsDocuments() const override { return true; }
    int StoredId(const QString& ref, const QString&) override {
        return storedIdWhere(QStringLiteral("select Id from Build where Ref = :Value"), ref);
    }

protected:
    QList<Column> Columns() const override {
        return {
            col("Date", "yyyy-MM-dd; empty: today", "Date_"),
            col("Ref", "the build number; empty: the next number"),
            col("Description", "free text"),
            col("Item", "the assembly's Id (required)", "ItemId",
                {QStringLiteral("ItemId"), QStringLiteral("Assembly")}),
            col("Qty", "assemblies built; negative: unbuilt (required)", "Qty",
                {QStringLiteral("Quantity")}),
        };
    }
    TBusinessObject& object() override {
        if (!build_)
            build_ = std::make_unique<TboBuild>();
        return *build_;
    }
    // Uses build_ directly, so it relies on object() having created the build for this record.
    QString Label() override { return build_->Table.FieldByName(QStringLiteral("Ref")).asString(); }

private:
    std::unique_ptr<TboBuild> build_;
};

// Price groups are imported one record each, with just a name and description.
class PriceGroupsKind : public FieldImportKind {
public:
    QString Name() const override { return QStringLiteral("price-groups"); }
    QString Summary() const override { return QStringLiteral("customers' price groups"); }
    QString Collection() const override { return QStringLiteral("groups"); }
    QStringList RequiredColumns() const override { return {QStringLiteral("Name")}; }
    QString ExistsKey() const override {
        return QStringLiteral("a price group of its Name exists");
    }
    // A group counts as present when its exact Name is already stored.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from SalesPriceGroup where Name = :Value"),
                           r.value(QStringLiteral("Name")));
    }

protected:
    QList<Column> Columns() const override {
        return {col("Name", "the group's name (required)"), col("Description", "free text")};
    }
    TBusinessObject& object() override {
        if (!group_)
            group_ = std::make_unique<TboSalesPriceGroup>();
        return *group_;
    }

private:
    std::unique_ptr<TboSalesPriceGroup> group_;
};

// Quantity-break prices, one row each, added to their price table as its
// window adds them.
class PricesKind : public ImportKind {
public:
    QString Name() const override { return QStringLiteral("prices"); }
    QString Summary() const override {
        return QStringLiteral("quantity-break prices of price groups, by price table");
    }
    QList<ImportField> Fields() const override {
        return {{QStringLiteral("Table"),
                 QStringLiteral("the price table's Id (default 1)"),
                 {QStringLiteral("PriceTable"), QStringLiteral("PriceTableId")}},
                {QStringLiteral("Item"),
                 QStringLiteral("the item's Id (required)"),
                 {QStringLiteral("ItemId")}},
                {QStringLiteral("PriceGroup"),
                 QStringLiteral("the price group's Id (required)"),
                 {QStringLiteral("PriceGroupId"), QStringLiteral("Group")}},
                {QStringLiteral("MinQty"),
                 QStringLiteral("the break's quantity (default 0)"),
                 {QStringLiteral("Qty")}},
                {QStringLiteral("Price"), QStringLiteral("the unit price (required)")}};
    }
    QStringList RequiredColumns() const override {
        return {QStringLiteral("Item"), QStringLiteral("PriceGroup"), QStringLiteral("Price")};
    }
    QString Details() const override {
        return QStringLiteral(
            "    CSV: one row per price. JSON: {\"prices\": [{\"table\": 1, \"item\": 4,\n"
            "    \"pricegroup\": 2, \"minqty\": 10, \"price\": 8.50}]}. From MinQty on, the item\n"
            "    costs Price for customers of the group.\n");
    }
    QString ExistsKey() const override {
        return QStringLiteral("its table has a price for its item, group and MinQty");
    }
    // The price table number goes into the table name, so table 2 is checked in SalesPrice2. A
    // missing MinQty is matched as 0, and the item and group are resolved to Ids the same way as
    // in Post.
    bool Exists(const ImportRecord& r) override {
        const int table = tableOf(r);
        return existsWhere(QStringLiteral("select 1 from SalesPrice%1 where ItemId = :Item and "
                                          "PriceGroupId = :Group and MinQty = :Value")
                               .arg(table),
                           r.has(QStringLiteral("MinQty")) ? r.value(QStringLiteral("MinQty"))
                                                           : QStringLiteral("0"),
                           {{QStringLiteral("Item"), IdOf(r.value(QStringLiteral("Item")), "item")},
                            {QStringLiteral("Group"),
                             IdOf(r.value(QStringLiteral("PriceGroup")), "price group")}});
    }
    // Loads the price table, narrowed to the record's item, appends one line with the record's
    // values, then saves the whole table. A single object is created on first use and reused.
    QString Post(const ImportRecord& r) override {
        if (!prices_)
            prices_ = std::make_unique<TboSalesPrice>();
        TboSalesPrice& p = *prices_;
        try {
            const int table = tableOf(r);
            // Only the rows of the record's item are read: the check for a
            // second price on the same break needs no others, and a long
            // price list is not read again for every record.
            const db::Row item = p.LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Name"),
                                             IdOf(r.value(QStringLiteral("Item")), "item"));
            // The filter is reset for every record; when the item is not found it stays unset and
            // no item filter is added.
            p.Filter().Reset();
            if (!item.isEmpty())
                p.Filter().SetRow(u"I.Name", true, TWhereDef::cEqual,
                                  item.value(u"Name").toString());
            p.Load(table);
            // When the load leaves the object empty, the record is refused as not found.
            if (p.IsEmpty())
                throw ERecordNotFound();
            // Editing must be started on the loaded table before a line can be appended to it.
            p.EnsureEditing();
            DataSet& t = p.tblLine;
            t.Append();
            setText(t, QStringLiteral("ItemId"), QStringLiteral("Item"),
                    r.value(QStringLiteral("Item")));
            setText(t, QStringLiteral("PriceGroupId"), QStringLiteral("PriceGroup"),
                    r.value(QStringLiteral("PriceGroup")));
            // A missing MinQty is typed as 0, matching what Exists checks.
            setText(t, QStringLiteral("MinQty"), QStringLiteral("MinQty"),
                    r.has(QStringLiteral("MinQty")) ? r.value(QStringLiteral("MinQty"))
                                                    : QStringLiteral("0"));
            setText(t, QStringLiteral("Price"), QStringLiteral("Price"),
                    r.value(QStringLiteral("Price")));
            t.Post();
            p.Save();
        } catch (...) {
            // Any failure cancels the open line and raises the error again at the record's file
            // line.
            if (p.tblLine.Editing())
                p.tblLine.Cancel();
            RethrowAt(r.fileLine);
        }
        // Reports the record as item, break and group, for example "4 from 10 for group 2".
        return QStringLiteral("%1 from %2 for group %3")
            .arg(r.value(QStringLiteral("Item")).trimmed(),
                 r.has(QStringLiteral("MinQty")) ? r.value(QStringLiteral("MinQty")).trimmed()
                                                 : QStringLiteral("0"),
                 r.value(QStringLiteral("PriceGroup")).trimmed());
    }

private:
    // Records without a Table column go to price table 1; a given one is resolved as an Id.
    static int tableOf(const ImportRecord& r) {
        return r.has(QStringLiteral("Table"))
                   ? IdOf(r.value(QStringLiteral("Table")), "price table")
                   : 1;
    }
    std::unique_ptr<TboSalesPrice> prices_;
};

} // namespace

// Each kind is registered under the same name its Name() returns, and each factory builds a fresh
// kind object.
void RegisterInventoryImportKinds() {
    DocumentFamilies::RegisterImportKind(QStringLiteral("items"),
                                         [] { return std::make_unique<ItemsKind>(); });
    DocumentFamilies::RegisterImportKind(QStringLiteral("adjustments"),
                                         [] { return std::make_unique<AdjustmentsKind>(); });
    DocumentFamilies::RegisterImportKind(QStringLiteral("builds"),
                                         [] { return std::make_unique<BuildsKind>(); });
    DocumentFamilies::RegisterImportKind(QStringLiteral("price-groups"),
                                         [] { return std::make_unique<PriceGroupsKind>(); });
    DocumentFamilies::RegisterImportKind(QStringLiteral("prices"),
                                         [] { return std::make_unique<PricesKind>(); });
}
