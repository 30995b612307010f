/*
 * Builds the record window shared by customers and vendors, and the two list windows that open
 * them. The constructor lays out controls bound to dsBOTable fields in a top grid and on the tab
 * pages. kind.accountKind chooses between the customer-only controls (ship-to address, copy
 * button, sales rep, price group) and the vendor's tax registration number. UpdateDisplay enables
 * the opening button only for a saved record. OpeningClick checks that condition again, builds the
 * customer's or the vendor's opening-documents object and hands its ownership to a modal dialog.
 * The customer list adds a statements menu that the vendor list lacks.
 */
#include "invoicing/windows/PartyAcctWindow.h"

#include "invoicing/OpenDocsBO.h"
#include "invoicing/windows/CustStmtCommands.h"
#include "invoicing/windows/OpenDocsDialog.h"

#include "framework/BusinessObject.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/PartyAcctBO.h"
#include "ledger/LedgerKinds.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The object name ("ed" plus name) and the bound field are passed separately, although every
// caller here passes the same text for both.
QLineEdit* lineEdit(QWidget* parent, const QString& name, TDataSource* source,
                    const QString& field) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + name);
    BindEdit(edit, source, field);
    return edit;
}

// Widget suffix and field are the same text, so "CreditLimit" gives an edit named edCreditLimit
// bound to the CreditLimit field. It is right-aligned and at most 140 pixels wide.
QLineEdit* amountEdit(QWidget* parent, const QString& name, TDataSource* source) {
    QLineEdit* edit = lineEdit(parent, name, source, name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(140);
    return edit;
}

// With lines above zero the height is fixed: three lines at a line spacing of 15 give 3 * 15 + 12
// = 57 pixels. Zero leaves the height free, which lets the memo pages fill their tab. Tab moves
// focus instead of typing a tab character.
QPlainTextEdit* memo(QWidget* parent, const QString& name, TDataSource* source, int lines) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QStringLiteral("ed") + name);
    edit->setTabChangesFocus(true);
    if (lines > 0)
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
    BindMemo(edit, source, name);
    return edit;
}

// Only builds the combo ("cb" plus field) with SQL rows and an empty choice allowed; callers bind
// it with BindLookupComboBox themselves. The filter affects only the drop-down list and is
// installed only when one is given.
TLookupComboBox* lookup(QWidget* parent, const QString& field, const QString& sql,
                        TLookupFilter filter = {}) {
    auto* box = new TLookupComboBox(parent);
    box->setObjectName(QStringLiteral("cb") + field);
    box->SetAllowEmpty(true);
    box->SetRowsFunction(SqlLookup(sql));
    if (filter)
        box->SetDropDownFilter(std::move(filter));
    return box;
}

// Compares the column's string form with value, so flags stored as text such as "T" or "F" can be
// tested.
bool flagIs(const TLookupRow& row, const char* field, const char* value) {
    return row.Data.value(QString::fromLatin1(field)).toString() == QLatin1String(value);
}

} // namespace

