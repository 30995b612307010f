/*
 * Builds small editing dialogs over fields of one record, and the payment or applied history
 * dialog of a document. TdlgFields lays out a caption and a control per Row and binds the edits
 * through a TDataSource and field links. It writes them all back in done(), so closing the dialog
 * in any way commits; the field dialogs are TdlgFields with fixed rows. TdlgPaymentHistory opens
 * the document's payment history query, shows it in a read-only grid and sums up the discount,
 * payment and open amounts, with a Captions set deciding whether it reads as an invoice's or a
 * memo's.
 */
#include "invoicing/windows/InvoiceDialogs.h"

#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/OpenItem.h"
#include "invoicing/TradeInvBO.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Puts a default Close button at the right end of its own row, so Enter in either dialog kind
// activates it.
QPushButton* addCloseRow(QDialog* dialog, QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Close"), dialog);
    close->setObjectName(QStringLiteral("bbClose"));
    close->setDefault(true);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    return close;
}

} // namespace

// ---- TdlgFields ----

TdlgFields::TdlgFields(const QString& title, DataSet& record, const QList<Row>& rows,
                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    // The source links the controls to the caller's record; the destructor unlinks it.
    source_ = new TDataSource(this);
    source_->SetDataSet(&record);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int at = 0;
    for (const Row& row : rows) {
        auto* label = new QLabel(row.Caption, this);
        QWidget* control = nullptr;
        const QString name = row.Field;
        switch (row.Kind) {
        case Edit: {
            auto* edit = new QLineEdit(this);
            edit->setMinimumWidth(220);
            // Edit and Date links are collected so done() can commit them; Display rows get no
            // link.
            links_ << BindEdit(edit, source_, row.Field);
            control = edit;
            break;
        }
        case Date: {
            auto* edit = new TDateEdit(this);
            links_ << BindDateEdit(edit, source_, row.Field);
            control = edit;
            break;
        }
        case Display: {
            // The text is read once here and is not refreshed while the dialog is open.
            auto* shown = new QLabel(FieldEditText(record.FieldByName(row.Field)), this);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            control = shown;
            break;
        }
        }
        // Every control is named "ed" plus its field, e.g. "edDueDate", whatever its kind.
        control->setObjectName(QStringLiteral("ed") + name);
        label->setBuddy(control);
        // Field-to-control pairs are kept in row order for ControlOf.
        controls_ << std::pair{row.Field, control};
        grid->addWidget(label, at, 0);
        // One grid row per Row: the caption goes in column 0 and the control in column 1.
        grid->addWidget(control, at++, 1);
    }
    layout->addLayout(grid);
    bbClose = addCloseRow(this, layout);
    connect(bbClose, &QPushButton::clicked, this, [this] {
        // Taking the focus ends the edit of the control that had it.
        bbClose->setFocus(Qt::OtherFocusReason);
        accept();
    });
}

TdlgFields::~TdlgFields() {
    // Unhooks the source from the record before the child widgets and links are destroyed by
    // QObject.
    source_->SetDataSet(nullptr);
}

QWidget* TdlgFields::ControlOf(const QString& field) const {
    // The first match wins; a field that is not shown gives nullptr.
    for (const auto& [name, control] : controls_)
        if (name == field)
            return control;
    return nullptr;
}

// done() is reached from accept and from reject, so Close, Escape and the window's close button
// all commit the typed values.
void TdlgFields::done(int result) {
    // What the record refuses keeps the dialog open with the input.
    if (!Guarded([this] {
            // Links commit in row order. If one throws, Guarded returns false, the later links are
            // left uncommitted and the dialog stays open.
            for (TFieldLink* link : links_)
                link->Commit();
        }))
        return;
    QDialog::done(result);
}

// Five plain edits, since a Row's Kind defaults to Edit.
TdlgCustomFields::TdlgCustomFields(DataSet& document, QWidget* parent)
    : TdlgFields(QStringLiteral("Custom Fields"), document,
                 {{QStringLiteral("Field 1:"), QStringLiteral("Field1")},
                  {QStringLiteral("Field 2:"), QStringLiteral("Field2")},
                  {QStringLiteral("Field 3:"), QStringLiteral("Field3")},
                  {QStringLiteral("Field 4:"), QStringLiteral("Field4")},
                  {QStringLiteral("Field 5:"), QStringLiteral("Field5")}},
                 parent) {}

TdlgAttnTo::TdlgAttnTo(DataSet& document, QWidget* parent)
    : TdlgFields(QStringLiteral("Attention To"), document,
                 {{QStringLiteral("Attn:"), QStringLiteral("Attn")}}, parent) {}

TdlgLineTaxable::TdlgLineTaxable(DataSet& line, QWidget* parent)
    : TdlgFields(QStringLiteral("Taxable"), line,
                 {{QStringLiteral("Taxable Total:"), QStringLiteral("TaxableTotal")}}, parent) {}

// Item and quantity are Display rows for reference; only Cogs is edited and committed.
TdlgLineCog::TdlgLineCog(DataSet& line, QWidget* parent)
    : TdlgFields(QStringLiteral("Cost Of Goods"), line,
                 {{QStringLiteral("Item:"), QStringLiteral("ItemName"), Display},
                  {QStringLiteral("Qty:"), QStringLiteral("Qty"), Display},
                  {QStringLiteral("Cost Of Goods:"), QStringLiteral("Cogs")}},
                 parent) {}

