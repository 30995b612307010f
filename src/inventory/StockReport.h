#pragma once

#include "inventory/CostLayers.h"
#include "util/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// One stocked item in the stock report.
struct TStockReportLine {
    int ItemId = 0;
    QString Name;
    int CostMethod = 0;
    double QtyOnHand = 0;
    Money Value;                // the cost of its layers (as of a date: of its movements)
    Money LedgerBalance;        // the item's ledger balance (as of a date: of its ledger lines)
    std::vector<TLayer> Layers; // now only: layers are not kept by date
};

// The stock of every inventory item (kinds 2 and 3), by name. Without a date:
// the quantity on hand, the layers and their value, and the ledger balance as
// they stand. As of a date: the sums of the movements and of the ledger lines
// dated on or before it.
std::vector<TStockReportLine> StockReport(std::optional<QDate> asOf = std::nullopt);
