#pragma once

#include <QDate>
#include <QString>

#include <functional>

// What the demo company holds: a small one to explore, or the books of a
// busy shop after years, to measure the program on.
struct TDemoOptions {
    unsigned seed = 1;
    bool large = false;
    // The year of trading; 0: the last full year before today. The year
    // before it is traded a little and closed.
    int year = 0;
    // Where the bank statement of the year's last month is written (CSV:
    // Date, Description, Amount); empty: none.
    QString statementFile;
};

struct TDemoResult {
    int documents = 0; // documents saved, master records left out
    int year = 0;
};

// Writes a believable year of trading into the open data file, every record
// through its business object with the checks and posting a typed one
// gets: customers and vendors with terms, credit limits and price groups;
// items of every kind under the three cost methods, assemblies and price
// breaks; quotations turned into orders, deliveries and invoices; purchase
// orders received and billed; receipts and payments with discounts; credit
// and debit memos; cash sales; stock counts and builds; journal entries;
// a closed previous year. The same seed and year give the same books.
// progress is told what is being written, now and then.
TDemoResult WriteDemoCompany(const TDemoOptions& options,
                             const std::function<void(const QString&)>& progress);
