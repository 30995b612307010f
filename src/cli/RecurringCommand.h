#pragma once

#include <QString>
#include <QStringList>

// quillon-cli post-recurring DATAFILE [--as-of D]: posts the recurring
// documents due on or before D (today when left out). Returns the exit code.
int cmdPostRecurring(const QStringList& args);
QString recurringUsage();
