#pragma once

#include <QDate>
#include <QStringList>

#include <functional>

// The freeze date and the monthly summaries that stand for the lines of the
// frozen months: TransLineSum (ledger lines per account kind, account,
// sub-account and month) and ItemTransLineSum (stock movements per kind,
// item and month). The summary rows always cover exactly the complete
// calendar months on or before the freeze date, from the month of the first
// ledger transaction on; the date and the rows change together, in one
// database transaction.
class TdmFreeze {
public:
    // Set by the condense, which checks its own right.
    bool WaiveRunRight = false;
    // Called after each month summarized: (months done, months in all).
    std::function<void(int, int)> OnProgress;

    // The entry point: right 5 on "Freeze" unless waived; with its own
    // transaction only while no other workstation is signed in; a new date
    // after today or earlier than the prevailing freeze date is refused.
    // A null date removes the freeze.
    void RunFreeze(bool ownTransaction, QDate newDate);

    // Stores the date and brings the summary rows in line with it.
    void SetFreezeDate(bool ownTransaction, QDate newDate);

    // Adds the summary rows of the complete months after oldDate's (or
    // from the first transaction's, oldDate null) up to newDate; returns the
    // number of rows written.
    int WriteSummaries(QDate newDate, QDate oldDate);
    // Removes the summary rows of every month ending after newDate (all of
    // them for a null date).
    void DeleteSummaries(QDate newDate);

    // The prevailing freeze date as the current transaction sees it; null
    // when none.
    static QDate FreezeDate();

    // The complete months [first, last] the summaries cover for a freeze
    // date, given the first transaction's date; empty (first > last) when
    // none.
    struct TMonths {
        QDate First; // the first day of the first month
        QDate Last;  // the first day of the last month
        bool IsEmpty() const { return First.isNull() || First > Last; }
    };
    static TMonths MonthsToSummarize(QDate newDate, QDate oldDate, QDate firstTransaction);
};

// Checks the summaries of the open data file against what they stand for,
// one readable line per problem: every frozen month whose ledger lines
// (stock movements) still exist has exactly the summary rows of their sums;
// no summary row lies after the freeze boundary; and each GL account's
// summary rows of a month add up to its monthly total, which outlives the
// lines.
class TFreezeVerifier {
public:
    QStringList Run();
};
