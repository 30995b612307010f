#pragma once

#include <QDialog>
#include <QObject>
#include <QVector>

#include <memory>

class QMenu;
class QPushButton;
class QRadioButton;
class TDateEdit;
class TfrmBOL;
class TdmCustStmt;
class TrptCustStmt;

// "Statement of Account": the period ("Date From:", "To:") and the
// statement type ("Balance Forward" or "Open Item").
class TdlgStmtOfAcctDate : public QDialog {
    Q_OBJECT
public:
    explicit TdlgStmtOfAcctDate(QWidget* parent = nullptr);
    // 0 Balance Forward, 1 Open Item.
    int Kind() const;

    TDateEdit* deFrom = nullptr;
    TDateEdit* deTo = nullptr;
    QRadioButton* rbBalanceForward = nullptr;
    QRadioButton* rbOpenItem = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbClose = nullptr;
};

// The customer list's statement commands ("Print Customer &Statement"):
// each asks the period and type first (the dialog keeps what was entered
// for the next time) and does nothing when it is closed. "Pre&view" and
// "&Print" the current customer's statement through the type's default
// template; "Print &All" every customer of the list in list order, "Print
// All (>&0)" those whose statement ends with an amount due above 0, the
// first with the print dialog; "&Select Report Form" the template chooser
// over the current customer's statement. "Send by &E-mail...", "Send All
// &by E-mail..." and "Send All (>0) by E-&mail..." send the same statements
// as PDF by e-mail; customers without an address are named and skipped.
// The list stays where it was.
class TCustStmtCommands : public QObject {
    Q_OBJECT
public:
    explicit TCustStmtCommands(TfrmBOL* list);
    ~TCustStmtCommands() override;

    QMenu* MakeMenu(QWidget* parent);
    // Shows the dialog; false when it was closed.
    bool AskPeriod();
    TdlgStmtOfAcctDate* Dialog();

    void Preview();
    void Print();
    void PrintAll(bool aboveZeroOnly);
    void SendByMail();
    void SendAllByMail(bool aboveZeroOnly);
    void SelectReportForm();

private:
    // The customers of the list as it shows them, read without moving it.
    QVector<int> listedCustomers() const;
    // The statement of the list's current customer for the dialog's period;
    // false on an empty list.
    bool buildCurrent();
    TrptCustStmt& report();

    TfrmBOL* list_;
    TdlgStmtOfAcctDate* dialog_ = nullptr;
    std::unique_ptr<TdmCustStmt> dm_;
    std::unique_ptr<TrptCustStmt> reports_[2];
};
