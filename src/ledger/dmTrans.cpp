/*
 * Builds a read-only browser of ledger transactions: qryTrans lists the current and history
 * versions dated inside a from/to range, and qryTransLine shows the lines of whichever qryTrans
 * row is current. The range comes from a preset or from custom dates; Refresh queries it again,
 * keeps the selection by Id, Version and Hist, and reloads the lines. Scrolling qryTrans reloads
 * the lines through AfterScroll, and a filter, switched on by Open, hides history and deleted
 * rows. SourceDocument names the business object behind a current, non-history row.
 */
#include "ledger/dmTrans.h"

#include "core/Exceptions.h"
#include "core/WaitCursor.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "ledger/LedgerKinds.h"
#include "util/DateRoutines.h"

namespace {

// Hist and Deleted are "T"/"F" flags produced by the query; current rows always carry "F" in both.
const QString kHist = QStringLiteral("Hist");
const QString kDeleted = QStringLiteral("Deleted");

// Current versions and history versions side by side; the newest version of
// a transaction comes first.
const QString kTransSql = QStringLiteral(
    "Select Id, Version, cast('F' as char(1)) as Hist, cast('F' as char(1)) as Deleted, Date_, "
    "LastModified, Description, SourceKind, SourceId, SourceRef, UserId\n"
    "from Trans where Date_ >= :FromDate and Date_ < :ToDate\n"
    "union all\n"
    "Select Id, Version, cast('T' as char(1)) as Hist, Deleted, Date_, "
    "LastModified, Description, SourceKind, SourceId, SourceRef, UserId\n"
    "from TransHist where Date_ >= :FromDate and Date_ < :ToDate\n"
    "Order By 5, 1, 2 Desc");

// The lines of one version, from the current lines or from the history.
QString linesOf(const QString& table) {
    // The sub-account name comes from the table chosen by AccountKind (1, 2 or 3), and is null for
    // any other kind; lines are picked by MasterVersion, so a history version shows its own lines.
    return QStringLiteral(
               "Select l.LineNo_, g.Name as Account, "
               "case l.AccountKind when 1 then c.Name when 2 then v.Name when 3 then i.Name "
               "end as SubAccount, "
               "l.Description, l.Debit, l.Credit, "
               "trim(coalesce(p.Name, '') || ' ' || coalesce(l.PmtRef, '')) as Remark\n"
               "from %1 l\n"
               "left join GLAcct g on g.Id = l.AccountId\n"
               "left join CustAcct c on l.AccountKind = 1 and c.Id = l.SubAccountId\n"
               "left join VendAcct v on l.AccountKind = 2 and v.Id = l.SubAccountId\n"
               "left join ItemAcct i on l.AccountKind = 3 and i.Id = l.SubAccountId\n"
               "left join PaymentMethod p on p.Id = l.PmtMethodId\n"
               "where l.MasterId = :Id and l.MasterVersion = :Version\n")
        .arg(table);
}

// The lines of the version from both the current and the history tables, sorted by LineNo_.
const QString kLinesSql = linesOf(QStringLiteral("TransLine")) + QStringLiteral("union all\n") +
                          linesOf(QStringLiteral("TransLineHist")) + QStringLiteral("Order By 1");

// Replaces the rows of a buffer with the result of an opened statement,
// column to field by name.
void fill(DataSet& ds, db::Statement& s) {
    // Statement columns are matched to fields by name, and columns with no field of that name are
    // skipped.
    std::vector<std::pair<int, int>> columns; // (statement column, field)
    for (int i = 0; i < s.columnCount(); ++i) {
        const int f = ds.FieldIndex(s.columnName(i));
        if (f >= 0)
            columns.emplace_back(i, f);
    }
    // Controls are disabled while the buffer refills; on a failure the statement is closed and
    // controls are re-enabled before the exception goes on.
    ds.DisableControls();
    try {
        ds.EmptyDataSet();
        while (s.fetch()) {
            ds.Append();
            for (const auto& [column, field] : columns)
                ds.FieldAt(field).setValueForce(s.value(column));
            ds.Post();
        }
        // The statement is closed before First, so a failure inside First still reaches the catch
        // with the statement already closed.
        s.close();
        ds.First();
    } catch (...) {
        s.close();
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

// Takes the definition by value and returns it marked read-only, so the calls below can nest it
// inline.
FieldDef readOnly(FieldDef def) {
    return def.setReadOnly();
}

} // namespace

QStringList TdmTrans::PresetNames() {
    return {QStringLiteral("Today"),
            QStringLiteral("Month-To-Date"),
            QStringLiteral("Previous Month-To-Date"),
            QStringLiteral("Year-To-Date"),
            QStringLiteral("Previous Year-To-Date"),
            QStringLiteral("Custom")};
}

// Every preset ends today; the previous-period presets start one month or one year back and still
// run to today, for example the 15th gives the first of last month through the 15th.
std::pair<QDate, QDate> TdmTrans::PresetRange(TDatePreset preset, QDate today) {
    switch (preset) {
    case TDatePreset::MonthToDate:
        return {FirstDayOfMonth(today), today};
    case TDatePreset::PreviousMonthToDate:
        return {FirstDayOfMonth(today.addMonths(-1)), today};
    case TDatePreset::YearToDate:
        return {FirstDayOfYear(today), today};
    case TDatePreset::PreviousYearToDate:
        return {FirstDayOfYear(today.addYears(-1)), today};
    case TDatePreset::Today:
    // Today and Custom both give today to today; SetPreset does not call this for Custom, so
    // custom dates are kept.
    case TDatePreset::Custom:
        break;
    }
    return {today, today};
}

TdmTrans::TdmTrans()
    : qryTrans(QStringLiteral("qryTrans")), qryTransLine(QStringLiteral("qryTransLine")) {
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("Id"), FieldType::Integer)));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("Version"), FieldType::Integer)
                                   .setDisplayLabel(QStringLiteral("Ver"))));
    qryTrans.AddField(readOnly(FieldDef(kHist, FieldType::String, 1)));
    qryTrans.AddField(readOnly(FieldDef(kDeleted, FieldType::String, 1)));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                                   .setDisplayLabel(QStringLiteral("Date"))));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("LastModified"), FieldType::DateTime)
                                   .setDisplayLabel(QStringLiteral("Last Modified"))));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("Description"), FieldType::String, 100)));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("SourceKind"), FieldType::SmallInt)));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("SourceId"), FieldType::Integer)));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("SourceRef"), FieldType::String, 20)
                                   .setDisplayLabel(QStringLiteral("Src Ref"))));
    qryTrans.AddField(readOnly(FieldDef(QStringLiteral("UserId"), FieldType::String, 15)
                                   .setDisplayLabel(QStringLiteral("User Id"))));
    // Status and SrcType are calculated for each record from the query's own columns.
    qryTrans.AddField(FieldDef(QStringLiteral("Status"), FieldType::String, 10).setCalculated());
    qryTrans.AddField(FieldDef(QStringLiteral("SrcType"), FieldType::String, 30)
                          .setCalculated()
                          .setDisplayLabel(QStringLiteral("Src Type")));
    qryTrans.OnCalcFields = [](DataSet& t) {
        const bool hist = t.FieldByName(kHist).asString() == QLatin1String("T");
        const bool deleted = t.FieldByName(kDeleted).asString() == QLatin1String("T");
        // Not history gives Current; history and deleted gives Deleted; any other history row
        // gives Previous.
        t.FieldByName(QStringLiteral("Status"))
            .setValue(!hist     ? QStringLiteral("Current")
                      : deleted ? QStringLiteral("Deleted")
                                : QStringLiteral("Previous"));
        const Field kind = t.FieldByName(QStringLiteral("SourceKind"));
        t.FieldByName(QStringLiteral("SrcType"))
            .setValue(kind.isNull() ? QString() : SourceKind::LongName(kind.asInteger()));
    };
    // Passes only current, undeleted rows, and only while filtering is on.
    qryTrans.SetFilter([](const RecordView& r) {
        return r.value(kHist).toString() == QLatin1String("F") &&
               r.value(kDeleted).toString() == QLatin1String("F");
    });

    qryTransLine.AddField(readOnly(FieldDef(QStringLiteral("LineNo_"), FieldType::Integer)));
    qryTransLine.AddField(readOnly(FieldDef(QStringLiteral("Account"), FieldType::String, 50)));
    qryTransLine.AddField(readOnly(FieldDef(QStringLiteral("SubAccount"), FieldType::String, 50)
                                       .setDisplayLabel(QStringLiteral("Sub Account"))));
    qryTransLine.AddField(
        readOnly(FieldDef(QStringLiteral("Description"), FieldType::String, 100)));
    qryTransLine.AddField(readOnly(FieldDef(QStringLiteral("Debit"), FieldType::Currency)));
    qryTransLine.AddField(readOnly(FieldDef(QStringLiteral("Credit"), FieldType::Currency)));
    qryTransLine.AddField(readOnly(FieldDef(QStringLiteral("Remark"), FieldType::String, 60)));

    qryTransLine.Open();
    qryTrans.Open();
    qryTrans.SetFiltered(showCurrentOnly_);
    // Set after both datasets are open, so the lines follow every move in qryTrans.
    qryTrans.AfterScroll = [this](DataSet&) { loadLines(); };
    // The first range comes from the default preset and the system date; Open replaces it.
    std::tie(from_, to_) = PresetRange(preset_, QDate::currentDate());
}

