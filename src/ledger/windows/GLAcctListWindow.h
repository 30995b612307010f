#pragma once

#include "framework/windows/BOLWindow.h"

class QAction;
class QPushButton;

// The chart of accounts with balances: names indented by level, balances
// pulled in by level, groups bold. "&Print Journal" prints account journals;
// "&Account Journal" (pop-up) shows the journal of the current posting
// account.
class TfrmGLAcctList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmGLAcctList(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {600, 520}; }

    QAction* miPrintJournal = nullptr;
    QAction* miAccountJournal = nullptr;
    QPushButton* bbPrintJournal = nullptr;
};
