#pragma once

#include "printing/DocumentPrintForms.h"

class TdmContext;

// The sales invoice: "SalesInv" and "SalesInvLine".
class TrptSalesInv : public TrptDocument {
public:
    TrptSalesInv();
};

// The purchase invoice: "plPurcInv" and "plPurcInvLine".
class TrptPurcInv : public TrptDocument {
public:
    TrptPurcInv();
};

// The credit memo: "CreditMemo" and "CreditMemoLine".
class TrptCreditMemo : public TrptDocument {
public:
    TrptCreditMemo();
};

// The debit memo: "plDebitMemo" and "plDebitMemoLine".
class TrptDebitMemo : public TrptDocument {
public:
    TrptDebitMemo();
};

// The cash receipt: "CashReceipt", its application lines "CashReceiptLine"
// and its distribution lines "CashReceiptLine2".
class TrptCashReceipt : public TrptDocument {
public:
    TrptCashReceipt();
};

// The cash disbursement (the cheque): "CashDisburse", its application lines
// "CashDisburseLine" and its distribution lines "CashDisburseLine2".
class TrptCashDisburse : public TrptDocument {
public:
    TrptCashDisburse();
};

// The cash sale (the receipt): "CashSales" and "CashSalesLine".
class TrptCashSales : public TrptDocument {
public:
    TrptCashSales();
};

// The cash purchase: "plCashPurc" and "plCashPurcLine".
class TrptCashPurc : public TrptDocument {
public:
    TrptCashPurc();
};

// The print forms of the invoicing documents, by the item name of what they
// print: "SalesInv", "PurcInv", "CreditMemo", "DebitMemo", "CashReceipt",
// "CashDisburse", "CashSales", "CashPurc".
void RegisterInvoicingPrintForms(TdmContext& context);
