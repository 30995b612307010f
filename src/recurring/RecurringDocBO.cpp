/*
 * Keeps schedules for documents that repeat: each row names a model document of one kind and a
 * frequency, and its dates follow from StartDate, the Frequency and Every step, StartCount and
 * PostedCount. While a row is edited, change handlers keep StartDate, StartCount and NextDate in
 * step; PrepareForPost then recomputes NextDate before each post, leaving it null once the
 * schedule has run out. ValidateForSave checks the kind, the model row and the ranges of the
 * fields. UpgradeDataFile, registered to run on every opening of a data file, adds the tables, the
 * index, the Id counter and the access rights that are missing.
 */
#include "recurring/RecurringDocBO.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "framework/TableSql.h"

namespace {

const QString kName = QStringLiteral("Name");
const QString kDocKind = QStringLiteral("DocKind");
const QString kModelId = QStringLiteral("ModelId");
const QString kFrequency = QStringLiteral("Frequency");
const QString kEvery = QStringLiteral("Every");
const QString kStartDate = QStringLiteral("StartDate");
const QString kStartCount = QStringLiteral("StartCount");
const QString kNextDate = QStringLiteral("NextDate");
const QString kEndDate = QStringLiteral("EndDate");
const QString kMaxCount = QStringLiteral("MaxCount");
const QString kPostedCount = QStringLiteral("PostedCount");
const QString kIsActive = QStringLiteral("IsActive");

const char* const kCreateSchedules =
    "create table RecurringDoc (Id integer not null, Version integer not null, "
    "Name varchar(50) not null, DocKind varchar(30) not null, ModelId integer not null, "
    "Frequency smallint default 2 not null, Every smallint default 1 not null, "
    "StartDate timestamp not null, StartCount integer default 0 not null, NextDate timestamp, "
    "EndDate timestamp, MaxCount integer, "
    "PostedCount integer default 0 not null, IsActive char(1) default 'T' not null, "
    "constraint PK_RecurringDoc primary key (Id), "
    "constraint UQ_RecurringDoc_Name unique (Name))";
// Schedules made before their dates could start afresh.
const char* const kAddStartCount =
    "alter table RecurringDoc add StartCount integer default 0 not null";
const char* const kCreateNextIndex =
    "create index RecurringDoc_NextDate on RecurringDoc (NextDate)";
// One row per posted occurrence; the key lets each occurrence number of a schedule be stored once,
// and deleting a schedule deletes its rows.
const char* const kCreatePosted =
    "create table RecurringPosted (RecurringDocId integer not null, Occurrence integer not null, "
    "DueDate timestamp not null, DocId integer not null, PostedOn timestamp, "
    "constraint PK_RecurringPosted primary key (RecurringDocId, Occurrence), "
    "constraint FK_RecurringPosted_Doc foreign key (RecurringDocId) "
    "references RecurringDoc (Id) on delete cascade)";

// Runs on every opening of a data file, before anything reads it.
const bool registered = [] {
    // The lambda runs once during static initialisation; the stored result only makes it run.
    TdmApp::AddLayoutUpgrade(&TboRecurringDoc::UpgradeDataFile);
    return true;
}();

// The rights on the schedules (a record: view, add, update, delete) and on
// "Post Due Documents" (run), for a data file made before them. They take
// the next free Id of their range: the program asks for them by name.
void addAccessItems(db::Database& db) {
    struct Item {
        const char* className;
        const char* name;
        int firstId, lastId;
        QList<std::pair<int, const char*>> rights;
    };
    const Item items[] = {
        {"RecurringDoc",
         "Recurring Document",
         1,
         99,
         {{1, "View"}, {2, "Add"}, {3, "Update"}, {4, "Delete"}}},
        {"PostRecurring", "Post Due Documents", 100, 999, {{5, "Run"}}},
    };
    // Each access item gets its own transaction and is skipped when a row with its class name
    // already exists, so running this on every opening adds nothing twice.
    for (const Item& item : items)
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            const QString className = QLatin1String(item.className);
            if (!db::selectRows(db, tr,
                                QStringLiteral("select 1 from AccessItem where ClassName = :C"),
                                {{QStringLiteral("C"), className}})
                     .isEmpty())
                return;
            // The next Id is the highest in the range plus one, or the range's first Id when the
            // range is empty: with Ids 100 and 101 in use "Post Due Documents" gets 102, with none
            // it gets 100.
            const int id =
                db::selectRows(db, tr,
                               QStringLiteral("select coalesce(max(Id), :First - 1) + 1 as Id "
                                              "from AccessItem where Id between :First and :Last"),
                               {{QStringLiteral("First"), item.firstId},
                                {QStringLiteral("Last"), item.lastId}})
                    .first()
                    .value(u"Id")
                    .toInt();
            db::exec(db, tr,
                     QStringLiteral("insert into AccessItem (Id, ClassName, Name) values (:Id, "
                                    ":C, :Name)"),
                     {{QStringLiteral("Id"), id},
                      {QStringLiteral("C"), className},
                      {QStringLiteral("Name"), QLatin1String(item.name)}});
            // The rights are child rows of the new item, keyed by its Id as MasterId and by the
            // right's number.
            for (const auto& [right, name] : item.rights)
                db::exec(db, tr,
                         QStringLiteral("insert into AccessRight (MasterId, Id, Name) values "
                                        "(:Id, :Right, :Name)"),
                         {{QStringLiteral("Id"), id},
                          {QStringLiteral("Right"), right},
                          {QStringLiteral("Name"), QLatin1String(name)}});
        });
}

