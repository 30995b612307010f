/*
 * Plugs payment terms into the invoice base without due dates: the constructor passes false, terms
 * rules are installed after the invoice's, and a new record takes the terms' defaults after the
 * invoice's own.
 */
#include "invoicing/CreditInvBO.h"

TboCreditInv::TboCreditInv(const QString& className)
    : TboInvoice(className), terms_(*this, false) {
    Table.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime));
}

void TboCreditInv::OpenBufferTables() {
    TboInvoice::OpenBufferTables();
    terms_.InstallRules();
}

void TboCreditInv::TableNewRecord(DataSet& table) {
    TboInvoice::TableNewRecord(table);
    LoadingBracket loading(*this);
    terms_.NewRecord();
}
