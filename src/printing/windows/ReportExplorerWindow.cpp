/*
 * Lets the user keep user-defined reports in a folder tree and build, run, print and export them.
 * The explorer shows folders in a tree and the current folder's reports in a grid, both keyed by
 * ids stored under kIdRole. Each command on a report loads it through currentReport(), asks for
 * condition values with TdlgSearchValues when any condition takes one, and runs its search on
 * runner_. TdlgSearchEditor edits a search: refresh() rebuilds every field combo from the main
 * table plus the joined tables, and a "keep" property on each combo carries its choice across
 * these rebuilds.
 */
#include "printing/windows/ReportExplorerWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "framework/WhereDef.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "printing/ReportEngine.h"
#include "printing/ReportFolders.h"
#include "printing/ReportStore.h"
#include "printing/windows/TemplateDesignerWindow.h"
#include "util/DateRoutines.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace rf = ReportFolders;

namespace {

// Ids and dictionary names are stored under Qt::UserRole, the role QComboBox::addItem also uses
// for its data, so the findData calls with this role match the values given to addItem.
constexpr int kIdRole = Qt::UserRole;

// Labels a qualified field as "table: field", each part by its alias when it has one; a name the
// dictionary does not know is returned unchanged.
QString fieldLabel(const TDataDictionary& dict, const QString& qualified) {
    const TDictField* f = dict.Field(qualified);
    if (!f)
        return qualified;
    const TDictTable* t = dict.Table(f->Table);
    return (t && !t->Alias.isEmpty() ? t->Alias : f->Table) + QStringLiteral(": ") +
           (f->Alias.isEmpty() ? f->Name : f->Alias);
}

// Auto-default is off so that Enter does not press whichever of these buttons has focus.
QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Cancel gives a null string; callers treat an empty typed name the same way, as a cancel.
QString askName(QWidget* parent, const QString& title, const QString& text) {
    bool ok = false;
    const QString name =
        QInputDialog::getText(parent, title, QStringLiteral("Name:"), QLineEdit::Normal, text, &ok);
    return ok ? name : QString();
}

// A combo's data (or its text when it has none).
QString comboValue(const QTableWidget* grid, int row, int column) {
    // A cell without a combo gives an empty string.
    const auto* c = qobject_cast<QComboBox*>(grid->cellWidget(row, column));
    return c ? c->currentData().toString() : QString();
}

void fillCombo(QComboBox* combo, const QStringList& values, const TDataDictionary& dict,
               const QString& keep) {
    // Signals are blocked so that clearing and refilling fire no currentIndexChanged handler,
    // which would overwrite the combo's "keep" property or start another refresh.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const QString& v : values)
        combo->addItem(fieldLabel(dict, v), v);
    const int at = combo->findData(keep);
    // Keeps the old value when it is still offered, otherwise takes the first entry; an empty list
    // leaves nothing chosen.
    combo->setCurrentIndex(at >= 0 ? at : (values.isEmpty() ? -1 : 0));
}

} // namespace

void ShowReportExplorer(QWidget* parent) {
    // The run right is checked before the dialog is built.
    rf::CheckRunRight();
    TfrmReportExplorer explorer(parent);
    explorer.exec();
}

// ---- The explorer ----

