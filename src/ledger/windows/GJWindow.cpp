/*
 * Builds the general-journal entry window and its list window. The lines grid runs through a line
 * model that sends the account column to one of three account fields, chosen by each line's
 * AccountKind. A matching delegate picks its account list and filter by that same kind, and fixed
 * lookups serve the account type, tax and tax type columns. The header and total edits bind
 * straight to the business object's table. Printing, preview and the choice of report form all go
 * through one print-command object, and Set All is passed to the journal business object.
 */
#include "ledger/windows/GJWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/GJBO.h"
#include "ledger/LedgerKinds.h"
#include "printing/ReportKinds.h"
#include "printing/windows/PrintCommands.h"
#include "util/Money.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAccountKind = QStringLiteral("AccountKind");

// The field that holds a line's account, by its account type.
QString accountFieldOf(int accountKind) {
    // Any other kind, including the 0 given for a missing data set, falls back to the
    // general-ledger account field.
    switch (accountKind) {
    case AcctKind::Customer:
        return QStringLiteral("CustAcctId");
    case AcctKind::Vendor:
        return QStringLiteral("VendAcctId");
    default:
        return QStringLiteral("GLAcctId");
    }
}

bool flagIs(const TLookupRow& row, const char* field, const char* value) {
    // A missing field yields an empty string, which never matches.
    return row.Data.value(QString::fromLatin1(field)).toString() == QLatin1String(value);
}

// The pick list of a line's account: GL posting accounts other than the
// control accounts, or active customers, or active vendors.
TLookupRowsFunction accountRows(int accountKind) {
    // Each query selects the flag columns that accountFilter tests, so a query and its filter have
    // to change together.
    switch (accountKind) {
    case AcctKind::Customer:
        return SqlLookup(QStringLiteral("select Id, Name, IsActive from CustAcct order by Name"));
    case AcctKind::Vendor:
        return SqlLookup(QStringLiteral("select Id, Name, IsActive from VendAcct order by Name"));
    default:
        return SqlLookup(
            QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name"));
    }
}

TLookupFilter accountFilter(int accountKind) {
    // Customers and vendors only need IsActive "T"; GL accounts must also be non-groups (IsGroup
    // "F") and not of any of the three control kinds.
    if (accountKind == AcctKind::Customer || accountKind == AcctKind::Vendor)
        return [](const TLookupRow& row) { return flagIs(row, "IsActive", "T"); };
    return [](const TLookupRow& row) {
        const int kind = row.Data.value(u"Kind").toInt();
        return flagIs(row, "IsGroup", "F") && kind != GLKind::CustomerControl &&
               kind != GLKind::VendorControl && kind != GLKind::ItemControl;
    };
}

QString taxKindName(const QString& kind) {
    if (kind == QLatin1String("S"))
        return QStringLiteral("Sales");
    if (kind == QLatin1String("P"))
        return QStringLiteral("Purchase");
    // Any code other than S or P is shown as stored.
    return kind;
}

// The journal's lines: the account column writes the account field of the
// line's type, and the tax type shows its name.
class TGJLineModel : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        // Editability follows each row's account type: the cell is editable only where the field
        // of that type is writable.
        if (index.column() == TfrmGJ::colAccount && accountEditable(index.row()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // An editable account cell returns no background, so the view's default is used instead of
        // the base model's.
        if (index.column() == TfrmGJ::colAccount && role == Qt::BackgroundRole &&
            accountEditable(index.row()))
            return {};
        if (index.column() == TfrmGJ::colTaxKind && role == Qt::DisplayRole)
            return taxKindName(TDataSetModel::data(index, role).toString());
        return TDataSetModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (index.column() != TfrmGJ::colAccount)
            return TDataSetModel::setData(index, value, role);
        // Only edits are taken in the account column, and none for a row whose account field is
        // read-only.
        if (role != Qt::EditRole || !accountEditable(index.row()))
            return false;
        return Guarded([&] {
            DataSet* ds = GetDataSet();
            // The data set writes through its current record, so another row is made current
            // first; records are 1-based, hence row + 1.
            if (index.row() != CurrentRow())
                ds->MoveTo(index.row() + 1);
            Source()->Edit();
            // The kind is read after the move, from the now-current record, and picks which of the
            // three fields receives the key.
            ds->FieldByName(accountFieldOf(ds->FieldByName(kAccountKind).asInteger()))
                .setValue(value);
        });
    }

    int AccountKindAt(int row) const {
        DataSet* ds = GetDataSet();
        if (!ds)
            return 0;
        // The current row is read through its field, and any other row by value at its 1-based
        // record position.
        if (row == CurrentRow())
            return ds->FieldByName(kAccountKind).asInteger();
        return ds->ValueAt(row + 1, ds->FieldIndex(kAccountKind)).toInt();
    }

private:
    bool accountEditable(int row) const {
        DataSet* ds = GetDataSet();
        if (!Editable() || !ds || row < 0 || row >= rowCount())
            return false;
        try {
            // A row whose account field cannot be found or read counts as not editable.
            return !ds->FieldByName(accountFieldOf(AccountKindAt(row))).isReadOnly();
        } catch (const std::exception&) {
            return false;
        }
    }
};

// The account cell: a pick list over the accounts of the line's type.
class TAccountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // The cast holds only while this delegate sits on a grid whose model is a TGJLineModel, as
        // set up in the constructor.
        const auto* model = static_cast<const TGJLineModel*>(index.model());
        const int kind = model->AccountKindAt(index.row());
        auto* box = new TLookupComboBox(parent);
        box->SetDropDownFilter(accountFilter(kind));
        // An empty choice is allowed, so an account can be cleared.
        box->SetAllowEmpty(true);
        // If loading the rows fails, Guarded handles the error and the editor is still returned.
        Guarded([&] { box->SetRowsFunction(accountRows(kind)); });
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<TLookupComboBox*>(editor)->SelectKey(index.data(Qt::EditRole));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QVariant key = static_cast<TLookupComboBox*>(editor)->CurrentKey();
        // The model is written only when the key differs, so closing the editor without a change
        // does not put the line into editing.
        if (!SameKey(key, index.data(Qt::EditRole)))
            model->setData(index, key, Qt::EditRole);
    }
};

