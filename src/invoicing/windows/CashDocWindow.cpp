/*
 * Builds the cash receipt and cash disbursement windows, the dialog that picks open documents for
 * them, and their list windows. TfrmCashDoc lays out one form from a TCashWindowKind bound to the
 * document's table: the header, the party with its balance, the grid of settled documents with
 * their totals, the grid of ledger distribution lines, and the print commands. showKind shows only
 * the panels that fit the document's Kind and refreshes after every change of Kind or party. "Add"
 * opens TdlgOpenDocuments, which shows the document's own open-invoice and open-memo queries and
 * either adds the selected rows as lines with nothing applied or applies the current row in full
 * from the keyboard.
 */
#include "invoicing/windows/CashDocWindow.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "framework/BusinessObjectList.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "ledger/LedgerKinds.h"
#include "printing/windows/PrintCommands.h"
#include "util/Money.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The same text serves the form's own check on the line and the lookup that opens the document.
const QString kSourceNotFound = QStringLiteral("Source document not found!");

// Cash, bank and the other accounts money can sit in: never a control
// account of customers, vendors or items.
bool moneyAccount(int kind) {
    // Used as the filter of each ledger-account field on this form: the cash account, the exchange
    // gain/loss account and the discount account.
    return kind != GLKind::CustomerControl && kind != GLKind::VendorControl &&
           kind != GLKind::ItemControl;
}

TInvoiceField partyLookup(const QString& table, const QString& keyField) {
    // A lookup over the given party table by name; the key is stored in keyField, and IsActive is
    // handed to the lookup with the rows.
    return TInvoiceField({}, keyField, TInvoiceField::Lookup)
        .setLookup(QStringLiteral("select Id, Name, IsActive from %1 order by Name").arg(table),
                   DocumentField::IsActive);
}

// A caption and its control in a grid layout row.
void addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control,
              int span = 1) {
    // The label shares the control's parent and is its buddy, so its & mnemonic moves focus to the
    // control; the control takes the next column and may span several.
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1, 1, span);
}

} // namespace

