/*
 * Runs the reconciliation of one GL bank account. Connect creates a TdmReconcile, whose header
 * record and ledger lines the controls reach through dsTable and dsLine; most handlers do nothing
 * before it exists. Lines are ticked by hand, by Select All or Unselect All, or by matching an
 * imported statement. For anything other than an OFX, QFX or XML file, the import asks for a
 * column mapping once per account and saves it. OK applies the reconciliation only at zero
 * difference and after confirmation. Enter Document opens a receipt or disbursement prefilled from
 * an unmatched statement line.
 */
#include "ledger/windows/ReconcileWindow.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/Settings.h"
#include "core/dmApp.h"
#include "core/windows/FileDialogs.h"
#include "framework/BusinessObject.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRoutines.h"
#include "core/UserPrompt.h"
#include "ledger/BankAccount.h"
#include "ledger/LedgerKinds.h"
#include "printing/ReportKinds.h"
#include "printing/windows/PrintCommands.h"
#include "ledger/dmReconcile.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QLocale>

namespace {
const QString kSourceNotFound = QStringLiteral("Source document not found!");
// Where each bank's CSV mapping is kept, by GL account Id.
const QString kMappingKey = Settings::kAppKey + QStringLiteral("\\Bank Statements");

// Shared look for every money field: right-aligned and at most 140 pixels wide.
QLineEdit* amountEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(140);
    return edit;
}
} // namespace

