#pragma once

#include "framework/windows/SBOWindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The company's own record: name, address, ship-to address and tax
// registration number. "Copy >" copies the address as it stands in its
// field, typed or not yet saved, into the ship-to address.
class TfrmCompany : public TfrmSBO {
    Q_OBJECT
public:
    explicit TfrmCompany(QWidget* parent = nullptr);

    void CopyAddress();

    QLineEdit* edName = nullptr;
    QPlainTextEdit* edAddress = nullptr;
    QPushButton* bbCopy = nullptr;
    QPlainTextEdit* edShipToAddress = nullptr;
    QLineEdit* edTaxRegistrationNo = nullptr;
};
