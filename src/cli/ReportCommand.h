#pragma once

#include <QStringList>

// quillon-cli report KIND DATAFILE [options]: one report of the data file as
// text, CSV or JSON, with the same rows as its window. Returns the exit code.
int cmdReport(const QStringList& args);
// The usage lines of the main help.
QString reportUsage();
