/*
 * Defines the single Protect record: the freeze date, three category dates and one category column
 * per registered document family, named after that family.
 */
#include "periodend/ProtectBO.h"

#include "framework/DocumentFamily.h"

// Follows the order of DocumentFamilies::All(), which matches the columns the constructor adds.
QStringList TboProtect::DocumentColumns() {
    QStringList out;
    for (const TDocumentFamily& f : DocumentFamilies::All())
        out << f.name;
    return out;
}

TboProtect::TboProtect()
    : TSingleRecordBusinessObject(QStringLiteral("TboProtect"), QStringLiteral("Protect")) {
    // FreezeDate is added first, then the three category dates ProtectionA, ProtectionB and
    // ProtectionC, labelled A, B and C.
    Table.AddField(FieldDef(QStringLiteral("FreezeDate"), FieldType::DateTime)
                       .setDisplayLabel(QStringLiteral("Freeze Date")));
    for (const char* c : {"A", "B", "C"})
        Table.AddField(
            FieldDef(QStringLiteral("Protection") + QLatin1String(c), FieldType::DateTime)
                .setDisplayLabel(QString::fromLatin1(c)));
    // A small integer per family holds its category; the field name is the family name, so
    // DocumentColumns() names these fields.
    for (const TDocumentFamily& f : DocumentFamilies::All())
        Table.AddField(FieldDef(f.name, FieldType::SmallInt).setDisplayLabel(f.caption));
    // Called after every field is defined, so the buffers cover them all.
    OpenBuffers();
}
