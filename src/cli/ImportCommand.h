#pragma once

#include <QStringList>

// quillon-cli import KIND FILE DATAFILE [--skip-existing]
int RunImport(const QStringList& args);
