/*
 * Builds the user record window: bound user fields above three tabs for group membership, rights
 * granted to the user directly, and a new password. Group membership is shown as two lists,
 * available and assigned, filled from the UserGroup table and the user's group lines and kept in
 * name order as groups move between them. Rights, group moves and typed passwords stay in the
 * widgets until BeforeSave. BeforeSave checks the passwords, rewrites the right and group lines,
 * and sets a new password when one was typed.
 */
#include "admin/windows/UserWindow.h"

#include "admin/UserBO.h"
#include "framework/windows/DataPanel.h"
#include "admin/windows/RightsPanel.h"
#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each group list item keeps its group id and its rank. The rank lets a moved group return to its
// place without comparing names.
constexpr int kGroupIdRole = Qt::UserRole;
constexpr int kGroupRankRole = Qt::UserRole + 1; // position in the name order of all groups

// Passwords are typed into fields that accept what a stored password may be.
constexpr int kPasswordLength = 15;

// A business object holds a record when its table is not empty; tab pages and the modified flag
// depend on it.
bool holdsRecord(const TBusinessObject& bo) {
    return !bo.Table.IsEmpty();
}

// Puts an item into a group list at its place in the name order.
void insertByRank(QListWidget* list, QListWidgetItem* item) {
    // Inserts before the first item of equal or higher rank: with ranks [0,2,5] in the list, rank
    // 3 goes at index 2.
    const int rank = item->data(kGroupRankRole).toInt();
    int at = 0;
    while (at < list->count() && list->item(at)->data(kGroupRankRole).toInt() < rank)
        ++at;
    list->insertItem(at, item);
}

QPushButton* moveButton(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Each button is as wide as ">>" plus 36 pixels, so all four buttons have the same width.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 36);
    return b;
}

QLineEdit* passwordEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(kPasswordLength);
    return e;
}

} // namespace

TfrmUser::TfrmUser(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("User"));
    auto* layout = new QVBoxLayout(pnlData);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* fields = new QGridLayout;
    edUserId = new QLineEdit(pnlData);
    edUserId->setObjectName(QStringLiteral("edUserId"));
    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    edRemark = new QLineEdit(pnlData);
    edRemark->setObjectName(QStringLiteral("edRemark"));
    cbIsActive = new QCheckBox(QStringLiteral("Ac&tive"), pnlData);
    cbIsActive->setObjectName(QStringLiteral("cbIsActive"));
    cbIsSuper = new QCheckBox(pnlData);
    cbIsSuper->setObjectName(QStringLiteral("cbIsSuper"));
    // Each label's mnemonic moves focus to its buddy field.
    auto addLabel = [&](const char* text, QWidget* buddy, int row, int column) {
        auto* label = new QLabel(QString::fromLatin1(text), pnlData);
        label->setBuddy(buddy);
        fields->addWidget(label, row, column);
    };
    addLabel("User &Id:", edUserId, 0, 0);
    fields->addWidget(edUserId, 0, 1);
    fields->addWidget(cbIsActive, 0, 3);
    addLabel("N&ame:", edName, 1, 0);
    fields->addWidget(edName, 1, 1);
    addLabel("S&uper User:", cbIsSuper, 1, 2);
    fields->addWidget(cbIsSuper, 1, 3);
    addLabel("&Remark:", edRemark, 2, 0);
    fields->addWidget(edRemark, 2, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnMinimumWidth(2, 24);
    layout->addLayout(fields);

    BindEdit(edUserId, dsBOTable, QStringLiteral("UserId"));
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindEdit(edRemark, dsBOTable, QStringLiteral("Remark"));
    BindCheckBox(cbIsActive, dsBOTable, QStringLiteral("IsActive"));
    BindCheckBox(cbIsSuper, dsBOTable, QStringLiteral("IsSuper"));

    pcUser = new QTabWidget(pnlData);
    pcUser->setObjectName(QStringLiteral("pcUser"));
    pcUser->addTab(makeGroupsPage(), QStringLiteral("Assign to &Groups"));
    Rights = new TRightsPanel(pcUser);
    Rights->setObjectName(QStringLiteral("Rights"));
    // Rights changes go through changed(), like group moves and password typing.
    Rights->OnModified = [this] { changed(); };
    pcUser->addTab(Rights, QStringLiteral("A&dditional Rights"));
    pcUser->addTab(makePasswordPage(), QStringLiteral("&Password"));
    layout->addWidget(pcUser, 1);

    FirstControl = edUserId;
    LetDataPanelGrow(this, pnlData);
    setMinimumSize(560, 460);
}

