/*
 * Builds the record window for one GL account: a read-only chart grid on the left, fed by the list
 * query (dsBOLQuery), and edit controls on the right, bound to the business object's table
 * (dsBOTable). Each field link keeps its control in step with its own field. updateControls covers
 * what depends on the whole record: whether the placing panel shows, the balance text, the group
 * radios and the kind list. It runs on every data and state change of the table and from
 * UpdateDisplay. InsertClick reads the chart's current row, runs the base insert, then presets the
 * new record's parent and kind from that row.
 */
#include "ledger/windows/GLAcctWindow.h"

#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "ledger/GLAcctBO.h"
#include "ledger/GLAcctBOL.h"
#include "ledger/windows/AccountTreeGrid.h"
#include "util/Money.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Two radio buttons over a flag field: "Yes" stores "T", "No" stores "F".
class TYesNoLink : public TFieldLink {
public:
    // The button group keeps the pair exclusive. Each click writes the choice to the field at once
    // through WriteNow, and Refresh shows the field's present value so the pair is right from the
    // start.
    TYesNoLink(QRadioButton* yes, QRadioButton* no, TDataSource* source, const QString& name)
        : TFieldLink(yes, source, name), yes_(yes), no_(no) {
        group_ = new QButtonGroup(this);
        group_->addButton(yes);
        group_->addButton(no);
        connect(yes, &QRadioButton::clicked, this, [this] { WriteNow(); });
        connect(no, &QRadioButton::clicked, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    // Exclusivity is switched off while the checks are set, because an exclusive group will not
    // let its checked button be unchecked. A null field, or any value other than "T" or "F",
    // leaves both buttons unchecked. For example, "F" shows Yes off and No on.
    void ShowValue(const Field* field) override {
        const QString v = field ? field->asString() : QString();
        group_->setExclusive(false);
        yes_->setChecked(v == QLatin1String("T"));
        no_->setChecked(v == QLatin1String("F"));
        group_->setExclusive(true);
    }
    // Both buttons follow the link's editability. updateControls can narrow this further, enabling
    // them only while a record is being inserted.
    void SetEditable(bool editable) override {
        yes_->setEnabled(editable);
        no_->setEnabled(editable);
    }
    // With neither button checked, the result is an empty QVariant, so no choice is written,
    // rather than a default of "F".
    QVariant InputValue(const Field&) const override {
        if (!yes_->isChecked() && !no_->isChecked())
            return {};
        return yes_->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    }

private:
    QRadioButton* yes_;
    QRadioButton* no_;
    QButtonGroup* group_ = nullptr;
};

} // namespace

TfrmGLAcct::TfrmGLAcct(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("General Ledger Account"));
    GrowDataPanel();
    // The stretch factors given below (2 for the chart, 3 for the account side) split the width
    // two parts to three.
    auto* columns = new QHBoxLayout(pnlData);
    columns->setContentsMargins(0, 0, 0, 0);

    // The chart: the list's rows, read-only; choosing a row loads its account.
    grdAccounts = new TDBGrid(pnlData);
    grdAccounts->setObjectName(QStringLiteral("grdAccounts"));
    // The model reads the list's query, not the record's table, so the chart shows every listed
    // account while the right side edits only one.
    grdAccountsModel = new TAccountTreeModel(dsBOLQuery, this);
    grdAccountsModel->SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Account"))});
    grdAccounts->SetDataModel(grdAccountsModel);
    grdAccounts->setItemDelegateForColumn(
        0, new TLevelIndentDelegate(20, TLevelIndentDelegate::Edge::Left, grdAccounts));
    grdAccounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAccounts->setAlternatingRowColors(false);
    grdAccounts->setMinimumWidth(240);
    columns->addWidget(grdAccounts, 2);

    auto* right = new QWidget(pnlData);
    auto* grid = new QGridLayout(right);
    grid->setContentsMargins(6, 0, 0, 0);

