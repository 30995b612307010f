/*
 * Declares a payment method's name, description and posting account, then derives the
 * PaymentMethod table's SQL from those fields for load, post and delete.
 */
#include "admin/PaymentMethodBO.h"

TboPaymentMethod::TboPaymentMethod()
    : TBusinessObject(QStringLiteral("TboPaymentMethod")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 30).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    Table.AddField(FieldDef(QStringLiteral("AcctId"), FieldType::Integer)
                       .setDisplayLabel(QStringLiteral("Posting Account")));
    // The SQL lists only the fields added so far, so a field added after this line would never be
    // loaded or saved.
    sql_ = TableSql::ForRecord(QStringLiteral("PaymentMethod"), TableSql::StoredColumns(Table));
    OpenBuffers();
}

void TboPaymentMethod::LoadRecord(int id) { LoadWith(Sql.get(sql_.load), id); }
void TboPaymentMethod::DoPost() { PostWith(Sql.get(sql_.insert), Sql.get(sql_.update)); }
void TboPaymentMethod::DeleteRecord() { DeleteWith(Sql.get(sql_.remove)); }