TfrmReconcile::TfrmReconcile(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Reconciliation"));
    // Both data sources start with no dataset. Connect attaches the reconciliation's tables, so
    // the bindings made here show nothing until then.
    dsTable = new TDataSource(this);
    dsLine = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    cbBankAcctId = new TLookupComboBox(this);
    cbBankAcctId->setObjectName(QStringLiteral("cbBankAcctId"));
    // Allowing an empty value lets the combo show no bank until the user chooses one.
    cbBankAcctId->SetAllowEmpty(true);
    cbBankAcctId->SetRowsFunction(
        SqlLookup(QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name")));
    // Only bank-kind accounts that are not groups are offered in the drop-down, even though the
    // query loads every account.
    cbBankAcctId->SetDropDownFilter([](const TLookupRow& row) {
        return row.Data.value(u"Kind").toInt() == GLKind::Bank &&
               row.Data.value(u"IsGroup").toString() != QLatin1String("T");
    });
    BindLookupComboBox(cbBankAcctId, dsTable, QStringLiteral("BankAcctId"));
    edOpeningBal = amountEdit(this, "edOpeningBal");
    BindEdit(edOpeningBal, dsTable, QStringLiteral("OpeningBal"));
    edEndingBal = amountEdit(this, "edEndingBal");
    BindEdit(edEndingBal, dsTable, QStringLiteral("EndingBal"));
    // Puts the label in the given column and its control in the next one, with the label as the
    // control's buddy, so each label's accelerator moves focus to its control.
    const auto add = [&](int row, int column, const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        top->addWidget(label, row, column);
        top->addWidget(control, row, column + 1);
    };
    deStatementDate = new QDateEdit(QDate::currentDate(), this);
    deStatementDate->setObjectName(QStringLiteral("deStatementDate"));
    deStatementDate->setCalendarPopup(true);
    // A new date reloads the lines through StatementDateChange; before Connect the change is
    // ignored.
    connect(deStatementDate, &QDateEdit::dateChanged, this, &TfrmReconcile::StatementDateChange);
    add(0, 0, QStringLiteral("&Bank Name:"), cbBankAcctId);
    add(0, 2, QStringLiteral("State&ment Date:"), deStatementDate);
    add(1, 0, QStringLiteral("Opening Balance:"), edOpeningBal);
    add(1, 2, QStringLiteral("&Ending Balance:"), edEndingBal);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    auto* linesLabel = new QLabel(QStringLiteral("&Lines (Space ticks or unticks one):"), this);
    layout->addWidget(linesLabel);
    grdLine = new TDBGrid(this);
    grdLine->setObjectName(QStringLiteral("grdLine"));
    grdLineModel = new TDataSetModel(dsLine, this);
    // The model must be editable so the Cleared check boxes can be ticked in the grid.
    grdLineModel->SetEditable(true);
    grdLineModel->SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                              TGridColumn(QStringLiteral("Remark"), QStringLiteral("Remark"), 260),
                              TGridColumn(QStringLiteral("Debit"), QStringLiteral("Receipt"), 100),
                              TGridColumn(QStringLiteral("Credit"), QStringLiteral("Payment"), 100),
                              TGridColumn(QStringLiteral("Cleared"), QStringLiteral("Clr"), 40)
                                  .setCheckBox()});
    grdLine->SetDataModel(grdLineModel);
    // Column 4 is the "Cleared" column in the SetColumns order above; the two must be changed
    // together.
    grdLine->setItemDelegateForColumn(4, new TCheckBoxDelegate(grdLine));
    grdLine->SetStretchColumn(1);
    // The filter catches Space on the grid; see eventFilter.
    grdLine->installEventFilter(this);
    linesLabel->setBuddy(grdLine);
    layout->addWidget(grdLine, 1);
    auto* popup = new QMenu(grdLine);
    miSourceDocument = popup->addAction(QStringLiteral("Source Document"), this,
                                        &TfrmReconcile::SourceDocumentClick);
    grdLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdLine, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(grdLine->viewport()->mapToGlobal(at)); });

    auto* bottom = new QHBoxLayout;
    edAmountCleared = amountEdit(this, "edAmountCleared");
    BindEdit(edAmountCleared, dsTable, QStringLiteral("AmountCleared"));
    edDifference = amountEdit(this, "edDifference");
    BindEdit(edDifference, dsTable, QStringLiteral("Difference"));
    bbSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    bbUnselectAll = new QPushButton(QStringLiteral("&Unselect All"), this);
    bottom->addWidget(new QLabel(QStringLiteral("Amount Cleared:"), this));
    bottom->addWidget(edAmountCleared);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("Difference"), this));
    bottom->addWidget(edDifference);
    bottom->addStretch(1);
    bottom->addWidget(bbSelectAll);
    bottom->addWidget(bbUnselectAll);
    layout->addLayout(bottom);

    // What an imported statement left to the user.
    lwStatement = new QListWidget(this);
    lwStatement->setObjectName(QStringLiteral("lwStatement"));
    // Limited to about six text lines so that the line grid keeps most of the height.
    lwStatement->setMaximumHeight(fontMetrics().lineSpacing() * 6);
    lwStatement->hide();
    layout->addWidget(lwStatement);

    auto* command = new QHBoxLayout;
    bbImport = new QPushButton(QStringLiteral("&Import Statement..."), this);
    bbEnterDocument = new QPushButton(QStringLiteral("Enter &Document"), this);
    bbEnterDocument->hide();
    command->addWidget(bbImport);
    command->addWidget(bbEnterDocument);
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    bbOk = new QPushButton(QStringLiteral("&OK"), this);
    bbCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    command->addWidget(bbRefresh);
    // The id callback is read at print time and returns printId_, which PrintReconciliationClick
    // sets just before Preview.
    print_ = new TPrintCommands(this, QStringLiteral("Reconciliation"), ReportKind::Reconciliation,
                                [this] { return std::any(printId_); });
    bbOthers = new QPushButton(QStringLiteral("O&thers ..."), this);
    bbOthers->setObjectName(QStringLiteral("bbOthers"));
    auto* others = new QMenu(bbOthers);
    miPrintReconciliation = others->addAction(QStringLiteral("Print &Reconciliation Report..."), this,
                                              &TfrmReconcile::PrintReconciliationClick);
    others->addAction(QStringLiteral("&Select Report Form"), this,
                      [this] { print_->SelectReportForm(); });
    bbOthers->setMenu(others);
    command->addWidget(bbOthers);
    command->addStretch(1);
    command->addWidget(bbOk);
    command->addWidget(bbCancel);
    layout->addLayout(command);
    // No button becomes the default on focus, so Enter does not click whichever button last had
    // focus.
    for (QPushButton* b : {bbSelectAll, bbUnselectAll, bbRefresh, bbOk, bbCancel, bbImport,
                           bbEnterDocument, bbOthers})
        b->setAutoDefault(false);
    connect(bbImport, &QPushButton::clicked, this, &TfrmReconcile::ImportStatementClick);
    connect(bbEnterDocument, &QPushButton::clicked, this, &TfrmReconcile::EnterDocumentClick);

    // Both run inside Guarded, like the other handlers, and do nothing before Connect.
    connect(bbSelectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { if (dm_) dm_->SetAllCleared(true); }); });
    connect(bbUnselectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { if (dm_) dm_->SetAllCleared(false); }); });
    connect(bbRefresh, &QPushButton::clicked, this, &TfrmReconcile::RefreshClick);
    connect(bbOk, &QPushButton::clicked, this, &TfrmReconcile::OkClick);
    // Cancel closes the window without applying anything.
    connect(bbCancel, &QPushButton::clicked, this, [this] { CloseChild(); });
}

