#pragma once

#include <QStringList>

// quillon-cli report open-orders DATAFILE [--side sales|purchase] [--party ID]
//                                [--as-of D] [--format text|csv|json]
int RunOpenOrdersReport(const QStringList& args);
