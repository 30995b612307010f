#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

struct PartyKind;
class QAction;
class QCheckBox;
class TCustStmtCommands;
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

// The customers. "Account Journal" (pop-up) shows a customer's journal;
// "&Others ..." offers "Print Account &Journal" and the statements of
// account ("Print Customer &Statement").
class TfrmCustAcctList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCustAcctList(QWidget* parent = nullptr);

    QAction* miPrintJournal = nullptr;
    QAction* miAccountJournal = nullptr;
    QPushButton* bbOthers = nullptr;
    TCustStmtCommands* Statements = nullptr;
};

// The vendors. "&Account Journal" (pop-up) shows a vendor's journal; "&Print
// Journal" prints the journals of many.
class TfrmVendAcctList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmVendAcctList(QWidget* parent = nullptr);

    QAction* miPrintJournal = nullptr;
    QAction* miAccountJournal = nullptr;
    QPushButton* bbPrintJournal = nullptr;
};
