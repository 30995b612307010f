/*
 * Builds the two employee windows. The record window lays out a form of name, initial, phone and
 * an active check box, and binds each control to its column of the business object's table. The
 * list window only sets its title and three grid columns.
 */
#include "admin/windows/EmployeeWindow.h"

#include "framework/windows/DataControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

// Controls are bound to dsBOTable by column name, so renaming an employee column means changing
// the string here too.
TfrmEmployee::TfrmEmployee(QWidget* parent) : TfrmBO(parent) {
    setWindowTitle(QStringLiteral("Employee"));
    auto* form = new QFormLayout(pnlData);
    form->setContentsMargins(0, 0, 0, 0);
    edName = new QLineEdit(pnlData);
    edName->setObjectName(QStringLiteral("edName"));
    edInitial = new QLineEdit(pnlData);
    edInitial->setObjectName(QStringLiteral("edInitial"));
    edPhone = new QLineEdit(pnlData);
    edPhone->setObjectName(QStringLiteral("edPhone"));
    cbIsActive = new QCheckBox(pnlData);
    cbIsActive->setObjectName(QStringLiteral("cbIsActive"));
    form->addRow(QStringLiteral("N&ame:"), edName);
    form->addRow(QStringLiteral("&Initial:"), edInitial);
    form->addRow(QStringLiteral("&Phone:"), edPhone);
    form->addRow(QStringLiteral("Ac&tive:"), cbIsActive);
    BindEdit(edName, dsBOTable, QStringLiteral("Name"));
    BindEdit(edInitial, dsBOTable, QStringLiteral("Initial"));
    BindEdit(edPhone, dsBOTable, QStringLiteral("Phone"));
    BindCheckBox(cbIsActive, dsBOTable, QStringLiteral("IsActive"));
    FirstControl = edName;
    setMinimumWidth(380);
}

// Each column gives field name, caption and width; IsActive is not shown in the list.
TfrmEmployeeList::TfrmEmployeeList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("Employees"));
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 200),
                TGridColumn(QStringLiteral("Initial"), QStringLiteral("Initial"), 80),
                TGridColumn(QStringLiteral("Phone"), QStringLiteral("Phone"), 150)});
}
