#include "periodend/ProtectBO.h"


namespace {

struct DocumentColumn {
    const char* name;
    const char* label;
};

const DocumentColumn kDocuments[] = {
    {"GJ", "GJ"},
    {"SalesInv", "Sales Invoice"},
    {"PurcInv", "Purchase Invoice"},
    {"CashReceipt", "Cash Receipt"},
    {"CashDisburse", "Cash Disbursement"},
    {"CashSales", "Cash Sales"},
    {"CashPurc", "Cash Purchase"},
    {"CreditMemo", "Credit Memo"},
    {"DebitMemo", "Debit Memo"},
    {"SalesOrder", "Sales Order"},
    {"PurcOrder", "Purchase Order"},
    {"InvAdj", "Inventory Adjustment"},
    {"Build", "Build/Unbuild"},
    {"Quote", "Quotation"},
    {"DeliveryOrder", "Delivery Order"},
    {"GRN", "GRN"},
};

QStringList allColumns() {
    QStringList columns = {QStringLiteral("Id"),          QStringLiteral("Version"),
                           QStringLiteral("FreezeDate"),  QStringLiteral("ProtectionA"),
                           QStringLiteral("ProtectionB"), QStringLiteral("ProtectionC")};
    columns << TboProtect::DocumentColumns();
    return columns;
}

} // namespace

const QStringList& TboProtect::DocumentColumns() {
    static const QStringList columns = [] {
        QStringList out;
        for (const DocumentColumn& d : kDocuments)
            out << QString::fromLatin1(d.name);
        return out;
    }();
    return columns;
}

TboProtect::TboProtect()
    : TSingleRecordBusinessObject(QStringLiteral("TboProtect"), QStringLiteral("Protect"),
                                  allColumns()) {
    Table.AddField(FieldDef(QStringLiteral("FreezeDate"), FieldType::DateTime)
                       .setDisplayLabel(QStringLiteral("Freeze Date")));
    for (const char* c : {"A", "B", "C"})
        Table.AddField(
            FieldDef(QStringLiteral("Protection") + QLatin1String(c), FieldType::DateTime)
                .setDisplayLabel(QString::fromLatin1(c)));
    for (const DocumentColumn& d : kDocuments)
        Table.AddField(FieldDef(QString::fromLatin1(d.name), FieldType::SmallInt)
                           .setDisplayLabel(QString::fromLatin1(d.label)));
    OpenBuffers();
}
