#include "framework/BusinessObjectList.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "framework/Repository.h"

namespace {

const QString kId = QStringLiteral("Id");
const QString kSaveQuestion = QStringLiteral("Do you want to save the changes you made?");

FieldType fieldTypeOf(db::Statement::ColumnKind kind) {
    using K = db::Statement::ColumnKind;
    switch (kind) {
    case K::Text:
        return FieldType::String;
    case K::SmallInt:
        return FieldType::SmallInt;
    case K::Integer:
        return FieldType::Integer;
    case K::BigInt:
    case K::Float:
        return FieldType::Float;
    case K::Money:
        return FieldType::Currency;
    case K::DateTime:
    case K::Date:
    case K::Time:
        return FieldType::DateTime;
    case K::Boolean:
        return FieldType::Boolean;
    case K::Memo:
        return FieldType::Memo;
    case K::Binary:
        return FieldType::Blob;
    }
    return FieldType::String;
}

// Raises a counter for the lifetime of a scope.
struct Raise {
    explicit Raise(int& n) : n_(n) { ++n_; }
    ~Raise() { --n_; }
    int& n_;
};

// Stops the bound controls for the lifetime of a scope.
struct ControlsOff {
    explicit ControlsOff(DataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsOff() { ds_.EnableControls(); }
    DataSet& ds_;
};

} // namespace

TBusinessObjectList::TBusinessObjectList(const QString& className, QString selectSql,
                                         QString orderBy)
    : selectSql_(std::move(selectSql)), orderBy_(std::move(orderBy)), className_(className),
      itemName_(className.mid(4)) {
    Query.SetName(className);
    Timer.setInterval(500);
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, [this] { TimerTimer(); });
}

TBusinessObjectList::~TBusinessObjectList() {
    Timer.stop();
    if (BusinessObject && BusinessObject->Repository) {
        try {
            BusinessObject->Repository->Release(BusinessObject);
        } catch (...) {
        }
    }
}

void TBusinessObjectList::Connect() {
    // Creation: the scroll hooks (and a filter), then the rows.
    Initialize();
    LocateAndLoad({kId}, {QVariant()});
    BusinessObject = dmContext->BusinessObjects.AcquireAs<TBusinessObject>(itemName_);
    Connected = true;
    LoadCurrent();
}

void TBusinessObjectList::Initialize() { HookScrollEvents(true); }

void TBusinessObjectList::HookScrollEvents(bool on) {
    if (on) {
        Query.BeforeScroll = [this](DataSet&) { QueryBeforeScroll(); };
        Query.AfterScroll = [this](DataSet&) { QueryAfterScroll(); };
    } else {
        Query.BeforeScroll = nullptr;
        Query.AfterScroll = nullptr;
    }
}

bool TBusinessObjectList::askToSave(bool revertOnNo, bool* saved) {
    if (saved)
        *saved = false;
    switch (userPrompt().ask(kSaveQuestion, UserPrompt::YesNoCancel)) {
    case UserPrompt::Yes:
        SaveCurrent();
        if (saved)
            *saved = true;
        return true;
    case UserPrompt::No:
        if (revertOnNo)
            RevertCurrent();
        return true;
    default:
        return false;
    }
}

void TBusinessObjectList::QueryBeforeScroll() {
    if (!Connected || LocatingCount > 0)
        return;
    ResyncAfterScroll = false;
    if (BusinessObject->IsModified() && !Timer.isActive()) {
        if (!askToSave(false))
            throw EAbort(); // the cursor stays where it was
        ResyncAfterScroll = true;
    }
}

void TBusinessObjectList::QueryAfterScroll() {
    if (LocatingCount > 0)
        return;
    if (ResyncAfterScroll) {
        ResyncAfterScroll = false;
        if (Query.IsEmpty())
            Requery();
        else
            RequeryAndLocate({kId}, {CurrentId()});
    }
    Timer.start();
}

void TBusinessObjectList::TimerTimer() {
    Timer.stop();
    LoadCurrent();
}

void TBusinessObjectList::SaveCurrent() { BusinessObject->Save(true); }

void TBusinessObjectList::DeleteCurrent() { BusinessObject->Delete(true); }

QVariant TBusinessObjectList::CurrentId() {
    if (Query.IsEmpty())
        return {};
    return Query.FieldByName(kId).value();
}

void TBusinessObjectList::LoadCurrent() {
    if (!Connected)
        return;
    if (Query.IsEmpty()) {
        BusinessObject->Clear();
        return;
    }
    const QVariant id = CurrentId();
    {
        Raise locating(LocatingCount);
        BusinessObject->Load(id.toInt());
    }
    // The list showed an older version of the row: bring it up to date.
    const auto rowVersion = Query.FindField(QStringLiteral("Version"));
    if (rowVersion && rowVersion->value() != BusinessObject->Table.FieldByName(QStringLiteral("Version")).value())
        RequeryAndLocate({kId}, {id});
}

void TBusinessObjectList::ClearCurrent() { BusinessObject->Clear(); }

QString TBusinessObjectList::PlainSql() const {
    QString sql = selectSql_;
    if (!orderBy_.trimmed().isEmpty())
        sql += QStringLiteral("\nOrder By ") + orderBy_.trimmed();
    return sql;
}

void TBusinessObjectList::Requery() { OpenQuery(PlainSql()); }

