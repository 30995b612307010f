#pragma once

#include "invoicing/DocumentTerms.h"
#include "invoicing/InvoiceBO.h"

// A priced document with a date and payment terms (orders and quotations
// are of this kind): the invoice arithmetic with the terms' discount and tax
// after discount. Concrete documents declare DueDate and DiscountDate where
// they keep them.
class TboCreditInv : public TboInvoice {
public:
    // Sets DueDate and DiscountDate from Date_ and the terms of TermsId;
    // nothing when either is null.
    void CalcDueDates() { terms_.CalcDueDates(); }

protected:
    explicit TboCreditInv(const QString& className);

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;

    TDocumentTerms terms_;
};