QWidget* TfrmUser::makeGroupsPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    lbxAvailable = new QListWidget(page);
    lbxAvailable->setObjectName(QStringLiteral("lbxAvailable"));
    lbxAvailable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxAssigned = new QListWidget(page);
    lbxAssigned->setObjectName(QStringLiteral("lbxAssigned"));
    lbxAssigned->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* lbAvailable = new QLabel(QStringLiteral("Groups A&vailable:"), page);
    lbAvailable->setBuddy(lbxAvailable);
    auto* lbAssigned = new QLabel(QStringLiteral("Groups User A&ssigned To:"), page);
    lbAssigned->setBuddy(lbxAssigned);

    bbAssign = moveButton(">", "bbAssign", page);
    bbAssignAll = moveButton(">>", "bbAssignAll", page);
    bbUnassign = moveButton("<", "bbUnassign", page);
    bbUnassignAll = moveButton("<<", "bbUnassignAll", page);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {bbAssign, bbAssignAll, bbUnassign, bbUnassignAll})
        buttons->addWidget(b);
    buttons->addStretch(1);

    grid->addWidget(lbAvailable, 0, 0);
    grid->addWidget(lbAssigned, 0, 2);
    grid->addWidget(lbxAvailable, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(lbxAssigned, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(bbAssign, &QPushButton::clicked, this, [this] { AssignSelected(); });
    connect(bbAssignAll, &QPushButton::clicked, this, [this] { AssignAll(); });
    connect(bbUnassign, &QPushButton::clicked, this, [this] { UnassignSelected(); });
    connect(bbUnassignAll, &QPushButton::clicked, this, [this] { UnassignAll(); });
    connect(lbxAvailable, &QListWidget::itemDoubleClicked, this, [this] { AssignSelected(); });
    connect(lbxAssigned, &QListWidget::itemDoubleClicked, this, [this] { UnassignSelected(); });
    return page;
}

QWidget* TfrmUser::makePasswordPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    edPassword = passwordEdit("edPassword", page);
    edVerify = passwordEdit("edVerify", page);
    auto* lbPassword = new QLabel(QStringLiteral("Pass&word:"), page);
    lbPassword->setBuddy(edPassword);
    auto* lbVerify = new QLabel(QStringLiteral("&Verify Password:"), page);
    lbVerify->setBuddy(edVerify);
    grid->addWidget(lbPassword, 0, 0);
    grid->addWidget(edPassword, 0, 1);
    grid->addWidget(lbVerify, 1, 0);
    grid->addWidget(edVerify, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    edPassword->setMinimumWidth(edPassword->fontMetrics().averageCharWidth() * 20);
    edVerify->setMinimumWidth(edPassword->minimumWidth());
    // textEdited fires for typing only, not for clear() or setText. Clearing the fields in
    // UpdateDisplay therefore does not flag the record as modified.
    connect(edPassword, &QLineEdit::textEdited, this, [this] { changed(); });
    connect(edVerify, &QLineEdit::textEdited, this, [this] { changed(); });
    return page;
}

TboUser* TfrmUser::User() const {
    return dynamic_cast<TboUser*>(BusinessObject);
}

void TfrmUser::BindDataSources() {
    // The cast is checked once here, because UpdateDisplay and BeforeSave use User() without
    // checking it.
    if (!User())
        throw Exception(QStringLiteral("The user window needs a user object!"));
    TfrmBO::BindDataSources();
    Rights->Build();
}

void TfrmUser::UpdateDisplay() {
    if (!BusinessObject)
        return;
    TboUser* user = User();
    Rights->ShowLines(user->Lines);
    showGroups();
    // The password fields are cleared on every display, so a typed password never carries over to
    // another record.
    edPassword->clear();
    edVerify->clear();
    const bool enabled = holdsRecord(*user);
    // Tab pages are reached by index, so every page of pcUser is disabled when there is no record.
    for (int i = 0; i < pcUser->count(); ++i)
        pcUser->widget(i)->setEnabled(enabled);
    updateGroupButtons();
}

void TfrmUser::showGroups() {
    // Assigned group ids come from the group lines. Every group in the table then goes into
    // exactly one list, in name order, with its rank.
    QSet<int> assigned;
    User()->Lines2.ForEachLine([&](DataSet& line) {
        assigned.insert(line.FieldByName(QStringLiteral("GroupId")).asInteger());
    });
    lbxAvailable->clear();
    lbxAssigned->clear();
    int rank = 0;
    for (const db::Row& row :
         db::selectRows(dmApp->Db(), dmApp->Tr(),
                        QStringLiteral("select Id, Name from UserGroup order by Name"))) {
        const int id = row.value(u"Id").toInt();
        auto* item = new QListWidgetItem(row.value(u"Name").toString());
        item->setData(kGroupIdRole, id);
        item->setData(kGroupRankRole, rank++);
        (assigned.contains(id) ? lbxAssigned : lbxAvailable)->addItem(item);
    }
}

void TfrmUser::moveGroups(QListWidget* from, QListWidget* to, bool all) {
    // Rows are collected in ascending order and taken from the end, so each takeItem leaves the
    // rows still to be taken at their indices. insertByRank then puts each group at its name-order
    // place, whatever order they are taken in.
    std::vector<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected())
            rows.push_back(i);
    // With nothing selected, nothing changes and the record is not flagged.
    if (rows.empty())
        return;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        insertByRank(to, from->takeItem(*it));
    // The selection stays where the first moved group was.
    from->clearSelection();
    // For example, moving rows 1 and 3 of five leaves three items, and the current row becomes
    // min(1, 2) = 1. Moving every item leaves no current row.
    if (from->count() > 0)
        from->setCurrentRow(std::min(rows.front(), from->count() - 1),
                            QItemSelectionModel::ClearAndSelect);
    changed();
    updateGroupButtons();
}

