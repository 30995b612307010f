#pragma once

#include "framework/windows/BOLWindow.h"
#include "invoicing/windows/InvoiceWindow.h"

// A return or allowance: the invoice window with the memo's type, the
// refund's payment method, reference and cash account (typed into only for
// a cash refund), and the applied history among "O&thers ...".
class TfrmMemo : public TfrmInvoice {
    Q_OBJECT
public:
    void AppliedHistoryClick();

    QAction* miAppliedHistory = nullptr;

protected:
    TfrmMemo(const TInvoiceWindowKind& kind, QWidget* parent);

    // The memo's type: an open credit on the party's account or a refund.
    TInvoiceField TypeField(const QString& creditName) const;
    // A field of the refund, typed into only while the memo is one.
    TInvoiceField RefundField(TInvoiceField field) const;
    bool IsRefund() const;
};

// A customer's return or allowance.
class TfrmCreditMemo : public TfrmMemo {
    Q_OBJECT
public:
    explicit TfrmCreditMemo(QWidget* parent = nullptr);
};

// A return to a vendor or an allowance from one.
class TfrmDebitMemo : public TfrmMemo {
    Q_OBJECT
public:
    explicit TfrmDebitMemo(QWidget* parent = nullptr);
};

class TfrmCreditMemoList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCreditMemoList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {720, 440}; }
};

class TfrmDebitMemoList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmDebitMemoList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {720, 440}; }
};
