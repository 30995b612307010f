/*
 * Builds the record windows of quotations, sales orders and purchase orders on the invoice window,
 * and the three filtered lists. Each record window sets its header fields and its conversion
 * entries under "Others", which call OrderCommands with the source and target kinds. The two order
 * windows add a read-only settled-quantity column and read-only flags after the totals. The sales
 * order also gets a Deposit button placed beside the Others button.
 */
#include "orders/windows/OrderWindows.h"

#include "core/SourceKinds.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataSetModel.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "orders/windows/DepositDialog.h"
#include "orders/windows/OrderCommands.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using DocumentField::Party;
using DocumentField::Right;

// Names are sorted so the lookup lists terms alphabetically.
const QString kTermsSql = QStringLiteral("select Id, Name from Terms order by Name");

// A right-side lookup on TermsId that shows the Terms names; each call builds a new field from the
// shared select.
TInvoiceField terms() {
    return Right(QStringLiteral("Terms"), QStringLiteral("TermsId"), TInvoiceField::Lookup)
        .setLookup(kTermsSql);
}

// The quantity the notes settled, shown after the invoice columns.
void addSettledColumn(TfrmInvoice& w, const QString& field, const QString& caption) {
    // Copies the grid's columns, appends one and sets them back; the new column comes after every
    // invoice column. Its width is ten characters plus one pixel each, e.g. an average width of 7
    // gives 80 pixels.
    QList<TGridColumn> columns = w.grdLineModel->Columns();
    columns << TGridColumn(field, caption, 10 * (w.fontMetrics().averageCharWidth() + 1))
                   .setReadOnly()
                   .setTabStop(false);
    w.grdLineModel->SetColumns(columns);
}

// A flag the notes keep, shown and never typed.
TInvoiceField shownFlag(const QString& caption, const QString& field) {
    // The predicate always answers false, so the check box only reflects the stored value.
    return TInvoiceField(caption, field, TInvoiceField::CheckBox).setEditableWhen([] {
        return false;
    });
}

// The row of the panel's layout that holds the control.
QBoxLayout* rowOf(QWidget* control) {
    // Only the direct child layouts of the parent's layout are searched. The result is null when
    // the parent has no layout or no row holds the control.
    QLayout* panel = control->parentWidget()->layout();
    for (QObject* child : panel ? panel->children() : QObjectList())
        if (auto* row = qobject_cast<QBoxLayout*>(child); row && row->indexOf(control) >= 0)
            return row;
    return nullptr;
}

// Wraps the braced columns in the QList that SetColumns takes.
QList<TGridColumn> listColumns(std::initializer_list<TGridColumn> columns) {
    return QList<TGridColumn>(columns);
}

} // namespace

// ---- quotation ----

TfrmQuote::TfrmQuote(QWidget* parent)
    : TfrmInvoice({QStringLiteral("Quotation"),
                   QStringLiteral("Quote"),
                   SourceKind::SalesQuotation,
                   QStringLiteral("&Edit Taxable Total"),
                   {}},
                  parent) {
    // Converting it closes it.
    ShowsItems << QStringLiteral("SalesOrder") << QStringLiteral("SalesInv");
    // The header fields appear in this order. Party couples the account field and its Id column
    // with the name, and its "Attn." button runs the attention dialog on the header.
    SetHeader({
        TInvoiceField(QStringLiteral("Quotation No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Customer Account / Name"), QStringLiteral("CustAcct"),
              QStringLiteral("CustAcctId"), QStringLiteral("Customer"))
            .setButton(QStringLiteral("Attn."), [this] { ExecHeaderDialog<TdlgAttnTo>(); }),
        TInvoiceField(QStringLiteral("To"), QStringLiteral("BillTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Your Ref"), QStringLiteral("YourRef")),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
        DocumentField::SalesRep(),
        terms(),
        Right(QStringLiteral("Good Through"), QStringLiteral("GoodThrough"), TInvoiceField::Date),
    });
    // "Create Order" goes first among Others; the converted quotation's window closes afterwards.
    miCreateOrder = AddOthersEntry(
        QStringLiteral("&Create Order"),
        [this] {
            OrderCommands::Convert(*this, SourceKind::SalesQuotation, SourceKind::SalesOrder,
                                   QStringLiteral("Order No:"));
        },
        OthersFirst);
    // Placed just before the print entries, and asks for an invoice number.
    miCreateInvoice = AddOthersEntry(
        QStringLiteral("Create &Invoice"),
        [this] {
            OrderCommands::Convert(*this, SourceKind::SalesQuotation, SourceKind::SalesInvoice,
                                   QStringLiteral("Invoice No:"));
        },
        OthersBeforePrint);
}