void TfrmUser::AssignSelected() {
    moveGroups(lbxAvailable, lbxAssigned, false);
}
void TfrmUser::AssignAll() {
    moveGroups(lbxAvailable, lbxAssigned, true);
}
void TfrmUser::UnassignSelected() {
    moveGroups(lbxAssigned, lbxAvailable, false);
}
void TfrmUser::UnassignAll() {
    moveGroups(lbxAssigned, lbxAvailable, true);
}

void TfrmUser::updateGroupButtons() {
    // The buttons depend only on whether a list has items, not on whether anything is selected; a
    // click with no selection does nothing in moveGroups.
    const bool available = lbxAvailable->count() > 0;
    const bool assigned = lbxAssigned->count() > 0;
    bbAssign->setEnabled(available);
    bbAssignAll->setEnabled(available);
    bbUnassign->setEnabled(assigned);
    bbUnassignAll->setEnabled(assigned);
}

// Marks, group moves and typed passwords are not in the buffer until the
// save, so they flag the record as modified themselves.
void TfrmUser::changed() {
    if (BusinessObject && holdsRecord(*BusinessObject))
        BusinessObject->SetModified();
}

void TfrmUser::BeforeSave() {
    TboUser* user = User();
    const QString password = edPassword->text();
    // Checked first, so a mismatch throws before any line is rewritten. Two empty fields are equal
    // and pass.
    if (password != edVerify->text())
        throw Exception(QStringLiteral("Password and Verify not equal!"));

    Rights->WriteLines(user->Lines);

    DataSet& groups = user->tblLine2;
    // The group lines are rebuilt from scratch: the count is read once and the first record is
    // deleted that many times. Then one line per assigned group is appended, in the list's name
    // order.
    groups.CheckBrowseMode();
    for (int left = groups.RecordCount(); left > 0; --left) {
        groups.First();
        user->Lines2.DeleteCurrent();
    }
    for (int i = 0; i < lbxAssigned->count(); ++i) {
        groups.Append();
        groups.FieldByName(QStringLiteral("GroupId"))
            .setValue(lbxAssigned->item(i)->data(kGroupIdRole));
        groups.Post();
    }

    if (!password.isEmpty())
        user->SetPassword(password);
}

TfrmUserList::TfrmUserList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("Users"));
    SetColumns(
        {TGridColumn(QStringLiteral("UserId"), QStringLiteral("User Id"), 100),
         TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 180),
         TGridColumn(QStringLiteral("Remark"), QStringLiteral("Remark"), 220).setFirstLineOnly()});
}
