/*
 * Builds a row of tool buttons, one for each Button passed in and in that order, each with a
 * standard style icon and a hint, and keeps their enabled state in step with the data source's
 * cursor. A click runs BeforeAction and then, for the four move buttons, the matching cursor move,
 * both inside Guarded. updateButtons runs after every click and on each data, state and scroll
 * notification from the source. The navigator registers as a client of its source in SetDataSource
 * and deregisters there and in the destructor.
 */
#include "framework/windows/DBNavigator.h"

#include "framework/windows/WindowRoutines.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

struct ButtonLook {
    QStyle::StandardPixmap icon;
    const char* hint;
};

// Gives each button its icon and hint; the return after the switch is reached only by a value
// outside the enumeration.
ButtonLook lookOf(TDBNavigator::Button b) {
    switch (b) {
    case TDBNavigator::nbFirst:
        return {QStyle::SP_MediaSkipBackward, "First record"};
    case TDBNavigator::nbPrior:
        return {QStyle::SP_MediaSeekBackward, "Prior record"};
    case TDBNavigator::nbNext:
        return {QStyle::SP_MediaSeekForward, "Next record"};
    case TDBNavigator::nbLast:
        return {QStyle::SP_MediaSkipForward, "Last record"};
    case TDBNavigator::nbInsert:
        return {QStyle::SP_FileIcon, "Insert record"};
    case TDBNavigator::nbDelete:
        return {QStyle::SP_TrashIcon, "Delete record"};
    case TDBNavigator::nbRefresh:
        return {QStyle::SP_BrowserReload, "Refresh record"};
    }
    return {QStyle::SP_CustomBase, ""};
}

} // namespace

// A button listed twice gets two tool buttons, but buttons_ keeps only the last one for it, so
// ButtonOf, SetLook and updateButtons act on that one alone.
TDBNavigator::TDBNavigator(const QList<Button>& buttons, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (Button b : buttons) {
        const ButtonLook look = lookOf(b);
        auto* tb = new QToolButton(this);
        tb->setIcon(style()->standardIcon(look.icon));
        tb->setToolTip(QString::fromLatin1(look.hint));
        tb->setAccessibleName(QString::fromLatin1(look.hint));
        tb->setAutoRaise(false);
        // Tab focus only: a click on a button does not take the focus from the control being typed
        // into.
        tb->setFocusPolicy(Qt::TabFocus);
        connect(tb, &QToolButton::clicked, this, [this, b] { Click(b); });
        row->addWidget(tb);
        buttons_[b] = tb;
    }
    // With no source yet, First, Prior, Next and Last start disabled (position 0), while Insert
    // and Delete follow only their allowed flags.
    updateButtons();
}

TDBNavigator::~TDBNavigator() {
    if (source_)
        source_->RemoveClient(this);
}

// The old source is left before the new one is joined, so notifications never arrive from both;
// nullptr just detaches.
void TDBNavigator::SetDataSource(TDataSource* source) {
    if (source_)
        source_->RemoveClient(this);
    source_ = source;
    if (source_)
        source_->AddClient(this);
    updateButtons();
}

QToolButton* TDBNavigator::ButtonOf(Button button) const {
    const auto it = buttons_.find(button);
    return it == buttons_.end() ? nullptr : it->second;
}

void TDBNavigator::Click(Button button) {
    Guarded([&] {
        if (BeforeAction)
            BeforeAction(button);
        // With no active source only BeforeAction runs; Insert, Delete and Refresh always end in
        // the default branch, so their work is whatever BeforeAction does.
        DataSet* ds = source_ && source_->Active() ? source_->GetDataSet() : nullptr;
        if (!ds)
            return;
        switch (button) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        default:
            break;
        }
    });
    // Runs even when the action threw, because BeforeAction may have moved the cursor or changed
    // the state first.
    updateButtons();
}

void TDBNavigator::SetAllowed(bool insert, bool remove) {
    allowInsert_ = insert;
    allowDelete_ = remove;
    updateButtons();
}

void TDBNavigator::SetLook(Button button, const QString& caption, const QString& hint) {
    QToolButton* tb = ButtonOf(button);
    if (!tb)
        return;
    tb->setText(caption);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tb->setToolTip(hint);
    tb->setAccessibleName(caption);
}

void TDBNavigator::updateButtons() {
    DataSet* ds = source_ && source_->Active() ? source_->GetDataSet() : nullptr;
    const int at = ds ? ds->RecNo() : 0;
    const int count = ds ? ds->RecordCount() : 0;
    // Without a source Delete depends on allowDelete_ alone; with one, it needs a current record
    // (RecNo above 0) or a record being inserted.
    const bool hasRecord = !source_ || (ds && (at > 0 || ds->State() == DataSetState::Insert));
    for (auto& [b, tb] : buttons_) {
        switch (b) {
        case nbFirst:
        case nbPrior:
            // Example: at record 1 of 5 First and Prior are off and Next and Last on; at 5 of 5
            // the reverse; an empty set (RecNo 0) turns all four off.
            tb->setEnabled(at > 1);
            break;
        case nbNext:
        case nbLast:
            tb->setEnabled(at > 0 && at < count);
            break;
        case nbInsert:
            tb->setEnabled(allowInsert_);
            break;
        case nbDelete:
            tb->setEnabled(allowDelete_ && hasRecord);
            break;
        // Refresh is never touched here and stays as it was built: enabled.
        default:
            break;
        }
    }
}