TfrmReportExplorer::TfrmReportExplorer(QWidget* parent)
    : QDialog(parent), runner_(TDataDictionary::Load()) {
    setObjectName(QStringLiteral("frmReportExplorer"));
    setWindowTitle(QStringLiteral("Report Explorer"));
    resize(820, 520);

    tvFolders = new QTreeWidget(this);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setHeaderLabel(QStringLiteral("Folders"));
    grdItems = new QTableWidget(0, 3, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Modified"), QStringLiteral("Size")});
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdItems->verticalHeader()->hide();

    auto* split = new QSplitter(this);
    split->addWidget(tvFolders);
    split->addWidget(grdItems);
    split->setStretchFactor(1, 2);

    btnNewFolder = button(QStringLiteral("New &Folder"), QStringLiteral("btnNewFolder"), this);
    btnNewReport = button(QStringLiteral("&New Report"), QStringLiteral("btnNewReport"), this);
    btnEdit = button(QStringLiteral("&Edit Search"), QStringLiteral("btnEdit"), this);
    btnDesign = button(QStringLiteral("Design &Layout"), QStringLiteral("btnDesign"), this);
    btnRename = button(QStringLiteral("Rena&me"), QStringLiteral("btnRename"), this);
    btnDelete = button(QStringLiteral("&Delete"), QStringLiteral("btnDelete"), this);
    btnRun = button(QStringLiteral("&Run"), QStringLiteral("btnRun"), this);
    btnPreview = button(QStringLiteral("Pre&view"), QStringLiteral("btnPreview"), this);
    btnPrint = button(QStringLiteral("&Print"), QStringLiteral("btnPrint"), this);
    btnExport = button(QStringLiteral("Export &CSV"), QStringLiteral("btnExport"), this);
    btnClose = button(QStringLiteral("Close"), QStringLiteral("btnClose"), this);

    auto* row = new QHBoxLayout;
    for (QPushButton* b : {btnNewFolder, btnNewReport, btnEdit, btnDesign, btnRename, btnDelete})
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : {btnRun, btnPreview, btnPrint, btnExport, btnClose})
        row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(row);

    // Held as a member function object so the CSV path can come from somewhere other than the file
    // dialog; an empty path cancels the export.
    ChooseCsvFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), {},
                                            QStringLiteral("CSV files (*.csv)"));
    };
    // Turns a member function into a slot that runs it inside Guarded, so a command's failure is
    // handled there rather than escaping the slot.
    auto guarded = [this](void (TfrmReportExplorer::*f)()) {
        return [this, f] { Guarded([&] { (this->*f)(); }); };
    };
    connect(btnNewFolder, &QPushButton::clicked, this,
            guarded(&TfrmReportExplorer::NewFolderClick));
    connect(btnNewReport, &QPushButton::clicked, this,
            guarded(&TfrmReportExplorer::NewReportClick));
    connect(btnEdit, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::EditClick));
    connect(btnDesign, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::DesignClick));
    connect(btnRename, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::RenameClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::DeleteClick));
    connect(btnRun, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::RunClick));
    connect(btnPreview, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::PreviewClick));
    connect(btnPrint, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::PrintClick));
    connect(btnExport, &QPushButton::clicked, this, guarded(&TfrmReportExplorer::ExportClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Changing folder reloads the grid; loadFolders blocks these signals while it rebuilds the
    // tree and calls loadItems itself.
    connect(tvFolders, &QTreeWidget::currentItemChanged, this,
            [this] { Guarded([this] { loadItems(); }); });
    connect(grdItems, &QTableWidget::cellDoubleClicked, this,
            guarded(&TfrmReportExplorer::RunClick));
    // The commands on a report wait for one to be chosen (Alt+R with none
    // does nothing rather than complain).
    const auto followChoice = [this] {
        const bool chosen = CurrentItem() != 0;
        // New folder, new report, rename and delete stay enabled because they also act on the
        // current folder.
        for (QPushButton* b : {btnEdit, btnDesign, btnRun, btnPreview, btnPrint, btnExport})
            b->setEnabled(chosen);
    };
    // Hooked to selection and row changes as well, because CurrentItem also needs the row's first
    // cell to be selected.
    connect(grdItems, &QTableWidget::currentCellChanged, this, followChoice);
    connect(grdItems, &QTableWidget::itemSelectionChanged, this, followChoice);
    connect(grdItems->model(), &QAbstractItemModel::rowsInserted, this, followChoice);
    connect(grdItems->model(), &QAbstractItemModel::rowsRemoved, this, followChoice);
    connect(grdItems->model(), &QAbstractItemModel::modelReset, this, followChoice);

    loadFolders();
    // Runs once so the buttons start in step with the initial grid.
    followChoice();
}

void TfrmReportExplorer::loadFolders() {
    // The current folder's id, so the same folder is current again after the rebuild; a folder
    // that is gone falls back to the root.
    const int keep = CurrentFolder();
    // Blocked so the clear and each insert do not reload the grid; loadItems runs once at the end.
    const QSignalBlocker block(tvFolders);
    tvFolders->clear();
    auto* root = new QTreeWidgetItem(tvFolders, {QStringLiteral("Reports")});
    // The root has id 0, which is the parent id of top-level folders.
    root->setData(0, kIdRole, 0);
    QMap<int, QTreeWidgetItem*> nodes{{0, root}};
    QVector<rf::TFolder> pending = rf::Folders();
    // Parents before children; a folder whose parent is gone shows at the top.
    while (!pending.isEmpty()) {
        QVector<rf::TFolder> later;
        for (const rf::TFolder& f : pending) {
            // A folder whose parent is not placed yet waits for a later pass, so the folder list
            // may come in any order.
            if (!nodes.contains(f.ParentId)) {
                later << f;
                continue;
            }
            auto* node = new QTreeWidgetItem(nodes.value(f.ParentId), {f.Name});
            node->setData(0, kIdRole, f.Id);
            nodes.insert(f.Id, node);
        }
        // A pass that places nothing means the rest have no reachable parent (missing, or in a
        // cycle); they are moved under the root for the next pass, so the loop always ends. For
        // example, with B (parent A), A (parent 0) and C (parent 99, gone), pass one places A,
        // pass two places B, pass three places nothing and sets C's parent to 0, and pass four
        // puts C under the root.
        if (later.size() == pending.size()) {
            for (rf::TFolder& f : later)
                f.ParentId = 0;
        }
        pending = later;
    }
    tvFolders->expandAll();
    tvFolders->setCurrentItem(nodes.value(keep, root));
    loadItems();
}

void TfrmReportExplorer::loadItems() {
    // Remembered so the same report is chosen again after the reload, as long as it is still in
    // the folder.
    const int keep = CurrentItem();
    // Set to zero rows first so that no cell from the old folder remains.
    grdItems->setRowCount(0);
    const QVector<rf::TItem> items = rf::Items(CurrentFolder());
    grdItems->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        auto* name = new QTableWidgetItem(items[r].Name);
        name->setData(kIdRole, items[r].Id);
        grdItems->setItem(r, 0, name);
        grdItems->setItem(
            r, 1,
            new QTableWidgetItem(QLocale().toString(items[r].Modified, QLocale::ShortFormat)));
        grdItems->setItem(r, 2, new QTableWidgetItem(QString::number(items[r].Size)));
        // setCurrentCell also selects the row, which CurrentItem needs.
        if (items[r].Id == keep)
            grdItems->setCurrentCell(r, 0);
    }
}

