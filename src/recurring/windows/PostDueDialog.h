#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDateEdit;

// "Post Due Documents": the occurrences of the recurring documents due on
// or before a date (today at first), one row each: the schedule, its kind,
// the date it is due and, once posted, the new document's number or why it
// was refused. "&Post" posts them all with a progress bar; a refusal stops
// nothing else and stays listed with its reason.
class TdlgPostDue : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPostDue(QWidget* parent = nullptr);

    // Lists what is due as of the date in the field.
    void ShowDue();
    // Posts what is due; failures are shown.
    void PostClick();

    enum Column { colSchedule, colKind, colDueDate, colResult };

    TDateEdit* deAsOf = nullptr;
    QTableWidget* twDue = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLabel* lbSummary = nullptr;
    QPushButton* bbPost = nullptr;
    QPushButton* bbClose = nullptr;
};

// GL > Post Due Documents: the dialog, modal.
void RunPostDueCommand(QWidget* parent);