TfrmCashDoc::TfrmCashDoc(const TCashWindowKind& kind, QWidget* parent)
    : TfrmBO(parent), kind_(kind), fields_(dsBOTable) {
    setWindowTitle(kind.Caption);
    dsLine = new TDataSource(this);
    dsLine2 = new TDataSource(this);
    GrowDataPanel();
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto make = [this](const TInvoiceField& field, QWidget* parent) {
        return fields_.Make(field, parent);
    };

    // Number, date and the kind.
    auto* top = new QGridLayout;
    QWidget* ref = make(TInvoiceField({}, QStringLiteral("Ref")), pnlData);
    addField(top, 0, 0, kind.RefCaption, ref);
    addField(top, 0, 2, QStringLiteral("Date"),
             make(TInvoiceField({}, QStringLiteral("Date_"), TInvoiceField::Date), pnlData));
    // The values 0, 1 and 2 are the Kind that showKind tests: customer, vendor, others.
    rgKind = new TRadioGroup(kind.PartyCaption,
                             {{QStringLiteral("Cu&stomer"), 0},
                              {QStringLiteral("&Vendor"), 1},
                              {QStringLiteral("Othe&rs"), 2}},
                             pnlData);
    rgKind->setObjectName(QStringLiteral("rgKind"));
    BindRadioGroup(rgKind, dsBOTable, QStringLiteral("Kind"));
    top->addWidget(rgKind, 0, 4);
    // Only the control columns stretch; captions keep their width.
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);
    // Typed in order: the number, the date, the party (Enter passes the kind
    // by; the arrow keys on it change it).
    FirstControl = ref;

    // The party and its balance.
    pnlParty = new QWidget(pnlData);
    pnlParty->setObjectName(QStringLiteral("pnlParty"));
    auto* party = new QHBoxLayout(pnlParty);
    party->setContentsMargins(0, 0, 0, 0);
    auto* accountLabel = new QLabel(QStringLiteral("Acco&unt:"), pnlParty);
    // Both lookups share one row and showKind shows one of them; the label's buddy is the customer
    // control only.
    QWidget* customer = make(partyLookup(QStringLiteral("CustAcct"), QStringLiteral("CustAcctId")),
                             pnlParty);
    QWidget* vendor = make(partyLookup(QStringLiteral("VendAcct"), QStringLiteral("VendAcctId")),
                           pnlParty);
    accountLabel->setBuddy(customer);
    party->addWidget(accountLabel);
    party->addWidget(customer, 2);
    party->addWidget(vendor, 2);
    party->addSpacing(12);
    party->addWidget(new QLabel(QStringLiteral("Balance:"), pnlParty));
    // Filled by showKind from the document's party balance.
    lbBalance = new QLabel(pnlParty);
    lbBalance->setObjectName(QStringLiteral("lbBalance"));
    lbBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbBalance->setMinimumWidth(100);
    party->addWidget(lbBalance);
    party->addStretch(1);
    pnlParty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(pnlParty);

    // The money.
    auto* money = new QGridLayout;
    addField(money, 0, 0, QStringLiteral("A&mount:"),
             make(TInvoiceField({}, QStringLiteral("Amount"), TInvoiceField::Amount), pnlData));
    addField(money, 0, 2, QStringLiteral("Pmt Method:"),
             make(DocumentField::PaymentMethod(), pnlData));
    addField(money, 0, 4, QStringLiteral("Pmt Ref:"),
             make(TInvoiceField({}, QStringLiteral("PaymentRef")), pnlData));
    addField(money, 1, 0, QStringLiteral("Descr&iption:"),
             make(TInvoiceField({}, QStringLiteral("Description")), pnlData), 4);
    bbSetAll = new QPushButton(QStringLiteral("Set &All"), pnlData);
    bbSetAll->setObjectName(QStringLiteral("bbSetAll"));
    money->addWidget(bbSetAll, 1, 5);
    // The name field comes from the window kind, ReceivedFrom or PayTo.
    addField(money, 2, 0, kind.NameCaption, make(TInvoiceField({}, kind.NameField), pnlData), 4);
    auto* attn = new QPushButton(QStringLiteral("Attn/Addr"), pnlData);
    attn->setObjectName(QStringLiteral("bbAttnAddr"));
    money->addWidget(attn, 2, 5);
    // The cash account field is ReceiptAcctId or DisburseAcctId, per the window kind.
    addField(money, 3, 0, kind.CashCaption,
             make(DocumentField::LedgerAccount({}, kind.CashField, moneyAccount), pnlData), 3);
    money->setColumnStretch(1, 1);
    money->setColumnStretch(3, 1);
    layout->addLayout(money);

    // The settled documents.
    pnlApplication = new QWidget(pnlData);
    pnlApplication->setObjectName(QStringLiteral("pnlApplication"));
    auto* application = new QVBoxLayout(pnlApplication);
    application->setContentsMargins(0, 0, 0, 0);
    grdLineModel = new TDataSetModel(dsLine, this);
    // Column widths below are in characters of the window's font, plus one pixel each.
    const int ch = fontMetrics().averageCharWidth() + 1;
    // Informational columns are read-only and out of the Tab order, so Tab moves only among
    // Discount, D, Payment and P.
    const auto shown = [](const QString& field, const QString& title, int width) {
        return TGridColumn(field, title, width).setReadOnly().setTabStop(false);
    };
    const TLineGrid applied = AddLineGrid(
        application, dsLine, grdLineModel,
        {shown(QStringLiteral("SourceDate"), QStringLiteral("Date"), 10 * ch),
         shown(QStringLiteral("SourceKindName"), QStringLiteral("Type"), 12 * ch),
         shown(QStringLiteral("SourceRef"), QStringLiteral("Ref"), 10 * ch),
         shown(QStringLiteral("Total"), QStringLiteral("Total"), 10 * ch),
         shown(QStringLiteral("DueDate"), QStringLiteral("Due Date"), 10 * ch),
         shown(QStringLiteral("AmountDue"), QStringLiteral("Amt. Due"), 10 * ch),
         shown(QStringLiteral("DiscountDate"), QStringLiteral("Disc. Date"), 10 * ch),
         shown(QStringLiteral("DiscountPerc"), QStringLiteral("Disc. %"), 7 * ch),
         TGridColumn(QStringLiteral("Discount"), QStringLiteral("Discount"), 10 * ch),
         TGridColumn(QStringLiteral("D"), QStringLiteral("D"), 3 * ch).setCheckBox(),
         TGridColumn(QStringLiteral("Payment"), QStringLiteral("Payment"), 10 * ch),
         TGridColumn(QStringLiteral("P"), QStringLiteral("P"), 3 * ch).setCheckBox()},
        kind.ApplyCaption, 1);
    grdLine = applied.Grid;
    // Settled documents come from "&Add", never from a typed line.
    if (QToolButton* insert = applied.Navigator->ButtonOf(TDBNavigator::nbInsert))
        insert->hide();
    // The D and P columns are drawn and edited as check boxes.
    grdLine->setItemDelegateForColumn(colD, new TCheckBoxDelegate(grdLine));
    grdLine->setItemDelegateForColumn(colP, new TCheckBoxDelegate(grdLine));
    grdLine->SetStretchColumn(colRef);
    // Only read-only cells open the source document; on the editable ones a double-click stays
    // with editing.
    connect(grdLine, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (!(grdLineModel->flags(at) & Qt::ItemIsEditable))
            SourceDocumentClick();
    });
    auto* settled = new QGridLayout;
    bbAdd = new QPushButton(QStringLiteral("A&dd"), pnlApplication);
    bbAdd->setObjectName(QStringLiteral("bbAdd"));
    settled->addWidget(bbAdd, 0, 0);
    // These totals sum the posted lines; the handler on dsLine below keeps them current.
    addField(settled, 0, 1, QStringLiteral("Disc."),
             make(TInvoiceField({}, QStringLiteral("Discount"), TInvoiceField::Amount),
                  pnlApplication));
    addField(settled, 0, 3, QStringLiteral("Pmt:"),
             make(TInvoiceField({}, QStringLiteral("Payment"), TInvoiceField::Amount),
                  pnlApplication));
    addField(settled, 1, 1, QStringLiteral("Exch. Gain/Loss"),
             make(DocumentField::LedgerAccount({}, QStringLiteral("ExchGLAcctId"), moneyAccount),
                  pnlApplication));
    settled->addWidget(
        make(TInvoiceField({}, QStringLiteral("ExchGLAmount"), TInvoiceField::Amount),
             pnlApplication),
        1, 3);
    addField(settled, 2, 1, QStringLiteral("Discount Account:"),
             make(DocumentField::LedgerAccount({}, QStringLiteral("DiscountAcctId"), moneyAccount),
                  pnlApplication));
    settled->addWidget(make(TInvoiceField(QStringLiteral("Closed?"), QStringLiteral("IsClosed"),
                                          TInvoiceField::CheckBox),
                            pnlApplication),
                       2, 3);
    settled->setColumnStretch(5, 1);
    application->addLayout(settled);
    layout->addWidget(pnlApplication, 1);

    // The distribution to ledger accounts.
    pnlDistribution = new QWidget(pnlData);
    pnlDistribution->setObjectName(QStringLiteral("pnlDistribution"));
    auto* distribution = new QVBoxLayout(pnlDistribution);
    distribution->setContentsMargins(0, 0, 0, 0);
    grdLine2Model = new TDataSetModel(dsLine2, this);
    const TLineGrid lines2 = AddLineGrid(
        distribution, dsLine2, grdLine2Model,
        {TGridColumn(QStringLiteral("AccountName"), QStringLiteral("Account"), 24 * ch)
             .setKeyField(QStringLiteral("GLAcctId")),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 33 * ch),
         TGridColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 11 * ch),
         TGridColumn(QStringLiteral("TaxName"), QStringLiteral("Tax"), 10 * ch)
             .setKeyField(QStringLiteral("TaxId")),
         TGridColumn(QStringLiteral("TaxKindName"), QStringLiteral("Tax Type"), 8 * ch)
             .setKeyField(QStringLiteral("TaxKind")),
         TGridColumn(QStringLiteral("TaxableTotal"), QStringLiteral("Taxable Total"), 10 * ch)},
        QStringLiteral("  Distri&bution:"), 2);
    grdLine2 = lines2.Grid;
    // The account column offers only non-group accounts, listed by name.
    grdLine2->setItemDelegateForColumn(
        0, new TLookupDelegate(
               SqlLookup(QStringLiteral(
                   "select Id, Name, IsGroup, Kind from GLAcct where IsGroup = 'F' order by Name")),
               {}, grdLine2));
    // The Tax column looks up ItemAcct rows of Kind 6 and passes IsActive to the lookup.
    grdLine2->setItemDelegateForColumn(
        3, new TLookupDelegate(SqlLookup(QStringLiteral("select Id, Name, IsActive from ItemAcct "
                                                        "where Kind = 6 order by Name")),
                               DocumentField::IsActive, grdLine2));
    // The tax type is chosen from a fixed list of two codes, "S" and "P".
    grdLine2->setItemDelegateForColumn(4, new TLookupDelegate(
                                              [] {
                                                  TLookupRows rows;
                                                  rows << TLookupRow{QStringLiteral("S"),
                                                                     QStringLiteral("Sales"),
                                                                     {}};
                                                  rows << TLookupRow{QStringLiteral("P"),
                                                                     QStringLiteral("Purchase"),
                                                                     {}};
                                                  return rows;
                                              },
                                              {}, grdLine2));
    grdLine2->SetStretchColumn(1);
    layout->addWidget(pnlDistribution, 1);

    // Printing and the other commands.
    auto* footer = new QHBoxLayout;
    bbPrint = new QPushButton(QStringLiteral("&Print"), pnlData);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    // Print commands work on the current record; "Source Document" is put first in the
    // other-commands menu, or appended if that menu is empty.
    print_ = TPrintCommands::ForRecord(this, kind.ReportName, kind.ReportKind);
    QToolButton* others = print_->MakeOthersButton(pnlData);
    QMenu* menu = others->menu();
    miSourceDocument = new QAction(QStringLiteral("Source &Document"), menu);
    menu->insertAction(menu->actions().value(0), miSourceDocument);
    menu->addAction(QStringLiteral("Custom &Fields"), this, &TfrmCashDoc::CustomFieldsClick);
    footer->addWidget(bbPrint);
    footer->addWidget(others);
    footer->addStretch(1);
    layout->addLayout(footer);

    // The header's "Disc." and "Pmt:" sum the posted lines: a line whose
    // payment or discount was just typed or ticked is posted at once (as
    // leaving it would), so the totals follow every change.
    dsLine->OnDataChange = [this](const Field* field) {
        // Only a change of an amount or its tick posts the line. The post waits for the event loop
        // so it runs after the change that raised it, and only while the line is still being
        // edited and no editor is open on the current cell, so a half-typed value is left alone.
        static const QStringList amounts = {QStringLiteral("Payment"), QStringLiteral("Discount"),
                                            QStringLiteral("P"), QStringLiteral("D")};
        if (field && amounts.contains(field->name()))
            QTimer::singleShot(0, this, [this] {
                DataSet* lines = dsLine->GetDataSet();
                if (lines && lines->State() == DataSetState::Edit &&
                    !grdLine->indexWidget(grdLine->currentIndex()))
                    Guarded([lines] { lines->Post(); });
            });
    };
    connect(miSourceDocument, &QAction::triggered, this, &TfrmCashDoc::SourceDocumentClick);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmCashDoc::PrintClick);
    connect(bbAdd, &QPushButton::clicked, this, &TfrmCashDoc::AddClick);
    connect(bbSetAll, &QPushButton::clicked, this, &TfrmCashDoc::SetAllClick);
    connect(attn, &QPushButton::clicked, this, &TfrmCashDoc::AttnAddressClick);
}

