/*
 * Loads, saves and deletes a user together with two line sets: direct rights in UserRightAssc and
 * group memberships in UserGroupAssc, both linked by MasterId. Saving an edited user first deletes
 * its stored lines, then posts the header, then inserts every buffered line under the header Id.
 * Deleting removes the header and then both line sets. A new record typed by the user defaults to
 * active and not super, and SetPassword stores a hash.
 */
#include "admin/UserBO.h"

#include "core/Exceptions.h"
#include "core/PasswordHash.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"

namespace {

// Lines of the user tables have no number or version of their own: a save
// deletes them all and inserts the ones in the buffer.
void insertLines(TLineSet& lines, db::Statement& insert, const QVariant& masterId) {
    lines.ForEachLine([&](DataSet& line) {
        // Every parameter of the statement is bound: MasterId, in any letter case, takes the
        // header id, and each other parameter takes the line field of the same name.
        for (const QString& p : insert.paramNames())
            insert.setParam(p, p.compare(QLatin1String("MasterId"), Qt::CaseInsensitive) == 0
                                   ? masterId
                                   : line.FieldByName(p).value());
        // Each insert must add exactly one row; anything else throws ErrorAdding and stops the
        // remaining lines.
        if (insert.execute(dmApp->Tr()) != 1)
            throw Exception(Msg::ErrorAdding);
    });
}

void deleteLines(db::Statement& remove, const QVariant& masterId) {
    // The row count is not checked, so a master with no stored lines deletes nothing and raises no
    // error.
    remove.setParam(u"OLD_MasterId", masterId);
    remove.execute(dmApp->Tr());
}

} // namespace

TboUser::TboUser()
    : TComposite2BusinessObject(QStringLiteral("TboUser")) {
    Table.AddField(FieldDef("UserId", FieldType::String, 15).setRequired().setDisplayLabel("User Id"));
    Table.AddField(FieldDef("Name", FieldType::String, 50).setRequired());
    Table.AddField(FieldDef("Password_", FieldType::String, 128).setReadOnly());
    Table.AddField(FieldDef("IsSuper", FieldType::Boolean).setRequired().setDisplayLabel("Super User"));
    Table.AddField(FieldDef("Remark", FieldType::String, 255));
    Table.AddField(FieldDef("IsActive", FieldType::Boolean).setRequired().setDisplayLabel("Active"));
    tblLine.AddField(FieldDef("MasterId", FieldType::Integer));
    tblLine.AddField(FieldDef("AccessItemId", FieldType::Integer).setRequired());
    tblLine.AddField(FieldDef("AccessRightId", FieldType::Integer).setRequired());
    tblLine2.AddField(FieldDef("MasterId", FieldType::Integer));
    tblLine2.AddField(FieldDef("GroupId", FieldType::Integer).setRequired());
    sql_ = TableSql::ForRecord(QStringLiteral("User_"), TableSql::StoredColumns(Table));
    Lines.LinesHaveMasterId = false;
    Lines2.LinesHaveMasterId = false;

    auto base = Table.OnNewRecord;
    Table.OnNewRecord = [this, base](DataSet& t) {
        base(t);
        // Records created while loading keep their stored values; only a new record typed by the
        // user is defaulted.
        if (Loading())
            return;
        t.FieldByName("IsSuper").setValue("F");
        t.FieldByName("IsActive").setValue("T");
    };
    OpenBuffers();
}

int TboUser::NewId() { return dmApp->GetNextId(QStringLiteral("User_")); }

void TboUser::SetPassword(const QString& password) {
    // A 16-character password throws here before anything changes, just as an empty one does.
    if (password.isEmpty() || password.size() > 15)
        throw Exception(QStringLiteral("A password has 1 to 15 characters!"));
    // With no current record and no insert under way, there is nowhere to put the hash, so the
    // call returns silently.
    if (Table.IsEmpty() && Table.State() != DataSetState::Insert)
        return;
    EnsureEditing();
    // Password_ is read-only, so the value has to be forced in; what gets posted is the hash, not
    // the text.
    Table.FieldByName("Password_").setValueForce(PasswordHash::hash(password));
}

bool TboUser::HasPassword() { return !Table.FieldByName("Password_").asString().isEmpty(); }

void TboUser::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
    Lines.LoadFrom(Sql.get("select * from UserRightAssc where MasterId = :Id"), id);
    Lines2.LoadFrom(Sql.get("select * from UserGroupAssc where MasterId = :Id"), id);
}

void TboUser::DoPost() {
    // The header Id is read before posting, and the same value serves both the old-line delete and
    // the new-line inserts.
    const QVariant id = Table.FieldByName("Id").value();
    // Only an edited user has stored lines to clear; removing them all first lets the buffer's
    // lines replace the stored set.
    if (Table.State() == DataSetState::Edit) {
        deleteLines(Sql.get("delete from UserRightAssc where MasterId = :OLD_MasterId"), id);
        deleteLines(Sql.get("delete from UserGroupAssc where MasterId = :OLD_MasterId"), id);
    }
    PostWith(Sql.get(sql_.insert), Sql.get(sql_.update));
    insertLines(Lines,
                Sql.get("insert into UserRightAssc (MasterId, AccessItemId, AccessRightId) values "
                        "(:MasterId, :AccessItemId, :AccessRightId)"),
                id);
    insertLines(Lines2, Sql.get("insert into UserGroupAssc (MasterId, GroupId) values (:MasterId, :GroupId)"),
                id);
}

void TboUser::DeleteRecord() {
    DeleteWith(Sql.get(sql_.remove));
    const QVariant id = Table.FieldByName("Id").value();
    deleteLines(Sql.get("delete from UserRightAssc where MasterId = :OLD_MasterId"), id);
    deleteLines(Sql.get("delete from UserGroupAssc where MasterId = :OLD_MasterId"), id);
}
