#pragma once

#include <QDate>
#include <QtGlobal>

class QIODevice;

// Writes the current ledger transactions as a plain-text journal that
// hledger and ledger read, so that the books can be checked with an
// independent tool:
//
//   2026-03-10 (GJ-00001) General Journal: Office rent
//       Expenses:Rent  1000.00
//       Liabilities:Accounts Payable:Vendor 1  -1000.00
//
// One entry per transaction in date order, its description made of the
// source document's reference, its kind and its text; one posting per ledger
// line with the account's full path in the chart, customers, vendors and
// items as sub-accounts of their control account; debits positive, credits
// negative, two decimals. Names are made safe for the format (no ':' inside
// a name, no runs of blanks, no leading brackets) and siblings that would
// share a name get their Id added.
struct TJournalExportResult {
    int Transactions = 0;
    qint64 Postings = 0;
};

// Every transaction dated on or before `to` (all when `to` is null), read from
// one snapshot of dmApp's data file.
TJournalExportResult ExportJournal(QIODevice& out, QDate to = {});