TboCashDoc* TfrmCashDoc::CashDoc() const {
    // Null when no business object is set or it is not a cash document.
    return dynamic_cast<TboCashDoc*>(BusinessObject);
}

TboCashDoc& TfrmCashDoc::document() const {
    TboCashDoc* doc = CashDoc();
    // A missing or empty document throws ERecordNotFound, so each command below that needs a
    // record stops there.
    if (!doc || doc->IsEmpty())
        throw ERecordNotFound();
    return *doc;
}

void TfrmCashDoc::UpdateDisplay() {
    TfrmBO::UpdateDisplay();
    showKind();
}

void TfrmCashDoc::FieldChanged(const Field& field) {
    TfrmBO::FieldChanged(field);
    const QString& name = field.name();
    // Panel visibility and the balance depend on the Kind and the party, so both redraw when
    // either changes.
    if (name == QLatin1String("Kind") || name == QLatin1String("CustAcctId") ||
        name == QLatin1String("VendAcctId"))
        showKind();
}

// What belongs to the kind shows; the rest hides.
void TfrmCashDoc::showKind() {
    TboCashDoc* doc = CashDoc();
    // A record counts as shown when it is stored or being inserted.
    const bool shown = doc && (!doc->IsEmpty() || doc->Table.State() == DataSetState::Insert);
    const int settleKind = doc ? doc->Side().settleKind : 0;
    // With no document the window shows the face of a new one.
    const int kind =
        shown ? doc->Table.FieldByName(QStringLiteral("Kind")).asInteger() : settleKind;
    fields_.ControlOf(QStringLiteral("CustAcctId"))->setVisible(kind == 0);
    fields_.ControlOf(QStringLiteral("VendAcctId"))->setVisible(kind == 1);
    pnlParty->setVisible(kind != 2);
    // If settleKind were 0, Kind 0 would show the customer and the settled documents; Kind 1 the
    // vendor alone; Kind 2 no party, the distribution grid and "Set All".
    pnlApplication->setVisible(kind == settleKind);
    pnlDistribution->setVisible(kind == 2);
    bbSetAll->setVisible(kind == 2);
    // A null balance leaves the label blank; otherwise it shows two decimals.
    const QVariant balance = shown ? doc->PartyBalance() : QVariant();
    lbBalance->setText(balance.isNull() ? QString()
                                        : MoneyOf(balance).format(2));
}

