#pragma once

#include <QStringList>

// quillon-cli import KIND FILE DATAFILE [--skip-existing] [--yes-credit]
int RunImport(const QStringList& args);
