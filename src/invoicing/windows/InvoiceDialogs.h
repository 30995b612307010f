#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class DataSet;
class QLabel;
class QPushButton;
class TboItemDoc;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TFieldLink;

// A small dialog over fields of one record: a caption and a control per
// field, and "&Close", which writes what was typed into the fields and
// closes. A value the record refuses keeps the dialog open.
class TdlgFields : public QDialog {
    Q_OBJECT
public:
    enum ControlKind {
        Edit,   // a text edit bound to the field
        Date,   // a date field bound to the field
        Display // the field's text, shown only
    };
    struct Row {
        QString Caption;
        QString Field;
        ControlKind Kind = Edit;
    };

    TdlgFields(const QString& title, DataSet& record, const QList<Row>& rows,
               QWidget* parent = nullptr);
    ~TdlgFields() override;

    void done(int result) override;

    // The control shown for a field.
    QWidget* ControlOf(const QString& field) const;

    QPushButton* bbClose = nullptr;

private:
    TDataSource* source_ = nullptr;
    QList<TFieldLink*> links_;
    QList<std::pair<QString, QWidget*>> controls_;
};

// The custom fields Field1 .. Field5 of a document.
class TdlgCustomFields : public TdlgFields {
    Q_OBJECT
public:
    explicit TdlgCustomFields(DataSet& document, QWidget* parent = nullptr);
};

// Who the document is for the attention of (Attn).
class TdlgAttnTo : public TdlgFields {
    Q_OBJECT
public:
    explicit TdlgAttnTo(DataSet& document, QWidget* parent = nullptr);
};

// The taxable base of a tax line.
class TdlgLineTaxable : public TdlgFields {
    Q_OBJECT
public:
    explicit TdlgLineTaxable(DataSet& line, QWidget* parent = nullptr);
};

// The cost a stock line is issued at (empty: the cost method decides).
class TdlgLineCog : public TdlgFields {
    Q_OBJECT
public:
    explicit TdlgLineCog(DataSet& line, QWidget* parent = nullptr);
};

// The receipts or disbursements applied to an invoice, with the invoice's
// figures: what was discounted and paid, and what is still due.
class TdlgPaymentHistory : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPaymentHistory(TboItemDoc& invoice, QWidget* parent = nullptr);
    ~TdlgPaymentHistory() override;

    QLabel* lbRef = nullptr;
    QLabel* lbDate = nullptr;
    QLabel* lbDueDate = nullptr;
    TDBGrid* grdHistory = nullptr;
    TDataSetModel* grdHistoryModel = nullptr;
    QLabel* lbTotalDiscount = nullptr;
    QLabel* lbTotalPayment = nullptr;
    QLabel* lbTotalAmount = nullptr;
    QLabel* lbInvoiceTotal = nullptr;
    QLabel* lbAmountDue = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    // The texts that tell an invoice's history from a memo's.
    struct Captions {
        const char* Title;
        const char* Ref;      // "Invoice No:"
        bool DueDate;         // the document has a due date
        const char* Document; // "Invoice Total:"
        const char* Open;     // "Amount Due:"
    };
    TdlgPaymentHistory(TboItemDoc& document, const Captions& captions, QWidget* parent);

private:
    TDataSource* source_ = nullptr;
};

// What the payments applied of a memo's credit and what is left of it.
class TdlgAppliedHistory : public TdlgPaymentHistory {
    Q_OBJECT
public:
    explicit TdlgAppliedHistory(TboItemDoc& memo, QWidget* parent = nullptr);
};
