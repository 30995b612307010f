#pragma once

#include "invoicing/InvoiceBO.h"

#include <QDate>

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

// A document the other party pays later: adds the document date, payment
// terms, the early-payment discount and tax after discount to the invoice
// arithmetic. Concrete documents declare DueDate and DiscountDate.
class TboCreditInv : public TboInvoice {
public:
    // Sets DueDate and DiscountDate from Date_ and the terms of TermsId;
    // nothing when either is null.
    void CalcDueDates();

    void SumLines() override;

protected:
    explicit TboCreditInv(const QString& className);

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;

    // The terms row (Kind, DueDay, DiscountDay, DiscountPerc) of an id;
    // nullopt when there is none.
    struct TermsRow {
        int kind = 0;
        int dueDay = 0;
        int discountDay = 0;
        double discountPerc = 0;
    };
    virtual std::optional<TermsRow> FindTerms(const QVariant& termsId);
};