// ---- TdlgPaymentHistory ----

TdlgPaymentHistory::TdlgPaymentHistory(TboItemDoc& invoice, QWidget* parent)
    : TdlgPaymentHistory(invoice,
                         {"Payment History", "Invoice No:", true, "Invoice Total:", "Amount Due:"},
                         parent) {}

// A memo has no due date, and its open figure is what is left rather than what is due.
TdlgAppliedHistory::TdlgAppliedHistory(TboItemDoc& memo, QWidget* parent)
    : TdlgPaymentHistory(memo, {"Applied History", "Memo No:", false, "Memo Total:", "Amount Left:"},
                         parent) {}

TdlgPaymentHistory::TdlgPaymentHistory(TboItemDoc& invoice, const Captions& captions,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(captions.Title));
    resize(760, 380);
    // The open items supply the history query and the applied and due sums; the history is opened
    // before the grid is bound to it.
    TOpenItem& items = *invoice.OpenItems();
    items.OpenPaymentHistory();
    DataSet& t = invoice.Table;
    const auto figure = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(90);
        return label;
    };

    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lbRef = figure(QStringLiteral("lbRef"), t.FieldByName(QStringLiteral("Ref")).asString());
    lbDate =
        figure(QStringLiteral("lbDate"), FieldEditText(t.FieldByName(QStringLiteral("Date_"))));
    // With no due date the label is empty, and the loop below hides it.
    lbDueDate = figure(QStringLiteral("lbDueDate"),
                       captions.DueDate ? FieldEditText(t.FieldByName(QStringLiteral("DueDate")))
                                        : QString());
    int column = 0;
    for (const auto& [caption, label] :
         {std::pair{captions.Ref, lbRef}, std::pair{"Date:", lbDate},
          std::pair{"Due Date:", lbDueDate}}) {
        // The due date pair is skipped entirely for a memo, so it takes no columns.
        if (label == lbDueDate && !captions.DueDate) {
            label->hide();
            continue;
        }
        head->addWidget(new QLabel(QString::fromLatin1(caption), this), 0, column++);
        head->addWidget(label, 0, column++);
    }
    // Each shown pair takes two columns: an invoice uses columns 0 to 5 and stretches 6, a memo
    // uses 0 to 3 and stretches 4, so the heading packs to the left.
    head->setColumnStretch(column, 1);
    layout->addLayout(head);

    source_ = new TDataSource(this);
    source_->SetDataSet(&items.qryPaymentHistory);
    grdHistory = new TDBGrid(this);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistoryModel = new TDataSetModel(source_, this);
    // Widths in characters of the dialog's font.
    const int ch = fontMetrics().averageCharWidth() + 1;
    grdHistoryModel->SetColumns(
        {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 10 * ch),
         TGridColumn(QStringLiteral("Ref"), {}, 13 * ch),
         TGridColumn(QStringLiteral("Discount"), QStringLiteral("Discount"), 10 * ch),
         TGridColumn(QStringLiteral("Payment"), QStringLiteral("Payment"), 10 * ch),
         TGridColumn(QStringLiteral("Amount"), QStringLiteral("Disc + Pmt"), 10 * ch),
         TGridColumn(QStringLiteral("Name"), QStringLiteral("Payment Method"), 15 * ch),
         TGridColumn(QStringLiteral("PaymentRef"), QStringLiteral("Payment Ref"), 14 * ch)});
    grdHistory->SetDataModel(grdHistoryModel);
    // The history is only shown, never edited.
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grdHistory, 1);

    // Reads a field of the document row as Money through TboInvoice::MoneyOf.
    const auto money = [&t](const char* field) {
        return TboInvoice::MoneyOf(t.FieldByName(QString::fromLatin1(field)).value());
    };
    lbTotalDiscount = figure(QStringLiteral("lbTotalDiscount"), money("Discount").format(2));
    // The payment total comes from the field that the open items' side names as its applied field.
    lbTotalPayment =
        figure(QStringLiteral("lbTotalPayment"),
               TboInvoice::MoneyOf(t.FieldByName(items.Side().appliedField).value()).format(2));
    // Total Amount is the open items' applied amount, and every figure shows two decimals.
    lbTotalAmount = figure(QStringLiteral("lbTotalAmount"), items.AmountApplied().format(2));
    lbInvoiceTotal = figure(QStringLiteral("lbInvoiceTotal"), money("Total").format(2));
    lbAmountDue = figure(QStringLiteral("lbAmountDue"), items.AmountDue().format(2));
    auto* figures = new QGridLayout;
    int row = 0;
    for (const auto& [caption, label] :
         {std::pair{"Total Discount:", lbTotalDiscount},
          std::pair{"Total Payment:", lbTotalPayment}, std::pair{"Total Amount:", lbTotalAmount},
          std::pair{captions.Document, lbInvoiceTotal}, std::pair{captions.Open, lbAmountDue}}) {
        figures->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 1);
        figures->addWidget(label, row++, 2);
    }
    // Column 0 takes the spare width, so captions and figures sit at the right in columns 1 and 2.
    figures->setColumnStretch(0, 1);
    layout->addLayout(figures);
    bbClose = addCloseRow(this, layout);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
}

TdlgPaymentHistory::~TdlgPaymentHistory() {
    // Unhooks the grid's source from the history query before the children are destroyed.
    source_->SetDataSet(nullptr);
}
