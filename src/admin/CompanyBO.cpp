/*
 * Defines the four string fields of the one Company row, two of them with shorter display labels,
 * and opens the buffers only after every field is added.
 */
#include "admin/CompanyBO.h"

TboCompany::TboCompany()
    : TSingleRecordBusinessObject(QStringLiteral("TboCompany"), QStringLiteral("Company")) {
    Table.AddField(FieldDef(QStringLiteral("Name"), FieldType::String, 50));
    Table.AddField(FieldDef(QStringLiteral("Address"), FieldType::String, 150));
    Table.AddField(FieldDef(QStringLiteral("ShipToAddress"), FieldType::String, 150)
                       .setDisplayLabel(QStringLiteral("Ship To")));
    Table.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                       .setDisplayLabel(QStringLiteral("Tax Reg No")));
    OpenBuffers();
}
