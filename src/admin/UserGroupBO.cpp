/*
 * Loads, saves and deletes a user group with its rights lines in UserGroupRightAssc, linked by
 * MasterId. Saving an edited group deletes all its stored lines, then posts the header, then
 * inserts every buffered line. Deleting removes the header and then its lines.
 */
#include "admin/UserGroupBO.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

namespace {
const char* const kInsertLine = "insert into UserGroupRightAssc (MasterId, AccessItemId, "
                                "AccessRightId) values (:MasterId, :AccessItemId, :AccessRightId)";
// The parameter here is named OLD_Id, not OLD_MasterId as in the user lines; DoPost and
// DeleteRecord both bind it by that name.
const char* const kDeleteLines = "delete from UserGroupRightAssc where MasterId = :OLD_Id";
} // namespace

TboUserGroup::TboUserGroup()
    : TCompositeBusinessObject(QStringLiteral("TboUserGroup")) {
    Table.AddField(FieldDef("Name", FieldType::String, 50).setRequired());
    Table.AddField(FieldDef("Description", FieldType::String, 255));
    tblLine.AddField(FieldDef("MasterId", FieldType::Integer));
    tblLine.AddField(FieldDef("AccessItemId", FieldType::Integer).setRequired());
    tblLine.AddField(FieldDef("AccessRightId", FieldType::Integer).setRequired());
    Lines.LinesHaveMasterId = false;
    sql_ = TableSql::ForRecord(QStringLiteral("UserGroup"), TableSql::StoredColumns(Table));
    OpenBuffers();
}

void TboUserGroup::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
    Lines.LoadFrom(Sql.get("select * from UserGroupRightAssc where MasterId = :Id"), id);
}

void TboUserGroup::DoPost() {
    const QVariant id = Table.FieldByName("Id").value();
    // Only an edited group can have stored lines; clearing them first lets the buffer's lines
    // replace them wholly.
    if (Table.State() == DataSetState::Edit) {
        db::Statement& remove = Sql.get(kDeleteLines);
        remove.setParam(u"OLD_Id", id);
        remove.execute(dmApp->Tr());
    }
    PostWith(Sql.get(sql_.insert), Sql.get(sql_.update));
    db::Statement& insert = Sql.get(kInsertLine);
    // One statement is reused for every line, with its three parameters rebound each time; an
    // insert that does not add exactly one row throws ErrorAdding.
    Lines.ForEachLine([&](DataSet& line) {
        insert.setParam(u"MasterId", id);
        insert.setParam(u"AccessItemId", line.FieldByName("AccessItemId").value());
        insert.setParam(u"AccessRightId", line.FieldByName("AccessRightId").value());
        if (insert.execute(dmApp->Tr()) != 1)
            throw Exception(Msg::ErrorAdding);
    });
}

void TboUserGroup::DeleteRecord() {
    DeleteWith(Sql.get(sql_.remove));
    db::Statement& remove = Sql.get(kDeleteLines);
    remove.setParam(u"OLD_Id", Table.FieldByName("Id").value());
    remove.execute(dmApp->Tr());
}
