/*
 * Declares the employee's fields, with IsActive required and defaulting to "T", then derives the
 * Employee table's load, insert, update and delete SQL from them. Each override runs one of those
 * statements through the cached Sql.
 */
#include "admin/EmployeeBO.h"

TboEmployee::TboEmployee()
    : TBusinessObject(QStringLiteral("TboEmployee")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Initial"), FieldType::String, 10).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Phone"), FieldType::String, 30));
    Table.AddField(FieldDef(QStringLiteral("IsActive"), FieldType::Boolean)
                       .setRequired()
                       .setDisplayLabel(QStringLiteral("Active"))
                       .setDefaultValue(QStringLiteral("T")));
    // StoredColumns reads the fields already added to Table, so this must come after the last
    // AddField; a field added later would be left out of the SQL.
    sql_ = TableSql::ForRecord(QStringLiteral("Employee"), TableSql::StoredColumns(Table));
    OpenBuffers();
}

void TboEmployee::LoadRecord(int id) { LoadWith(Sql.get(sql_.load), id); }
void TboEmployee::DoPost() { PostWith(Sql.get(sql_.insert), Sql.get(sql_.update)); }
void TboEmployee::DeleteRecord() { DeleteWith(Sql.get(sql_.remove)); }
