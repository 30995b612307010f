#pragma once

#include <QStringList>

// quillon-cli export-journal DATAFILE [--to D] --out FILE: the ledger as a
// plain-text journal for hledger and ledger. Returns the exit code.
int cmdExportJournal(const QStringList& args);
QString exportJournalUsage();