TfrmReconcile::~TfrmReconcile() {
    // dm_ is a member, destroyed before the base class deletes the child data sources. Detaching
    // them first keeps them from holding pointers to freed tables.
    dsTable->SetDataSet(nullptr);
    dsLine->SetDataSet(nullptr);
}

void TfrmReconcile::Connect() {
    // Each call replaces the whole reconciliation model. The statement date is passed on straight
    // away, so the first load uses the date on screen.
    dm_ = std::make_unique<TdmReconcile>();
    dsTable->SetDataSet(&dm_->Table);
    dsLine->SetDataSet(&dm_->tblLine);
    dm_->SetStatementDate(deStatementDate->date());
    // A document entered for a statement line (Enter Document) comes back
    // ticked; so does any receipt, disbursement or entry saved meanwhile.
    ShowsItems << QStringLiteral("CashReceipt") << QStringLiteral("CashDisburse")
               << QStringLiteral("GJ");
}

void TfrmReconcile::ItemsChanged(const QStringList& items, int commit) {
    Q_UNUSED(items)
    Q_UNUSED(commit)
    RefreshClick();
}

void TfrmReconcile::StatementDateChange() {
    if (!dm_)
        return;
    dm_->SetStatementDate(deStatementDate->date());
    RefreshClick();
}

void TfrmReconcile::OkClick() {
    if (!dm_)
        return;
    // Commits an edit still open in the grid, so a tick the user has just made is counted.
    grdLine->CommitEditor();
    bool applied = false;
    Guarded([&] {
        // A non-zero difference stops here with a message, before the user is asked anything.
        if (!dm_->Difference().isZero())
            throw Exception(QStringLiteral("Difference is not equal to zero!"));
        const int ticked = dm_->TickedCount();
        // The one-argument arg calls fill %1 and %2, and the later calls fill the remaining
        // markers in order. Example: "Clear 5 of 12 lines (1,234.00) of Main Bank for the
        // statement of 31/01/24, ending balance 9,876.54?" (amounts as formatted by Money).
        const QString question =
            QStringLiteral("Clear %1 of %2 lines (%3) of %4 for the statement of %5, ending "
                           "balance %6?")
                .arg(ticked)
                .arg(dm_->tblLine.RecordCount())
                .arg(dm_->Table.FieldByName(QStringLiteral("AmountCleared")).asMoney().format(2),
                     dm_->Table.FieldByName(QStringLiteral("BankAcctName")).asString(),
                     QLocale().toString(deStatementDate->date(), QLocale::ShortFormat),
                     dm_->Table.FieldByName(QStringLiteral("EndingBal")).asMoney().format(2));
        if (userPrompt().ask(question, UserPrompt::YesNo) != UserPrompt::Yes)
            return;
        dm_->ApplyReconcile();
        // applied becomes true only after ApplyReconcile returns. If it throws, the window stays
        // open, and the close happens outside Guarded.
        applied = true;
    });
    if (applied)
        CloseChild();
}

void TfrmReconcile::RefreshClick() {
    Guarded([this] {
        if (!dm_)
            return;
        // The matches list is refreshed when one is already shown or the reload brings new
        // matches. A plain refresh with no import keeps the panel hidden; one after an import
        // updates or clears it.
        const QList<TdmReconcile::TMatch> matches = dm_->Reload();
        if (!listed_.isEmpty() || !matches.isEmpty())
            ShowMatches(matches);
    });
}

// Any value other than "T" becomes "T", and "T" becomes "F". This method is reached only from
// eventFilter, which checks dm_ first.
void TfrmReconcile::ToggleCurrent() {
    Guarded([this] {
        DataSet& lines = dm_->tblLine;
        if (lines.IsEmpty())
            return;
        const bool on = lines.FieldByName(QStringLiteral("Cleared")).asString() == u"T";
        lines.Edit();
        lines.FieldByName(QStringLiteral("Cleared")).setValue(on ? QStringLiteral("F")
                                                                 : QStringLiteral("T"));
        lines.Post();
    });
}

