/*
 * Builds the company window as a grid. The name runs across the top. Below it the address and the
 * ship-to address sit side by side with the Copy button between them, and the tax registration
 * number goes last. Each control is bound to its column of the business object's table. The button
 * runs CopyAddress guarded, which puts the address text into ShipToAddress.
 */
#include "admin/windows/CompanyWindow.h"

#include "framework/BusinessObject.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QPlainTextEdit* addressMemo(const char* name, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setTabChangesFocus(true);
    // Five text lines plus 12: with a line spacing of 16 the memo is 92 pixels high.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 5 + 12);
    return memo;
}

} // namespace

TfrmCompany::TfrmCompany(QWidget* parent) : TfrmSBO(parent) {
    setWindowTitle(QStringLiteral("Company"));
    auto* grid = new QGridLayout(pnlData);
    grid->setContentsMargins(0, 0, 0, 0);

    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    edAddress = addressMemo("edAddress", pnlData);
    edShipToAddress = addressMemo("edShipToAddress", pnlData);
    edTaxRegistrationNo = new QLineEdit(pnlData);
    edTaxRegistrationNo->setObjectName(QStringLiteral("edTaxRegistrationNo"));
    bbCopy = new QPushButton(QStringLiteral("Co&py >"), pnlData);
    bbCopy->setObjectName(QStringLiteral("bbCopy"));

    // Each label takes its control as buddy, so the letter after & moves focus to that control.
    auto label = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), pnlData);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("&Name:", edName), 0, 0);
    grid->addWidget(edName, 0, 1, 1, 4);
    grid->addWidget(label("A&ddress:", edAddress), 1, 0, Qt::AlignTop);
    grid->addWidget(edAddress, 1, 1);
    grid->addWidget(bbCopy, 1, 2, Qt::AlignVCenter);
    grid->addWidget(label("&Ship To:", edShipToAddress), 1, 3, Qt::AlignTop);
    grid->addWidget(edShipToAddress, 1, 4);
    grid->addWidget(label("&Tax Reg No:", edTaxRegistrationNo), 2, 0);
    grid->addWidget(edTaxRegistrationNo, 2, 1);
    // Only the two memo columns stretch when the window widens; the name spans columns 1 to 4.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindMemo(edAddress, dsBOTable, QStringLiteral("Address"));
    BindMemo(edShipToAddress, dsBOTable, QStringLiteral("ShipToAddress"));
    BindEdit(edTaxRegistrationNo, dsBOTable, QStringLiteral("TaxRegistrationNo"));
    // Guarded wraps the copy so that a failure inside it goes through the window's own handling.
    connect(bbCopy, &QPushButton::clicked, this, [this] { Guarded([this] { CopyAddress(); }); });

    FirstControl = edName;
    setMinimumWidth(640);
}

void TfrmCompany::CopyAddress() {
    // With no connected business object there is no record to copy into.
    if (!Connected)
        return;
    // The address as it stands in its memo, which may not have been left
    // yet: typed input goes into the buffer first.
    const QString address = edAddress->toPlainText();
    dsBOTable->Edit();
    BusinessObject->Table.UpdateRecord();
    // An empty address is stored as null rather than as an empty string.
    BusinessObject->Table.FieldByName(QStringLiteral("ShipToAddress"))
        .setValue(address.isEmpty() ? QVariant() : QVariant(address));
}
