/*
 * Loads and exposes the taxable journal. LoadTaxable fills qryTaxable with the tax records of one
 * side and one tax item in a date range. It sums their Taxable and Tax and writes one header row
 * to Table with the arguments, the tax item's name and the totals. The constructor defines and
 * opens both datasets, so they exist empty before any load. ToReportData and ToReportTable read
 * both datasets, refuse until a load has set loaded_, and move qryTaxable back to its previous
 * record afterwards. SourceDocument maps the current record to a business object name and Id.
 */
#include "reports/dmTaxableJournal.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "framework/DocumentFamily.h"
#include "ledger/LedgerKinds.h"

namespace {

// The upper bound is exclusive, so LoadTaxable passes the day after the last day asked for.
const QString kTaxableSql = QStringLiteral(
    "Select * from Taxable Where Date_ >= :FromDate and Date_ < :ToDate and Kind = :Kind and "
    "TaxId = :TaxId Order By Date_, SourceKind, SourceId");

// Marks a visible column read-only and gives it its grid caption.
FieldDef shown(FieldDef def, const QString& label) {
    return def.setReadOnly().setDisplayLabel(label);
}

// Reads a currency field as Money through its QVariant; a variant holding no Money yields a
// default-constructed Money.
Money moneyOf(DataSet& ds, const QString& field) {
    return ds.FieldByName(field).value().value<Money>();
}

} // namespace

