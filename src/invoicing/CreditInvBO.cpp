#include "invoicing/CreditInvBO.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "util/Rounding.h"

namespace {
const QString kDate = QStringLiteral("Date_");
const QString kTermsId = QStringLiteral("TermsId");
const QString kDiscountPerc = QStringLiteral("DiscountPerc");
const QString kTaxAfterDisc = QStringLiteral("TaxAfterDisc");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");

// Day `day` of the month of `first` (a first of month); a day <= 0 or beyond
// the month's end gives the month's last day.
QDate dayOfMonth(const QDate& first, int day) {
    if (day <= 0 || day > first.daysInMonth())
        return first.addDays(first.daysInMonth() - 1);
    return QDate(first.year(), first.month(), day);
}
} // namespace

TermsDates CalcTermsDates(int kind, int dueDay, int discountDay, const QDate& date) {
    const QDate thisMonth(date.year(), date.month(), 1);
    const QDate nextMonth = thisMonth.addMonths(1);
    switch (kind) {
    case 0:
        return {date, date};
    case 1:
        return {date.addDays(dueDay), date.addDays(discountDay)};
    case 2:
        return {dayOfMonth(thisMonth, dueDay),
                discountDay <= 0 ? thisMonth.addDays(-1) : dayOfMonth(thisMonth, discountDay)};
    case 3:
        return {dayOfMonth(nextMonth, dueDay),
                discountDay <= 0 ? nextMonth.addDays(-1) : dayOfMonth(nextMonth, discountDay)};
    default:
        throw Exception(QStringLiteral("Terms type not supported!"));
    }
}

TboCreditInv::TboCreditInv(const QString& className) : TboInvoice(className) {
    DataSet& t = Table;
    t.AddField(FieldDef(kDate, FieldType::DateTime));
    t.AddField(FieldDef(kTermsId, FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("TermsName"), FieldType::String, 50)
                   .setDisplayLabel(QStringLiteral("Terms"))
                   .setLookup(kTermsId, [this](const QVariant& id) -> QVariant {
                       if (id.isNull())
                           return {};
                       db::Statement& q =
                           Sql.get(QStringLiteral("select Name from Terms where Id = :Id"));
                       q.setParam(u"Id", id);
                       q.open(dmApp->Tr());
                       QVariant name;
                       if (q.fetch())
                           name = q.value(0);
                       q.close();
                       return name;
                   }));
    t.AddField(
        FieldDef(kDiscountPerc, FieldType::Float).setDisplayLabel(QStringLiteral("Disc. %")));
    t.AddField(FieldDef(kTaxAfterDisc, FieldType::String, 1).setRequired());
}

void TboCreditInv::OpenBufferTables() {
    TboInvoice::OpenBufferTables();
    Table.FieldByName(kTermsId).events().OnChange = [this](const Field& f) {
        if (Loading())
            return;
        if (const auto terms = FindTerms(f.value()))
            Table.FieldByName(kDiscountPerc).setValue(terms->discountPerc);
    };
    auto recalc = [this](const Field&) {
        if (!Loading())
            Recalc();
    };
    Table.FieldByName(kDiscountPerc).events().OnChange = recalc;
    Table.FieldByName(kTaxAfterDisc).events().OnChange = recalc;
}

void TboCreditInv::TableNewRecord(DataSet& table) {
    TboInvoice::TableNewRecord(table);
    LoadingBracket loading(*this);
    table.FieldByName(kDiscountPerc).setValue(0.0);
    table.FieldByName(kTaxAfterDisc).setValue(QStringLiteral("F"));
}

std::optional<TboCreditInv::TermsRow> TboCreditInv::FindTerms(const QVariant& termsId) {
    if (termsId.isNull())
        return std::nullopt;
    db::Statement& q = Sql.get(
        QStringLiteral("select Kind, DueDay, DiscountDay, DiscountPerc from Terms where Id = :Id"));
    q.setParam(u"Id", termsId);
    q.open(dmApp->Tr());
    std::optional<TermsRow> row;
    if (q.fetch())
        row = TermsRow{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                       q.value(3).toDouble()};
    q.close();
    return row;
}

void TboCreditInv::CalcDueDates() {
    const QVariant date = Table.FieldByName(kDate).value();
    const QVariant termsId = Table.FieldByName(kTermsId).value();
    if (date.isNull() || termsId.isNull())
        return;
    const auto terms = FindTerms(termsId);
    if (!terms)
        throw ERecordNotFound();
    const TermsDates dates =
        CalcTermsDates(terms->kind, terms->dueDay, terms->discountDay, date.toDate());
    EnsureEditing();
    Table.FieldByName(QStringLiteral("DueDate")).setValue(dates.dueDate.startOfDay());
    Table.FieldByName(QStringLiteral("DiscountDate")).setValue(dates.discountDate.startOfDay());
}

void TboCreditInv::SumLines() {
    TboInvoice::SumLines();
    if (Table.FieldByName(kTaxAfterDisc).asString() != QLatin1String("T"))
        return;
    const Money taxable = MoneyOf(Table.FieldByName(kTaxableTotal).value());
    const double kept = 1 - Table.FieldByName(kDiscountPerc).asFloat() / 100;
    Table.FieldByName(kTaxableTotal).setValue(MoneyValue(RoundMoney(taxable.times(kept))));
}