void TfrmCashDoc::UpdateCommands() {
    TfrmBO::UpdateCommands();
    if (bbAdd) // made after the first line grid, which asks already
        bbAdd->setEnabled(CanSave());
}

void TfrmCashDoc::AddClick() {
    Guarded([this] {
        // Nothing happens while disconnected or while the document cannot be saved.
        if (!Connected || !CanSave())
            return;
        // A value still in the grid's editor is committed before the dialog adds lines.
        grdLine->CommitEditor();
        DataSet& t = BusinessObject->Table;
        // With no document yet, a new one is started so the chosen documents have somewhere to go.
        if (t.IsEmpty() && t.State() != DataSetState::Insert)
            List->NewCurrent();
        BusinessObject->EnsureEditing();
        dsBOTable->GetDataSet()->UpdateRecord(); // the party just chosen
        // The dialog adds lines straight into the document and closes by itself after a successful
        // add.
        TdlgOpenDocuments dialog(*CashDoc(), kind_.OpenTitle, kind_.OpenMemosTab, this);
        dialog.exec();
    });
}

void TfrmCashDoc::SetAllClick() {
    Guarded([this] {
        // A value still being typed in the distribution grid is committed before the description
        // is copied over the lines.
        grdLine2->CommitEditor();
        TboCashDoc& doc = document();
        doc.EnsureEditing();
        doc.CopyDescriptionToLines2();
    });
}

