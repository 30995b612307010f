/*
 * Keeps a flat list of (access item, right) pairs, each with a granted mark, and shows it in two
 * linked lists: choosing an item lists its rights with check boxes, and checking a box updates the
 * pair. Build must run first, because ShowLines, SetGranted and WriteLines only work on the pairs
 * it read. Every change of marks repaints the check boxes and the bold items. Changes the user
 * makes call OnModified.
 */
#include "admin/windows/RightsPanel.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/windows/WindowRoutines.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The order matters: sorting by name and then by item id keeps all rows of one item together,
// which Build and showItemMarks rely on, and sorts each item's rights by number.
const char* const kPairs = "select I.Id as ItemId, I.Name as ItemName, R.Id as RightId, "
                           "R.Name as RightName from AccessItem I "
                           "join AccessRight R on R.MasterId = I.Id "
                           "order by I.Name, I.Id, R.Id";

} // namespace

TRightsPanel::TRightsPanel(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    lbxItems = new QListWidget(this);
    lbxItems->setObjectName(QStringLiteral("lbxItems"));
    lbxRights = new QListWidget(this);
    lbxRights->setObjectName(QStringLiteral("lbxRights"));
    bbSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    bbSelectAll->setObjectName(QStringLiteral("bbSelectAll"));
    bbClearAll = new QPushButton(QStringLiteral("C&lear All"), this);
    bbClearAll->setObjectName(QStringLiteral("bbClearAll"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbSelectAll);
    buttons->addWidget(bbClearAll);
    buttons->addStretch(1);
    grid->addWidget(lbxItems, 0, 0, 2, 1);
    grid->addWidget(lbxRights, 0, 1);
    grid->addLayout(buttons, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // Checking a box emits itemChanged. Code that sets check states itself blocks the list's
    // signals, so only the user's clicks reach rightChanged.
    connect(lbxItems, &QListWidget::currentRowChanged, this, [this] { showRightsOfChosenItem(); });
    connect(lbxRights, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { rightChanged(item); });
    connect(bbSelectAll, &QPushButton::clicked, this, [this] { Guarded([this] { SelectAll(); }); });
    connect(bbClearAll, &QPushButton::clicked, this, [this] { Guarded([this] { ClearAll(); }); });
}

void TRightsPanel::Build() {
    pairs_.clear();
    itemIds_.clear();
    QStringList names;
    // Because the rows of an item are consecutive, comparing with the last id is enough to start a
    // new item row. For rows (3,1),(3,2),(7,1), itemIds_ becomes [3,7] with one name each, and
    // every pair starts unmarked.
    for (const db::Row& row :
         db::selectRows(dmApp->Db(), dmApp->Tr(), QString::fromLatin1(kPairs))) {
        TRightPair pair;
        pair.ItemId = row.value(u"ItemId").toInt();
        pair.RightId = row.value(u"RightId").toInt();
        pair.RightName = row.value(u"RightName").toString();
        if (itemIds_.empty() || itemIds_.back() != pair.ItemId) {
            itemIds_.push_back(pair.ItemId);
            names << row.value(u"ItemName").toString();
        }
        pairs_.push_back(pair);
    }
    // Signals are blocked while the list is refilled, so showRightsOfChosenItem runs once here
    // instead of on each row change. An empty result leaves no current row.
    const QSignalBlocker block(lbxItems);
    lbxItems->clear();
    lbxItems->addItems(names);
    lbxItems->setCurrentRow(names.isEmpty() ? -1 : 0);
    showRightsOfChosenItem();
}

int TRightsPanel::ItemIdAt(int row) const {
    // A row outside the list, such as -1 when nothing is chosen, gives 0.
    return row >= 0 && row < int(itemIds_.size()) ? itemIds_[size_t(row)] : 0;
}

int TRightsPanel::RowOfItem(int itemId) const {
    for (size_t i = 0; i < itemIds_.size(); ++i)
        if (itemIds_[i] == itemId)
            return int(i);
    return -1;
}

TRightsPanel::TRightPair* TRightsPanel::find(int itemId, int rightId) {
    for (TRightPair& p : pairs_)
        if (p.ItemId == itemId && p.RightId == rightId)
            return &p;
    return nullptr;
}

bool TRightsPanel::Granted(int itemId, int rightId) const {
    for (const TRightPair& p : pairs_)
        if (p.ItemId == itemId && p.RightId == rightId)
            return p.Granted;
    return false;
}

void TRightsPanel::SetGranted(int itemId, int rightId, bool granted) {
    TRightPair* pair = find(itemId, rightId);
    if (!pair)
        throw Exception(QStringLiteral("Access Right not found!"));
    // An unchanged mark returns early, so OnModified is only called for real changes.
    if (pair->Granted == granted)
        return;
    pair->Granted = granted;
    showMarks();
    if (OnModified)
        OnModified();
}

void TRightsPanel::ShowLines(TLineSet& lines) {
    // Unlike SetGranted, this does not call OnModified, and it skips lines with no pair instead of
    // throwing.
    for (TRightPair& p : pairs_)
        p.Granted = false;
    lines.ForEachLine([this](DataSet& line) {
        // The data file ties every right line to an existing pair.
        if (TRightPair* p = find(line.FieldByName(QStringLiteral("AccessItemId")).asInteger(),
                                 line.FieldByName(QStringLiteral("AccessRightId")).asInteger()))
            p->Granted = true;
    });
    showMarks();
}

void TRightsPanel::setAllOfChosenItem(bool granted) {
    const int itemId = ItemIdAt(lbxItems->currentRow());
    // The changed flag keeps OnModified from firing when every right of the item already had the
    // mark, for example Select All on an item whose rights are all granted.
    bool changed = false;
    for (TRightPair& p : pairs_)
        if (p.ItemId == itemId && p.Granted != granted) {
            p.Granted = granted;
            changed = true;
        }
    if (!changed)
        return;
    showMarks();
    if (OnModified)
        OnModified();
}

void TRightsPanel::SelectAll() {
    setAllOfChosenItem(true);
}

void TRightsPanel::ClearAll() {
    setAllOfChosenItem(false);
}

void TRightsPanel::WriteLines(TLineSet& lines) const {
    DataSet& t = lines.tblLine;
    t.CheckBrowseMode();
    // The count is read once and the first record is deleted that many times, so the loop does not
    // depend on where the cursor lands after each deletion.
    for (int left = t.RecordCount(); left > 0; --left) {
        t.First();
        lines.DeleteCurrent();
    }
    // Lines are written in pairs_ order, one per granted pair; ungranted pairs leave no line.
    for (const TRightPair& p : pairs_) {
        if (!p.Granted)
            continue;
        t.Append();
        t.FieldByName(QStringLiteral("AccessItemId")).setValue(p.ItemId);
        t.FieldByName(QStringLiteral("AccessRightId")).setValue(p.RightId);
        t.Post();
    }
}

void TRightsPanel::showRightsOfChosenItem() {
    const int itemId = ItemIdAt(lbxItems->currentRow());
    // Without the blocker, each setCheckState here would reach rightChanged. The current row is
    // kept by position, not by right, so the same row number stays chosen when the new item has
    // that many rights.
    const QSignalBlocker block(lbxRights);
    const int current = lbxRights->currentRow();
    lbxRights->clear();
    for (const TRightPair& p : pairs_) {
        if (p.ItemId != itemId)
            continue;
        auto* item = new QListWidgetItem(p.RightName, lbxRights);
        item->setData(Qt::UserRole, p.RightId);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(p.Granted ? Qt::Checked : Qt::Unchecked);
    }
    if (current >= 0 && current < lbxRights->count())
        lbxRights->setCurrentRow(current);
    showItemMarks();
}

// Puts the marks on the listed rights without listing them again.
void TRightsPanel::showMarks() {
    const int itemId = ItemIdAt(lbxItems->currentRow());
    // Blocked for the same reason; only boxes whose state differs are set.
    const QSignalBlocker block(lbxRights);
    for (int i = 0; i < lbxRights->count(); ++i) {
        QListWidgetItem* item = lbxRights->item(i);
        const Qt::CheckState state =
            Granted(itemId, item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state)
            item->setCheckState(state);
    }
    showItemMarks();
}

// Items with at least one mark show in bold, so granted rights are seen
// without choosing every item.
void TRightsPanel::showItemMarks() {
    // A single pass with a forward-only row cursor works because pairs_ follows the order of
    // itemIds_. For itemIds_ [3,7] with only (7,1) granted, the cursor stays at 0 for item 3 and
    // moves to 1 at (7,1), so marked becomes [false,true].
    std::vector<bool> marked(itemIds_.size(), false);
    size_t row = 0;
    for (const TRightPair& p : pairs_) {
        while (row < itemIds_.size() && itemIds_[row] != p.ItemId)
            ++row;
        if (row < itemIds_.size() && p.Granted)
            marked[row] = true;
    }
    for (int i = 0; i < lbxItems->count(); ++i) {
        QListWidgetItem* item = lbxItems->item(i);
        QFont font = item->font();
        if (font.bold() != marked[size_t(i)]) {
            font.setBold(marked[size_t(i)]);
            item->setFont(font);
        }
    }
}

void TRightsPanel::rightChanged(QListWidgetItem* item) {
    const int itemId = ItemIdAt(lbxItems->currentRow());
    const int rightId = item->data(Qt::UserRole).toInt();
    const bool granted = item->checkState() == Qt::Checked;
    // If Guarded returns false, showMarks puts the box back to the mark kept in pairs_, so the
    // list never shows a state the pairs lack.
    if (!Guarded([&] { SetGranted(itemId, rightId, granted); }))
        showMarks();
}