void TfrmReconcile::SourceDocumentClick() {
    Guarded([this] {
        if (!dm_ || dm_->tblLine.IsEmpty())
            return;
        DataSet& line = dm_->tblLine;
        const int id = line.FieldByName(QStringLiteral("SourceId")).asInteger();
        // A null or negative SourceId means the line has no document to open, so the same message
        // is shown as for a document that cannot be found.
        if (line.FieldByName(QStringLiteral("SourceId")).isNull() || id < 0)
            throw Exception(kSourceNotFound);
        ShowSourceDocument(
            SourceKind::BusinessObjectName(line.FieldByName(QStringLiteral("SourceKind")).asInteger()),
            id, kSourceNotFound);
    });
}

bool TfrmReconcile::eventFilter(QObject* watched, QEvent* event) {
    // Space on the grid toggles the current line and is consumed, so the grid does not also act on
    // it. This happens only once the model exists.
    if (watched == grdLine && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && dm_) {
        ToggleCurrent();
        return true;
    }
    return TfrmMdiChild::eventFilter(watched, event);
}

// ---- statements ----

void TfrmReconcile::ImportStatementClick() {
    Guarded([this] {
        // The bank account must be chosen first, because the saved mapping and the statement check
        // both use it.
        if (!dm_ || dm_->Table.FieldByName(QStringLiteral("BankAcctId")).isNull())
            throw Exception(QStringLiteral("Choose the bank account first."));
        const QString path = FileDialogs::ChooseExisting(
            this, QStringLiteral("dlgStatementFile"), QStringLiteral("Import Bank Statement"),
            QStringLiteral("Bank statements (*.csv *.ofx *.qfx *.xml);;All files (*)"),
            QStringLiteral("csv"));
        if (path.isEmpty())
            return;
        const QString bank = dm_->Table.FieldByName(QStringLiteral("BankAcctId")).asString();
        // The suffix is lower-cased, so "STATEMENT.OFX" is treated like "statement.ofx". Any other
        // suffix is read with a saved column mapping.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix != QLatin1String("ofx") && suffix != QLatin1String("qfx") &&
            suffix != QLatin1String("xml")) {
            const QString saved = dmApp->ReadRegistryString(kMappingKey, bank);
            // Only the first import for an account asks for the columns. Cancelling the dialog
            // stops the import, and the accepted mapping is saved as JSON under the account Id.
            if (saved.isEmpty()) {
                TdlgStatementMapping dialog(TStatementMapping(), this);
                if (dialog.exec() != QDialog::Accepted)
                    return;
                dmApp->WriteRegistryString(kMappingKey, bank,
                                           QString::fromUtf8(dialog.Mapping().ToJson()));
            }
        }
        ImportStatement(path);
    });
}

void TfrmReconcile::ImportStatement(const QString& path) {
    const QString bank = dm_->Table.FieldByName(QStringLiteral("BankAcctId")).asString();
    // The mapping is read again here, so one just saved by ImportStatementClick is used. An empty
    // entry gives a default TStatementMapping.
    const QString saved = dmApp->ReadRegistryString(kMappingKey, bank);
    const TStatementMapping mapping =
        saved.isEmpty() ? TStatementMapping() : TStatementMapping::FromJson(saved.toUtf8());
    const QList<TStatement> statements = ReadStatementFile(path, mapping);
    QString account;
    // When a file holds several statements, the user picks one by its account. Otherwise account
    // stays empty for PickStatement, and cancelling the pick ends the import.
    if (statements.size() > 1) {
        QStringList choices;
        for (const TStatement& s : statements)
            choices << QStringLiteral("%1 %2 (%3 lines)").arg(s.Account, s.Currency).arg(s.Lines.size());
        const int chosen =
            userPrompt().pickFromList(QStringLiteral("The file holds several accounts' statements"), choices);
        if (chosen < 0)
            return;
        account = statements.at(chosen).Account;
    }
    const TStatement statement = PickStatement(statements, account);
    const QStringList mismatches =
        TBankAccount::Read(dm_->Table.FieldByName(QStringLiteral("BankAcctId")).asInteger())
            .Mismatches(statement);
    // Differences between the statement and the bank account's details are shown together. The
    // import goes on only if the user answers Yes.
    if (!mismatches.isEmpty() &&
        userPrompt().ask(mismatches.join(u' ') + QStringLiteral(" Reconcile it all the same?"),
                         UserPrompt::YesNo) != UserPrompt::Yes)
        return;
    const QList<TdmReconcile::TMatch> matches = dm_->MatchStatement(statement.Lines);
    ShowMatches(matches);
}

