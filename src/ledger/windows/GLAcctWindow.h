#pragma once

#include "framework/windows/BOWindow.h"

#include <QList>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TboGLAcct;
class TDBGrid;
class TAccountTreeModel;
class TLookupComboBox;

// The record window of a GL account: the chart on the left (the list, in
// display order, indented by level, groups bold), the account on the right.
// The placing of an account (group or not, parent, position, type) shows
// for new accounts and for those above the built-in ones; which kinds and
// parents the pick lists offer is the account's business.
class TfrmGLAcct : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmGLAcct(QWidget* parent = nullptr);
    ~TfrmGLAcct() override;

    void UpdateDisplay() override;
    // With a group chosen in the chart, the new account is a sub-account of
    // that group, of its kind.
    void InsertClick() override;
    QSize sizeHint() const override { return {720, 460}; }

    TboGLAcct* Account() const;

    TDBGrid* grdAccounts = nullptr;
    TAccountTreeModel* grdAccountsModel = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edDescription = nullptr;
    QLineEdit* edBankAcctNo = nullptr;
    QLineEdit* edCurrency = nullptr;
    QLineEdit* edBalance = nullptr;
    QWidget* pnlAccount = nullptr;
    QRadioButton* rbIsGroupYes = nullptr;
    QRadioButton* rbIsGroupNo = nullptr;
    TLookupComboBox* cbParentId = nullptr;
    QSpinBox* sePos = nullptr;
    TLookupComboBox* cbKind = nullptr;

private:
    // The controls that follow the record and not only one field.
    void updateControls();

    QList<int> offeredKinds_;
};
