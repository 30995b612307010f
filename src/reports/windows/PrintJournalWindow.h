#pragma once

#include "framework/windows/MdiChild.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TDateRangeControls;
class TdmAccountJournal;
class TdmPrintJournal;
class TrptDM;

// "Print Account Journal": the dates of the journals and the template they
// print with (the kind's default first).
class TdlgPrintAccountJournal : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPrintAccountJournal(QWidget* parent = nullptr);

    TDateRangeControls* Dates = nullptr;
    QComboBox* cbReport = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
};

// The journals of many accounts of one kind printed in one run (registered
// as TfrmPrintGLJournal, TfrmPrintCustJournal, TfrmPrintVendJournal and
// TfrmPrintItemJournal): the accounts by name with their balances, each
// ticked to print; "Search:" finds a name, "Filter:" (not for the chart of
// accounts) narrows the list as the list window's filter does. "&Print" asks
// the dates and the template, then prints every ticked account's journal in
// name order, the first with the print dialog.
class TfrmPrintJournal : public TfrmMdiChild {
    Q_OBJECT
public:
    TfrmPrintJournal(int accountKind, const QString& caption, QWidget* parent = nullptr);
    ~TfrmPrintJournal() override;

    void Connect() override;
    QSize sizeHint() const override { return {520, 520}; }

    void FilterClick();
    void PrintClick();
    // Prints the ticked accounts' journals for the dates with the template.
    void PrintJournals(QDate from, QDate to, const QString& templateName);

    TdmPrintJournal* Data() const { return dm_.get(); }

    QLineEdit* edSearch = nullptr;
    QLabel* lbFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QToolButton* btFilter = nullptr;
    TDBGrid* grdAccount = nullptr;
    TDataSetModel* grdAccountModel = nullptr;
    QPushButton* bbSelectAll = nullptr;
    QPushButton* bbUnselectAll = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsAccount = nullptr;

private:
    std::unique_ptr<TdmPrintJournal> dm_;
    std::unique_ptr<TdmAccountJournal> journal_;
    std::unique_ptr<TrptDM> report_;
};
