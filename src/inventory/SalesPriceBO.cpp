/*
 * Edits one price table: its header row in SalesPriceTable and its price rows in a table of its
 * own, named SalesPrice followed by the Id. The constructor defines the header and row fields.
 * These include lookups that show the item name, description, group name and item sales price,
 * plus validation and rounding handlers on the key and price fields. LoadRecord reads the header,
 * then the rows through the user's filter in item, group and quantity order. ValidateRules rejects
 * duplicate keys, and DoPost writes the header and then the rows in three passes matched on their
 * old key and version.
 */
#include "inventory/SalesPriceBO.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "inventory/ItemKinds.h"
#include "util/Rounding.h"

#include <QSet>

namespace {

const QString kItemId = QStringLiteral("ItemId");
const QString kPriceGroupId = QStringLiteral("PriceGroupId");
const QString kMinQty = QStringLiteral("MinQty");
const QString kPrice = QStringLiteral("Price");
const QString kVersion = QStringLiteral("Version");
const QString kOldVersion = QStringLiteral("OldVersion");
// Item, group and minimum quantity together identify a row. They are the line set's keys and the
// columns FindItemRow locates by; with "Old" prefixed, they name the fields bindOld reads the
// stored key from.
const QStringList kKeys = {kItemId, kPriceGroupId, kMinQty};

} // namespace

TboSalesPrice::TboSalesPrice()
    : TCompositeBusinessObject(QStringLiteral("TboSalesPrice")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50));
    Table.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));

    DataSet& t = tblLine;
    t.AddField(FieldDef(kItemId, FieldType::Integer).setRequired().setDisplayLabel("Item"));
    t.AddField(
        FieldDef(kPriceGroupId, FieldType::Integer).setRequired().setDisplayLabel("Price Group"));
    t.AddField(FieldDef(kMinQty, FieldType::Float).setRequired().setDisplayLabel("Min Qty"));
    t.AddField(FieldDef(kPrice, FieldType::Currency).setRequired());
    // bindOld reads these old-key fields to find the stored row, so a row whose key was edited can
    // still be updated or deleted.
    t.AddField(FieldDef(QStringLiteral("OldItemId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("OldPriceGroupId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("OldMinQty"), FieldType::Float));
    t.AddField(FieldDef(QStringLiteral("ItemName"), FieldType::String, 50)
                   .setDisplayLabel("Item")
                   .setLookup(kItemId, [this](const QVariant& id) {
                       return NameValue(QStringLiteral("ItemAcct"), id);
                   }));
    t.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 255)
                   .setLookup(kItemId, [this](const QVariant& id) {
                       // A null ItemId yields a null value without running a lookup query; an item
                       // that is not found also gives null.
                       const db::Row item = id.isNull()
                                                ? db::Row()
                                                : LookupRow(QStringLiteral("ItemAcct"),
                                                            QStringLiteral("Description"), id);
                       return item.isEmpty() ? QVariant() : item.value(u"Description");
                   }));
    t.AddField(FieldDef(QStringLiteral("PriceGroupName"), FieldType::String, 50)
                   .setDisplayLabel("Price Group")
                   .setLookup(kPriceGroupId, [this](const QVariant& id) {
                       return NameValue(QStringLiteral("SalesPriceGroup"), id);
                   }));
    t.AddField(FieldDef(QStringLiteral("ItemSalesPrice"), FieldType::Currency)
                   .setDisplayLabel("Sales Price")
                   .setReadOnly()
                   .setLookup(kItemId, [this](const QVariant& id) {
                       const db::Row item = id.isNull()
                                                ? db::Row()
                                                : LookupRow(QStringLiteral("ItemAcct"),
                                                            QStringLiteral("SalesPrice"), id);
                       return item.isEmpty() ? QVariant() : item.value(u"SalesPrice");
                   }));
    // Rows carry no master id because each price table has a table of its own, so the three key
    // fields alone identify a row.
    Lines.LinesHaveMasterId = false;
    Lines.KeyFieldNames = kKeys;
    header_ =
        TableSql::ForRecord(QStringLiteral("SalesPriceTable"), TableSql::StoredColumns(Table));
    OpenBuffers();

    // Rows name an item that stands on sales lines (kinds 0 to 3) and a
    // price group that exists.
    t.FieldByName(kItemId).events().OnValidate = [this](const Field& f) {
        // The check is skipped while loading, so stored rows are not validated again as they are
        // read.
        if (Loading() || f.isNull())
            return;
        const db::Row item =
            LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Kind, Name"), f.value());
        if (item.isEmpty())
            throw NotFound(QStringLiteral("ItemAcct"), f.value().toString());
        // Only kinds 0 to 3 pass; a tax item (kind 6), for example, is refused with its trimmed
        // name in the message.
        if (!IsQuantityKind(item.value(u"Kind").toInt()))
            throw Exception(QStringLiteral("Item %1 has no price by quantity!")
                                .arg(item.value(u"Name").toString().trimmed()));
    };
    t.FieldByName(kPriceGroupId).events().OnValidate = [this](const Field& f) {
        if (!Loading() && !f.isNull() &&
            LookupRow(QStringLiteral("SalesPriceGroup"), QStringLiteral("Id"), f.value()).isEmpty())
            throw NotFound(QStringLiteral("SalesPriceGroup"), f.value().toString());
    };
    t.FieldByName(kMinQty).events().OnValidate = [](const Field& f) {
        // Zero passes; only a value below zero is refused.
        if (!f.isNull() && f.asFloat() < 0)
            throw Exception(QStringLiteral("Min. Qty must be positive"));
    };
    // Quantities are kept to two decimals, money to cents.
    t.FieldByName(kMinQty).events().OnChange = [this](const Field& f) {
        // Returns when the value already has two decimals. Otherwise the rounded value is written
        // back inside a loading bracket, so the nested change returns at the Loading check instead
        // of recursing.
        if (Loading() || f.isNull() || RoundFloat2(f.asFloat()) == f.asFloat())
            return;
        LoadingBracket quiet(*this);
        f.dataSet().FieldByName(kMinQty).setValue(RoundFloat2(f.asFloat()));
    };
    t.FieldByName(kPrice).events().OnValidate = [](const Field& f) {
        if (!f.isNull() && f.asMoney() < Money())
            throw Exception(QStringLiteral("Price cannot be negative!"));
    };
    t.FieldByName(kPrice).events().OnChange = [this](const Field& f) {
        // The same write-back as for MinQty, rounding the price to cents.
        if (Loading() || f.isNull() || RoundMoney(f.asMoney()) == f.asMoney())
            return;
        LoadingBracket quiet(*this);
        f.dataSet().FieldByName(kPrice).setValue(QVariant::fromValue(RoundMoney(f.asMoney())));
    };
}

