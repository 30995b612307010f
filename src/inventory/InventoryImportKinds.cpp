// The items the import command reads, with the parts of assemblies, typed
// into the item's business object as its window does.
#include "framework/DocumentFamily.h"
#include "framework/ImportKind.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "inventory/InventoryImportKinds.h"
#include "inventory/ItemAcctBO.h"

using namespace importing;

namespace {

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
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from ItemAcct where Name = :Value"),
                           r.value(QStringLiteral("Name")));
    }

protected:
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
        c[0].lookupTable = QStringLiteral("ItemKind");
        c[12].lookupTable = QStringLiteral("CostMethodKind");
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
    TBusinessObject& object() override {
        if (!item_)
            item_ = std::make_unique<TboItemAcct>();
        return *item_;
    }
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
                if (l.Editing())
                    l.Cancel();
                RethrowAt(part.fileLine);
            }
        }
    }

private:
    std::unique_ptr<TboItemAcct> item_;
};

} // namespace

void RegisterInventoryImportKinds() {
    DocumentFamilies::RegisterImportKind(QStringLiteral("items"),
                                         [] { return std::make_unique<ItemsKind>(); });
}
