#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

class QLineEdit;
class QPlainTextEdit;
class TLookupComboBox;

// The record window of a payment method and the ledger account it posts to.
class TfrmPaymentMethod : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmPaymentMethod(QWidget* parent = nullptr);

    QLineEdit* edName = nullptr;
    QPlainTextEdit* edDescription = nullptr;
    TLookupComboBox* cbAcctId = nullptr;
};

// The list of payment methods.
class TfrmPaymentMethodList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmPaymentMethodList(QWidget* parent = nullptr);
};