void TboSalesPrice::StartAppend() {
    // Only a call made while loading reaches the base append; any other is aborted with EAbort.
    if (!Loading())
        throw EAbort();
    TCompositeBusinessObject::StartAppend();
}

TWhereDef& TboSalesPrice::Filter() {
    // Built once and cached; later calls return the same object, so changes to it last as long as
    // this business object.
    if (!filter_) {
        auto filter = std::make_unique<TWhereDef>();
        filter->Fill(QStringLiteral("TboSalesPrice"));
        // The saved Default filter is loaded only when the query type has fields and such a filter
        // exists; a read error keeps the filter as Fill left it.
        if (filter->RowCount() > 0 && filter->FilterExists(QStringLiteral("Default"))) {
            try {
                filter->LoadFromFile(QStringLiteral("Default"));
            } catch (const std::exception&) {
                // A default filter that cannot be read is simply not used.
            }
        }
        filter_ = std::move(filter);
    }
    return *filter_;
}

void TboSalesPrice::LoadRecord(int id) {
    LoadWith(Sql.get(header_.load), id);
    // A name built from an integer only.
    rowTable_ = QStringLiteral("SalesPrice%1").arg(id);
    // The filter's where lines and parameters are merged into the query. The joins let the filter
    // and the ordering use group and item names; for example, Id 3 reads SalesPrice3 ordered by
    // item name, group name, then quantity. A null Version is read as 0, matching the coalesce in
    // writeRows.
    const WhereClause where = Filter().BuildWhere();
    db::Statement& rows = Sql.get(
        AddWhereLines(QStringLiteral("Select S.ItemId, S.PriceGroupId, S.MinQty, "
                                     "coalesce(S.Version, 0) as Version, S.Price\n"
                                     "From (%1 S\n"
                                     "  Left Join SalesPriceGroup G On G.Id = S.PriceGroupId)\n"
                                     "  Left Join ItemAcct I On I.Id = S.ItemId")
                          .arg(rowTable_),
                      where.lines) +
        QStringLiteral("\nOrder By I.Name, G.Name, S.MinQty"));
    for (auto it = where.params.cbegin(); it != where.params.cend(); ++it)
        rows.setParam(it.key(), it.value());
    rows.open(dmApp->Tr());
    // Every row that matches the filter is appended to the line set in one step.
    AppendAllFromQuery(*Lines.ctblLine, rows);
    rows.close();
}

void TboSalesPrice::FindItemRow(const QString& text) {
    if (text.isEmpty())
        return;
    DataSet& c = *Lines.ctblLine;
    // Walks Lines.ctblLine in its load order, then makes the first match current in tblLine by
    // locating it on its three key values.
    for (c.First(); !c.Eof(); c.Next())
        if (c.FieldByName(QStringLiteral("ItemName"))
                .asString()
                .startsWith(text, Qt::CaseInsensitive)) {
            tblLine.Locate(kKeys,
                           {c.FieldByName(kItemId).value(), c.FieldByName(kPriceGroupId).value(),
                            c.FieldByName(kMinQty).value()});
            return;
        }
}