void TfrmReconcile::ShowMatches(const QList<TdmReconcile::TMatch>& matches) {
    // listed_ is rebuilt in step with the list rows, so row n of lwStatement is listed_[n];
    // EnterDocumentClick relies on this.
    lwStatement->clear();
    listed_.clear();
    int matched = 0, ambiguous = 0, missing = 0;
    for (const TdmReconcile::TMatch& m : matches) {
        if (m.Result == TdmReconcile::TMatch::Matched) {
            ++matched;
            continue;
        }
        const bool several = m.Result == TdmReconcile::TMatch::Ambiguous;
        (several ? ambiguous : missing) += 1;
        // Example: three fitting ledger lines give "3 lines fit: tick the right one". An ambiguous
        // match with a single row means that row also fits other statement lines.
        const QString why =
            !several ? QStringLiteral("no ledger line: Enter Document")
            : m.Rows.size() > 1
                ? QStringLiteral("%1 lines fit: tick the right one").arg(m.Rows.size())
                : QStringLiteral("its line fits other statement lines too: tick it if it is this one");
        lwStatement->addItem(QStringLiteral("%1  %2  %3  -  %4")
                                 .arg(QLocale().toString(m.Line.Date, QLocale::ShortFormat),
                                      m.Line.Amount.format(2), m.Line.Description, why));
        listed_ << m.Line;
    }
    lwStatement->setVisible(!listed_.isEmpty());
    bbEnterDocument->setVisible(missing > 0);
    // The first row is selected, so Enter Document works without a click.
    if (lwStatement->count() > 0)
        lwStatement->setCurrentRow(0);
    // Example: 10 matches with 7 matched, 2 ambiguous and 1 missing gives three listed rows, a
    // visible Enter Document, and "10 statement lines: 7 matched and ticked, 2 to choose, 1
    // without a ledger line".
    SetStatusText(QStringLiteral("%1 statement lines: %2 matched and ticked, %3 to choose, "
                                 "%4 without a ledger line")
                      .arg(matches.size())
                      .arg(matched)
                      .arg(ambiguous)
                      .arg(missing));
}

void TfrmReconcile::EnterDocumentClick() {
    Guarded([this] {
        const int row = lwStatement->currentRow();
        if (!dm_ || row < 0 || row >= listed_.size())
            return;
        const TStatementLine line = listed_.at(row);
        // Only a positive amount counts as money in; zero and negative amounts open a
        // disbursement.
        const bool in = line.Amount > Money();
        const QString item = in ? QStringLiteral("CashReceipt") : QStringLiteral("CashDisburse");
        TfrmBO* window = ShowRecordWindow(item);
        if (!window)
            return;
        // Returns quietly if no document came out of the insert.
        window->InsertClick();
        TBusinessObject* doc = window->BusinessObject;
        if (!doc)
            return;
        DataSet& t = doc->Table;
        doc->EnsureEditing();
        t.FieldByName(QStringLiteral("Kind")).setValue(2);
        t.FieldByName(QStringLiteral("Date_")).setValue(line.Date.startOfDay());
        // The amount is stored positive either way; for example, a statement line of -50.00
        // becomes a disbursement of 50.00.
        t.FieldByName(QStringLiteral("Amount"))
            .setValue(QVariant::fromValue(in ? line.Amount : -line.Amount));
        // The description is cut to its first 100 characters.
        t.FieldByName(QStringLiteral("Description")).setValue(line.Description.left(100));
        // The reconciled bank account becomes the receipt's or the disbursement's account.
        t.FieldByName(in ? QStringLiteral("ReceiptAcctId") : QStringLiteral("DisburseAcctId"))
            .setValue(dm_->Table.FieldByName(QStringLiteral("BankAcctId")).value());
    });
}

