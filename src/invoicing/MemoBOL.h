#pragma once

#include "framework/BusinessObjectList.h"

// The memos entered as such (opening-balance memos, Kind 2, are left out) by
// date, with the kind's name; the user can filter them.
class TbolCreditMemo : public TbolWithFilter {
public:
    TbolCreditMemo()
        : TbolWithFilter(QStringLiteral("TbolCreditMemo"),
                         QStringLiteral("Select CreditMemo.*, case Kind when 0 then 'Credit "
                                        "Account' else 'Cash Refund' end as KindName From "
                                        "CreditMemo Where Kind <> 2"),
                         QStringLiteral("Date_, Id")) {}
};

class TbolDebitMemo : public TbolWithFilter {
public:
    TbolDebitMemo()
        : TbolWithFilter(QStringLiteral("TbolDebitMemo"),
                         QStringLiteral("Select DebitMemo.*, case Kind when 0 then 'Debit "
                                        "Account' else 'Cash Refund' end as KindName From "
                                        "DebitMemo Where Kind <> 2"),
                         QStringLiteral("Date_, Id")) {}
};
