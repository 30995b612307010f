#pragma once

#include "orders/OrderLists.h"

#include <QDate>
#include <QDialog>

#include <map>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDateEdit;

// "Convert": the new document's date (today unless changed) and number,
// and, converting an order, its open lines with the quantity to bill of
// each ("To Invoice", all that is open unless changed).
class TdlgConvert : public QDialog {
    Q_OBJECT
public:
    TdlgConvert(const QString& refLabel, const std::vector<TOpenOrderLine>& lines,
                QWidget* parent = nullptr);

    QDate Date() const;
    QString Ref() const;
    // The quantity to bill of each open line, by the order line's number.
    std::map<int, double> Quantities() const;

    void accept() override;

    // Columns of the lines.
    enum Column { colItem, colDescription, colOrdered, colInvoiced, colToInvoice };

    TDateEdit* deDate = nullptr;
    QLineEdit* edRef = nullptr;
    QTableWidget* grdLines = nullptr; // null when the source is no order
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;

protected:
    // Enter on the lines (not in a cell's edit) converts, as in the fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TOpenOrderLine> lines_;
};
