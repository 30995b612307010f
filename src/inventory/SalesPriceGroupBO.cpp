/*
 * Loads, posts and deletes one price-group record. The constructor declares the two stored fields
 * and builds the load, insert, update and delete statements from Table's stored columns; the three
 * overrides run those statements through the base's helpers. Before a delete, the group's Id is
 * looked up first among the customer accounts and then in each price table's own table, and the
 * first match refuses the delete.
 */
#include "inventory/SalesPriceGroupBO.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

TboSalesPriceGroup::TboSalesPriceGroup()
    : TBusinessObject(QStringLiteral("TboSalesPriceGroup")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    sql_ = TableSql::ForRecord(QStringLiteral("SalesPriceGroup"), TableSql::StoredColumns(Table));
    OpenBuffers();
}

void TboSalesPriceGroup::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
}
void TboSalesPriceGroup::DoPost() {
    PostWith(Sql.get(sql_.insert), Sql.get(sql_.update));
}
void TboSalesPriceGroup::DeleteRecord() {
    DeleteWith(Sql.get(sql_.remove));
}

// Customers and price rows would be left naming a group that is gone.
void TboSalesPriceGroup::BeforeDeleteRecord() {
    const QVariant id = Table.FieldByName(QStringLiteral("Id")).value();
    // Opens the statement for the given text with the group's Id, fetches at most one row and
    // closes it again before returning. True means some row still names the group.
    const auto used = [&](const QString& sql) {
        db::Statement& q = Sql.get(sql);
        q.setParam(u"Id", id);
        q.open(dmApp->Tr());
        const bool found = q.fetch();
        q.close();
        return found;
    };
    if (used(QStringLiteral("select first 1 1 from CustAcct where PriceGroupId = :Id")))
        throw Exception(
            QStringLiteral("Cannot delete record: the price group is used by customers!"));
    // Each price table keeps its rows in "SalesPrice" followed by its Id.
    for (const db::Row& table :
         db::selectRows(dmApp->Db(), dmApp->Tr(), QStringLiteral("select Id from SalesPriceTable")))
        if (used(QStringLiteral("select first 1 1 from SalesPrice%1 where PriceGroupId = :Id")
                     .arg(table.value(u"Id").toInt())))
            throw Exception(QStringLiteral(
                "Cannot delete record: the price group has prices in a price table!"));
}