TfrmPartyAcct::TfrmPartyAcct(const PartyKind& kind, QWidget* parent) : TfrmBO(parent), kind_(kind) {
    // Every customer-versus-vendor choice below rests on this flag.
    const bool customer = kind.accountKind == AcctKind::Customer;
    setWindowTitle(kind.noun);
    auto* top = new QGridLayout(pnlData);
    top->setContentsMargins(0, 0, 0, 0);

    edName = lineEdit(pnlData, QStringLiteral("Name"), dsBOTable, QStringLiteral("Name"));
    edPrintedName =
        lineEdit(pnlData, QStringLiteral("PrintedName"), dsBOTable, QStringLiteral("PrintedName"));
    cbIsActive = new QCheckBox(QStringLiteral("Active:"), pnlData);
    cbIsActive->setObjectName(QStringLiteral("cbIsActive"));
    // Right-to-left direction puts the "Active:" caption before the box, so it reads like the
    // labels beside it.
    cbIsActive->setLayoutDirection(Qt::RightToLeft);
    BindCheckBox(cbIsActive, dsBOTable, QStringLiteral("IsActive"));
    top->addWidget(new QLabel(QStringLiteral("Name:"), pnlData), 0, 0);
    top->addWidget(edName, 0, 1);
    top->addWidget(cbIsActive, 0, 2, Qt::AlignRight);
    top->addWidget(new QLabel(QStringLiteral("Printed Name:"), pnlData), 1, 0);
    top->addWidget(edPrintedName, 1, 1, 1, 2);
    btnOpening = new QPushButton(QStringLiteral("Op&ening .."), pnlData);
    btnOpening->setObjectName(QStringLiteral("btnOpening"));
    // Not auto-default, so Enter in the edits does not open the opening-documents dialog.
    btnOpening->setAutoDefault(false);
    top->addWidget(btnOpening, 1, 3);
    connect(btnOpening, &QPushButton::clicked, this, &TfrmPartyAcct::OpeningClick);

    pcParty = new QTabWidget(pnlData);
    pcParty->setObjectName(QStringLiteral("pcParty"));
    top->addWidget(pcParty, 2, 0, 1, 4);

    // Company
    auto* company = new QWidget(pcParty);
    auto* cf = new QGridLayout(company);
    // Grid row counter: after Contact, Phone and Fax it is 3, and E-mail takes row 3, leaving 4.
    int row = 0;
    for (const char* f : {"Contact", "Phone", "Fax"}) {
        const QString name = QString::fromLatin1(f);
        cf->addWidget(new QLabel(name + u':', company), row, 0);
        cf->addWidget(lineEdit(company, name, dsBOTable, name), row++, 1, 1, 2);
    }
    cf->addWidget(new QLabel(QStringLiteral("E-mail:"), company), row, 0);
    cf->addWidget(lineEdit(company, QStringLiteral("Email"), dsBOTable, QStringLiteral("Email")),
                  row++, 1, 1, 2);
    // A vendor's address is bound to the Address field but still lands in edBillToAddress.
    const QString address = customer ? QStringLiteral("BillToAddress") : QStringLiteral("Address");
    edBillToAddress = memo(company, address, dsBOTable, 3);
    cf->addWidget(
        new QLabel(customer ? QStringLiteral("Bill To Address:") : QStringLiteral("Address:"),
                   company),
        row, 0, Qt::AlignTop);
    cf->addWidget(edBillToAddress, row++, 1, 1, 2);
    // For a customer, bill-to sits on row 4, the Copy button and ship-to caption on row 5, and the
    // ship-to edit on row 6, leaving row at 7. A vendor's tax number takes row 5, leaving 6.
    if (customer) {
        edShipToAddress = memo(company, QStringLiteral("ShipToAddress"), dsBOTable, 3);
        btnCopy = new QPushButton(QStringLiteral("Copy >"), company);
        btnCopy->setObjectName(QStringLiteral("btnCopy"));
        connect(btnCopy, &QPushButton::clicked, this, [this] {
            // The record is put into editing first so the field accepts the value. The copy writes
            // the field itself, not the ship-to widget.
            BusinessObject->EnsureEditing();
            BusinessObject->Table.FieldByName(QStringLiteral("ShipToAddress"))
                .setValue(edBillToAddress->toPlainText());
        });
        cf->addWidget(btnCopy, row, 0, Qt::AlignTop);
        cf->addWidget(new QLabel(QStringLiteral("Ship To Address:"), company), row, 1,
                      Qt::AlignTop);
        cf->addWidget(edShipToAddress, ++row, 1, 1, 2);
        ++row;
    } else {
        cf->addWidget(new QLabel(QStringLiteral("Tax Registration No:"), company), row, 0);
        cf->addWidget(lineEdit(company, QStringLiteral("TaxRegistrationNo"), dsBOTable,
                               QStringLiteral("TaxRegistrationNo")),
                      row++, 1, 1, 2);
    }
    // The stretchable empty row after the last control keeps the controls at the top of the page.
    cf->setRowStretch(row, 1);
    pcParty->addTab(company, QStringLiteral("Company"));

    // Account
    auto* account = new QWidget(pcParty);
    auto* af = new QFormLayout(account);
    // Copied into a local int so the filter lambda captures a plain value rather than the window.
    const int controlKind = kind.controlKind;
    cbControlAccountId =
        lookup(account, QStringLiteral("ControlAccountId"),
               QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name"),
               [controlKind](const TLookupRow& r) {
                   // Offers only non-group accounts (IsGroup "F") whose Kind equals the party's
                   // control kind.
                   return flagIs(r, "IsGroup", "F") && r.Data.value(u"Kind").toInt() == controlKind;
               });
    BindLookupComboBox(cbControlAccountId, dsBOTable, QStringLiteral("ControlAccountId"));
    af->addRow(QStringLiteral("Control Account:"), cbControlAccountId);
    edCreditLimit = amountEdit(account, QStringLiteral("CreditLimit"), dsBOTable);
    af->addRow(QStringLiteral("Credit Limit:"), edCreditLimit);
    auto* terms = lookup(account, QStringLiteral("TermsId"),
                         QStringLiteral("select Id, Name from Terms order by Name"));
    BindLookupComboBox(terms, dsBOTable, QStringLiteral("TermsId"));
    af->addRow(QStringLiteral("Terms:"), terms);
    edBalance = amountEdit(account, QStringLiteral("Balance"), dsBOTable);
    // Balance is shown but cannot be typed into.
    edBalance->setReadOnly(true);
    af->addRow(QStringLiteral("Balance:"), edBalance);
    if (customer) {
        auto* rep = lookup(account, QStringLiteral("SalesRepId"),
                           QStringLiteral("select Id, Initial as Name, IsActive from Employee "
                                          "order by Initial"),
                           [](const TLookupRow& r) { return flagIs(r, "IsActive", "T"); });
        BindLookupComboBox(rep, dsBOTable, QStringLiteral("SalesRepId"));
        af->addRow(QStringLiteral("Sales Rep:"), rep);
    }
    auto* tax =
        lookup(account, QStringLiteral("TaxId"),
               QStringLiteral(
                   "select Id, Name, IsActive, Kind from ItemAcct where Kind = 6 order by Name"),
               [](const TLookupRow& r) { return flagIs(r, "IsActive", "T"); });
    BindLookupComboBox(tax, dsBOTable, QStringLiteral("TaxId"));
    af->addRow(QStringLiteral("Tax:"), tax);
    if (customer) {
        auto* group = lookup(account, QStringLiteral("PriceGroupId"),
                             QStringLiteral("select Id, Name from SalesPriceGroup order by Name"));
        BindLookupComboBox(group, dsBOTable, QStringLiteral("PriceGroupId"));
        af->addRow(QStringLiteral("Price Group:"), group);
    }
    auto* afterDisc = new QCheckBox(account);
    afterDisc->setObjectName(QStringLiteral("cbTaxAfterDisc"));
    BindCheckBox(afterDisc, dsBOTable, QStringLiteral("TaxAfterDisc"));
    af->addRow(QStringLiteral("Calc. Tax After Discount:"), afterDisc);
    pcParty->addTab(account, QStringLiteral("Account"));

    // Custom fields and memos
    auto* custom = new QWidget(pcParty);
    auto* ff = new QFormLayout(custom);
    // Five edits, Field1 to Field5, each bound to the field of the same name.
    for (int i = 1; i <= 5; ++i)
        ff->addRow(QStringLiteral("Field %1:").arg(i),
                   lineEdit(custom, QStringLiteral("Field%1").arg(i), dsBOTable,
                            QStringLiteral("Field%1").arg(i)));
    pcParty->addTab(custom, QStringLiteral("Custom Fields"));
    // Three memo tabs with no fixed height, so each fills its page.
    for (int i = 1; i <= 3; ++i)
        pcParty->addTab(memo(pcParty, QStringLiteral("Memo%1").arg(i), dsBOTable, 0),
                        QStringLiteral("Memo %1").arg(i));

    FirstControl = edName;
    setMinimumWidth(520);
}

