/*
 * Builds the "Convert" dialog, which asks for a date (today by default) and a reference of at most
 * 20 characters. When open order lines are given, it also shows a five-column table in which only
 * "To Invoice" can be edited, seeded with each line's open quantity. Pressing Ok, or pressing
 * Enter on the table through eventFilter, runs accept. accept checks every To Invoice cell before
 * the dialog closes. Quantities later reads the same cells and keys them by each line's order line
 * number.
 */
#include "orders/windows/ConvertDialog.h"

#include "core/UserPrompt.h"
#include "framework/windows/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Formats with two fixed decimals and always uses '.', whatever the locale: 3 becomes "3.00" and
// 2.456 becomes "2.46".
QString quantity(double q) {
    return QString::number(q, 'f', 2);
}
} // namespace

TdlgConvert::TdlgConvert(const QString& refLabel, const std::vector<TOpenOrderLine>& lines,
                         QWidget* parent)
    : QDialog(parent), lines_(lines) {
    setWindowTitle(QStringLiteral("Convert"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    deDate = new TDateEdit(this);
    deDate->setObjectName(QStringLiteral("deDate"));
    deDate->setDate(QDate::currentDate());
    edRef = new QLineEdit(this);
    edRef->setObjectName(QStringLiteral("edRef"));
    // Text typed past 20 characters is refused by the edit itself.
    edRef->setMaxLength(20);
    QString label = refLabel;
    // Marks N as the mnemonic, so "Invoice No:" becomes "Invoice &No:" and Alt+N focuses edRef
    // through the label that addRow creates; a label without " No" gets no mnemonic.
    label.replace(QStringLiteral(" No"), QStringLiteral(" &No"));
    form->addRow(QStringLiteral("&Date:"), deDate);
    form->addRow(label, edRef);
    layout->addLayout(form);

    // With no lines the table is never made, grdLines stays null, and both accept and Quantities
    // skip it.
    if (!lines_.empty()) {
        grdLines = new QTableWidget(static_cast<int>(lines_.size()), 5, this);
        grdLines->setObjectName(QStringLiteral("grdLines"));
        grdLines->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Description"),
                                             QStringLiteral("Ordered"), QStringLiteral("Invoiced"),
                                             QStringLiteral("To Invoice")});
        grdLines->verticalHeader()->hide();
        // With Tab navigation off, Tab leaves the table for the next control instead of walking
        // its cells.
        grdLines->setTabKeyNavigation(false);
        for (int row = 0; row < grdLines->rowCount(); ++row) {
            const TOpenOrderLine& l = lines_[static_cast<size_t>(row)];
            // The texts follow the Column enum order; a multi-line description shows only up to
            // its first newline.
            const QStringList texts{l.itemName, l.description.section(u'\n', 0, 0),
                                    quantity(l.ordered), quantity(l.invoiced), quantity(l.open)};
            for (int column = 0; column < texts.size(); ++column) {
                auto* cell = new QTableWidgetItem(texts[column]);
                // Every column but colToInvoice is made read-only.
                if (column != colToInvoice)
                    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
                // Columns 2 to 4 (Ordered, Invoiced, To Invoice) hold numbers and are
                // right-aligned.
                if (column >= colOrdered)
                    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grdLines->setItem(row, column, cell);
            }
        }
        grdLines->resizeColumnsToContents();
        grdLines->horizontalHeader()->setSectionResizeMode(colDescription, QHeaderView::Stretch);
        // There is at least one row here, so row 0 exists, and typing starts in its To Invoice
        // cell.
        grdLines->setCurrentCell(0, colToInvoice);
        // Routes the table's key presses through eventFilter.
        grdLines->installEventFilter(this);
        auto* caption = new QLabel(QStringLiteral("&Lines to invoice:"), this);
        caption->setBuddy(grdLines);
        layout->addWidget(caption);
        layout->addWidget(grdLines, 1);
        resize(640, 360);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, &TdlgConvert::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TdlgConvert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdLines && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true consumes the key, so the table does not also act on it.
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QDate TdlgConvert::Date() const {
    return deDate->date();
}

QString TdlgConvert::Ref() const {
    // Surrounding blanks are dropped, so "  A12 " gives "A12".
    return edRef->text().trimmed();
}

std::map<int, double> TdlgConvert::Quantities() const {
    std::map<int, double> quantities;
    // Without a table, an empty map is returned.
    if (!grdLines)
        return quantities;
    // Rows map to lines_ by index. A cell that fails to parse gives 0, because accept has vetted
    // the cells first. Two lines with the same lineNo keep only the later row's value.
    for (int row = 0; row < grdLines->rowCount(); ++row)
        quantities[lines_[static_cast<size_t>(row)].lineNo] =
            QLocale().toDouble(grdLines->item(row, colToInvoice)->text().trimmed());
    return quantities;
}

// Each quantity is a number, not below nothing; more than is open is the
// conversion's to refuse.
void TdlgConvert::accept() {
    // Checks rows top down and stops at the first bad one.
    if (grdLines)
        for (int row = 0; row < grdLines->rowCount(); ++row) {
            const QString text = grdLines->item(row, colToInvoice)->text().trimmed();
            bool ok = false;
            const double q = QLocale().toDouble(text, &ok);
            // Zero passes; "abc" or "-1" fails.
            if (!ok || q < 0) {
                userPrompt().inform(QStringLiteral("'%1' is not a valid quantity for %2!")
                                        .arg(text, grdLines->item(row, colItem)->text()));
                // Puts the cursor on the offending cell, and the early return keeps the dialog
                // open.
                grdLines->setCurrentCell(row, colToInvoice);
                grdLines->setFocus();
                return;
            }
        }
    QDialog::accept();
}
