#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class TDateEdit;

// "Change Freeze Date": the prevailing freeze date and the new one; OK with
// the new date left empty removes the freeze.
class TdlgFreeze : public QDialog {
    Q_OBJECT
public:
    explicit TdlgFreeze(QWidget* parent = nullptr);

    QLabel* lbPrevailing = nullptr;
    TDateEdit* deNewDate = nullptr;
};

// "Closing": the closing date (today by default) and the journal number.
class TdlgClosing : public QDialog {
    Q_OBJECT
public:
    explicit TdlgClosing(QWidget* parent = nullptr);

    TDateEdit* deClosingDate = nullptr;
    QLineEdit* edGJNo = nullptr;
};

// "Purge Transactions History": the date on and before which the history goes.
class TdlgPurgeTransHist : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPurgeTransHist(QWidget* parent = nullptr);

    TDateEdit* dePurgeDate = nullptr;
};

// "Condense Data": the date on and before which everything is condensed and
// the numbers of the opening journal and inventory adjustment.
class TdlgCondense : public QDialog {
    Q_OBJECT
public:
    explicit TdlgCondense(QWidget* parent = nullptr);

    TDateEdit* deCondenseDate = nullptr;
    QLineEdit* edGJNo = nullptr;
    QLineEdit* edInvAdjNo = nullptr;
};

// Admin > Condense Data: asks whether a backup exists, closes every window
// (closeAll; false when one stays open), asks for the date and numbers,
// condenses in one transaction with its steps in a progress dialog, and
// shows the created adjustment and journal.
void RunCondenseCommand(QWidget* parent, const std::function<bool()>& closeAll);
// Admin > Freeze Data: asks for the date, then moves the freeze in one
// transaction under a progress dialog whose Cancel rolls it all back.
void RunFreezeCommand(QWidget* parent);
// Admin > Year End Closing: asks for the date and number, writes the closing
// entry and shows it in the general journal window.
void RunClosingCommand(QWidget* parent);
// Admin > Purge Transaction History: asks for the date, purges in one
// transaction and tells how many versions went.
void RunPurgeCommand(QWidget* parent);
