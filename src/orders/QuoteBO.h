#pragma once

#include "framework/TableSql.h"
#include "invoicing/CreditInvBO.h"

// An offer of goods to a customer: a priced document with terms that posts
// nothing. It is open until converted into a sales order or a sales
// invoice (which closes it) or closed by hand.
class TboQuote : public TboCreditInv {
public:
    TboQuote();
    QString Caption() const override { return QStringLiteral("Quotation"); }

protected:
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TableSql header_, lines_;
};
