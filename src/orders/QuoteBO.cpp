/*
 * Builds the quotation business object on the credit-invoice base, with customer header fields, a
 * sales rep, bill-to text and a Good Through date. Its records are read, written and deleted as a
 * header in Quote and lines in QuoteLine, through the with-lines helpers.
 */
#include "orders/QuoteBO.h"

#include "invoicing/PartyFields.h"
#include "orders/OrderDocBO.h"

#include <QDate>

TboQuote::TboQuote() : TboCreditInv(QStringLiteral("TboQuote")) {
    AddTradeHeaderFields(*this, QStringLiteral("Quotation No"), QStringLiteral("CustAcctId"),
                         QStringLiteral("CustAcct"), QStringLiteral("Customer"), false);
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("To")));
    t.AddField(FieldDef(QStringLiteral("GoodThrough"), FieldType::DateTime)
                   .setDisplayLabel(QStringLiteral("Good Through")));
    tblLine.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    // The statements are built from the stored columns only after every field is added, so BillTo,
    // GoodThrough and the lines' MasterId are in them.
    header_ = TableSql::ForRecord(QStringLiteral("Quote"), TableSql::StoredColumns(Table));
    lines_ = TableSql::ForLines(QStringLiteral("QuoteLine"), TableSql::StoredColumns(tblLine));
    SetAutoRef(true);
    OpenBuffers();
}

void TboQuote::OpenBufferTables() {
    TboCreditInv::OpenBufferTables();
    // Choosing a customer copies that customer's fields onto the quote, but not while Loading().
    // Loading a saved quote therefore leaves its stored values as they were.
    Table.FieldByName(QStringLiteral("CustAcctId")).events().OnChange = [this](const Field&) {
        if (!Loading())
            CopyCustomerFields(*this);
    };
}

void TboQuote::TableNewRecord(DataSet& t) {
    TboCreditInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    // A new quote is dated today at midnight and starts open ("F").
    t.FieldByName(QStringLiteral("Date_")).setValue(QDate::currentDate().startOfDay());
    t.FieldByName(QStringLiteral("IsClosed")).setValue(QStringLiteral("F"));
}

void TboQuote::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}
void TboQuote::DoPost() {
    PostWithLines(header_, lines_);
}
void TboQuote::DeleteRecord() {
    DeleteWithLines(header_, lines_);
}