int TfrmReportExplorer::CurrentFolder() const {
    const QTreeWidgetItem* item = tvFolders->currentItem();
    // Zero both for the root and when no folder is current.
    return item ? item->data(0, kIdRole).toInt() : 0;
}

int TfrmReportExplorer::CurrentItem() const {
    const int r = grdItems->currentRow();
    const QTableWidgetItem* item = r >= 0 ? grdItems->item(r, 0) : nullptr;
    // A current row that is not selected counts as no report (zero); the enabling of the buttons
    // and every report command rely on this.
    return item && item->isSelected() ? item->data(kIdRole).toInt() : 0;
}

void TfrmReportExplorer::SelectFolder(int id) {
    // Visits every node, the root included, so id 0 selects the root; an unknown id leaves the
    // current folder as it is.
    for (QTreeWidgetItemIterator it(tvFolders); *it; ++it)
        if ((*it)->data(0, kIdRole).toInt() == id)
            tvFolders->setCurrentItem(*it);
}

void TfrmReportExplorer::SelectItem(int id) {
    // An id that is not in the grid changes nothing.
    for (int r = 0; r < grdItems->rowCount(); ++r)
        if (grdItems->item(r, 0)->data(kIdRole).toInt() == id)
            grdItems->selectRow(r);
}

void TfrmReportExplorer::NewFolderClick() {
    const QString name = askName(this, QStringLiteral("New Folder"), {});
    if (name.isEmpty())
        return;
    // The new folder goes under the current one, or under the root when the root is current.
    const int id = rf::CreateFolder(name, CurrentFolder());
    loadFolders();
    SelectFolder(id);
}

