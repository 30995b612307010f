#pragma once

#include "framework/windows/BOWindow.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TLookupComboBox;

// The record window of payment terms. The day fields and their labels follow
// the terms kind: hidden for kind 0, worded for kinds 1 to 3.
class TfrmTerms : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmTerms(QWidget* parent = nullptr);

    void UpdateDisplay() override;
    void FieldChanged(const Field& field) override;

    QLineEdit* edName = nullptr;
    QPlainTextEdit* edDescription = nullptr;
    TLookupComboBox* cbKind = nullptr;
    QLabel* lbDueDay = nullptr;
    QSpinBox* seDueDay = nullptr;
    QLabel* lbDueDayUnit = nullptr;
    QLabel* lbDiscountDay = nullptr;
    QSpinBox* seDiscountDay = nullptr;
    QLabel* lbDiscountDayUnit = nullptr;
    QLabel* lbDiscountPerc = nullptr;
    QDoubleSpinBox* edDiscountPerc = nullptr;

private:
    void showKind(const QVariant& kind);
};