void TfrmCashDoc::SourceDocumentClick() {
    Guarded([this] {
        TboCashDoc& doc = document();
        DataSet& line = doc.tblLine;
        // A line without a source, or with a negative SourceId, has nothing to open.
        if (line.IsEmpty() || line.FieldByName(QStringLiteral("SourceId")).isNull() ||
            line.FieldByName(QStringLiteral("SourceId")).asInteger() < 0)
            throw Exception(kSourceNotFound);
        // The business object is chosen from the line's SourceKind and opened on its SourceId; the
        // same message is shown when it cannot be found.
        ShowSourceDocument(
            SourceKind::BusinessObjectName(line.FieldByName(QStringLiteral("SourceKind")).asInteger()),
            line.FieldByName(QStringLiteral("SourceId")).asInteger(), kSourceNotFound);
    });
}

void TfrmCashDoc::AttnAddressClick() {
    Guarded([this] {
        TboCashDoc& doc = document();
        // Edits Attn and the side's own address field directly in the document's table.
        TdlgFields dialog(kind_.AddressDialog, doc.Table,
                          {{QStringLiteral("Attention To:"), QStringLiteral("Attn")},
                           {QStringLiteral("Address"), doc.Side().addressField}},
                          this);
        dialog.exec();
    });
}

void TfrmCashDoc::CustomFieldsClick() {
    Guarded([this] {
        TdlgCustomFields dialog(document().Table, this);
        dialog.exec();
    });
}

