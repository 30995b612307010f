#pragma once

#include "inventory/StockReport.h"
#include "reports/ReportTable.h"

#include <optional>
#include <vector>

// The stock report as rows, as `quillon-cli report stock` lists it: a heading
// row (Id, Item, On Hand, Value, Ledger), a row per item with its cost layers
// below it when it has them ("layer N": quantity, cost and unit cost), and a
// total row of the values and ledger balances.
TReportTable StockReportTable(const std::vector<TStockReportLine>& lines,
                              std::optional<QDate> asOf = std::nullopt);

// The stock report of the open data file (StockReport) as rows. Needs the
// View right on items.
TReportTable LoadStockReportTable(std::optional<QDate> asOf = std::nullopt);