TdmTaxableJournal::TdmTaxableJournal()
    : qryTaxable(QStringLiteral("qryTaxable")), Table(dmApp->NewTempTableName()) {
    qryTaxable.AddField(
        shown(FieldDef(QStringLiteral("Date_"), FieldType::DateTime), QStringLiteral("Date")));
    // Not read from the query: OnCalcFields below fills it from SourceKind.
    qryTaxable.AddField(FieldDef(QStringLiteral("SourceKindName"), FieldType::String, 3)
                            .setCalculated()
                            .setDisplayLabel(QStringLiteral("Src")));
    qryTaxable.AddField(shown(FieldDef(QStringLiteral("SourceRef"), FieldType::String, 50),
                              QStringLiteral("Src Ref")));
    qryTaxable.AddField(shown(FieldDef(QStringLiteral("Description"), FieldType::String, 100),
                              QStringLiteral("Description")));
    qryTaxable.AddField(
        shown(FieldDef(QStringLiteral("Taxable"), FieldType::Currency), QStringLiteral("Taxable")));
    qryTaxable.AddField(
        shown(FieldDef(QStringLiteral("Tax"), FieldType::Currency), QStringLiteral("Tax")));
    qryTaxable.AddField(FieldDef(QStringLiteral("SourceKind"), FieldType::SmallInt).setReadOnly());
    qryTaxable.AddField(FieldDef(QStringLiteral("SourceId"), FieldType::Integer).setReadOnly());
    qryTaxable.AddField(FieldDef(QStringLiteral("LineNo_"), FieldType::Integer).setReadOnly());
    qryTaxable.AddField(FieldDef(QStringLiteral("TaxId"), FieldType::Integer).setReadOnly());
    qryTaxable.AddField(FieldDef(QStringLiteral("Kind"), FieldType::String, 1).setReadOnly());
    // A null SourceKind gives an empty code rather than the code of kind 0.
    qryTaxable.OnCalcFields = [](DataSet& t) {
        const Field kind = t.FieldByName(QStringLiteral("SourceKind"));
        t.FieldByName(QStringLiteral("SourceKindName"))
            .setValue(kind.isNull() ? QString() : SourceKind::Code(kind.asInteger()));
    };
    // Opened empty, so the dataset and its fields exist before the first LoadTaxable.
    qryTaxable.Open();

    Table.AddField(FieldDef(QStringLiteral("FromDate"), FieldType::DateTime));
    Table.AddField(FieldDef(QStringLiteral("ToDate"), FieldType::DateTime));
    Table.AddField(FieldDef(QStringLiteral("Kind"), FieldType::String, 1));
    Table.AddField(FieldDef(QStringLiteral("KindName"), FieldType::String, 10).setCalculated());
    Table.AddField(FieldDef(QStringLiteral("TaxId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("TaxName"), FieldType::String, 50));
    Table.AddField(FieldDef(QStringLiteral("TaxableTotal"), FieldType::Currency));
    Table.AddField(FieldDef(QStringLiteral("TaxTotal"), FieldType::Currency));
    // "S" shows "Sales" and "P" shows "Purchase"; any other Kind, including empty, shows blank.
    // ToReportTable puts this name in the title.
    Table.OnCalcFields = [](DataSet& t) {
        const QString kind = t.FieldByName(QStringLiteral("Kind")).asString();
        t.FieldByName(QStringLiteral("KindName"))
            .setValue(kind == QLatin1String("S")   ? QStringLiteral("Sales")
                      : kind == QLatin1String("P") ? QStringLiteral("Purchase")
                                                   : QString());
    };
    Table.Open();
}

TdmTaxableJournal::~TdmTaxableJournal() = default;

void TdmTaxableJournal::CheckRight() const {
    // Level 1 of the "TaxableJournal" right is checked; without it an Exception is thrown instead
    // of returning a flag.
    if (!dmApp->HasRight(QStringLiteral("TaxableJournal"), 1))
        throw Exception(QStringLiteral("View right required!"));
}

// Queried afresh on each call through the statement cache. The order is by name, then Id, so equal
// names keep a fixed order; the result is empty when no tax item is active.
QVector<TdmTaxableJournal::TTaxItem> TdmTaxableJournal::TaxItems() {
    db::Statement& s = sql_.get(QStringLiteral(
        "select Id, Name from ItemAcct where Kind = 6 and IsActive = 'T' order by Name, Id"));
    s.open(dmApp->Tr());
    QVector<TTaxItem> items;
    while (s.fetch())
        items.push_back({s.value(0).toInt(), s.value(1).toString()});
    s.close();
    return items;
}

void TdmTaxableJournal::LoadTaxable(const QString& kind, int taxId, QDate from, QDate to) {
    db::Statement& s = sql_.get(kTaxableSql);
    // Example: from 1 Mar to 31 Mar gives Date_ >= 1 Mar 00:00 and Date_ < 1 Apr 00:00, so every
    // time on 31 Mar is included.
    s.setParam(u"FromDate", from.startOfDay());
    s.setParam(u"ToDate", to.addDays(1).startOfDay());
    s.setParam(u"Kind", kind);
    s.setParam(u"TaxId", taxId);
    Money taxable, tax;
    // Bound controls are frozen while records are appended and scanned; the catch unfreezes them
    // before rethrowing. qryTaxable is emptied first, so a failure can leave it empty or partly
    // filled while Table and loaded_ keep the previous load's values.
    qryTaxable.DisableControls();
    try {
        EmptyDataSet(qryTaxable);
        s.open(dmApp->Tr());
        AppendAllFromQuery(qryTaxable, s);
        s.close();
        // The totals are summed over the loaded rows, starting from a default Money.
        for (qryTaxable.First(); !qryTaxable.Eof(); qryTaxable.Next()) {
            taxable += moneyOf(qryTaxable, QStringLiteral("Taxable"));
            tax += moneyOf(qryTaxable, QStringLiteral("Tax"));
        }
        // Moves back to the first record, since the summing loop left the cursor at the end.
        qryTaxable.First();
    } catch (...) {
        s.close();
        qryTaxable.EnableControls();
        throw;
    }
    qryTaxable.EnableControls();

    db::Statement& name = sql_.get(QStringLiteral("select Name from ItemAcct where Id = :Id"));
    name.setParam(u"Id", taxId);
    name.open(dmApp->Tr());
    // An unknown taxId leaves TaxName empty rather than failing.
    const QString taxName = name.fetch() ? name.value(0).toString() : QString();
    name.close();

    // Table always ends with a single row: it is emptied, then one row is appended and posted.
    EmptyDataSet(Table);
    Table.Append();
    Table.FieldByName(QStringLiteral("FromDate")).setValue(from.startOfDay());
    // Stores the inclusive last day, not the exclusive bound used in the query.
    Table.FieldByName(QStringLiteral("ToDate")).setValue(to.startOfDay());
    Table.FieldByName(QStringLiteral("Kind")).setValue(kind);
    Table.FieldByName(QStringLiteral("TaxId")).setValue(taxId);
    Table.FieldByName(QStringLiteral("TaxName")).setValue(taxName);
    Table.FieldByName(QStringLiteral("TaxableTotal")).setValue(QVariant::fromValue(taxable));
    Table.FieldByName(QStringLiteral("TaxTotal")).setValue(QVariant::fromValue(tax));
    Table.Post();
    // Set only after both datasets are written; an exception earlier leaves it unchanged.
    loaded_ = true;
}

std::optional<TdmTaxableJournal::TSourceDocument> TdmTaxableJournal::SourceDocument() {
    // nullopt only for an empty dataset. Otherwise a negative SourceId, or a SourceKind with no
    // business object name, throws SourceNotFound.
    if (qryTaxable.IsEmpty())
        return std::nullopt;
    const int id = qryTaxable.FieldByName(QStringLiteral("SourceId")).asInteger();
    const QString item = SourceKind::BusinessObjectName(
        qryTaxable.FieldByName(QStringLiteral("SourceKind")).asInteger());
    if (id < 0 || item.isEmpty())
        throw Exception(SourceNotFound);
    return TSourceDocument{item, id};
}

TReportData TdmTaxableJournal::ToReportData() {
    if (!loaded_)
        throw Exception(DataNotAvailable);
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = QStringLiteral("taxable");
    d.Title = QStringLiteral("Taxable Journal");
    d.Company = dmApp->Company().value(u"Name").toString();
    // Any Kind other than "P" is exported as "sales".
    d.Parameters = {
        {QStringLiteral("from"), Table.FieldByName(QStringLiteral("FromDate")).asDateTime().date()},
        {QStringLiteral("to"), Table.FieldByName(QStringLiteral("ToDate")).asDateTime().date()},
        {QStringLiteral("type"),
         Table.FieldByName(QStringLiteral("Kind")).asString() == QLatin1String("P")
             ? QStringLiteral("purchase")
             : QStringLiteral("sales")},
        {QStringLiteral("taxId"), Table.FieldByName(QStringLiteral("TaxId")).asInteger()},
        {QStringLiteral("taxName"), Table.FieldByName(QStringLiteral("TaxName")).asString()}};
    // This order fixes the indexes r[0] to r[8] below and total[...] after the loop; moving or
    // adding a field means shifting those indexes.
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, T>>{{"type", T::Text},
                                                          {"date", T::Date},
                                                          {"sourceKind", T::Text},
                                                          {"sourceId", T::Integer},
                                                          {"sourceRef", T::Text},
                                                          {"lineNo", T::Integer},
                                                          {"description", T::Text},
                                                          {"taxable", T::Money},
                                                          {"tax", T::Money}})
        d.AddField(QString::fromLatin1(name), type);
    // The user's record is remembered and restored after the scan; 0 means no record and skips the
    // restore.
    const int current = qryTaxable.IsEmpty() ? 0 : qryTaxable.RecNo();
    qryTaxable.DisableControls();
    for (qryTaxable.First(); !qryTaxable.Eof(); qryTaxable.Next()) {
        QVector<QVariant>& r = d.AddRecord();
        r[0] = QStringLiteral("record");
        r[1] = qryTaxable.FieldByName(QStringLiteral("Date_")).asDateTime().date();
        r[2] = qryTaxable.FieldByName(QStringLiteral("SourceKindName")).asString();
        r[3] = qryTaxable.FieldByName(QStringLiteral("SourceId")).asInteger();
        r[4] = qryTaxable.FieldByName(QStringLiteral("SourceRef")).asString();
        r[5] = qryTaxable.FieldByName(QStringLiteral("LineNo_")).asInteger();
        r[6] = qryTaxable.FieldByName(QStringLiteral("Description")).asString();
        r[7] = QVariant::fromValue(moneyOf(qryTaxable, QStringLiteral("Taxable")));
        r[8] = QVariant::fromValue(moneyOf(qryTaxable, QStringLiteral("Tax")));
    }
    if (current > 0)
        qryTaxable.MoveTo(current);
    qryTaxable.EnableControls();
    // The totals record sets only type, description and the two amounts, taken from Table rather
    // than summed again.
    QVector<QVariant>& total = d.AddRecord();
    total[0] = QStringLiteral("total");
    total[6] = QStringLiteral("Total");
    total[7] = QVariant::fromValue(moneyOf(Table, QStringLiteral("TaxableTotal")));
    total[8] = QVariant::fromValue(moneyOf(Table, QStringLiteral("TaxTotal")));
    return d;
}

TReportTable TdmTaxableJournal::ToReportTable() {
    if (!loaded_)
        throw Exception(DataNotAvailable);
    TReportTable t;
    t.Company = dmApp->Company().value(u"Name").toString();
    t.Title = QStringLiteral("Taxable Journal: %1 tax %2, %3 to %4")
                  .arg(Table.FieldByName(QStringLiteral("KindName")).asString(),
                       Table.FieldByName(QStringLiteral("TaxName")).asString(),
                       ShortDate(Table.FieldByName(QStringLiteral("FromDate")).asDateTime().date()),
                       ShortDate(Table.FieldByName(QStringLiteral("ToDate")).asDateTime().date()));
    t.Clear(6);
    const QStringList headings{QStringLiteral("Date"),    QStringLiteral("Src"),
                               QStringLiteral("Src Ref"), QStringLiteral("Description"),
                               QStringLiteral("Taxable"), QStringLiteral("Tax")};
    int r = t.AddHeadingRow(headings, 4);
    auto amount = [&](int row, int column, Money m, bool bold) {
        t.SetAmount(row, column, m, bold);
    };
    const int current = qryTaxable.IsEmpty() ? 0 : qryTaxable.RecNo();
    qryTaxable.DisableControls();
    for (qryTaxable.First(); !qryTaxable.Eof(); qryTaxable.Next()) {
        r = t.AddRow();
        t.Cell(r, 0).Text =
            ShortDate(qryTaxable.FieldByName(QStringLiteral("Date_")).asDateTime().date());
        t.Cell(r, 1).Text = qryTaxable.FieldByName(QStringLiteral("SourceKindName")).asString();
        t.Cell(r, 2).Text = qryTaxable.FieldByName(QStringLiteral("SourceRef")).asString();
        t.Cell(r, 3).Text = qryTaxable.FieldByName(QStringLiteral("Description")).asString();
        amount(r, 4, moneyOf(qryTaxable, QStringLiteral("Taxable")), false);
        amount(r, 5, moneyOf(qryTaxable, QStringLiteral("Tax")), false);
    }
    if (current > 0)
        qryTaxable.MoveTo(current);
    qryTaxable.EnableControls();
    // Rows always holds the heading row, so more than one row means records exist. The last
    // record's amounts are then underlined above the total; with no records nothing is underlined.
    if (t.Rows.size() > 1)
        for (int c : {4, 5})
            t.Cell(int(t.Rows.size()) - 1, c).Underline = true;
    r = t.AddRow();
    t.Cell(r, 0).Text = QStringLiteral("Total");
    t.Cell(r, 0).Bold = true;
    amount(r, 4, moneyOf(Table, QStringLiteral("TaxableTotal")), true);
    amount(r, 5, moneyOf(Table, QStringLiteral("TaxTotal")), true);
    return t;
}