void TfrmCashDoc::PrintClick() {
    // Runs outside Guarded; the print commands deal with their own errors.
    print_->Print();
}

// ---- the two windows ----

TfrmCashReceipt::TfrmCashReceipt(QWidget* parent)
    : TfrmCashDoc({QStringLiteral("Cash Receipt"), QStringLiteral("CashReceipt"),
                   SourceKind::CashReceipt, QStringLiteral("Receipt No"), QStringLiteral("From"),
                   QStringLiteral("Recv'd From:"), QStringLiteral("ReceivedFrom"),
                   QStringLiteral("ReceiptAcctId"), QStringLiteral("Attention To / Address"),
                   QStringLiteral("Deposit To:"),
                   QStringLiteral("   Outstandin&g Invoices and Credit Memos:"),
                   QStringLiteral("Open Invoices and Credit Memos"),
                   QStringLiteral("Open Credit &Memos")},
                  parent) {}

// The same form with the disbursement's captions and fields: PayTo as the name field and
// DisburseAcctId as the cash account.
TfrmCashDisburse::TfrmCashDisburse(QWidget* parent)
    : TfrmCashDoc({QStringLiteral("Cash Disbursement"), QStringLiteral("CashDisburse"),
                   SourceKind::CashDisbursement, QStringLiteral("Disbursement No"),
                   QStringLiteral("To"), QStringLiteral("Pay To:"), QStringLiteral("PayTo"),
                   QStringLiteral("DisburseAcctId"), QStringLiteral("Attention To / Address"),
                   QStringLiteral("Pay From:"),
                   QStringLiteral("Outstandin&g Invoices and debit memos:"),
                   QStringLiteral("Open Invoices and Debit Memos"),
                   QStringLiteral("Open Debit &Memos")},
                  parent) {}

// ---- TdlgOpenDocuments ----

