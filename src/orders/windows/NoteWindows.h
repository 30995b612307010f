#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"
#include "invoicing/windows/InvoiceWindow.h"

#include "orders/OrderNoteBO.h"

#include <QDialog>

class QCheckBox;
class QTableWidget;
class QPushButton;
class QToolButton;
class TboOrderNote;
class TPrintCommands;

// What tells the delivery-order window from the goods-received-note window.
struct TNoteWindowKind {
    QString Caption;    // "Delivery Order"
    QString ReportName; // the print form's item name
    int ReportKind = 0;
    QString DetailsTitle; // "Sales Order Details"
    QString SettledTitle; // "Qty Shipped"
    bool Purchase = false;
};

// A delivery order or goods received note: the order it settles, chosen
// only while the note is new, and its lines, which come only from the
// order: "&Add" offers the order lines not on the note yet, "F&ill All"
// gives every quantity line what is left of its order line.
class TfrmOrderNote : public TfrmBO {
    Q_OBJECT
public:
    TfrmOrderNote(const TNoteWindowKind& kind, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {900, 600}; }
    void UpdateDisplay() override;

    TboOrderNote* Note() const;
    QWidget* ControlOf(const QString& field) const { return fields_.ControlOf(field); }

    // Lines are added from the order only: a new grid line is refused.
    bool AddLine(TDataSource* lines) override;
    void AddClick();
    void FillAllClick();

    enum Column { colItem, colDescription, colRemaining, colQty, colRemark };

    TDataSource* dsLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    TDBGrid* grdLine = nullptr;
    QPushButton* bbAdd = nullptr;
    QPushButton* bbFillAll = nullptr;
    QCheckBox* cbIsClosed = nullptr;
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;
    QAction* miCreateInvoice = nullptr;

protected:
    void SetHeader(const QList<TInvoiceField>& left, const QList<TInvoiceField>& right);
    // Editable while the note is new (the order and the party).
    bool IsNew() const;

private:
    TNoteWindowKind kind_;
    TFieldControls fields_;
    TPrintCommands* print_ = nullptr;
    class QVBoxLayout* layout_ = nullptr;
};

class TfrmDeliveryOrder : public TfrmOrderNote {
    Q_OBJECT
public:
    explicit TfrmDeliveryOrder(QWidget* parent = nullptr);
};

class TfrmGRN : public TfrmOrderNote {
    Q_OBJECT
public:
    explicit TfrmGRN(QWidget* parent = nullptr);
};

// The order lines a note may take; several may be chosen. "&Add" (or a
// double click) adds the chosen ones with no quantity yet.
class TdlgOrderLines : public QDialog {
    Q_OBJECT
public:
    TdlgOrderLines(TboOrderNote& note, const TNoteWindowKind& kind, QWidget* parent = nullptr);

    void AddSelected();

    QTableWidget* grdLines = nullptr;
    QPushButton* bbSelectAll = nullptr;
    QPushButton* bbAdd = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    TboOrderNote& note_;
    std::vector<TOrderLineOffer> offered_;
};

class TfrmDeliveryOrderList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmDeliveryOrderList(QWidget* parent = nullptr);
};

class TfrmGRNList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmGRNList(QWidget* parent = nullptr);
};