// ---- TdlgStatementMapping ----

TdlgStatementMapping::TdlgStatementMapping(const TStatementMapping& mapping, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Statement Columns"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("The bank's CSV columns, counted from 1 (none: 0):"), this));
    // The mapping counts columns from 0, with -1 for none, but the boxes show them from 1, with 0
    // as "none". For example, Index 2 shows 3 and Index -1 shows "none".
    const auto column = [this, form](const QString& caption, int value) {
        auto* box = new QSpinBox(this);
        box->setRange(0, 99);
        box->setSpecialValueText(QStringLiteral("none"));
        box->setValue(value + 1);
        form->addRow(caption, box);
        return box;
    };
    seDate = column(QStringLiteral("&Date:"), mapping.Date.Index);
    // Only the first Description column can be edited; value(0) gives a default entry when the
    // list is empty.
    seDescription = column(QStringLiteral("D&escription:"), mapping.Description.value(0).Index);
    seAmount = column(QStringLiteral("&Amount (signed):"), mapping.Amount.Index);
    seDebit = column(QStringLiteral("Money ou&t:"), mapping.Debit.Index);
    seCredit = column(QStringLiteral("Money &in:"), mapping.Credit.Index);
    edSeparator = new QLineEdit(QString(mapping.Separator), this);
    // The separator is a single character. An empty field leaves the mapping's default, as Mapping
    // shows.
    edSeparator->setMaxLength(1);
    form->addRow(QStringLiteral("&Separator:"), edSeparator);
    edDateFormat = new QLineEdit(mapping.DateFormat, this);
    edDateFormat->setPlaceholderText(QStringLiteral("dd/MM/yyyy (empty: the usual forms)"));
    form->addRow(QStringLiteral("Date &format:"), edDateFormat);
    cbHeader = new QCheckBox(QStringLiteral("First row is a &heading"), this);
    cbHeader->setChecked(mapping.HasHeader);
    form->addRow(cbHeader);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TStatementMapping TdlgStatementMapping::Mapping() const {
    TStatementMapping m;
    // Each box value minus 1 turns the display back into mapping indexes; for example, 3 becomes 2
    // and "none" (0) becomes -1.
    m.Date = {seDate->value() - 1, {}};
    m.Description = {{seDescription->value() - 1, {}}};
    m.Amount = {seAmount->value() - 1, {}};
    m.Debit = {seDebit->value() - 1, {}};
    m.Credit = {seCredit->value() - 1, {}};
    // Separate debit and credit columns take precedence over the signed amount. With Amount 4 and
    // Credit 5, the Amount column is dropped.
    if (m.Debit.Given() || m.Credit.Given())
        m.Amount = {};
    if (!edSeparator->text().isEmpty())
        m.Separator = edSeparator->text().at(0);
    m.DateFormat = edDateFormat->text().trimmed();
    m.HasHeader = cbHeader->isChecked();
    return m;
}

void TfrmReconcile::PrintReconciliationClick() {
    Guarded([this] {
        // A report needs a bank account, because the history is read for that account's Id.
        if (!dm_ || dm_->Table.FieldByName(QStringLiteral("BankAcctId")).isNull())
            throw Exception(QStringLiteral("Choose the bank account first."));
        const QList<TdmReconcile::TRecord> history = TdmReconcile::History(
            dm_->Table.FieldByName(QStringLiteral("BankAcctId")).asInteger());
        if (history.isEmpty())
            throw Exception(QStringLiteral("This bank account has not been reconciled yet."));
        QStringList entries;
        // One entry per past reconciliation, in the order History returns them, so the chosen
        // index maps straight back to history.
        for (const TdmReconcile::TRecord& r : history)
            entries << QStringLiteral("%1  ending balance %2  %3 lines  (%4, %5)")
                           .arg(QLocale().toString(r.StatementDate, QLocale::ShortFormat),
                                r.EndingBal.format(2))
                           .arg(r.LineCount)
                           .arg(QLocale().toString(r.Applied, QLocale::ShortFormat), r.UserId);
        const int chosen =
            userPrompt().pickFromList(QStringLiteral("Print Reconciliation Report"), entries);
        if (chosen < 0)
            return;
        // printId_ must be set before Preview, because the print command's id callback reads it
        // then.
        printId_ = history.at(chosen).Id;
        print_->Preview();
    });
}
