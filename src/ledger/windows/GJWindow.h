#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class TboGJ;
class TDataSetModel;
class TDateEdit;
class TPrintCommands;

// The record window of a general-journal entry: the header, the lines in an
// editable grid (the account list follows each line's account type) and the
// totals. The entry's rules (rounding, one side per line, tax bases, totals,
// balance) are the business object's; the window binds and asks.
class TfrmGJ : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmGJ(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {980, 540}; }

    TboGJ* Journal() const;

    void SetAllClick();
    void PrintClick();
    void PrintPreviewClick();
    void SelectReportFormClick();

    QLineEdit* edRef = nullptr;
    TDateEdit* deDate = nullptr;
    QLineEdit* edDescription = nullptr;
    QPushButton* bbSetAll = nullptr;
    TDBNavigator* navLine = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    QLineEdit* edTotalDebit = nullptr;
    QLineEdit* edTotalCredit = nullptr;
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;
    TDataSource* dsLine = nullptr;

    // Grid columns.
    enum Column {
        colAccountKind,
        colAccount,
        colDescription,
        colDebit,
        colCredit,
        colTax,
        colTaxKind,
        colTaxableTotal
    };

private:
    void navLineBeforeAction(TDBNavigator::Button button);
    TPrintCommands* print_ = nullptr;
};

// The general-journal entries by date, with the user's filter.
class TfrmGJList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmGJList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 440}; }
};