// The tax type list offers S and P under the same names that taxKindName shows in the grid.
TLookupRows taxKindRows() {
    TLookupRows rows;
    for (const char* kind : {"S", "P"}) {
        TLookupRow row;
        row.Key = QString::fromLatin1(kind);
        row.Text = taxKindName(row.Key.toString());
        rows << row;
    }
    return rows;
}

QLineEdit* totalEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    // The totals take no focus and are bound to the business object's totals below.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(140);
    return edit;
}

} // namespace

TfrmGJ::TfrmGJ(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("General Journal Entry"));
    dsLine = new TDataSource(this);

    GrowDataPanel();
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QGridLayout;
    auto* lbRef = new QLabel(QStringLiteral("&GJ No:"), pnlData);
    edRef = new QLineEdit(pnlData);
    edRef->setObjectName(QStringLiteral("edRef"));
    edRef->setMaximumWidth(160);
    lbRef->setBuddy(edRef);
    BindEdit(edRef, dsBOTable, QStringLiteral("Ref"));
    auto* lbDate = new QLabel(QStringLiteral("&Date:"), pnlData);
    deDate = new TDateEdit(pnlData);
    deDate->setObjectName(QStringLiteral("deDate"));
    lbDate->setBuddy(deDate);
    BindDateEdit(deDate, dsBOTable, QStringLiteral("Date_"));
    auto* lbDescription = new QLabel(QStringLiteral("D&escription"), pnlData);
    edDescription = new QLineEdit(pnlData);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    lbDescription->setBuddy(edDescription);
    BindEdit(edDescription, dsBOTable, QStringLiteral("Description"));
    bbSetAll = new QPushButton(QStringLiteral("Set &All"), pnlData);
    bbSetAll->setObjectName(QStringLiteral("bbSetAll"));
    header->addWidget(lbRef, 0, 0);
    header->addWidget(edRef, 0, 1);
    header->addWidget(lbDate, 0, 3);
    header->addWidget(deDate, 0, 4);
    header->addWidget(lbDescription, 1, 0);
    header->addWidget(edDescription, 1, 1, 1, 4);
    header->addWidget(bbSetAll, 1, 5);
    // Column 2 is an empty stretch that pushes the date away from the GJ number.
    header->setColumnStretch(2, 1);
    layout->addLayout(header);

    grdLineModel = new TGJLineModel(dsLine, this);
    // These columns must stay in the order of the Column enum, because the delegates below and the
    // line model find columns by those numbers.
    const TLineGrid lines = AddLineGrid(
        layout, dsLine, grdLineModel,
        {TGridColumn(QStringLiteral("AccountKindName"), QStringLiteral("Account Type"), 110)
             .setKeyField(kAccountKind),
         TGridColumn(QStringLiteral("AccountName"), QStringLiteral("Account"), 190)
             .setKeyField(QStringLiteral("AcctId")),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 200),
         TGridColumn(QStringLiteral("Debit"), QStringLiteral("Debit"), 90),
         TGridColumn(QStringLiteral("Credit"), QStringLiteral("Credit"), 90),
         TGridColumn(QStringLiteral("TaxName"), QStringLiteral("Tax"), 100)
             .setKeyField(QStringLiteral("TaxId")),
         TGridColumn(QStringLiteral("TaxKind"), QStringLiteral("Tax Type"), 80),
         TGridColumn(QStringLiteral("TaxableTotal"), QStringLiteral("TaxableTotal"), 100)});
    navLine = lines.Navigator;
    grdLine = lines.Grid;
    // Only account kinds numbered 2 or lower are offered as account types.
    grdLine->setItemDelegateForColumn(
        colAccountKind,
        new TLookupDelegate(SqlLookup(QStringLiteral(
                                "select Kind, Name from AcctKind where Kind <= 2 order by Kind")),
                            {}, grdLine));
    grdLine->setItemDelegateForColumn(colAccount, new TAccountDelegate(grdLine));
    // Tax choices are ItemAcct rows of Kind 6, and the drop-down shows only the active ones.
    grdLine->setItemDelegateForColumn(
        colTax, new TLookupDelegate(
                    SqlLookup(QStringLiteral(
                        "select Id, Name, IsActive from ItemAcct where Kind = 6 order by Name")),
                    [](const TLookupRow& row) { return flagIs(row, "IsActive", "T"); }, grdLine));
    grdLine->setItemDelegateForColumn(colTaxKind, new TLookupDelegate(taxKindRows, {}, grdLine));

    auto* footer = new QHBoxLayout;
    bbPrint = new QPushButton(QStringLiteral("&Print"), pnlData);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    // A modified entry is saved before it prints, so the printout shows
    // its number.
    print_ = TPrintCommands::ForRecord(this, QStringLiteral("GJ"), SourceKind::GeneralJournal);
    // OthersMenu is set to the menu of the button built by the print commands.
    tbOthers = print_->MakeOthersButton(pnlData);
    OthersMenu = tbOthers->menu();
    edTotalDebit = totalEdit(pnlData, "edTotalDebit");
    edTotalCredit = totalEdit(pnlData, "edTotalCredit");
    BindEdit(edTotalDebit, dsBOTable, QStringLiteral("TotalDebit"));
    BindEdit(edTotalCredit, dsBOTable, QStringLiteral("TotalCredit"));
    footer->addWidget(bbPrint);
    footer->addWidget(tbOthers);
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("Total Debit:"), pnlData));
    footer->addWidget(edTotalDebit);
    footer->addSpacing(12);
    footer->addWidget(new QLabel(QStringLiteral("Total Credit:"), pnlData));
    footer->addWidget(edTotalCredit);
    layout->addLayout(footer);

    connect(bbSetAll, &QPushButton::clicked, this, &TfrmGJ::SetAllClick);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmGJ::PrintClick);

    FirstControl = edRef;
}

TboGJ* TfrmGJ::Journal() const {
    // Null when no business object is set or it is not a journal; SetAllClick checks for this.
    return dynamic_cast<TboGJ*>(BusinessObject);
}

void TfrmGJ::SetAllClick() {
    // Errors raised by the business object are handled by Guarded rather than escaping the click.
    Guarded([this] {
        if (TboGJ* gj = Journal())
            gj->SetAllDescriptions();
    });
}

void TfrmGJ::PrintClick() {
    print_->Print();
}

void TfrmGJ::PrintPreviewClick() {
    print_->Preview();
}

void TfrmGJ::SelectReportFormClick() {
    print_->SelectReportForm();
}

// ---- TfrmGJList ----

TfrmGJList::TfrmGJList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("General Journal"));
    // The description column shows only its first line.
    SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                TGridColumn(QStringLiteral("Ref"), QStringLiteral("GJ No"), 100),
                TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 360)
                    .setFirstLineOnly()});
}