TdmTrans::~TdmTrans() = default;

void TdmTrans::Open(QDate today) {
    // Needs view right level 1 on "Trans" before anything is read.
    if (!dmApp->HasRight(QStringLiteral("Trans"), 1))
        throw Exception(QStringLiteral("View right required!"));
    // Each Open starts again from current rows only and today's range.
    showCurrentOnly_ = true;
    qryTrans.SetFiltered(true);
    SetPreset(TDatePreset::Today, today);
    Refresh();
}

void TdmTrans::SetPreset(TDatePreset preset, QDate today) {
    preset_ = preset;
    // Custom keeps the dates that are already set.
    if (preset != TDatePreset::Custom)
        std::tie(from_, to_) = PresetRange(preset, today);
}

void TdmTrans::SetFromDate(QDate date) {
    from_ = date;
    // Typing either date turns the preset into Custom.
    preset_ = TDatePreset::Custom;
}

void TdmTrans::SetToDate(QDate date) {
    to_ = date;
    preset_ = TDatePreset::Custom;
}

void TdmTrans::SetShowCurrentOnly(bool on) {
    // Does nothing when the setting is unchanged.
    if (on == showCurrentOnly_)
        return;
    showCurrentOnly_ = on;
    qryTrans.SetFiltered(on);
    // The filter change can move the current row, so the lines are reloaded.
    loadLines();
}

