#pragma once

#include "framework/windows/SBOWindow.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TLookupComboBox;
class TMailSettingsPage;

// The preferences: the system switches and posting accounts, and the values
// given to new payments, items, customers and vendors, and how documents are
// sent by e-mail ("&E-mail", saved with the window's "&Ok"). Account pick
// lists offer, while dropped down, only the accounts that fit the field.
class TfrmPreference : public TfrmSBO {
    Q_OBJECT
public:
    explicit TfrmPreference(QWidget* parent = nullptr);

    void Connect() override;
    bool SaveClick() override;
    bool CancelClick() override;

    QTabWidget* pcMain = nullptr;
    QTabWidget* pcSystem = nullptr;
    QTabWidget* pcValues = nullptr;
    TMailSettingsPage* pgMail = nullptr;

    // System
    TLookupComboBox* cbSalesPriceId = nullptr;
    QCheckBox* cbUseAuditTrail = nullptr;
    QCheckBox* cbAllowNegativeQty = nullptr;
    TLookupComboBox* cbRetainedEarningsAcctId = nullptr;
    // Frequently used values: general
    TLookupComboBox* cbPaymentMethodId = nullptr;
    TLookupComboBox* cbSalesDiscountAcctId = nullptr;
    TLookupComboBox* cbPurcDiscountAcctId = nullptr;
    // item
    TLookupComboBox* cbItemControlAcctId = nullptr;
    TLookupComboBox* cbItemCostMethodKind = nullptr;
    TLookupComboBox* cbItemSalesAcctId = nullptr;
    TLookupComboBox* cbItemSalesReturnAcctId = nullptr;
    TLookupComboBox* cbItemPurcAcctId = nullptr;
    TLookupComboBox* cbItemCogsAcctId = nullptr;
    // customer
    TLookupComboBox* cbCustControlAcctId = nullptr;
    TLookupComboBox* cbCustTermsId = nullptr;
    TLookupComboBox* cbCustTaxItemId = nullptr;
    QLineEdit* edCustCreditLimit = nullptr;
    QCheckBox* cbCustTaxAfterDisc = nullptr;
    // vendor
    TLookupComboBox* cbVendControlAcctId = nullptr;
    TLookupComboBox* cbVendTermsId = nullptr;
    TLookupComboBox* cbVendTaxItemId = nullptr;
    QLineEdit* edVendCreditLimit = nullptr;
    QCheckBox* cbVendTaxAfterDisc = nullptr;

private:
    QWidget* makeSystemPage();
    QWidget* makeValuesPage();
    QWidget* makePartyPage(const QString& prefix, TLookupComboBox*& control,
                           TLookupComboBox*& terms, TLookupComboBox*& taxItem,
                           QLineEdit*& creditLimit, QCheckBox*& taxAfterDisc);
};