    auto* lbName = new QLabel(QStringLiteral("N&ame:"), right);
    edName = new QLineEdit(right);
    edName->setObjectName(QStringLiteral("edName"));
    lbName->setBuddy(edName);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));

    auto* lbDescription = new QLabel(QStringLiteral("&Description:"), right);
    edDescription = new QLineEdit(right);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    lbDescription->setBuddy(edDescription);
    BindEdit(edDescription, dsBOTable, QStringLiteral("Description"));

    // The balance changes only by postings: shown, never edited.
    auto* lbBalance = new QLabel(QStringLiteral("Balance:"), right);
    edBalance = new QLineEdit(right);
    edBalance->setObjectName(QStringLiteral("edBalance"));
    // The balance is not bound to a field: updateControls writes the formatted text. Read-only and
    // NoFocus keep the user from typing text that would never be stored.
    SetReadOnlyLook(edBalance, true);
    edBalance->setFocusPolicy(Qt::NoFocus);
    edBalance->setAlignment(Qt::AlignRight);
    edBalance->setMaximumWidth(160);

    grid->addWidget(lbName, 0, 0);
    grid->addWidget(edName, 0, 1, 1, 2);
    grid->addWidget(lbDescription, 1, 0);
    grid->addWidget(edDescription, 1, 1, 1, 2);
    grid->addWidget(lbBalance, 2, 0);
    grid->addWidget(edBalance, 2, 1);

    // What the bank calls the account: imported statements are checked
    // against it.
    auto* lbBankAcctNo = new QLabel(QStringLiteral("Ban&k Account No.:"), right);
    edBankAcctNo = new QLineEdit(right);
    edBankAcctNo->setObjectName(QStringLiteral("edBankAcctNo"));
    lbBankAcctNo->setBuddy(edBankAcctNo);
    BindEdit(edBankAcctNo, dsBOTable, QStringLiteral("BankAcctNo"));
    auto* lbCurrency = new QLabel(QStringLiteral("C&urrency:"), right);
    edCurrency = new QLineEdit(right);
    edCurrency->setObjectName(QStringLiteral("edCurrency"));
    edCurrency->setMaximumWidth(60);
    lbCurrency->setBuddy(edCurrency);
    BindEdit(edCurrency, dsBOTable, QStringLiteral("Currency"));
    grid->addWidget(lbBankAcctNo, 3, 0);
    grid->addWidget(edBankAcctNo, 3, 1, 1, 2);
    grid->addWidget(lbCurrency, 4, 0);
    grid->addWidget(edCurrency, 4, 1);

    // The placing controls share one panel so that updateControls can hide all of them with a
    // single call.
    pnlAccount = new QWidget(right);
    pnlAccount->setObjectName(QStringLiteral("pnlAccount"));
    auto* placing = new QGridLayout(pnlAccount);
    placing->setContentsMargins(0, 8, 0, 0);

    auto* lbIsGroup = new QLabel(QStringLiteral("Is Group?"), pnlAccount);
    auto* isGroup = new QWidget(pnlAccount);
    auto* isGroupLayout = new QHBoxLayout(isGroup);
    isGroupLayout->setContentsMargins(0, 0, 0, 0);
    rbIsGroupYes = new QRadioButton(QStringLiteral("&Yes"), isGroup);
    rbIsGroupYes->setObjectName(QStringLiteral("rbIsGroupYes"));
    // Alt+N is the window's Cancel; the arrow keys reach "No" from "Yes".
    rbIsGroupNo = new QRadioButton(QStringLiteral("No"), isGroup);
    rbIsGroupNo->setObjectName(QStringLiteral("rbIsGroupNo"));
    isGroupLayout->addWidget(rbIsGroupYes);
    isGroupLayout->addWidget(rbIsGroupNo);
    isGroupLayout->addStretch(1);
    // The link is not kept in a member; it works through the connections it makes to the two
    // buttons.
    new TYesNoLink(rbIsGroupYes, rbIsGroupNo, dsBOTable, QStringLiteral("IsGroup"));

    auto* lbParent = new QLabel(QStringLiteral("&Sub-Account of:"), pnlAccount);
    cbParentId = new TLookupComboBox(pnlAccount);
    cbParentId->setObjectName(QStringLiteral("cbParentId"));
    // Only groups can be parents, and the rows come in the tree's Seq order, so the list reads in
    // the same order as the chart.
    cbParentId->SetRowsFunction(SqlLookup(QStringLiteral(
        "select a.Id, a.Name, a.Kind from GLAcct a inner join GLAcctTree t on t.Id = a.Id "
        "where a.IsGroup = 'T' order by t.Seq")));
    // Whether a group is offered depends on the account being edited, through ParentOffered with
    // the row's Id and Kind. With no account loaded, no row is offered.
    cbParentId->SetDropDownFilter([this](const TLookupRow& row) {
        TboGLAcct* account = Account();
        return account && account->ParentOffered(row.Key.toInt(), row.Data.value(u"Kind").toInt());
    });
    lbParent->setBuddy(cbParentId);
    BindLookupComboBox(cbParentId, dsBOTable, QStringLiteral("ParentId"));

    auto* lbPos = new QLabel(QStringLiteral("&Position:"), pnlAccount);
    sePos = new QSpinBox(pnlAccount);
    sePos->setObjectName(QStringLiteral("sePos"));
    // Pos stays within 1 to 99; the spin box will not take values outside this range.
    sePos->setRange(1, 99);
    sePos->setAlignment(Qt::AlignRight);
    lbPos->setBuddy(sePos);
    BindSpinBox(sePos, dsBOTable, QStringLiteral("Pos"));

    auto* lbKind = new QLabel(QStringLiteral("&Type:"), pnlAccount);
    cbKind = new TLookupComboBox(pnlAccount);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->SetRowsFunction(
        SqlLookup(QStringLiteral("select Kind, Name from GLAcctKind order by Kind")));
    // offeredKinds_ is refilled by updateControls from the account's OfferedKinds. It starts
    // empty, so no kind is offered until a record has been shown.
    cbKind->SetDropDownFilter(
        [this](const TLookupRow& row) { return offeredKinds_.contains(row.Key.toInt()); });
    lbKind->setBuddy(cbKind);
    BindLookupComboBox(cbKind, dsBOTable, QStringLiteral("Kind"));

    placing->addWidget(lbIsGroup, 0, 0);
    placing->addWidget(isGroup, 0, 1);
    placing->addWidget(lbParent, 1, 0);
    placing->addWidget(cbParentId, 1, 1, 1, 2);
    placing->addWidget(lbPos, 2, 0);
    placing->addWidget(sePos, 2, 1);
    placing->addWidget(lbKind, 3, 0);
    placing->addWidget(cbKind, 3, 1, 1, 2);
    placing->setColumnStretch(2, 1);
    // Column 0 of the panel's grid is given the widest label's width.
    placing->setColumnMinimumWidth(0, lbParent->sizeHint().width());

    grid->addWidget(pnlAccount, 5, 0, 1, 3);
    // The outer grid reserves the same width, so the labels inside and outside pnlAccount line up
    // in one column.
    grid->setColumnMinimumWidth(0, lbParent->sizeHint().width());
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    columns->addWidget(right, 3);

    // The links enable their controls by the fields; the rules of the
    // record come after them.
    auto dataChange = dsBOTable->OnDataChange;
    dsBOTable->OnDataChange = [this, dataChange](const Field* field) {
        if (dataChange)
            dataChange(field);
        updateControls();
    };
    // State changes such as entering Insert alter what updateControls shows; for example, the
    // placing panel appears for a new record.
    dsBOTable->OnStateChange = [this] { updateControls(); };

    FirstControl = edName;
    ShowsItems << QStringLiteral("Trans"); // postings change the balances
    // Tab moves from the chart straight into the first edit field.
    QWidget::setTabOrder(grdAccounts, edName);
}

