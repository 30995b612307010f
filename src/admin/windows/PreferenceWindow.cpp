/*
 * Builds the preferences window from three tabs. System and Frequently Used Values are each a tab
 * set of form pages; E-mail is a mail settings page. Every account box draws its rows from one
 * ledger account query and filters its drop-down by group flag and account kind. PageBuilder
 * creates each control on its form page, names it after its field and binds it to the business
 * object's table. The mail page is loaded on connect and after a cancel, and saved only after the
 * preference record saves.
 */
#include "admin/windows/PreferenceWindow.h"

#include "framework/windows/DataControls.h"
#include "framework/windows/DataPanel.h"
#include "framework/windows/WindowRoutines.h"
#include "mail/windows/MailSettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Every account lookup uses this query; the filters below read its IsGroup and Kind columns.
const char* const kAccounts = "select Id, Name, IsGroup, Kind from GLAcct order by Name";

// Accounts that can be posted to (no groups) and whose kind is accepted.
TLookupFilter accountsOfKind(std::function<bool(int)> kindAccepted) {
    // The acceptance test is moved into the returned filter so that it outlives this call. A row
    // passes only if IsGroup is not "T" and its Kind is accepted.
    return [kindAccepted = std::move(kindAccepted)](const TLookupRow& row) {
        return row.Data.value(u"IsGroup").toString() != QLatin1String("T") &&
               kindAccepted(row.Data.value(u"Kind").toInt());
    };
}

TLookupFilter accountsOfKind(int kind) {
    // Accepts exactly one kind: accountsOfKind(2) passes kind 2 and rejects kind 3.
    return accountsOfKind([kind](int k) { return k == kind; });
}

// Any kind but the customer, vendor and item control accounts (5, 6, 7).
TLookupFilter postingAccounts() {
    return accountsOfKind([](int k) { return k != 5 && k != 6 && k != 7; });
}

// A fresh page of label-field rows.
QFormLayout* formPage(QTabWidget* tabs, const QString& caption) {
    // The page is parented to the tabs and added as their last tab; controls made for it take it
    // as parent through form_->parentWidget().
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    // Fields keep their size hint instead of stretching across the page.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignLeft);
    tabs->addTab(page, caption);
    return form;
}

} // namespace

namespace {

// Builds the controls of one page and binds them as it goes.
class PageBuilder {
public:
    PageBuilder(QFormLayout* form, TDataSource* source) : form_(form), source_(source) {}

    // The object name is cb plus the field, as in cbSalesPriceId; an empty filter leaves the
    // drop-down unfiltered.
    TLookupComboBox* lookup(const char* label, const QString& field, const QString& sql,
                            TLookupFilter filter = {}) {
        auto* box = new TLookupComboBox(form_->parentWidget());
        box->setObjectName(QStringLiteral("cb") + field);
        // Leaves room for at least 26 characters of a name.
        box->setMinimumContentsLength(26);
        if (filter)
            box->SetDropDownFilter(std::move(filter));
        box->SetRowsFunction(SqlLookup(sql));
        BindLookupComboBox(box, source_, field);
        form_->addRow(QString::fromLatin1(label), box);
        return box;
    }
    TLookupComboBox* account(const char* label, const QString& field, TLookupFilter filter) {
        return lookup(label, field, QString::fromLatin1(kAccounts), std::move(filter));
    }
    QCheckBox* flag(const char* label, const QString& field) {
        auto* box = new QCheckBox(form_->parentWidget());
        box->setObjectName(QStringLiteral("cb") + field);
        BindCheckBox(box, source_, field);
        form_->addRow(QString::fromLatin1(label), box);
        return box;
    }
    QCheckBox* flagWithText(const char* text, const QString& field) {
        auto* box = new QCheckBox(QString::fromLatin1(text), form_->parentWidget());
        box->setObjectName(QStringLiteral("cb") + field);
        BindCheckBox(box, source_, field);
        // The text sits on the check box itself, so the row's label is left empty.
        form_->addRow(QString(), box);
        return box;
    }
    QLineEdit* money(const char* label, const QString& field) {
        auto* edit = new QLineEdit(form_->parentWidget());
        edit->setObjectName(QStringLiteral("ed") + field);
        edit->setAlignment(Qt::AlignRight);
        // Wide enough for about 18 average characters, which is 126 pixels at 7 per character.
        edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * 18);
        BindEdit(edit, source_, field);
        form_->addRow(QString::fromLatin1(label), edit);
        return edit;
    }

private:
    QFormLayout* form_;
    TDataSource* source_;
};

} // namespace

TfrmPreference::TfrmPreference(QWidget* parent) : TfrmSBO(parent) {
    setWindowTitle(QStringLiteral("Preferences"));
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    pcMain = new QTabWidget(pnlData);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->addTab(makeSystemPage(), QStringLiteral("S&ystem"));
    pcMain->addTab(makeValuesPage(), QStringLiteral("Fre&quently Used Values"));
    pgMail = new TMailSettingsPage(pcMain);
    pgMail->setObjectName(QStringLiteral("pgMail"));
    pcMain->addTab(pgMail, QStringLiteral("&E-mail"));
    layout->addWidget(pcMain);
    // cbSalesPriceId exists only once makeSystemPage above has run.
    FirstControl = cbSalesPriceId;
    LetDataPanelGrow(this, pnlData);
}

void TfrmPreference::Connect() {
    TfrmSBO::Connect();
    // The mail page has its own Load, called after the base window has connected.
    pgMail->Load();
}