// A null date field gives an invalid QDate, which callers test with isValid.
QDate dateOf(const Field& f) {
    return f.isNull() ? QDate() : f.asDateTime().date();
}

} // namespace

TboRecurringDoc::TboRecurringDoc() : TBusinessObject(QStringLiteral("TboRecurringDoc")) {
    // Schedules are known by their names: a name in use is refused by name.
    SetRefFieldName(kName);
    SetTypedRefUnique(true);
    DataSet& t = Table;
    t.AddField(FieldDef(kName, FieldType::String, 50).setRequired());
    t.AddField(FieldDef(kDocKind, FieldType::String, 30)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Document Kind")));
    t.AddField(FieldDef(kModelId, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Model")));
    t.AddField(FieldDef(kFrequency, FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(kEvery, FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(kStartDate, FieldType::DateTime)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Start Date")));
    t.AddField(FieldDef(kStartCount, FieldType::Integer).setReadOnly());
    t.AddField(
        FieldDef(kNextDate, FieldType::DateTime).setDisplayLabel(QStringLiteral("Next Date")));
    t.AddField(FieldDef(kEndDate, FieldType::DateTime).setDisplayLabel(QStringLiteral("End Date")));
    t.AddField(FieldDef(kMaxCount, FieldType::Integer).setDisplayLabel(QStringLiteral("Count")));
    t.AddField(FieldDef(kPostedCount, FieldType::Integer)
                   .setReadOnly()
                   .setDisplayLabel(QStringLiteral("Done")));
    t.AddField(FieldDef(kIsActive, FieldType::String, 1).setRequired());
    // The handler installed before this one still runs first; the defaults are skipped while
    // loading so that stored rows keep their values. The read-only counters need setValueForce.
    auto onNewRecord = Table.OnNewRecord;
    Table.OnNewRecord = [this, onNewRecord](DataSet& d) {
        if (onNewRecord)
            onNewRecord(d);
        if (Loading())
            return;
        d.FieldByName(kFrequency).setValue(int(Months));
        d.FieldByName(kEvery).setValue(1);
        d.FieldByName(kStartCount).setValueForce(0);
        d.FieldByName(kPostedCount).setValueForce(0);
        d.FieldByName(kIsActive).setValue(QStringLiteral("T"));
    };
    // A typed next date is where the dates start from now on.
    t.FieldByName(kNextDate).events().OnChange = [this](const Field& f) {
        if (Loading() || f.isNull())
            return;
        // restartAt makes the typed date the occurrence that follows the ones posted so far.
        restartAt(dateOf(f));
    };
    // The new frequency applies from the next occurrence on.
    const auto frequencyChanged = [this](const Field&) {
        if (Loading())
            return;
        // With no next date (a schedule that has run out or has none yet) nothing restarts, and
        // PrepareForPost works the new step out from the old start date.
        if (const QDate next = dateOf(Table.FieldByName(kNextDate)); next.isValid())
            restartAt(next);
    };
    t.FieldByName(kFrequency).events().OnChange = frequencyChanged;
    t.FieldByName(kEvery).events().OnChange = frequencyChanged;
    // A first date typed as the start is the next date of a new schedule.
    t.FieldByName(kStartDate).events().OnChange = [this](const Field& f) {
        // Only a schedule with nothing posted moves its first date this way; after a post a new
        // date must be typed as the next date. The bracket keeps the forced NextDate from going
        // through its own handler as a typed date.
        if (Loading() || Table.FieldByName(kPostedCount).asInteger() != 0)
            return;
        LoadingBracket quiet(*this);
        Table.FieldByName(kStartCount).setValueForce(0);
        Table.FieldByName(kNextDate).setValueForce(f.value());
    };
    OpenBuffers();
}

const QStringList& TboRecurringDoc::Kinds() {
    static const QStringList kinds{QStringLiteral("GJ"), QStringLiteral("SalesInv"),
                                   QStringLiteral("PurcInv")};
    return kinds;
}

// Sets StartCount to PostedCount so that NextAfter counts steps from the new date: with 3 posted
// and the 10th of a month typed, NextAfter gives that 10th while 3 are done, and one step later
// after the 4th post.
void TboRecurringDoc::restartAt(QDate next) {
    LoadingBracket quiet(*this);
    DataSet& t = Table;
    t.FieldByName(kStartDate).setValueForce(next.startOfDay());
    t.FieldByName(kStartCount).setValueForce(t.FieldByName(kPostedCount).asInteger());
    t.FieldByName(kNextDate).setValueForce(next.startOfDay());
}

// Throws when the model is missing; otherwise names the schedule "caption Ref", cut to the Name
// field's size (50 when the size is not set), monthly, with a start one month after the model's
// date.
void TboRecurringDoc::FillFromModel(const QString& kind, int modelId) {
    const TDocumentFamily& family = FamilyOf(kind);
    const db::Row model = LookupRow(family.table, QStringLiteral("Ref, Date_"), modelId);
    if (model.isEmpty())
        throw ERecordNotFound(
            QStringLiteral("%1 Id %2: Record not found!").arg(family.table).arg(modelId));
    DataSet& t = Table;
    EnsureEditing();
    t.FieldByName(kDocKind).setValue(family.name);
    t.FieldByName(kModelId).setValue(modelId);
    const int size = t.FieldByName(kName).def().size;
    t.FieldByName(kName).setValue(QStringLiteral("%1 %2")
                                      .arg(family.caption, model.value(u"Ref").toString().trimmed())
                                      .left(size > 0 ? size : 50));
    t.FieldByName(kFrequency).setValue(int(Months));
    t.FieldByName(kEvery).setValue(1);
    // addMonths moves to the month's last day when the day does not exist, so a model dated 31
    // January starts on 28 or 29 February.
    t.FieldByName(kStartDate)
        .setValue(Occurrence(model.value(u"Date_").toDateTime().date(), Months, 1, 1).startOfDay());
}

// Returns an empty string for an empty table, no model, a kind that is not registered or a model
// row that is gone.
QString TboRecurringDoc::ModelText() {
    DataSet& t = Table;
    if (t.IsEmpty() || t.FieldByName(kModelId).isNull())
        return {};
    const TDocumentFamily* family =
        DocumentFamilies::Named(t.FieldByName(kDocKind).asString().trimmed());
    if (!family)
        return {};
    const db::Row model =
        LookupRow(family->table, QStringLiteral("Ref"), t.FieldByName(kModelId).value());
    return model.isEmpty() ? QString()
                           : family->caption + u' ' + model.value(u"Ref").toString().trimmed();
}

// Counts the next occurrence as done without posting a document, so NextDate, recomputed from
// PostedCount, moves one step on; a schedule with no next date has nothing to skip.
void TboRecurringDoc::Skip() {
    DataSet& t = Table;
    if (t.IsEmpty())
        throw ERecordNotFound(QStringLiteral("Record not found!"));
    if (t.FieldByName(kNextDate).isNull())
        throw Exception(
            QStringLiteral("The schedule has run out: there is no occurrence to skip!"));
    EnsureEditing();
    t.FieldByName(kPostedCount).setValueForce(t.FieldByName(kPostedCount).asInteger() + 1);
    Save();
}

// Occurrence n of a schedule lies every × n units after start; an unknown frequency gives an
// invalid date.
QDate TboRecurringDoc::Occurrence(QDate start, int frequency, int every, int n) {
    const int steps = every * n;
    switch (frequency) {
    case Days:
        return start.addDays(steps);
    case Weeks:
        // The multiplication is done in 64 bits so that 7 × steps cannot overflow int.
        return start.addDays(7 * qint64(steps));
    // Starting at the 31st, n = 1 gives the month's last day and n = 2 gives the 31st again.
    case Months:
        // From the start date each time, so a short month does not pull
        // every later date back.
        return start.addMonths(steps);
    case MonthEnd: {
        // Takes the last day of the month reached, e.g. a start in mid-April with n = 1 gives 31
        // May.
        const QDate month = start.addMonths(steps);
        return QDate(month.year(), month.month(), month.daysInMonth());
    }
    default:
        return {};
    }
}

// done counts all postings, including those before a restart, so maxCount limits the whole
// schedule; 0 means no limit. Example: monthly every 3, start the 1st of March, startCount 2, done
// 4 gives occurrence 2, the 1st of September, or an invalid date if the end date comes earlier.
QDate TboRecurringDoc::NextAfter(QDate start, int startCount, int frequency, int every, int done,
                                 QDate endDate, int maxCount) {
    if (maxCount > 0 && done >= maxCount)
        return {};
    if (done < startCount)
        return {};
    const QDate next = Occurrence(start, frequency, every, done - startCount);
    if (endDate.isValid() && next > endDate)
        return {};
    return next;
}

const TDocumentFamily& TboRecurringDoc::FamilyOf(const QString& kind) {
    const TDocumentFamily* family = DocumentFamilies::Named(kind.trimmed());
    // A kind is accepted only when it is registered, can make documents and is one of Kinds(),
    // compared after trimming.
    if (!family || !family->makeDocument || !Kinds().contains(kind.trimmed()))
        throw Exception(
            QStringLiteral("Documents of kind %1 cannot be repeated!").arg(kind.trimmed()));
    return *family;
}

void TboRecurringDoc::ValidateForSave() {
    TBusinessObject::ValidateForSave();
    DataSet& t = Table;
    const TDocumentFamily& family = FamilyOf(t.FieldByName(kDocKind).asString());
    const int modelId = t.FieldByName(kModelId).asInteger();
    // The model must still exist in its family's table, read in the application's current
    // transaction.
    if (db::selectRows(dmApp->Db(), dmApp->Tr(),
                       QStringLiteral("select 1 from %1 where Id = :Id").arg(family.table),
                       {{QStringLiteral("Id"), modelId}})
            .isEmpty())
        throw ERecordNotFound(
            QStringLiteral("%1 Id %2: Record not found!").arg(family.table).arg(modelId));
    const int frequency = t.FieldByName(kFrequency).asInteger();
    if (frequency < Days || frequency > MonthEnd)
        throw Exception(QStringLiteral("Frequency must be days, weeks, months or month end!"));
    if (t.FieldByName(kEvery).asInteger() < 1)
        throw Exception(QStringLiteral("Every must be 1 or more!"));
    // A null count is allowed and means no limit.
    if (!t.FieldByName(kMaxCount).isNull() && t.FieldByName(kMaxCount).asInteger() < 1)
        throw Exception(QStringLiteral("Count must be 1 or more!"));
    const QDate end = dateOf(t.FieldByName(kEndDate));
    // Dates are compared without their times, so an end on the start day is accepted.
    if (end.isValid() && end < dateOf(t.FieldByName(kStartDate)))
        throw Exception(QStringLiteral("End date is before the start date!"));
    const QString active = t.FieldByName(kIsActive).asString();
    if (active != QLatin1String("T") && active != QLatin1String("F"))
        throw Exception(QStringLiteral("Active must be T or F!"));
}

// The next date follows from the start, the frequency and what was posted,
// so changing the schedule moves it.
void TboRecurringDoc::PrepareForPost() {
    // Runs before each post, so any change of the start, step, counts, end or limit moves
    // NextDate; it becomes null when NextAfter returns an invalid date.
    TBusinessObject::PrepareForPost();
    DataSet& t = Table;
    const QDate next =
        NextAfter(dateOf(t.FieldByName(kStartDate)), t.FieldByName(kStartCount).asInteger(),
                  t.FieldByName(kFrequency).asInteger(), t.FieldByName(kEvery).asInteger(),
                  t.FieldByName(kPostedCount).asInteger(), dateOf(t.FieldByName(kEndDate)),
                  t.FieldByName(kMaxCount).asInteger());
    LoadingBracket quiet(*this);
    t.FieldByName(kNextDate).setValueForce(next.isValid() ? QVariant(next.startOfDay())
                                                          : QVariant());
}

void TboRecurringDoc::LoadRecord(int id) {
    LoadWith(
        Sql.get(TableSql::ForRecord(QStringLiteral("RecurringDoc"), TableSql::StoredColumns(Table))
                    .load),
        id);
}

void TboRecurringDoc::DoPost() {
    // The insert and update statements come from the table's stored columns, the same set that
    // LoadRecord and DeleteRecord build on.
    const TableSql sql =
        TableSql::ForRecord(QStringLiteral("RecurringDoc"), TableSql::StoredColumns(Table));
    PostWith(Sql.get(sql.insert), Sql.get(sql.update));
}

void TboRecurringDoc::DeleteRecord() {
    DeleteWith(
        Sql.get(TableSql::ForRecord(QStringLiteral("RecurringDoc"), TableSql::StoredColumns(Table))
                    .remove));
}

// Reads the Firebird system tables, where unquoted names are stored in upper case, so the names
// are searched for in capitals.
void TboRecurringDoc::UpgradeDataFile(db::Database& db) {
    bool have = false, haveStartCount = false;
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        have = !db::selectRows(db, tr,
                               QStringLiteral("select 1 from rdb$relations where "
                                              "rdb$relation_name = 'RECURRINGDOC'"))
                    .isEmpty();
        haveStartCount = !db::selectRows(db, tr,
                                         QStringLiteral("select 1 from rdb$relation_fields where "
                                                        "rdb$relation_name = 'RECURRINGDOC' and "
                                                        "rdb$field_name = 'STARTCOUNT'"))
                              .isEmpty();
    });
    // An older table gets StartCount in its own transaction before anything else; existing rows
    // take the default of 0.
    if (have && !haveStartCount)
        db::RunInTransaction(
            db, [&](db::Transaction& tr) { db::exec(db, tr, QLatin1String(kAddStartCount)); });
    // Access items are checked on every opening, whether or not the tables existed.
    addAccessItems(db);
    if (have)
        return;
    // A table's definition has to be committed before rows can go in.
    for (const char* ddl : {kCreateSchedules, kCreateNextIndex, kCreatePosted})
        db::RunInTransaction(db,
                             [&](db::Transaction& tr) { db::exec(db, tr, QLatin1String(ddl)); });
    // Starts the Id counter for schedules at 0; this runs only when the table has just been made.
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        db::exec(db, tr,
                 QStringLiteral("update or insert into LastId (Name, LastId) "
                                "values ('RecurringDoc', 0) matching (Name)"));
    });
}