TdlgOpenDocuments::TdlgOpenDocuments(TboCashDoc& document, const QString& title,
                                     const QString& memosTab, QWidget* parent)
    : QDialog(parent), document_(document) {
    // The grids show the document's own qryOpenInvoices and qryOpenMemos, reopened here and after
    // each apply.
    setWindowTitle(title);
    resize(720, 400);
    invoices_ = new TDataSource(this);
    memos_ = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    grdInvoices = makeGrid(invoices_);
    grdInvoices->setObjectName(QStringLiteral("grdInvoices"));
    grdMemos = makeGrid(memos_);
    grdMemos->setObjectName(QStringLiteral("grdMemos"));
    tabs->addTab(grdInvoices, QStringLiteral("Open &Invoices"));
    tabs->addTab(grdMemos, memosTab);
    layout->addWidget(tabs, 1);
    auto* hint = new QLabel(
        QStringLiteral("Space or Enter applies what the document is due, at most what is left "
                       "of the amount typed; \"Add\" adds the selected documents with nothing "
                       "applied yet."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    bbSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    bbAdd = new QPushButton(QStringLiteral("&Add"), this);
    bbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // No button becomes the default, so Enter in a grid reaches the event filter and applies the
    // row instead of pressing a button.
    bbAdd->setAutoDefault(false);
    bbCancel->setAutoDefault(false);
    bbSelectAll->setAutoDefault(false);
    buttons->addWidget(bbSelectAll);
    buttons->addStretch(1);
    buttons->addWidget(bbAdd);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbSelectAll, &QPushButton::clicked, this, &TdlgOpenDocuments::SelectAll);
    // The dialog closes only when every selected row was added; after an error it stays open.
    connect(bbAdd, &QPushButton::clicked, this, [this] {
        if (Guarded([this] { AddSelected(); }))
            accept();
    });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    reopen();
    grdInvoices->setFocus();
}

TdlgOpenDocuments::~TdlgOpenDocuments() {
    // The queries belong to the document, so the sources let go of them before the dialog goes.
    invoices_->SetDataSet(nullptr);
    memos_->SetDataSet(nullptr);
}

QTableView* TdlgOpenDocuments::makeGrid(TDataSource* source) {
    auto* grid = new QTableView(this);
    auto* model = new TDataSetModel(source, grid);
    const int ch = fontMetrics().averageCharWidth() + 1;
    model->SetColumns({TGridColumn(QStringLiteral("Ref"), QStringLiteral("Ref"), 12 * ch),
                       TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 11 * ch),
                       TGridColumn(QStringLiteral("DueDate"), QStringLiteral("Due Date"), 11 * ch),
                       TGridColumn(QStringLiteral("DiscountDate"), QStringLiteral("Disc. Date"),
                                   11 * ch),
                       TGridColumn(QStringLiteral("DiscountPerc"), QStringLiteral("Disc. %"),
                                   7 * ch),
                       TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 11 * ch),
                       TGridColumn(QStringLiteral("AmountDue"), QStringLiteral("Amount Due"),
                                   11 * ch)});
    grid->setModel(model);
    // Sets each width again by index: Ref 12 characters, Disc. % (index 4) 7, the rest 11, as the
    // columns declare.
    for (int i = 0; i < model->columnCount(); ++i)
        grid->setColumnWidth(i, (i == 0 ? 12 : i == 4 ? 7 : 11) * ch);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click toggles a row's selection without Ctrl, so several documents can be picked one by
    // one.
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->installEventFilter(this);
    // A double-click adds its row to what is already selected, then adds every selected row from
    // both tabs and closes when all succeed.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid](const QModelIndex& at) {
        grid->selectionModel()->select(at, QItemSelectionModel::Select |
                                               QItemSelectionModel::Rows);
        if (Guarded([this] { AddSelected(); }))
            accept();
    });
    return grid;
}

void TdlgOpenDocuments::reopen() {
    // The sources are detached while the queries reopen and are attached again afterwards.
    invoices_->SetDataSet(nullptr);
    memos_->SetDataSet(nullptr);
    document_.OpenOpenInvoices();
    document_.OpenOpenMemos();
    invoices_->SetDataSet(&document_.qryOpenInvoices);
    memos_->SetDataSet(&document_.qryOpenMemos);
}

QList<int> TdlgOpenDocuments::selectedIds(QTableView* grid, TDataSource* source) const {
    QList<int> ids;
    DataSet* ds = source->GetDataSet();
    if (!ds)
        return ids;
    const int id = ds->FieldIndex(QStringLiteral("Id"));
    QList<int> rows;
    for (const QModelIndex& at : grid->selectionModel()->selectedRows())
        rows << at.row();
    // Rows are sorted so lines are added in grid order, not click order; ValueAt counts records
    // from 1, so selected rows 3 and 0 give the Ids of records 1 and 4.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        ids << ds->ValueAt(row + 1, id).toInt();
    return ids;
}