// ---- sales order ----

TfrmSalesOrder::TfrmSalesOrder(QWidget* parent)
    : TfrmInvoice({QStringLiteral("Sales Order"),
                   QStringLiteral("SalesOrder"),
                   SourceKind::SalesOrder,
                   QStringLiteral("&Edit Taxable Total"),
                   {}},
                  parent) {
    // Deliveries and invoices settle its lines.
    ShowsItems << QStringLiteral("DeliveryOrder") << QStringLiteral("SalesInv");
    // The sales order adds Bill To, Our Ref and the rep, but has no "Good Through" date.
    SetHeader({
        TInvoiceField(QStringLiteral("Order No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Customer Account / Name"), QStringLiteral("CustAcct"),
              QStringLiteral("CustAcctId"), QStringLiteral("Customer"))
            .setButton(QStringLiteral("Attn."), [this] { ExecHeaderDialog<TdlgAttnTo>(); }),
        TInvoiceField(QStringLiteral("Bill To"), QStringLiteral("BillTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Your Ref"), QStringLiteral("YourRef")),
        Right(QStringLiteral("Our Ref"), QStringLiteral("OurRef")),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
        DocumentField::SalesRep(),
        terms(),
    });
    // QtyShipped, as settled by deliveries and invoices, shown after the line columns.
    addSettledColumn(*this, QStringLiteral("QtyShipped"), QStringLiteral("Shipped"));
    // The totals gain the Shipped flag, a Deposit that is never typed (it is written by the
    // deposit dialog), and the Balance.
    AddTotals(
        {shownFlag(QStringLiteral("Shipped?"), QStringLiteral("Shipped")),
         TInvoiceField(QStringLiteral("Deposit:"), QStringLiteral("Deposit"), TInvoiceField::Amount)
             .setEditableWhen([] { return false; }),
         TInvoiceField(QStringLiteral("Balance:"), QStringLiteral("Balance"),
                       TInvoiceField::Amount)});
    // The cast holds because shownFlag made "Shipped" a check box field; ControlOf returns its
    // control.
    cbShipped = static_cast<QCheckBox*>(ControlOf(QStringLiteral("Shipped")));
    bbDeposit = new QPushButton(QStringLiteral("&Deposit"), pnlData);
    bbDeposit->setObjectName(QStringLiteral("bbDeposit"));
    // The button goes just after tbOthers in its row; when no row holds tbOthers it stays on
    // pnlData without a layout position.
    if (QBoxLayout* row = rowOf(tbOthers))
        row->insertWidget(row->indexOf(tbOthers) + 1, bbDeposit);
    // Guarded wraps the click so a failure in the deposit flow is handled there and does not
    // escape the slot.
    connect(bbDeposit, &QPushButton::clicked, this,
            [this] { Guarded([this] { DepositClick(); }); });
    // For a sales order, invoicing comes first and the delivery order comes before print.
    miCreateInvoice = AddOthersEntry(
        QStringLiteral("Create &Invoice"),
        [this] {
            OrderCommands::Convert(*this, SourceKind::SalesOrder, SourceKind::SalesInvoice,
                                   QStringLiteral("Invoice No:"));
        },
        OthersFirst);
    miCreateDeliveryOrder = AddOthersEntry(
        QStringLiteral("Create &Delivery Order"),
        [this] {
            // No answer to the question stops before the save; the note window is "DeliveryOrder",
            // as registered.
            OrderCommands::CreateNote(*this, QStringLiteral("Sales order is not saved.  Save now?"),
                                      QStringLiteral("DeliveryOrder"));
        },
        OthersBeforePrint);
}

void TfrmSalesOrder::DepositClick() {
    // The order is saved first, so the deposit dialog works on the stored document that Document()
    // returns.
    SaveForCommand();
    TdlgDeposit dialog(Document(), this);
    dialog.exec();
}

// ---- purchase order ----

