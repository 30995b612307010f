#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

struct PartyKind;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TLookupComboBox;

// The record window of a customer or a vendor: name, printed name and the
// active switch above the pages "Company", "Account", "Custom Fields" and the
// three memos. The vendor's window has one address and its tax registration
// number instead of the customer's two addresses, sales rep and price group.
class TfrmPartyAcct : public TfrmBO {
    Q_OBJECT
public:
    TfrmPartyAcct(const PartyKind& kind, QWidget* parent = nullptr);

    void UpdateDisplay() override;
    // The party's opening invoices and memos, in their dialog.
    void OpeningClick();

    QLineEdit* edName = nullptr;
    QLineEdit* edPrintedName = nullptr;
    QCheckBox* cbIsActive = nullptr;
    QTabWidget* pcParty = nullptr;
    QPlainTextEdit* edBillToAddress = nullptr; // the vendor's Address
    QPlainTextEdit* edShipToAddress = nullptr; // customers only
    QPushButton* btnCopy = nullptr;            // customers only
    TLookupComboBox* cbControlAccountId = nullptr;
    QLineEdit* edCreditLimit = nullptr;
    QLineEdit* edBalance = nullptr;
    QPushButton* btnOpening = nullptr;

private:
    const PartyKind& kind_;
};

class TfrmCustAcct : public TfrmPartyAcct {
    Q_OBJECT
public:
    explicit TfrmCustAcct(QWidget* parent = nullptr);
};

class TfrmVendAcct : public TfrmPartyAcct {
    Q_OBJECT
public:
    explicit TfrmVendAcct(QWidget* parent = nullptr);
};

class TfrmCustAcctList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCustAcctList(QWidget* parent = nullptr);
};

class TfrmVendAcctList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmVendAcctList(QWidget* parent = nullptr);
};