TfrmGLAcct::~TfrmGLAcct() {
    // The base lets go of the buffers after this window's own parts are gone.
    dsBOTable->OnDataChange = nullptr;
    dsBOTable->OnStateChange = nullptr;
}

TboGLAcct* TfrmGLAcct::Account() const {
    // Returns null when there is no business object or it is not a TboGLAcct; every caller here
    // checks for that.
    return dynamic_cast<TboGLAcct*>(BusinessObject);
}

void TfrmGLAcct::InsertClick() {
    // Without a connection nothing happens, not even the base insert.
    if (!Connected)
        return;
    auto* list = dynamic_cast<TbolGLAcct*>(List);
    // The group's Id and kind are taken from the chart before the base insert runs, so they come
    // from the row the user chose.
    const bool underGroup = list && list->CurrentIsGroup();
    const QVariant groupId = underGroup ? list->CurrentId() : QVariant();
    const QVariant groupKind =
        underGroup ? list->Query.FieldByName(QStringLiteral("Kind")).value() : QVariant();
    TfrmBO::InsertClick();
    DataSet& t = BusinessObject->Table;
    // Nothing is preset when the current row is not a group, or when the base insert did not leave
    // the table in Insert state.
    if (!underGroup || t.State() != DataSetState::Insert)
        return;
    t.FieldByName(QStringLiteral("ParentId")).setValue(groupId);
    Field kind = t.FieldByName(QStringLiteral("Kind"));
    // Example: the chart is on group Id 12 of kind 3. The new record gets ParentId 12, and Kind is
    // set to 3 unless it already holds 3 or is read-only.
    if (kind.value() != groupKind && !kind.isReadOnly())
        kind.setValue(groupKind);
}

void TfrmGLAcct::UpdateDisplay() {
    updateControls();
}

void TfrmGLAcct::updateControls() {
    TboGLAcct* account = Account();
    // With no account or an inactive table, the controls are left as they are.
    if (!account || !account->Table.Active())
        return;
    DataSet& t = account->Table;
    const bool inserting = t.State() == DataSetState::Insert;
    const bool hasRecord = inserting || !t.IsEmpty();
    const Field id = t.FieldByName(QStringLiteral("Id"));
    // A record being inserted is never built-in, nor is one with a null Id. Example: if
    // LastBuiltInId were 50, Id 50 would count as built-in and Id 51 would not.
    const bool builtIn = !inserting && !id.isNull() && id.asInteger() <= TboGLAcct::LastBuiltInId;
    // The placing panel is hidden for an empty table and for built-in accounts, so their place in
    // the chart cannot be edited here.
    pnlAccount->setVisible(hasRecord && !builtIn);

    const Field balance = t.FieldByName(QStringLiteral("Balance"));
    // The text is cleared when there is no record or the balance is null, so an old value never
    // stays on screen.
    edBalance->setText(hasRecord && !balance.isNull() ? balance.value().value<Money>().format(2)
                                                      : QString());
    if (!hasRecord)
        return;
    // Group or not can be chosen only while inserting; a saved account's choice cannot be changed
    // from this window.
    rbIsGroupYes->setEnabled(inserting);
    rbIsGroupNo->setEnabled(inserting);
    // The kind list is refreshed on each pass, so its filter follows the account's current state.
    offeredKinds_ = account->OfferedKinds();
    // The kind list is enabled only when the account allows a choice and the Kind field is
    // writable.
    cbKind->setEnabled(account->KindListEnabled() &&
                       !t.FieldByName(QStringLiteral("Kind")).isReadOnly());
}