void TdmTrans::Refresh() {
    WaitCursor wait;
    QVariantList selected;
    // The selected version is captured before the refill, so it can be found again afterwards.
    if (!qryTrans.IsEmpty())
        selected = {qryTrans.FieldByName(QStringLiteral("Id")).value(),
                    qryTrans.FieldByName(QStringLiteral("Version")).value(),
                    qryTrans.FieldByName(kHist).value()};
    db::Statement& s = sql_.get(kTransSql);
    s.setParam(u"FromDate", from_.startOfDay());
    // ToDate is exclusive: the start of the day after to_, so transactions at any time on to_ are
    // included.
    s.setParam(u"ToDate", to_.addDays(1).startOfDay());
    s.open(dmApp->Tr());
    // AfterScroll is detached while the rows are refilled and located, so the lines are not
    // reloaded for each row; it is restored on both paths, and the lines are loaded once at the
    // end.
    const auto afterScroll = std::move(qryTrans.AfterScroll);
    qryTrans.AfterScroll = nullptr;
    try {
        fill(qryTrans, s);
        if (!selected.isEmpty())
            qryTrans.Locate({QStringLiteral("Id"), QStringLiteral("Version"), kHist}, selected);
    } catch (...) {
        qryTrans.AfterScroll = afterScroll;
        throw;
    }
    qryTrans.AfterScroll = afterScroll;
    loadLines();
}

void TdmTrans::loadLines() {
    // With no transaction row, the lines are simply emptied.
    if (qryTrans.IsEmpty()) {
        qryTransLine.DisableControls();
        qryTransLine.EmptyDataSet();
        qryTransLine.EnableControls();
        return;
    }
    db::Statement& s = sql_.get(kLinesSql);
    // Id together with Version picks one version, whether it is current or in the history.
    s.setParam(u"Id", qryTrans.FieldByName(QStringLiteral("Id")).value());
    s.setParam(u"Version", qryTrans.FieldByName(QStringLiteral("Version")).value());
    s.open(dmApp->Tr());
    fill(qryTransLine, s);
}

bool TdmTrans::isHistoryRow() {
    return qryTrans.FieldByName(kHist).asString() == QLatin1String("T");
}

std::optional<TdmTrans::TSourceDocument> TdmTrans::SourceDocument() {
    // No document when the list is empty; the exceptions below cover a history row, a row with no
    // SourceId and a SourceKind with no business object name.
    if (qryTrans.IsEmpty())
        return std::nullopt;
    if (isHistoryRow())
        throw Exception(NoSourceForHistory);
    const Field id = qryTrans.FieldByName(QStringLiteral("SourceId"));
    if (id.isNull())
        throw Exception(SourceNotFound);
    TSourceDocument d;
    d.SourceKind = qryTrans.FieldByName(QStringLiteral("SourceKind")).asInteger();
    d.ItemName = SourceKind::BusinessObjectName(d.SourceKind);
    d.Id = id.asInteger();
    if (d.ItemName.isEmpty())
        throw Exception(SourceNotFound);
    return d;
}