// Invoices are added before memos, each with zero discount and payment, for the user to fill in.
void TdlgOpenDocuments::AddSelected() {
    const QList<int> invoices = selectedIds(grdInvoices, invoices_);
    const QList<int> memos = selectedIds(grdMemos, memos_);
    const CashSide& side = document_.Side();
    for (int id : invoices)
        document_.AddApplicationLine(side.invoiceKind, id, Money(), Money());
    for (int id : memos)
        document_.AddApplicationLine(side.memoKind, id, Money(), Money());
}

void TdlgOpenDocuments::SelectAll() {
    if (auto* grid = qobject_cast<QTableView*>(tabs->currentWidget()))
        grid->selectAll();
}

void TdlgOpenDocuments::ApplyCurrent() {
    auto* grid = qobject_cast<QTableView*>(tabs->currentWidget());
    const bool memo = grid == grdMemos;
    TDataSource* source = memo ? memos_ : invoices_;
    DataSet* ds = source->GetDataSet();
    const QModelIndex at = grid->currentIndex();
    // Nothing happens without a query, a current cell, or a row within the records.
    if (!ds || !at.isValid() || at.row() >= ds->RecordCount())
        return;
    const int id = ds->ValueAt(at.row() + 1, ds->FieldIndex(QStringLiteral("Id"))).toInt();
    const CashSide& side = document_.Side();
    // With an amount typed (the customer's cheque) an invoice takes at most
    // what is left of it; without one, what it is due.
    const Money typed = document_.Table.FieldByName(QStringLiteral("Amount")).asMoney();
    // Payment is the header's sum of the lines already applied. Amount 500.00 with 350.00 applied
    // leaves 150.00, so an invoice due 200.00 is paid 150.00; once nothing is left, an invoice
    // only beeps. Memos take no limit.
    const Money left = typed - document_.Table.FieldByName(QStringLiteral("Payment")).asMoney();
    if (!memo && !typed.isZero() && left <= Money()) {
        QApplication::beep();
        return;
    }
    Guarded([&] {
        // The capped payment is written to the line current after ApplyInFull, the one it just
        // added.
        document_.ApplyInFull(memo ? side.memoKind : side.invoiceKind, id);
        DataSet& line = document_.tblLine;
        Field payment = line.FieldByName(QStringLiteral("Payment"));
        if (!memo && !typed.isZero() && payment.asMoney() > left) {
            line.Edit();
            payment.setValue(QVariant::fromValue(left));
            line.Post();
        }
    });
    // The document applied leaves the list; the cursor stays where it was.
    const int row = at.row();
    // The applied document drops out of the reopened list. On the last of 5 rows, 4 remain and the
    // cursor moves to the new last row, index 3.
    reopen();
    grid->clearSelection();
    const int rows = grid->model()->rowCount();
    if (rows > 0)
        grid->setCurrentIndex(grid->model()->index(std::min(row, rows - 1), 0));
}

bool TdlgOpenDocuments::eventFilter(QObject* watched, QEvent* event) {
    // Space and both Enter keys in either grid apply the current row and go no further; other keys
    // and events take Qt's usual path.
    if (event->type() == QEvent::KeyPress && (watched == grdInvoices || watched == grdMemos)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the lists ----

TfrmCashReceiptList::TfrmCashReceiptList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Cash Receipts"));
    // Widths here are in pixels, not in characters as on the form.
    SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Ref"), QStringLiteral("Receipt No"), 100),
                TGridColumn(QStringLiteral("ReceivedFrom"), QStringLiteral("Received From"), 254),
                TGridColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 100)});
}

TfrmCashDisburseList::TfrmCashDisburseList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Cash Disbursements"));
    SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Ref"), QStringLiteral("Disbursement No"), 109),
                TGridColumn(QStringLiteral("PayTo"), QStringLiteral("Pay To"), 262),
                TGridColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 84)});
}
