#pragma once

#include <QDate>

#include <functional>

// Purges the superseded and deleted versions of ledger transactions
// (TransHist with their TransLineHist lines) dated on or before a date. The
// current transactions are not touched. A version's lines go with exactly
// that version: the lines of a later version of the same transaction, dated
// after the date, stay with their header.
class TdmPurgeTransHist {
public:
    // Called with each step's message.
    std::function<void(const QString&)> OnProgress;

    struct TResult {
        qint64 Versions = 0; // TransHist rows removed
        qint64 Lines = 0;    // TransLineHist rows removed
    };

    // Right 5 on "PurgeTransHist"; refused while another workstation is
    // signed in; one database transaction, so an interruption removes
    // nothing.
    TResult RunPurge(QDate date);
};