void TBusinessObjectList::OpenQuery(const QString& sql, const QVariantMap& params) {
    Raise locating(LocatingCount);
    ControlsOff off(Query);
    db::Statement s(dmApp->Db(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.open(dmApp->Tr());
    if (!fieldsMade_) {
        Query.Close();
        for (int i = 0; i < s.columnCount(); ++i)
            Query.AddField(FieldDef(s.columnName(i), fieldTypeOf(s.columnKind(i)), s.columnChars(i))
                               .setReadOnly());
        fieldsMade_ = true;
    }
    if (!Query.Active())
        Query.Open();
    Query.EmptyDataSet();
    const int n = Query.FieldCount();
    while (s.fetch()) {
        Query.Append();
        for (int i = 0; i < n && i < s.columnCount(); ++i)
            Query.FieldAt(i).setValueForce(s.value(i));
        Query.Post();
    }
    s.close();
    Query.First();
    queriedAtCommit_ = dmApp->CommitCount();
}

void TBusinessObjectList::RefreshAfterCommit(int commit) {
    if (!Connected || queriedAtCommit_ >= commit)
        return;
    const QVariant id = CurrentId();
    const DataSet& t = BusinessObject->Table;
    if (t.Editing() || BusinessObject->HasUnsavedChanges())
        RequeryAndLocate({kId}, {id});
    else
        LocateAndLoad({kId}, {id});
}

bool TBusinessObjectList::RequeryAndLocate(const QStringList& fields, const QVariantList& values,
                                           LocateOptions options) {
    WaitCursor wait;
    Raise locating(LocatingCount);
    ControlsOff off(Query);
    Requery();
    return Query.Locate(fields, values, options);
}

bool TBusinessObjectList::Locate(const QStringList& fields, const QVariantList& values,
                                 LocateOptions options) {
    return Query.Locate(fields, values, options);
}

bool TBusinessObjectList::LocateAndLoad(const QStringList& fields, const QVariantList& values,
                                        LocateOptions options) {
    WaitCursor wait;
    const bool found = RequeryAndLocate(fields, values, options);
    LoadCurrent();
    return found;
}

void TBusinessObjectList::NewCurrent() {
    if (IsModified()) {
        switch (userPrompt().ask(kSaveQuestion, UserPrompt::YesNoCancel)) {
        case UserPrompt::Yes: {
            SaveCurrent();
            RequeryAndLocate({kId}, {BusinessObject->Table.FieldByName(kId).value()});
            break;
        }
        case UserPrompt::No:
            RevertCurrent();
            break;
        default:
            return;
        }
    }
    BusinessObject->StartAppend();
}

void TBusinessObjectList::EditCurrent() { BusinessObject->EnsureEditing(); }

void TBusinessObjectList::SaveAndLocate() {
    if (IsModified())
        SaveCurrent();
    LocateAndLoad({kId}, {BusinessObject->Table.FieldByName(kId).value()});
}

void TBusinessObjectList::moveAfterDelete() {
    QVariant next;
    {
        Raise locating(LocatingCount);
        ControlsOff off(Query);
        const int at = Query.RecNo();
        const int count = Query.RecordCount();
        if (count > 1) {
            Query.MoveTo(at < count ? at + 1 : at - 1);
            next = CurrentId();
        }
        RequeryAndLocate({kId}, {next.isNull() ? QVariant(0) : next});
    }
    if (Query.IsEmpty())
        ClearCurrent();
    else
        LoadCurrent();
}

void TBusinessObjectList::DeleteWithConfirm() {
    if (userPrompt().ask(QStringLiteral("Delete record?"), UserPrompt::OkCancel) != UserPrompt::Ok)
        return;
    switch (BusinessObject->Table.State()) {
    case DataSetState::Browse:
        if (BusinessObject->IsEmpty())
            return;
        [[fallthrough]];
    case DataSetState::Edit:
        DeleteCurrent();
        moveAfterDelete();
        break;
    case DataSetState::Insert:
        LoadCurrent(); // drops the new record
        break;
    default:
        break;
    }
}

void TBusinessObjectList::RevertCurrent() {
    if (!Connected)
        return;
    try {
        const DataSetState state = BusinessObject->Table.State();
        if (Query.IsEmpty()) {
            ClearCurrent();
        } else if (state == DataSetState::Insert || BusinessObject->HasUnsavedChanges()) {
            if (!LocateAndLoad({kId}, {CurrentId()}) && state != DataSetState::Insert)
                throw ERecordNotFound();
        }
    } catch (const ERecordNotFound&) {
        throw;
    } catch (const Exception& e) {
        if (!IsSilent(e))
            userPrompt().error(e.message());
    }
}

bool TBusinessObjectList::RefreshCurrent() {
    QVariant id = CurrentId();
    if (Connected && IsModified()) {
        bool saved = false;
        if (!askToSave(true, &saved))
            return false;
        if (saved)
            id = BusinessObject->Table.FieldByName(kId).value();
    }
    return LocateAndLoad({kId}, {id});
}

bool TBusinessObjectList::IsModified() { return Connected && BusinessObject->IsModified(); }

void TbolWithFilter::Initialize() {
    TBusinessObjectList::Initialize();
    WhereDef = std::make_unique<TWhereDef>();
    WhereDef->Fill(ClassName());
    FilterChanged = true;
    if (WhereDef->RowCount() > 0 && WhereDef->FilterExists(QStringLiteral("Default"))) {
        try {
            WhereDef->LoadFromFile(QStringLiteral("Default"));
        } catch (const std::exception&) {
            // A default filter that cannot be read is simply not used.
        }
    }
}

void TbolWithFilter::Requery() {
    if (FilterChanged) {
        where_ = WhereDef->BuildWhere();
        FilterChanged = false;
    }
    QString sql = selectSql_;
    if (!where_.lines.isEmpty())
        sql += QStringLiteral("\nWhere\n") + where_.lines.join(u'\n');
    if (!orderBy_.trimmed().isEmpty())
        sql += QStringLiteral("\nOrder By ") + orderBy_.trimmed();
    OpenQuery(sql, where_.params);
}

void TbolWithFilter::ResetFilter() {
    WhereDef->Reset();
    FilterChanged = true;
}
