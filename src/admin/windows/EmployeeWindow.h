/*
 * Declares the employee record window, with its name, initial, phone and active controls, and the
 * employee list window; both take an optional parent.
 */
#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"

class QCheckBox;
class QLineEdit;

// The record window of an employee.
class TfrmEmployee : public TfrmBO {
    Q_OBJECT
public:
    explicit TfrmEmployee(QWidget* parent = nullptr);

    QLineEdit* edName = nullptr;
    QLineEdit* edInitial = nullptr;
    QLineEdit* edPhone = nullptr;
    QCheckBox* cbIsActive = nullptr;
};

// The list of employees.
class TfrmEmployeeList : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmEmployeeList(QWidget* parent = nullptr);
};