void TboSalesPrice::ValidateRules() {
    // Each row's required fields are checked, then its key is built as item/group/quantity, with
    // the quantity rounded to two decimals. For example, item 12, group 3 and quantity 5 give
    // "12/3/5.00", so a second row with that key is refused.
    QSet<QString> keys;
    Lines.ForEachLine([&](DataSet& row) {
        CheckRequiredFieldsOf(row);
        const QString key = QStringLiteral("%1/%2/%3")
                                .arg(row.FieldByName(kItemId).asInteger())
                                .arg(row.FieldByName(kPriceGroupId).asInteger())
                                .arg(RoundFloat2(row.FieldByName(kMinQty).asFloat()), 0, 'f', 2);
        if (keys.contains(key))
            throw Exception(QStringLiteral("%1 has two prices for price group %2 from quantity %3!")
                                .arg(row.FieldByName(QStringLiteral("ItemName")).asString(),
                                     row.FieldByName(QStringLiteral("PriceGroupName")).asString(),
                                     QString::number(row.FieldByName(kMinQty).asFloat())));
        keys.insert(key);
    });
}

void TboSalesPrice::DoPost() {
    const DataSetState state = Table.State();
    // Only Edit is accepted: a price table is never inserted, so the Insert state is refused too.
    if (state != DataSetState::Edit)
        throw Exception(QStringLiteral("Error in DoPost!"));
    PostWith(Sql.get(header_.insert), Sql.get(header_.update));
    writeRows();
}

// Deleted rows first, then changed, then new, so a key freed by one row may
// be taken by another in the same save.
void TboSalesPrice::writeRows() {
    // Every statement finds the stored row by its old key and version; a null stored Version
    // compares as 0.
    const QString where = QStringLiteral(" where ItemId = :OLD_ItemId and PriceGroupId = "
                                         ":OLD_PriceGroupId and MinQty = :OLD_MinQty and "
                                         "coalesce(Version, 0) = :OLD_Version");
    db::Statement& update =
        Sql.get(QStringLiteral("update %1 set ItemId = :ItemId, PriceGroupId = :PriceGroupId, "
                               "MinQty = :MinQty, Version = :Version, Price = :Price")
                    .arg(rowTable_) +
                where);
    db::Statement& insert =
        Sql.get(QStringLiteral("insert into %1 (ItemId, PriceGroupId, MinQty, Version, Price) "
                               "values (:ItemId, :PriceGroupId, :MinQty, :Version, :Price)")
                    .arg(rowTable_));
    db::Statement& remove = Sql.get(QStringLiteral("delete from %1").arg(rowTable_) + where);
    // The OLD_ parameters come from OldItemId, OldPriceGroupId, OldMinQty and OldVersion.
    const auto bindOld = [](db::Statement& q, DataSet& row) {
        for (const QString& key : kKeys)
            q.setParam(QStringLiteral("OLD_") + key,
                       row.FieldByName(QStringLiteral("Old") + key).value());
        q.setParam(u"OLD_Version", row.FieldByName(kOldVersion).value());
    };
    const auto bindNew = [](db::Statement& q, DataSet& row) {
        for (const QString& f : {kItemId, kPriceGroupId, kMinQty, kVersion, kPrice})
            q.setParam(f, row.FieldByName(f).value());
    };
    // The rows are walked once per pass, and each pass writes only rows of its own status; rows in
    // any other status are never written.
    for (const int pass : {TLineSet::Deleted, TLineSet::Changed, TLineSet::New})
        Lines.ForEachLineAndDeleted([&](DataSet& row, int status) {
            if (status != pass)
                return;
            // Each statement must affect exactly one row. A delete or update that matches none,
            // because the stored key or version no longer fits, is reported as not deletable or as
            // changed by another user.
            switch (status) {
            case TLineSet::Deleted:
                bindOld(remove, row);
                if (remove.execute(dmApp->Tr()) != 1)
                    throw Exception(Msg::CannotDelete);
                break;
            case TLineSet::Changed:
                bindOld(update, row);
                bindNew(update, row);
                if (update.execute(dmApp->Tr()) != 1)
                    throw Exception(Msg::ChangedByAnother);
                break;
            case TLineSet::New:
                bindNew(insert, row);
                if (insert.execute(dmApp->Tr()) != 1)
                    throw Exception(Msg::ErrorAdding);
                break;
            default:
                break;
            }
        });
}

void TboSalesPrice::DeleteRecord() {
    // Deleting always throws, so a price table's header and rows remain in the data file.
    throw Exception(Msg::NotImplemented);
}
