#pragma once

#include "framework/windows/MdiChild.h"
#include "ledger/BankStatement.h"
#include "ledger/dmReconcile.h"

#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QListWidget;
class QSpinBox;
class QLineEdit;
class QPushButton;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TLookupComboBox;
class TPrintCommands;

// "Reconciliation": a bank account's uncleared lines ticked against the
// statement's ending balance (TdmReconcile). Space ticks or unticks the
// current line from any column; "&OK" clears the ticked lines and closes.
class TfrmReconcile : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmReconcile(QWidget* parent = nullptr);
    ~TfrmReconcile() override;

    void Connect() override;
    void ItemsChanged(const QStringList& items, int commit) override;
    QSize sizeHint() const override { return {760, 560}; }

    TdmReconcile* Data() const { return dm_.get(); }
    // "&OK": asks, with the counts, before clearing the ticked lines.
    void OkClick();
    // "&Refresh": the lines read again, the ticks and ending balance kept,
    // and the statement lines left over matched again.
    void RefreshClick();
    void StatementDateChange();
    void SourceDocumentClick();
    void ToggleCurrent();
    // "&Import Statement...": a statement file (OFX, CAMT.053, or CSV by the bank's
    // column mapping, asked for once per bank and remembered) matched to
    // the lines; the sure matches are ticked, the rest listed below.
    void ImportStatementClick();
    void ImportStatement(const QString& path);
    // Lists the statement lines a match left to the user.
    void ShowMatches(const QList<TdmReconcile::TMatch>& matches);
    // "Enter &Document": the money of the chosen unmatched statement line as
    // a new receipt (money in) or disbursement (money out) of kind Others,
    // on this bank account, dated and described as the bank has it.
    void EnterDocumentClick();
    // "O&thers ..." / "Print &Reconciliation Report...": one of the bank
    // account's applied reconciliations, chosen from a list, to the preview.
    void PrintReconciliationClick();

    TLookupComboBox* cbBankAcctId = nullptr;
    QDateEdit* deStatementDate = nullptr;
    QLineEdit* edOpeningBal = nullptr;
    QLineEdit* edEndingBal = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    QLineEdit* edAmountCleared = nullptr;
    QLineEdit* edDifference = nullptr;
    QPushButton* bbSelectAll = nullptr;
    QPushButton* bbUnselectAll = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbRefresh = nullptr;
    QAction* miSourceDocument = nullptr;
    QPushButton* bbImport = nullptr;
    QPushButton* bbEnterDocument = nullptr;
    QListWidget* lwStatement = nullptr; // what the import left to the user
    QPushButton* bbOthers = nullptr;
    QAction* miPrintReconciliation = nullptr;
    TPrintCommands* Print() const { return print_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TdmReconcile> dm_;
    QList<TStatementLine> listed_; // the statement lines lwStatement shows, in its order
    TDataSource* dsTable = nullptr;
    TDataSource* dsLine = nullptr;
    TPrintCommands* print_ = nullptr;
    int printId_ = 0; // the reconciliation the report prints
};

// The columns of a bank's CSV statement, asked for the first time a bank's
// statement is imported.
class TdlgStatementMapping : public QDialog {
    Q_OBJECT
public:
    TdlgStatementMapping(const TStatementMapping& mapping, QWidget* parent = nullptr);
    TStatementMapping Mapping() const;

    QSpinBox* seDate = nullptr;
    QSpinBox* seDescription = nullptr;
    QSpinBox* seAmount = nullptr;
    QSpinBox* seDebit = nullptr;
    QSpinBox* seCredit = nullptr;
    QLineEdit* edSeparator = nullptr;
    QLineEdit* edDateFormat = nullptr;
    QCheckBox* cbHeader = nullptr;
};