void TfrmReportExplorer::NewReportClick() {
    const QString name = askName(this, QStringLiteral("New Report"), {});
    if (name.isEmpty())
        return;
    // The editor starts from the new report's default search; cancelling it stores nothing, not
    // even the name.
    TUserReport report;
    report.Name = name;
    TdlgSearchEditor editor(runner_, report.Search, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    report.Search = editor.Search();
    // Stored in the current folder as the report's JSON; the grid is then reloaded and the new
    // report selected.
    const int id = rf::CreateItem(CurrentFolder(), name, report.ToJson());
    loadItems();
    SelectItem(id);
}

TUserReport TfrmReportExplorer::currentReport() const {
    const int id = CurrentItem();
    // Edit, design, run, preview, print and export all come here, so having no report chosen is
    // reported instead of run.
    if (id == 0)
        throw Exception(QStringLiteral("Choose a report first!"));
    // The name comes from the folder item and everything else from its stored JSON.
    return TUserReport::Parse(rf::Item(id).Name, rf::LoadItem(id));
}

void TfrmReportExplorer::EditClick() {
    // Read before the dialog opens; it is the id the edited search is saved back to.
    const int id = CurrentItem();
    TUserReport report = currentReport();
    TdlgSearchEditor editor(runner_, report.Search, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    report.Search = editor.Search();
    // A designed layout that reads what the search no longer gives would
    // fail at every run: the user decides before it is stored.
    const QStringList missing = LayoutFieldsMissing(report, runner_);
    // Only a "Yes" saves; any other answer leaves the stored report as it was.
    if (!missing.isEmpty() &&
        userPrompt().ask(QStringLiteral("The report's layout reads fields the search no longer "
                                        "gives: %1. It will not print until its layout is "
                                        "designed again. Save the search anyway?")
                             .arg(missing.join(QStringLiteral(", "))),
                         UserPrompt::YesNo) != UserPrompt::Yes)
        return;
    // The grid is reloaded so the row shows the item as it is now stored.
    rf::SaveItem(id, report.ToJson());
    loadItems();
}

void TfrmReportExplorer::RenameClick() {
    // A chosen report is renamed in preference to its folder; the grid is reloaded even when the
    // name dialog was cancelled.
    if (const int item = CurrentItem()) {
        const QString name = askName(this, QStringLiteral("Rename Report"), rf::Item(item).Name);
        if (!name.isEmpty())
            rf::RenameItem(item, name);
        loadItems();
        return;
    }
    const int folder = CurrentFolder();
    // The root, id 0, cannot be renamed.
    if (folder == 0)
        return;
    const QString name =
        askName(this, QStringLiteral("Rename Folder"), tvFolders->currentItem()->text(0));
    if (!name.isEmpty())
        rf::RenameFolder(folder, name);
    loadFolders();
}

void TfrmReportExplorer::DeleteClick() {
    // As with rename, a chosen report is deleted rather than its folder.
    if (const int item = CurrentItem()) {
        if (userPrompt().ask(QStringLiteral("Delete report \"%1\"?").arg(rf::Item(item).Name),
                             UserPrompt::OkCancel) != UserPrompt::Ok)
            return;
        rf::DeleteItem(item);
        loadItems();
        return;
    }
    const int folder = CurrentFolder();
    // The root cannot be deleted.
    if (folder == 0)
        return;
    if (userPrompt().ask(QStringLiteral("Delete folder \"%1\" with every folder and report in it?")
                             .arg(tvFolders->currentItem()->text(0)),
                         UserPrompt::OkCancel) != UserPrompt::Ok)
        return;
    rf::DeleteFolder(folder);
    // The current folder moves to the root before the tree is rebuilt, so loadFolders keeps the
    // root current.
    SelectFolder(0);
    loadFolders();
}

void TfrmReportExplorer::DesignClick() {
    // The design right is checked before anything is loaded or asked.
    ReportStore::CheckDesignRight();
    const int id = CurrentItem();
    TUserReport report = currentReport();
    // The report as stored, before askValues changes its conditions; the layout owner gets both
    // the stored report and the conditions with the values just asked for.
    const TUserReport stored = report;
    if (!askValues(report))
        return;
    TUserReportLayout owner(id, stored, runner_, report.Search.Conditions);
    OpenTemplateDesigner(owner);
    // The grid is reloaded with the same report chosen again, which keeps its buttons enabled.
    loadItems();
    SelectItem(id);
}

bool TfrmReportExplorer::askValues(TUserReport& report) {
    bool ask = false;
    // Conditions numbered up to cBetween take a value, and cBetween takes two, as the values
    // dialog shows; a search with no such condition runs without asking.
    for (const TSearchCondition& c : report.Search.Conditions)
        ask = ask || c.Condition <= TWhereDef::cBetween;
    if (!ask)
        return true;
    // Cancelling the values dialog cancels the command that asked for the values.
    TdlgSearchValues values(runner_.Dictionary(), report.Search.Conditions, this);
    if (values.exec() != QDialog::Accepted)
        return false;
    // Only the caller's copy changes; nothing here stores the values with the report.
    report.Search.Conditions = values.Conditions();
    return true;
}

bool TfrmReportExplorer::prepare(TUserReport& report, TSearchResult& result) {
    // Shared by run, preview, print and export: loads the chosen report, asks for its values and
    // runs the search; false means the user cancelled.
    report = currentReport();
    if (!askValues(report))
        return false;
    // The wait cursor lasts until the function returns, so only while the search runs.
    WaitCursor wait;
    result = runner_.Run(report.Search);
    return true;
}

void TfrmReportExplorer::RunClick() {
    TUserReport report;
    TSearchResult result;
    if (!prepare(report, result))
        return;
    QDialog grid(this);
    grid.setObjectName(QStringLiteral("dlgSearchResult"));
    grid.setWindowTitle(report.Name);
    // One column per heading and one row per result row; the cells are read-only text.
    auto* table = new QTableWidget(result.Rows.RowCount(), int(result.Headings.size()), &grid);
    table->setObjectName(QStringLiteral("grdResult"));
    table->setHorizontalHeaderLabels(result.Headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < result.Rows.RowCount(); ++r)
        for (int c = 0; c < result.Headings.size(); ++c) {
            auto* cell = new QTableWidgetItem(::report::FormatValue(result.Rows.Value(r, c)));
            // Columns marked as numbers are right-aligned; a column missing from Numbers counts as
            // not numeric.
            if (result.Numbers.value(c))
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, cell);
        }
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &grid);
    connect(close, &QDialogButtonBox::rejected, &grid, &QDialog::reject);
    auto* layout = new QVBoxLayout(&grid);
    // The criteria the search ran with are shown above the grid, joined by semicolons.
    layout->addWidget(new QLabel(result.CriteriaText.join(QStringLiteral("; ")), &grid));
    layout->addWidget(table, 1);
    layout->addWidget(close);
    grid.resize(760, 480);
    grid.exec();
}

void TfrmReportExplorer::PreviewClick() {
    TUserReport report;
    TSearchResult result;
    if (!prepare(report, result))
        return;
    // With no print output the command fails after the search has run but before any layout is
    // done.
    if (!printOutput())
        throw Exception(QStringLiteral("No preview is available!"));
    // The laid-out document is handed over as a shared pointer to a const document.
    printOutput()->Preview(
        std::make_shared<const ::report::TReportDocument>(LayOutUserReport(report, result)));
}

void TfrmReportExplorer::PrintClick() {
    TUserReport report;
    TSearchResult result;
    if (!prepare(report, result))
        return;
    if (!printOutput())
        throw Exception(QStringLiteral("No printer is available!"));
    printOutput()->Print(LayOutUserReport(report, result), true, true);
}

