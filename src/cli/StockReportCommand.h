#pragma once

#include <QStringList>

// quillon-cli report stock DATAFILE [--as-of D] [--format text|csv|json]
int RunStockReport(const QStringList& args);
