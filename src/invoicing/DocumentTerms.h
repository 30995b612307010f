#pragma once

#include <QDate>
#include <QVariant>

#include <optional>

class TboInvoice;

// The due date and the early-payment discount date that terms give for a
// document date.
struct TermsDates {
    QDate dueDate;
    QDate discountDate;
};

// Works out both dates for terms of the given kind (0 same day, 1 days after
// the date, 2 a day of the date's month, 3 a day of the following month; a
// day <= 0 means a month end). A day beyond the end of its month falls on the
// month's last day. Other kinds: "Terms type not supported!".
TermsDates CalcTermsDates(int kind, int dueDay, int discountDay, const QDate& date);

// The payment terms a priced document takes (invoices, memos, orders; a cash
// sale has none): TermsId with its name, the early-payment discount
// percentage the terms propose, and tax after discount (whose taxable total
// the line arithmetic takes from DiscountPerc). With due dates, the
// document also keeps DueDate and DiscountDate, worked out from Date_
// whenever the date or the terms change.
class TDocumentTerms {
public:
    // Declares the fields on the document's Table (its constructor).
    TDocumentTerms(TboInvoice& document, bool dueDates);

    // The field rules, once the buffers are open.
    void InstallRules();
    // A new record: no discount, tax before it; due on the document date.
    void NewRecord();

    // Sets DueDate and DiscountDate from Date_ and the terms of TermsId;
    // nothing when either is null; unknown terms: "Record not found!".
    void CalcDueDates();

    // The terms row (Kind, DueDay, DiscountDay, DiscountPerc) of an id;
    // nullopt when there is none.
    struct TermsRow {
        int kind = 0;
        int dueDay = 0;
        int discountDay = 0;
        double discountPerc = 0;
    };
    std::optional<TermsRow> FindTerms(const QVariant& termsId);

private:
    TboInvoice& document_;
    bool dueDates_;
};
