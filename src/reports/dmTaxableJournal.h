#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

// The taxable journal: the tax records of one tax item and one side (sales
// "S" or purchase "P") dated in a range, with the totals of the taxable
// amounts and of the tax.
//
// qryTaxable holds the records ordered by date, source kind and source;
// SourceKindName (the source kind's short code) is calculated. Table holds
// one row: the range, the side and its name, the tax item and its name, and
// the two totals.
class TdmTaxableJournal {
public:
    static inline const QString TaxNotDefined = QStringLiteral("Tax item not defined!");
    static inline const QString DataNotAvailable = QStringLiteral("Data not available!");
    static inline const QString SourceNotFound = QStringLiteral("Source document not found!");

    TdmTaxableJournal();
    ~TdmTaxableJournal();
    TdmTaxableJournal(const TdmTaxableJournal&) = delete;
    TdmTaxableJournal& operator=(const TdmTaxableJournal&) = delete;

    // Needs the View right on "TaxableJournal".
    void CheckRight() const;

    // The active tax items (item kind 6) by name: the choices of "Tax:".
    struct TTaxItem {
        int Id = 0;
        QString Name;
    };
    QVector<TTaxItem> TaxItems();

    // Reads the records of Kind ("S" or "P") and TaxId dated From to To (both
    // days included) and fills the header row with the arguments and totals.
    void LoadTaxable(const QString& kind, int taxId, QDate from, QDate to);
    bool IsLoaded() const { return loaded_; }

    // The record window to show for the current row: its business object's
    // item name and Id. Nothing when there is no row; a row without a source
    // (negative Id or unknown kind): SourceNotFound.
    struct TSourceDocument {
        QString ItemName;
        int Id = 0;
    };
    std::optional<TSourceDocument> SourceDocument();

    // The loaded records as report rows (headings, records, totals), for
    // printing and exports. Before LoadTaxable: DataNotAvailable.
    TReportTable ToReportTable();
    // The loaded records as data: type ("record", or "total" for the totals
    // record), date, sourceKind (the short code), sourceId, sourceRef,
    // lineNo, description, taxable, tax; parameters: the range, the side, the
    // tax item. Before LoadTaxable: DataNotAvailable.
    TReportData ToReportData();

    DataSet qryTaxable;
    DataSet Table;

private:
    StatementCache sql_;
    bool loaded_ = false;
};
