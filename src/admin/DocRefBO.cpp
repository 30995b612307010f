/*
 * Edits every DocRef row as one document. The constructor builds the line buffer and hooks both
 * line cursors so that rows can't be added or deleted outside a load, Doc can't change, and Digits
 * keeps FormatStr in step. LoadRecord fills a placeholder header and appends all rows. DoPost then
 * writes only the rows marked Changed, each matched on its old Doc and Version. When LastId was
 * edited, DoPost drops that document's given-back numbers.
 */
#include "admin/DocRefBO.h"

#include "core/DocNumbers.h"
#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"

namespace {

// No where or order clause: the load reads every numbering row in whatever order the database
// returns.
const char* const kLoadLines =
    "select Doc, Version, Description, LastId, Digits, FormatStr, Prefix, Suffix from DocRef";
// The where clause on both old Doc and old Version makes the update touch no row if the number was
// drawn or the row was edited since the load.
const char* const kUpdateLine =
    "update DocRef set Doc = :Doc, Version = :Version, Description = :Description, "
    "LastId = :LastId, Digits = :Digits, FormatStr = :FormatStr, Prefix = :Prefix, "
    "Suffix = :Suffix where Doc = :OLD_Doc and Version = :OLD_Version";

int statusOf(DataSet& line) {
    return line.FieldByName(QStringLiteral("UpdateStatus")).asInteger();
}

} // namespace

TboDocRef::TboDocRef() : TCompositeBusinessObject(QStringLiteral("TboDocRef")) {
    // DocRef rows carry neither a master id nor a line number, so the line set must not expect
    // them.
    Lines.LinesHaveMasterId = false;
    DataSet& l = tblLine;
    l.AddField(FieldDef(QStringLiteral("Doc"), FieldType::String, 30).setRequired());
    // OldDoc is the value validateDoc compares Doc against, and OldLastId is what DoPost compares
    // LastId against.
    l.AddField(FieldDef(QStringLiteral("OldDoc"), FieldType::String, 30));
    l.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 100)
                   .setDisplayLabel(QStringLiteral("Document"))
                   .setReadOnly());
    l.AddField(FieldDef(QStringLiteral("Prefix"), FieldType::String, 5));
    l.AddField(FieldDef(QStringLiteral("LastId"), FieldType::Integer)
                   .setDisplayLabel(QStringLiteral("Last No"))
                   .setRequired());
    l.AddField(FieldDef(QStringLiteral("OldLastId"), FieldType::Integer));
    l.AddField(FieldDef(QStringLiteral("Digits"), FieldType::SmallInt));
    l.AddField(FieldDef(QStringLiteral("FormatStr"), FieldType::String, 20).setReadOnly());
    l.AddField(FieldDef(QStringLiteral("Suffix"), FieldType::String, 5));
    OpenBuffers();

    // Rows come only from the load: adding or deleting one is silently refused.
    auto refuse = [this](DataSet&) {
        if (!Loading())
            throw EAbort();
    };
    // The same hooks go on both the line table and the line set's cursor, so the rules hold
    // whichever one is being edited.
    for (DataSet* cursor : {&tblLine, Lines.ctblLine.get()}) {
        cursor->BeforeInsert = refuse;
        cursor->BeforeDelete = refuse;
        // Each validator and digitsChanged returns at once while loading, so loaded values pass
        // unchecked.
        cursor->FieldByName(QStringLiteral("Doc")).events().OnValidate = [this](const Field& f) {
            validateDoc(f);
        };
        const Field digits = cursor->FieldByName(QStringLiteral("Digits"));
        digits.events().OnValidate = [this](const Field& f) { validateDigits(f); };
        digits.events().OnChange = [this](const Field& f) { digitsChanged(f); };
    }
}

// Doc acts as the row's key, so any value other than OldDoc is refused outside a load.
void TboDocRef::validateDoc(const Field& doc) {
    if (Loading())
        return;
    if (doc.asString() != doc.dataSet().FieldByName(QStringLiteral("OldDoc")).asString())
        throw Exception(QStringLiteral("No changing of Doc field is allowed!"));
}

void TboDocRef::validateDigits(const Field& digits) {
    if (Loading())
        return;
    const int n = digits.asInteger();
    // For example, 0 or 21 is refused, while 1 through 20 pass.
    if (n < 1 || n > 20)
        throw Exception(QStringLiteral("Value must be between 1 - 20!"));
}

// The picture follows the digits: five digits print 42 as 00042.
void TboDocRef::digitsChanged(const Field& digits) {
    if (Loading())
        return;
    // FormatStr is read-only, so only a forced set can write it; Digits 3 gives "000".
    digits.dataSet()
        .FieldByName(QStringLiteral("FormatStr"))
        .setValueForce(QString(digits.asInteger(), u'0'));
}

void TboDocRef::LoadRecord(int id) {
    // The header exists only so the object has a record: Id is the requested id, Version is 1, and
    // it is never stored.
    DataSet& header = *CTable;
    header.Append();
    header.FieldByName(QStringLiteral("Id")).setValueForce(id);
    header.FieldByName(QStringLiteral("Version")).setValueForce(1);
    header.Post();

    db::Statement& q = Sql.get(QString::fromLatin1(kLoadLines));
    // The statement is cached in Sql and may still be open from an earlier load, so it is closed
    // before it is reopened on the current transaction.
    q.close();
    q.open(dmApp->Tr());
    AppendAllFromQuery(*Lines.ctblLine, q);
    q.close();
}

// Only the header in edit state is a loaded set of rows. The rows have no
// master id or line number, so they are written here, keyed by Doc, rather
// than by TLineSet::Write.
void TboDocRef::DoPost() {
    // A header in Insert state has no loaded rows to write, so only the edit state is accepted.
    if (Table.State() != DataSetState::Edit)
        throw Exception(QStringLiteral("Error in DoPost!"));
    db::Statement& update = Sql.get(QString::fromLatin1(kUpdateLine));
    Lines.ForEachLine([&](DataSet& line) {
        if (statusOf(line) != TLineSet::Changed)
            return;
        AssignUpdateParams(update, line);
        update.setParam(u"OLD_Doc", line.FieldByName(QStringLiteral("OldDoc")).value());
        update.setParam(u"OLD_Version", line.FieldByName(QStringLiteral("OldVersion")).value());
        // Zero rows affected means the row's Doc or Version moved since the load, and the whole
        // save fails.
        if (update.execute(dmApp->Tr()) != 1)
            throw Exception(Msg::ChangedByAnother);
        // A counter set by hand starts from the number typed: numbers given
        // back before are not handed out first.
        if (line.FieldByName(QStringLiteral("LastId")).value() !=
            line.FieldByName(QStringLiteral("OldLastId")).value())
            TDocNumbers::ForgetGivenBack(dmApp->Db(), dmApp->Tr(),
                                         line.FieldByName(QStringLiteral("Doc")).asString());
    });
}

void TboDocRef::DeleteRecord() {
    // Rows come from the table as a whole and are never removed through this object.
    throw Exception(QStringLiteral("Delete is not allowed!"));
}

// The line buffer knows required fields but does not enforce them.
void TboDocRef::ValidateRules() {
    // Only rows marked Changed are checked, and the first null required field stops the save with
    // its label in the message.
    Lines.ForEachLine([](DataSet& line) {
        if (statusOf(line) != TLineSet::Changed)
            return;
        for (int i = 0; i < line.FieldCount(); ++i) {
            const Field f = line.FieldAt(i);
            if (f.def().required && f.isNull())
                throw Exception(f.label() + QStringLiteral(" field is required!"));
        }
    });
}
