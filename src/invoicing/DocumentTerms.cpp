/*
 * Works out due and discount dates from terms, and attaches the terms fields and their rules to a
 * priced document. The constructor declares the fields; InstallRules hooks TermsId, DiscountPerc,
 * TaxAfterDisc and, with due dates, Date_; NewRecord writes the defaults. CalcDueDates reads the
 * terms row through FindTerms and passes it to CalcTermsDates, which depends only on its
 * arguments.
 */
#include "invoicing/DocumentTerms.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "invoicing/InvoiceBO.h"

namespace {
const QString kDate = QStringLiteral("Date_");
const QString kTermsId = QStringLiteral("TermsId");
const QString kDiscountPerc = QStringLiteral("DiscountPerc");
const QString kTaxAfterDisc = QStringLiteral("TaxAfterDisc");
const QString kDueDate = QStringLiteral("DueDate");
const QString kDiscountDate = QStringLiteral("DiscountDate");

// Day `day` of the month of `first` (a first of month); a day <= 0 or beyond
// the month's end gives the month's last day.
QDate dayOfMonth(const QDate& first, int day) {
    // In a 30-day month, day 31 and day 0 both give the 30th, while day 15 gives the 15th.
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
        // Plain day counts. Dues of 30 and 10 give the date plus 30 days and the date plus 10
        // days, with no clipping to a month.
        return {date.addDays(dueDay), date.addDays(discountDay)};
    case 2:
        // For the discount, a day of 0 or less gives the day before this month's first, which is
        // the previous month's last day. A due day of 0 or less gives this month's last day
        // through dayOfMonth.
        return {dayOfMonth(thisMonth, dueDay),
                discountDay <= 0 ? thisMonth.addDays(-1) : dayOfMonth(thisMonth, discountDay)};
    case 3:
        // Same as kind 2 one month on. A discount day of 0 or less lands on the last day of the
        // date's own month.
        return {dayOfMonth(nextMonth, dueDay),
                discountDay <= 0 ? nextMonth.addDays(-1) : dayOfMonth(nextMonth, discountDay)};
    default:
        throw Exception(QStringLiteral("Terms type not supported!"));
    }
}

TDocumentTerms::TDocumentTerms(TboInvoice& document, bool dueDates)
    : document_(document), dueDates_(dueDates) {
    DataSet& t = document.Table;
    t.AddField(FieldDef(kTermsId, FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("TermsName"), FieldType::String, 50)
                   .setDisplayLabel(QStringLiteral("Terms"))
                   .setLookup(kTermsId, [this](const QVariant& id) {
                       return document_.LookupRow(QStringLiteral("Terms"), QStringLiteral("Name"), id)
                           .value(u"Name");
                   }));
    t.AddField(
        FieldDef(kDiscountPerc, FieldType::Float).setDisplayLabel(QStringLiteral("Disc. %")));
    t.AddField(FieldDef(kTaxAfterDisc, FieldType::String, 1).setRequired());
    if (dueDates) {
        t.AddField(FieldDef(kDueDate, FieldType::DateTime));
        t.AddField(FieldDef(kDiscountDate, FieldType::DateTime));
    }
}

void TDocumentTerms::InstallRules() {
    DataSet& t = document_.Table;
    // The terms' DiscountPerc is copied in outside loading, so its OnChange below triggers Recalc.
    // Unknown or null terms leave the percentage unchanged. CalcDueDates still runs and throws for
    // an Id with no terms row.
    t.FieldByName(kTermsId).events().OnChange = [this](const Field& f) {
        if (document_.Loading())
            return;
        if (const auto terms = FindTerms(f.value()))
            document_.Table.FieldByName(kDiscountPerc).setValue(terms->discountPerc);
        if (dueDates_)
            CalcDueDates();
    };
    auto recalc = [this](const Field&) {
        if (!document_.Loading())
            document_.Recalc();
    };
    t.FieldByName(kDiscountPerc).events().OnChange = recalc;
    t.FieldByName(kTaxAfterDisc).events().OnChange = recalc;
    if (dueDates_)
        t.FieldByName(kDate).events().OnChange = [this, changed = t.FieldByName(kDate).events().OnChange](
                                                     const Field& f) {
            if (changed)
                changed(f);
            if (!document_.Loading())
                CalcDueDates();
        };
}

void TDocumentTerms::NewRecord() {
    DataSet& t = document_.Table;
    t.FieldByName(kDiscountPerc).setValue(0.0);
    t.FieldByName(kTaxAfterDisc).setValue(QStringLiteral("F"));
    if (dueDates_)
        t.FieldByName(kDueDate).setValue(t.FieldByName(kDate).value());
}

std::optional<TDocumentTerms::TermsRow> TDocumentTerms::FindTerms(const QVariant& termsId) {
    if (termsId.isNull())
        return std::nullopt;
    const db::Row row = document_.LookupRow(
        QStringLiteral("Terms"), QStringLiteral("Kind, DueDay, DiscountDay, DiscountPerc"), termsId);
    if (row.isEmpty())
        return std::nullopt;
    return TermsRow{row.value(u"Kind").toInt(), row.value(u"DueDay").toInt(),
                    row.value(u"DiscountDay").toInt(), row.value(u"DiscountPerc").toDouble()};
}

void TDocumentTerms::CalcDueDates() {
    DataSet& t = document_.Table;
    const QVariant date = t.FieldByName(kDate).value();
    const QVariant termsId = t.FieldByName(kTermsId).value();
    // With a date but no terms, or terms but no date, nothing is written and any earlier due dates
    // stay.
    if (date.isNull() || termsId.isNull())
        return;
    const auto terms = FindTerms(termsId);
    if (!terms)
        throw ERecordNotFound(
            QStringLiteral("Terms Id %1: Record not found!").arg(termsId.toString()));
    const TermsDates dates =
        CalcTermsDates(terms->kind, terms->dueDay, terms->discountDay, date.toDate());
    // The header is put into editing before the writes. startOfDay turns each QDate into the
    // midnight value the DateTime fields hold.
    document_.EnsureEditing();
    t.FieldByName(kDueDate).setValue(dates.dueDate.startOfDay());
    t.FieldByName(kDiscountDate).setValue(dates.discountDate.startOfDay());
}
