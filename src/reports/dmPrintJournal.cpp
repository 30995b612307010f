/*
 * Keeps an in-memory table of one kind of account from which the user ticks the accounts whose
 * journals are printed. The constructor defines the fields, blocks inserts outside LoadAccounts
 * and all deletes, and, for kinds other than the chart, fills the list's filter and tries to load
 * its saved "Default" one. LoadAccounts runs the kind's select with the filter's where lines and
 * parameters, ordered by name, and refills the table. SelectAll, Search and SelectedIds then work
 * only on those loaded rows.
 */
#include "reports/dmPrintJournal.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/WhereDef.h"
#include "inventory/ItemKinds.h"

namespace {

struct TAccounts {
    const char* select;    // the columns read and the table
    const char* queryType; // the list whose filter applies; none for the chart
};

// Any kind outside 0 to 3 throws. The constructor calls this first, so such a kind fails before
// the table is set up.
TAccounts accountsOf(int kind) {
    switch (kind) {
    case 0:
        return {"select Id, Name, Balance from GLAcct where IsGroup = 'F'", nullptr};
    case 1:
        return {"select Id, Name, Balance from CustAcct", "TbolCustAcct"};
    case 2:
        return {"select Id, Name, Balance from VendAcct", "TbolVendAcct"};
    case 3:
        // Only the item query reads Kind; LoadAccounts uses column 3 to skip items that are not
        // stocked.
        return {"select Id, Name, Balance, Kind from ItemAcct", "TbolItemAcct"};
    default:
        throw Exception(QStringLiteral("Kind not supported!"));
    }
}

} // namespace

TdmPrintJournal::TdmPrintJournal(int accountKind) : accountKind_(accountKind) {
    const TAccounts accounts = accountsOf(accountKind);
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50).setReadOnly());
    Table.AddField(FieldDef(QStringLiteral("Balance"), FieldType::Currency).setReadOnly());
    // Selected is the only field left writable; LoadAccounts fills the read-only ones with
    // setValueForce.
    Table.AddField(QStringLiteral("Selected"), FieldType::String, 1);
    Table.AddField(FieldDef(QStringLiteral("Id"), FieldType::Integer).setReadOnly());
    // Rows come from LoadAccounts only.
    Table.BeforeInsert = [this](DataSet&) {
        // The flag lets Append succeed only while LoadAccounts is filling the table; any other
        // insert aborts silently through EAbort.
        if (!loading_)
            throw EAbort();
    };
    Table.BeforeDelete = [](DataSet&) { throw EAbort(); };
    Table.Open();
    if (accounts.queryType) {
        filter_ = std::make_unique<TWhereDef>();
        filter_->Fill(QString::fromLatin1(accounts.queryType));
        // When loading the default fails, the filter stays as Fill left it.
        if (filter_->RowCount() > 0 && filter_->FilterExists(QStringLiteral("Default"))) {
            try {
                filter_->LoadFromFile(QStringLiteral("Default"));
            } catch (const std::exception&) {
                // A default filter that cannot be read is simply not used.
            }
        }
    }
}

TdmPrintJournal::~TdmPrintJournal() = default;

QString TdmPrintJournal::selectSql() const {
    return QString::fromLatin1(accountsOf(accountKind_).select);
}

void TdmPrintJournal::LoadAccounts() {
    WhereClause where;
    if (filter_)
        where = filter_->BuildWhere();
    // The order clause goes after the added where lines.
    QString sql = AddWhereLines(selectSql(), where.lines) + QStringLiteral("\norder by Name");
    db::Statement s(dmApp->Db(), sql);
    for (auto it = where.params.begin(); it != where.params.end(); ++it)
        s.setParam(it.key(), it.value());
    Table.DisableControls();
    try {
        // Cancel drops a pending insert or edit before the rows are emptied.
        Table.Cancel();
        Table.EmptyDataSet();
        // The flag is raised only for the fetch loop and is lowered on both the normal and the
        // failing path.
        loading_ = true;
        s.open(dmApp->Tr());
        while (s.fetch()) {
            if (accountKind_ == 3 && !IsStockedKind(s.value(3).toInt()))
                continue; // only stocked items have a journal
            Table.Append();
            Table.FieldByName(QStringLiteral("Name")).setValueForce(s.value(1));
            Table.FieldByName(QStringLiteral("Balance")).setValueForce(s.value(2));
            Table.FieldByName(QStringLiteral("Selected")).setValue(QStringLiteral("F"));
            Table.FieldByName(QStringLiteral("Id")).setValueForce(s.value(0));
            Table.Post();
        }
        s.close();
        loading_ = false;
        Table.First();
    } catch (...) {
        loading_ = false;
        Table.EnableControls();
        throw;
    }
    Table.EnableControls();
}

void TdmPrintJournal::SelectAll(bool on) {
    // Posts any pending edit first, so the loop starts in browse mode.
    Table.CheckBrowseMode();
    Table.DisableControls();
    for (Table.First(); !Table.Eof(); Table.Next()) {
        Table.Edit();
        Table.FieldByName(QStringLiteral("Selected"))
            .setValue(on ? QStringLiteral("T") : QStringLiteral("F"));
        Table.Post();
    }
    Table.First();
    Table.EnableControls();
}

bool TdmPrintJournal::Search(const QString& text) {
    if (text.isEmpty() || Table.IsEmpty())
        return false;
    const QString wanted = text.toUpper();
    const int name = Table.FieldIndex(QStringLiteral("Name"));
    // Record numbers start at 1. Rows are in name order, so the first match is the alphabetically
    // first; "ab" matches "Abbott".
    for (int r = 1; r <= Table.RecordCount(); ++r)
        if (Table.ValueAt(r, name).toString().toUpper().startsWith(wanted)) {
            Table.MoveTo(r);
            return true;
        }
    return false;
}

QVector<int> TdmPrintJournal::SelectedIds() {
    // Posts a mark still being edited, so it counts in the result.
    Table.CheckBrowseMode();
    QVector<int> ids;
    const int selected = Table.FieldIndex(QStringLiteral("Selected"));
    const int id = Table.FieldIndex(QStringLiteral("Id"));
    for (int r = 1; r <= Table.RecordCount(); ++r)
        if (Table.ValueAt(r, selected).toString() == QLatin1String("T"))
            ids << Table.ValueAt(r, id).toInt();
    return ids;
}