void TfrmReportExplorer::ExportClick() {
    TUserReport report;
    TSearchResult result;
    if (!prepare(report, result))
        return;
    // The file is chosen after the search has run; an empty path, as from a cancelled dialog,
    // writes nothing.
    const QString path = ChooseCsvFile();
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // export leaves any old file as it was; a failure at open, write or commit is reported with
    // the file's error text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(UserReportCsv(result).toUtf8()) < 0 ||
        !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// ---- The search editor ----

TdlgSearchEditor::TdlgSearchEditor(const TUserSearchRunner& runner, const TUserSearch& search,
                                   QWidget* parent)
    : QDialog(parent), runner_(runner) {
    setObjectName(QStringLiteral("dlgSearchEditor"));
    setWindowTitle(QStringLiteral("Search"));
    resize(760, 600);
    const TDataDictionary& dict = runner_.Dictionary();

    cbTable = new QComboBox(this);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // Each table is shown by its alias when it has one and carries its dictionary name as data.
    for (const TDictTable& t : dict.Tables())
        cbTable->addItem(t.Alias.isEmpty() ? t.Name : t.Alias, t.Name);
    grdJoins = new QTableWidget(0, 4, this);
    grdJoins->setObjectName(QStringLiteral("grdJoins"));
    grdJoins->setHorizontalHeaderLabels({QStringLiteral("Table"), QStringLiteral("Join"),
                                         QStringLiteral("Field"), QStringLiteral("Equals")});
    grdJoins->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lwFields = new QListWidget(this);
    lwFields->setObjectName(QStringLiteral("lwFields"));
    grdConditions = new QTableWidget(0, 5, this);
    grdConditions->setObjectName(QStringLiteral("grdConditions"));
    grdConditions->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Condition"),
                                              QStringLiteral("Value"), QStringLiteral("Value 2"),
                                              QStringLiteral("Required")});
    grdConditions->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The field column is as wide as its longest name ("Customers: Balance").
    grdConditions->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    cbOrderBy = new QComboBox(this);
    cbOrderBy->setObjectName(QStringLiteral("cbOrderBy"));
    btnAddJoin = button(QStringLiteral("Add &Join"), QStringLiteral("btnAddJoin"), this);
    btnRemoveJoin = button(QStringLiteral("Remove J&oin"), QStringLiteral("btnRemoveJoin"), this);
    btnAddCondition =
        button(QStringLiteral("Add &Condition"), QStringLiteral("btnAddCondition"), this);
    btnRemoveCondition =
        button(QStringLiteral("Remove Con&dition"), QStringLiteral("btnRemoveCondition"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Table:"), cbTable);
    auto* joins = new QVBoxLayout;
    joins->addWidget(grdJoins);
    auto* joinButtons = new QHBoxLayout;
    joinButtons->addWidget(btnAddJoin);
    joinButtons->addWidget(btnRemoveJoin);
    joinButtons->addStretch();
    joins->addLayout(joinButtons);
    form->addRow(QStringLiteral("Joined:"), joins);
    form->addRow(QStringLiteral("&Fields shown:"), lwFields);
    auto* conditions = new QVBoxLayout;
    conditions->addWidget(grdConditions);
    auto* conditionButtons = new QHBoxLayout;
    conditionButtons->addWidget(btnAddCondition);
    conditionButtons->addWidget(btnRemoveCondition);
    conditionButtons->addStretch();
    conditions->addLayout(conditionButtons);
    form->addRow(QStringLiteral("Conditions:"), conditions);
    form->addRow(QStringLiteral("&Sort by:"), cbOrderBy);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgSearchEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons);

    // The stored search.
    refreshing_ = true;
    // While refreshing_ is set, the AddJoin calls skip their refreshes, and the one refresh below
    // fills every combo. The table is matched case-insensitively through MatchFixedString, and an
    // unknown table falls back to the first.
    const int table = cbTable->findData(search.Table, kIdRole, Qt::MatchFixedString);
    cbTable->setCurrentIndex(table >= 0 ? table : 0);
    for (const TSearchJoin& j : search.Joins)
        AddJoin(j);
    refreshing_ = false;
    refresh();
    // Ticks are set only after refresh has filled the list, and names are compared without case;
    // stored fields that are no longer offered are dropped.
    for (int i = 0; i < lwFields->count(); ++i) {
        QListWidgetItem* item = lwFields->item(i);
        const QString name = item->data(kIdRole).toString();
        const bool shown =
            std::any_of(search.Fields.begin(), search.Fields.end(), [&](const QString& f) {
                return f.compare(name, Qt::CaseInsensitive) == 0;
            });
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    // Each AddCondition refreshes, which fills its field combo from the stored field held in its
    // "keep" property.
    for (const TSearchCondition& c : search.Conditions)
        AddCondition(c);
    if (!search.OrderBy.isEmpty()) {
        // Only the first sort field is shown; a stored sort field that is not offered leaves the
        // choice refresh made.
        const int at = cbOrderBy->findData(search.OrderBy.first(), kIdRole, Qt::MatchFixedString);
        if (at >= 0)
            cbOrderBy->setCurrentIndex(at);
    }

    // Connected only after the stored search is shown, so loading it fires none of these handlers.
    connect(cbTable, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(btnAddJoin, &QPushButton::clicked, this, [this] { AddJoin(); });
    connect(btnRemoveJoin, &QPushButton::clicked, this, [this] {
        // Removing a join changes the tables offered, which is why a refresh follows.
        if (grdJoins->currentRow() >= 0)
            grdJoins->removeRow(grdJoins->currentRow());
        refresh();
    });
    connect(btnAddCondition, &QPushButton::clicked, this, [this] { AddCondition(); });
    connect(btnRemoveCondition, &QPushButton::clicked, this, [this] {
        if (grdConditions->currentRow() >= 0)
            grdConditions->removeRow(grdConditions->currentRow());
    });
}

// Returns the qualified names of the given tables' fields that are allowed for a use: "select",
// "search" (which also needs a filter type) or "sort"; any other use, such as "join", allows every
// field.
QStringList TdlgSearchEditor::fieldsOf(const QStringList& tables, const char* use) const {
    QStringList out;
    for (const QString& t : tables)
        for (const TDictField& f : runner_.Dictionary().Fields(t)) {
            const bool ok = qstrcmp(use, "select") == 0   ? f.Selectable
                            : qstrcmp(use, "search") == 0 ? f.Searchable && f.FilterType() >= 0
                            : qstrcmp(use, "sort") == 0   ? f.Sortable
                                                          : true;
            if (ok)
                out << f.Qualified();
        }
    return out;
}

void TdlgSearchEditor::AddJoin(const TSearchJoin& join) {
    const int row = grdJoins->rowCount();
    grdJoins->insertRow(row);
    // Filled the same way as cbTable: alias shown, dictionary name as data.
    auto* table = new QComboBox;
    for (const TDictTable& t : runner_.Dictionary().Tables())
        table->addItem(t.Alias.isEmpty() ? t.Name : t.Alias, t.Name);
    const int at = table->findData(join.Table, kIdRole, Qt::MatchFixedString);
    table->setCurrentIndex(at >= 0 ? at : 0);
    auto* type = new QComboBox;
    type->addItem(QStringLiteral("matching rows only"), QStringLiteral("inner"));
    type->addItem(QStringLiteral("all rows before"), QStringLiteral("left"));
    // Index 1 is the left join with data "left", which Search() reads back as the join flag.
    type->setCurrentIndex(join.Left ? 1 : 0);
    auto* from = new QComboBox;
    // The field combos start empty; "keep" holds the stored field until refresh fills them and
    // picks it.
    from->setProperty("keep", join.From);
    auto* to = new QComboBox;
    to->setProperty("keep", join.To);
    grdJoins->setCellWidget(row, 0, table);
    grdJoins->setCellWidget(row, 1, type);
    grdJoins->setCellWidget(row, 2, from);
    grdJoins->setCellWidget(row, 3, to);
    connect(table, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    // A choice the user makes becomes the new keep, so later refreshes hold on to it; the refills
    // in refresh are signal-blocked and leave keep alone.
    connect(from, &QComboBox::currentIndexChanged, this,
            [from] { from->setProperty("keep", from->currentData()); });
    connect(to, &QComboBox::currentIndexChanged, this,
            [to] { to->setProperty("keep", to->currentData()); });
    // Fills the new row's field combos, unless the constructor's refreshing_ holds the refresh
    // off.
    refresh();
}

void TdlgSearchEditor::refresh() {
    // Returns at once while a refresh, or the constructor's loading, is under way.
    if (refreshing_)
        return;
    refreshing_ = true;
    const TDataDictionary& dict = runner_.Dictionary();
    // The table list grows in join order: a join's From combo offers the main table and the tables
    // joined above it, and its To combo offers only its own table. For example, with main table A
    // and joins B then C, row 1's From offers A's and B's fields and its To offers only C's.
    QStringList tables{cbTable->currentData().toString()};
    for (int r = 0; r < grdJoins->rowCount(); ++r) {
        const QString table = comboValue(grdJoins, r, 0);
        auto* from = qobject_cast<QComboBox*>(grdJoins->cellWidget(r, 2));
        auto* to = qobject_cast<QComboBox*>(grdJoins->cellWidget(r, 3));
        fillCombo(from, fieldsOf(tables, "join"), dict, from->property("keep").toString());
        fillCombo(to, fieldsOf({table}, "join"), dict, to->property("keep").toString());
        tables << table;
    }
    // The fields offered, keeping what was ticked.
    QSet<QString> ticked;
    // Ticks are collected by qualified name before the list is cleared, so a field still offered
    // stays ticked and one whose table was removed disappears.
    for (int i = 0; i < lwFields->count(); ++i)
        if (lwFields->item(i)->checkState() == Qt::Checked)
            ticked.insert(lwFields->item(i)->data(kIdRole).toString());
    lwFields->clear();
    for (const QString& f : fieldsOf(tables, "select")) {
        auto* item = new QListWidgetItem(fieldLabel(dict, f), lwFields);
        item->setData(kIdRole, f);
        item->setCheckState(ticked.contains(f) ? Qt::Checked : Qt::Unchecked);
    }
    // fillCombo keeps the old sort field or takes the first one offered; "(none)", with empty
    // data, is then put in front and chosen when no sort field was set.
    const QString order = cbOrderBy->currentData().toString();
    fillCombo(cbOrderBy, fieldsOf(tables, "sort"), dict, order);
    cbOrderBy->insertItem(0, QStringLiteral("(none)"), QString());
    if (order.isEmpty())
        cbOrderBy->setCurrentIndex(0);
    // Each condition's field list is refilled from the searchable fields, and then its condition
    // kinds follow the field chosen.
    for (int r = 0; r < grdConditions->rowCount(); ++r) {
        auto* field = qobject_cast<QComboBox*>(grdConditions->cellWidget(r, 0));
        fillCombo(field, fieldsOf(tables, "search"), dict, field->property("keep").toString());
        setConditionChoices(r);
    }
    refreshing_ = false;
}

void TdlgSearchEditor::AddCondition(const TSearchCondition& condition) {
    const int row = grdConditions->rowCount();
    grdConditions->insertRow(row);
    auto* field = new QComboBox;
    // Both combos start empty; refresh fills the field combo and setConditionChoices fills the
    // kind, each from its keep.
    field->setProperty("keep", condition.Field);
    auto* kind = new QComboBox;
    kind->setProperty("keep", condition.Condition);
    grdConditions->setCellWidget(row, 0, field);
    grdConditions->setCellWidget(row, 1, kind);
    grdConditions->setItem(row, 2, new QTableWidgetItem(condition.Value));
    grdConditions->setItem(row, 3, new QTableWidgetItem(condition.Value2));
    auto* mandatory = new QTableWidgetItem;
    // Checkable but not editable as text; Search() reads its check state as Mandatory.
    mandatory->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    mandatory->setCheckState(condition.Mandatory ? Qt::Checked : Qt::Unchecked);
    grdConditions->setItem(row, 4, mandatory);
    // Rows move when one above is removed, so the row is found by its widget each time.
    connect(field, &QComboBox::currentIndexChanged, this, [this, field] {
        field->setProperty("keep", field->currentData());
        for (int r = 0; r < grdConditions->rowCount(); ++r)
            if (grdConditions->cellWidget(r, 0) == field)
                setConditionChoices(r);
    });
    connect(kind, &QComboBox::currentIndexChanged, this,
            [kind] { kind->setProperty("keep", kind->currentData()); });
    refresh();
    // Column 0 is interactive rather than stretched, so its width is set by hand to the header's
    // hint or the widest field combo, whichever is larger.
    int width = grdConditions->horizontalHeader()->sectionSizeHint(0);
    for (int r = 0; r < grdConditions->rowCount(); ++r)
        if (const QWidget* w = grdConditions->cellWidget(r, 0))
            width = std::max(width, w->sizeHint().width());
    grdConditions->setColumnWidth(0, width);
}

void TdlgSearchEditor::setConditionChoices(int row) {
    // An unknown or empty field leaves the kind combo empty.
    const TDictField* f = runner_.Dictionary().Field(comboValue(grdConditions, row, 0));
    auto* kind = qobject_cast<QComboBox*>(grdConditions->cellWidget(row, 1));
    const int keep = kind->property("keep").toInt();
    // Blocked so that clearing does not overwrite keep; the kept condition is chosen again when
    // the new field allows it, otherwise the first one offered.
    const QSignalBlocker block(kind);
    kind->clear();
    if (!f)
        return;
    for (int c : TWhereDef::ConditionsFor(f->FilterType()))
        kind->addItem(TWhereDef::ConditionText(c), c);
    const int at = kind->findData(keep);
    kind->setCurrentIndex(at >= 0 ? at : 0);
}

TUserSearch TdlgSearchEditor::Search() const {
    TUserSearch s;
    s.Table = cbTable->currentData().toString();
    // Join rows come back in grid order, with the type combo's "left" data as the join flag.
    for (int r = 0; r < grdJoins->rowCount(); ++r)
        s.Joins << TSearchJoin{comboValue(grdJoins, r, 0),
                               comboValue(grdJoins, r, 1) == QLatin1String("left"),
                               comboValue(grdJoins, r, 2), comboValue(grdJoins, r, 3)};
    for (int i = 0; i < lwFields->count(); ++i)
        if (lwFields->item(i)->checkState() == Qt::Checked)
            s.Fields << lwFields->item(i)->data(kIdRole).toString();
    for (int r = 0; r < grdConditions->rowCount(); ++r) {
        const auto* kind = qobject_cast<QComboBox*>(grdConditions->cellWidget(r, 1));
        // An empty kind combo gives condition 0.
        s.Conditions << TSearchCondition{
            comboValue(grdConditions, r, 0), kind->currentData().toInt(),
            grdConditions->item(r, 2)->text(), grdConditions->item(r, 3)->text(),
            grdConditions->item(r, 4)->checkState() == Qt::Checked};
    }
    const QString order = cbOrderBy->currentData().toString();
    // "(none)" has empty data, so it adds no sort field.
    if (!order.isEmpty())
        s.OrderBy << order;
    return s;
}

void TdlgSearchEditor::accept() {
    // A search that cannot be built is not saved; stored values may be empty.
    TUserSearch s = Search();
    // Required is cleared only on this copy, so the build check accepts required conditions whose
    // stored value is empty; Search() still returns them as required.
    for (TSearchCondition& c : s.Conditions)
        c.Mandatory = false;
    // The dialog closes only when Guarded reports that the search could be built.
    if (Guarded([&] { runner_.Build(s); }))
        QDialog::accept();
}

// ---- The values asked for when a report runs ----

TdlgSearchValues::TdlgSearchValues(const TDataDictionary& dictionary,
                                   const QVector<TSearchCondition>& conditions, QWidget* parent)
    : QDialog(parent), conditions_(conditions) {
    setObjectName(QStringLiteral("dlgSearchValues"));
    setWindowTitle(QStringLiteral("Search Values"));
    resize(600, 300);
    // One row per condition, in the conditions' order, which Conditions() relies on to write the
    // values back.
    grdValues = new QTableWidget(int(conditions.size()), 4, this);
    grdValues->setObjectName(QStringLiteral("grdValues"));
    grdValues->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Condition"),
                                          QStringLiteral("Value"), QStringLiteral("Value 2")});
    grdValues->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdValues->verticalHeader()->hide();
    for (int r = 0; r < conditions.size(); ++r) {
        const TSearchCondition& c = conditions[r];
        auto fixed = [](const QString& text) {
            auto* item = new QTableWidgetItem(text);
            // Fixed cells are enabled but neither editable nor selectable.
            item->setFlags(Qt::ItemIsEnabled);
            return item;
        };
        QString name = fieldLabel(dictionary, c.Field);
        // Required conditions get " *", as the label above the grid explains.
        if (c.Mandatory)
            name += QStringLiteral(" *");
        grdValues->setItem(r, 0, fixed(name));
        grdValues->setItem(r, 1, fixed(TWhereDef::ConditionText(c.Condition)));
        // Value is editable for conditions up to cBetween and Value 2 only for cBetween; all other
        // value cells are fixed and empty.
        const bool one = c.Condition <= TWhereDef::cBetween;
        const bool two = c.Condition == TWhereDef::cBetween;
        grdValues->setItem(r, 2, one ? new QTableWidgetItem(c.Value) : fixed({}));
        grdValues->setItem(r, 3, two ? new QTableWidgetItem(c.Value2) : fixed({}));
        // A date is picked from the calendar or typed, a date macro (TODAY,
        // BMONTH ...) included; the stored value, macros too, is where the
        // field starts.
        const TDictField* f = dictionary.Field(c.Field);
        if (f && f->FilterType() == TWhereDef::ftDate)
            for (int column : {2, 3}) {
                // A date edit goes only on a cell that takes a value.
                if (column == 2 ? !one : !two)
                    continue;
                auto* edit = new TDateEdit(grdValues);
                // Named by row and value number, as deValue<row>_1 or deValue<row>_2.
                edit->setObjectName(QStringLiteral("deValue%1_%2").arg(r).arg(column - 1));
                edit->setToolTip(
                    QStringLiteral("A date, or TODAY, YESTERDAY, BMONTH, EMONTH, BPMONTH, "
                                   "EPMONTH, BYEAR, EYEAR, BPYEAR, EPYEAR"));
                const QString stored = column == 2 ? c.Value : c.Value2;
                QDate date;
                // A blank stored value is not parsed and starts empty.
                if (!stored.trimmed().isEmpty()) {
                    try {
                        date = ParseDateMacro(stored);
                    } catch (const DateConvertError&) {
                        // A stored value that is no date starts empty.
                    }
                }
                edit->SetValue(date.isValid() ? QVariant(date) : QVariant());
                // The widget lies over the cell's text item, which stays in place; Conditions()
                // reads the widget first.
                grdValues->setCellWidget(r, column, edit);
            }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Text typed into a date that is no date is named, not run as the
        // field's last date.
        if (Guarded([this] { TDateEdit::CheckTypedDates(this); }))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Values to search for (* required):"), this));
    layout->addWidget(grdValues, 1);
    layout->addWidget(buttons);
}

QVector<TSearchCondition> TdlgSearchValues::Conditions() const {
    // Starts from the given conditions, so field, condition and Required come back unchanged and
    // only Value and Value2 are replaced.
    QVector<TSearchCondition> out = conditions_;
    auto value = [this](int row, int column) {
        // A date edit gives its date as ISO text, or empty when null; other cells give their text,
        // so a condition that takes no value comes back with empty values.
        if (const auto* date = qobject_cast<const TDateEdit*>(grdValues->cellWidget(row, column)))
            return date->IsNull() ? QString() : date->date().toString(Qt::ISODate);
        return grdValues->item(row, column)->text();
    };
    for (int r = 0; r < out.size(); ++r) {
        out[r].Value = value(r, 2);
        out[r].Value2 = value(r, 3);
    }
    return out;
}