void TfrmPartyAcct::UpdateDisplay() {
    const bool inserting =
        BusinessObject && BusinessObject->Table.State() == DataSetState::Insert;
    // A new record opens on its company data.
    if (inserting)
        pcParty->setCurrentIndex(0);
    // The opening documents need a saved record's Id, so the button is disabled with no object,
    // while inserting, or when the object is empty.
    btnOpening->setEnabled(BusinessObject && !inserting && !BusinessObject->IsEmpty());
}

void TfrmPartyAcct::OpeningClick() {
    Guarded([this] {
        // Repeats the button's enabling test, because the slot can be called when the button state
        // is not current.
        if (!BusinessObject || BusinessObject->IsEmpty() ||
            BusinessObject->Table.State() == DataSetState::Insert)
            return;
        const int id = BusinessObject->Table.FieldByName(QStringLiteral("Id")).asInteger();
        // The concrete object depends on the party kind. Ownership moves into the dialog, which
        // lives on this stack frame until exec returns.
        std::unique_ptr<TboPartyOpenDocs> documents;
        if (kind_.accountKind == AcctKind::Customer)
            documents = std::make_unique<TboCustOpenInv>();
        else
            documents = std::make_unique<TboVendOpenInv>();
        TdlgPartyOpenDocs dialog(std::move(documents), id, this);
        dialog.exec();
    });
}

