#pragma once

#include <QDialog>

class DataSet;
class QPushButton;
class TDataSource;
class TDateEdit;
class TFieldLink;

// Changes the due date of a document by hand: a date picker bound to the
// document's DueDate field. The date is written when the dialog closes (or
// at once when picked from the calendar).
class TdlgDueDate : public QDialog {
    Q_OBJECT
public:
    explicit TdlgDueDate(DataSet& document, QWidget* parent = nullptr);
    ~TdlgDueDate() override;

    static void Execute(DataSet& document, QWidget* parent = nullptr);

    void done(int result) override;

    TDateEdit* deDueDate = nullptr;
    QPushButton* bbClose = nullptr;

private:
    TDataSource* source_ = nullptr;
    TFieldLink* link_ = nullptr;
};