bool TfrmPreference::SaveClick() {
    // && short-circuits: if the preference save fails, the mail settings are not saved, and the
    // result is false when either step fails.
    return TfrmSBO::SaveClick() && Guarded([this] { pgMail->Save(); });
}

bool TfrmPreference::CancelClick() {
    // A cancel that goes through also reloads the mail page, which drops its unsaved edits.
    return TfrmSBO::CancelClick() && Guarded([this] { pgMail->Load(); });
}

QWidget* TfrmPreference::makeSystemPage() {
    // Created without a parent; addTab in the constructor gives it one.
    pcSystem = new QTabWidget;
    pcSystem->setObjectName(QStringLiteral("pcSystem"));
    PageBuilder general(formPage(pcSystem, QStringLiteral("General")), dsBOTable);
    cbSalesPriceId =
        general.lookup("Sales Price Table:", "SalesPriceId",
                       QStringLiteral("select Id, Name from SalesPriceTable order by Id"));
    cbUseAuditTrail = general.flag("Use Audit Trail:", "UseAuditTrail");
    cbAllowNegativeQty = general.flag("Allow Inventory To Go Negative:", "AllowNegativeQty");

    PageBuilder accounts(formPage(pcSystem, QStringLiteral("Posting Accounts")), dsBOTable);
    // Only accounts of kind 2 that are not groups can be chosen.
    cbRetainedEarningsAcctId =
        accounts.account("Retained Earnings Account:", "RetainedEarningsAcctId", accountsOfKind(2));
    return pcSystem;
}

QWidget* TfrmPreference::makeValuesPage() {
    pcValues = new QTabWidget;
    pcValues->setObjectName(QStringLiteral("pcValues"));
    PageBuilder general(formPage(pcValues, QStringLiteral("General")), dsBOTable);
    cbPaymentMethodId =
        general.lookup("Payment Method:", "PaymentMethodId",
                       QStringLiteral("select Id, Name from PaymentMethod order by Name"));
    cbSalesDiscountAcctId = general.account(
        "Early Payment Discount Account For Sales:", "SalesDiscountAcctId", postingAccounts());
    cbPurcDiscountAcctId = general.account(
        "Early Payment Discount Account For Purchase:", "PurcDiscountAcctId", postingAccounts());

    PageBuilder item(formPage(pcValues, QStringLiteral("Item")), dsBOTable);
    // The item control account takes only kind 7, a kind the posting-account boxes exclude.
    cbItemControlAcctId = item.account("Control Account:", "ItemControlAcctId", accountsOfKind(7));
    cbItemCostMethodKind =
        item.lookup("Cost Method:", "ItemCostMethodKind",
                    QStringLiteral("select Kind, Name from CostMethodKind order by Kind"));
    cbItemSalesAcctId = item.account("Sales Account:", "ItemSalesAcctId", postingAccounts());
    cbItemSalesReturnAcctId =
        item.account("Sales Return Account:", "ItemSalesReturnAcctId", postingAccounts());
    cbItemPurcAcctId = item.account("Purchase Account:", "ItemPurcAcctId", postingAccounts());
    // Cost of goods sold takes only kind 8.
    cbItemCogsAcctId =
        item.account("Cost of Goods Sold Account:", "ItemCogsAcctId", accountsOfKind(8));

    // The returned page is not needed here: formPage has already added it as a tab of pcValues,
    // and the controls come back through the reference parameters.
    makePartyPage(QStringLiteral("Customer"), cbCustControlAcctId, cbCustTermsId, cbCustTaxItemId,
                  edCustCreditLimit, cbCustTaxAfterDisc);
    makePartyPage(QStringLiteral("Vendor"), cbVendControlAcctId, cbVendTermsId, cbVendTaxItemId,
                  edVendCreditLimit, cbVendTaxAfterDisc);
    return pcValues;
}

// The customer and vendor pages differ by their fields' prefix and the kind
// of their control account (5 customers, 6 vendors).
QWidget* TfrmPreference::makePartyPage(const QString& caption, TLookupComboBox*& control,
                                       TLookupComboBox*& terms, TLookupComboBox*& taxItem,
                                       QLineEdit*& creditLimit, QCheckBox*& taxAfterDisc) {
    // Only the exact caption Customer selects the Cust prefix and kind 5; any other caption gives
    // Vend and kind 6.
    const bool customer = caption == QLatin1String("Customer");
    QFormLayout* form = formPage(pcValues, caption);
    PageBuilder page(form, dsBOTable);
    const QString prefix = customer ? QStringLiteral("Cust") : QStringLiteral("Vend");
    // For Customer, field("ControlAcctId") gives CustControlAcctId.
    const auto field = [&prefix](const char* name) { return prefix + QLatin1String(name); };
    control =
        page.account("Control Account:", field("ControlAcctId"), accountsOfKind(customer ? 5 : 6));
    terms = page.lookup("Terms:", field("TermsId"),
                        QStringLiteral("select Id, Name from Terms order by Name"));
    // Tax items are items of kind 6; inactive ones still show on the record.
    taxItem = page.lookup("Tax Item:", field("TaxItemId"),
                          QStringLiteral("select Id, Name, IsActive from ItemAcct where Kind = 6 "
                                         "order by Name"),
                          [](const TLookupRow& row) {
                              // The drop-down offers only tax items whose IsActive is "T".
                              return row.Data.value(u"IsActive").toString() == QLatin1String("T");
                          });
    creditLimit = page.money("Credit Limit:", field("CreditLimit"));
    taxAfterDisc = page.flagWithText("Calc. Tax After Disc", field("TaxAfterDisc"));
    // The form's parent widget is the page that formPage created.
    return form->parentWidget();
}