TfrmCustAcct::TfrmCustAcct(QWidget* parent) : TfrmPartyAcct(PartyKind::Customer(), parent) {}

TfrmVendAcct::TfrmVendAcct(QWidget* parent) : TfrmPartyAcct(PartyKind::Vendor(), parent) {}

TfrmCustAcctList::TfrmCustAcctList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Customers"));
    // Both lists show the same three columns; widths are in pixels.
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 270),
                TGridColumn(QStringLiteral("CreditLimit"), QStringLiteral("Credit Limit"), 120),
                TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 120)});
    const TJournalCommands journal =
        AddJournalCommands(1, QStringLiteral("TfrmPrintCustJournal"),
                           QStringLiteral("Print Account &Journal"), QStringLiteral("Account Journal"));
    miPrintJournal = journal.PrintJournal;
    miAccountJournal = journal.AccountJournal;
    // The customer list gathers the print-journal action and the statements submenu behind a
    // single "&Others ..." button whose menu replaces a direct action.
    Statements = new TCustStmtCommands(this);
    auto* others = new QMenu(this);
    others->addAction(miPrintJournal);
    others->addMenu(Statements->MakeMenu(others));
    auto* showOthers = new QAction(QStringLiteral("&Others ..."), this);
    bbOthers = AddCommandButton(showOthers, QStringLiteral("bbOthers"));
    bbOthers->setMenu(others);
}

TfrmVendAcctList::TfrmVendAcctList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Vendors"));
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 270),
                TGridColumn(QStringLiteral("CreditLimit"), QStringLiteral("Credit Limit"), 120),
                TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 120)});
    const TJournalCommands journal =
        AddJournalCommands(2, QStringLiteral("TfrmPrintVendJournal"),
                           QStringLiteral("&Print Journal"), QStringLiteral("&Account Journal"));
    miPrintJournal = journal.PrintJournal;
    miAccountJournal = journal.AccountJournal;
    // The vendor list puts print journal on its own button instead of a menu.
    bbPrintJournal = AddCommandButton(miPrintJournal, QStringLiteral("bbPrintJournal"));
}