TfrmPurcOrder::TfrmPurcOrder(QWidget* parent)
    : TfrmInvoice({QStringLiteral("Purchase Order"),
                   QStringLiteral("PurcOrder"),
                   SourceKind::PurchaseOrder,
                   QStringLiteral("&Edit Taxable Total"),
                   {}},
                  parent) {
    // Goods received notes and invoices settle its lines.
    ShowsItems << QStringLiteral("GRN") << QStringLiteral("PurcInv");
    // The vendor side uses RemitTo instead of Bill To and adds the tax registration number; it has
    // no sales rep.
    SetHeader({
        TInvoiceField(QStringLiteral("Order No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Vendor Account / Name"), QStringLiteral("VendAcct"),
              QStringLiteral("VendAcctId"), QStringLiteral("Vendor"))
            .setButton(QStringLiteral("Attn."), [this] { ExecHeaderDialog<TdlgAttnTo>(); }),
        TInvoiceField(QStringLiteral("Remit To"), QStringLiteral("RemitTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("ShipTo"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Our Ref"), QStringLiteral("OurRef")),
        terms(),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
        Right(QStringLiteral("Your Ref"), QStringLiteral("YourRef")),
        Right(QStringLiteral("Tax Reg No."), QStringLiteral("TaxRegistrationNo")),
    });
    // Guarded because the base window may not create this check box.
    if (cbTaxAfterDisc)
        cbTaxAfterDisc->setToolTip(QStringLiteral("Calculate Tax After Early Payment Discount"));
    // QtyReceived, as settled by goods received notes and invoices.
    addSettledColumn(*this, QStringLiteral("QtyReceived"), QStringLiteral("Received"));
    // The only extra total is the Received flag.
    AddTotals({shownFlag(QStringLiteral("Received?"), QStringLiteral("Received"))});
    // Safe to cast for the same reason as cbShipped: shownFlag builds a check box.
    cbReceived = static_cast<QCheckBox*>(ControlOf(QStringLiteral("Received")));
    // For a purchase order, the GRN entry comes first and the invoice comes before print.
    miCreateGRN = AddOthersEntry(
        QStringLiteral("Create &Good Received Note"),
        [this] {
            OrderCommands::CreateNote(*this,
                                      QStringLiteral("Purchase order is not saved.  Save now?"),
                                      QStringLiteral("GRN"));
        },
        OthersFirst);
    miCreateInvoice = AddOthersEntry(
        QStringLiteral("Create &Invoice"),
        [this] {
            // Purchase orders go straight to a purchase invoice; the dialog loads the open lines
            // for quantities.
            OrderCommands::Convert(*this, SourceKind::PurchaseOrder, SourceKind::PurchaseInvoice,
                                   QStringLiteral("Invoice No:"));
        },
        OthersBeforePrint);
}

// ---- the lists ----

TfrmQuoteList::TfrmQuoteList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    // The same items as the quotation window, so both list and record react to the documents a
    // quotation turns into.
    ShowsItems << QStringLiteral("SalesOrder") << QStringLiteral("SalesInv");
    setWindowTitle(QStringLiteral("Quotations"));
    // Widths are in pixels; IsClosed shows whether the quotation was converted or closed.
    SetColumns(
        listColumns({TGridColumn(QStringLiteral("Ref"), QStringLiteral("Quotation No"), 100),
                     TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                     TGridColumn(QStringLiteral("Customer"), QStringLiteral("Customer"), 200),
                     TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 80),
                     TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)}));
}

// Lists sales orders, with the settling items of the order window.
TfrmSalesOrderList::TfrmSalesOrderList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    ShowsItems << QStringLiteral("DeliveryOrder") << QStringLiteral("SalesInv");
    setWindowTitle(QStringLiteral("Sales Orders"));
    // Shipped, StatusName and OpenQty show how far deliveries and invoices have settled each
    // order.
    SetColumns(
        listColumns({TGridColumn(QStringLiteral("Ref"), QStringLiteral("Order No"), 100),
                     TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                     TGridColumn(QStringLiteral("Customer"), QStringLiteral("Customer"), 200),
                     TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 80),
                     TGridColumn(QStringLiteral("Shipped"), QStringLiteral("Shipped"), 55),
                     TGridColumn(QStringLiteral("StatusName"), QStringLiteral("Status"), 110),
                     TGridColumn(QStringLiteral("OpenQty"), QStringLiteral("Open Qty"), 70),
                     TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)}));
}

// Lists purchase orders, with the settling items of the order window.
TfrmPurcOrderList::TfrmPurcOrderList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    ShowsItems << QStringLiteral("GRN") << QStringLiteral("PurcInv");
    setWindowTitle(QStringLiteral("Purchase Orders"));
    // The date comes before the number here, unlike the other two lists.
    SetColumns(
        listColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                     TGridColumn(QStringLiteral("Ref"), QStringLiteral("Order No"), 100),
                     TGridColumn(QStringLiteral("Vendor"), QStringLiteral("Vendor"), 200),
                     TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 80),
                     TGridColumn(QStringLiteral("Received"), QStringLiteral("Received"), 60),
                     TGridColumn(QStringLiteral("StatusName"), QStringLiteral("Status"), 110),
                     TGridColumn(QStringLiteral("OpenQty"), QStringLiteral("Open Qty"), 70),
                     TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)}));
}
