/*
 * Maps payment terms between the Terms table and the business-object buffer. The constructor
 * declares the stored fields and wraps the new-record handler to seed defaults, and the load, post
 * and delete overrides each pass the framework the SQL text they need. Updates and deletes match
 * the row on both its Id and the Version it had when loaded, so a row saved or removed by someone
 * else in the meantime matches nothing.
 */
#include "invoicing/TermsBO.h"

#include "core/db/Statement.h"

namespace {
// Reads every stored column of one row; LoadWith binds the id to :id.
const char* const kLoad = "select Id, Version, Name, Description, Kind, DueDay, DiscountDay, "
                          "DiscountPerc from Terms where id = :id";
const char* const kInsert =
    "insert into Terms (Id, Version, Name, Description, Kind, DueDay, DiscountDay, DiscountPerc) "
    "values (:Id, :Version, :Name, :Description, :Kind, :DueDay, :DiscountDay, :DiscountPerc)";
// The :OLD_ parameters carry the key and version as loaded, while :Version takes the buffer's new
// value, so a concurrent save makes this update match no row.
const char* const kUpdate =
    "update Terms set Version = :Version, Name = :Name, Description = :Description, Kind = :Kind, "
    "DueDay = :DueDay, DiscountDay = :DiscountDay, DiscountPerc = :DiscountPerc where Id = :OLD_Id "
    "and Version = :OLD_Version";
const char* const kDelete = "delete from Terms where Id = :OLD_Id and Version = :OLD_Version";
} // namespace

TboTerms::TboTerms() : TBusinessObject(QStringLiteral("TboTerms")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 30).setRequired());
    Table.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100));
    Table.AddField(FieldDef(QStringLiteral("Kind"), FieldType::SmallInt).setRequired());
    Table.AddField(FieldDef(QStringLiteral("DueDay"), FieldType::SmallInt).setRequired());
    Table.AddField(FieldDef(QStringLiteral("DiscountDay"), FieldType::SmallInt).setRequired());
    Table.AddField(FieldDef(QStringLiteral("DiscountPerc"), FieldType::Float).setRequired());
    // The handler already installed is kept and called first, so whatever it sets up still happens
    // before the defaults below.
    auto onNewRecord = Table.OnNewRecord;
    Table.OnNewRecord = [this, onNewRecord](DataSet& t) {
        onNewRecord(t);
        // A record being loaded keeps its stored values; only a record the user starts gets the
        // defaults.
        if (Loading())
            return;
        // Every required numeric field starts at zero, so a new terms record can be posted without
        // the user typing each one.
        t.FieldByName(QStringLiteral("Kind")).setValue(0);
        t.FieldByName(QStringLiteral("DueDay")).setValue(0);
        t.FieldByName(QStringLiteral("DiscountDay")).setValue(0);
        t.FieldByName(QStringLiteral("DiscountPerc")).setValue(0.0);
    };
    // Called last, once every field and the new-record handler are in place.
    OpenBuffers();
}

void TboTerms::LoadRecord(int id) { LoadWith(Sql.get(QString::fromLatin1(kLoad)), id); }

void TboTerms::DoPost() {
    PostWith(Sql.get(QString::fromLatin1(kInsert)), Sql.get(QString::fromLatin1(kUpdate)));
}

void TboTerms::DeleteRecord() { DeleteWith(Sql.get(QString::fromLatin1(kDelete))); }
