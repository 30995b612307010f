/*
 * Fills a priced document's header from the customer or vendor named by its party id column, using
 * one lookup of that party's row. Each function reads the id already on the document, so it must
 * run after that column holds the newly chosen party. An id that matches no row leaves the
 * document untouched.
 */
#include "invoicing/PartyFields.h"

#include "invoicing/InvoiceBO.h"

void CopyCustomerFields(TboInvoice& document) {
    const db::Row row = document.LookupRow(
        QStringLiteral("CustAcct"),
        QStringLiteral(
            "PrintedName, BillToAddress, ShipToAddress, TermsId, TaxId, TaxAfterDisc, SalesRepId"),
        document.Table.FieldByName(QStringLiteral("CustAcctId")).value());
    if (row.isEmpty())
        return;
    DataSet& t = document.Table;
    t.FieldByName(QStringLiteral("Customer")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("BillTo")).setValue(row.value(u"BillToAddress"));
    t.FieldByName(QStringLiteral("ShipTo")).setValue(row.value(u"ShipToAddress"));
    t.FieldByName(QStringLiteral("TermsId")).setValue(row.value(u"TermsId"));
    t.FieldByName(QStringLiteral("TaxId")).setValue(row.value(u"TaxId"));
    // A null TaxAfterDisc on the party keeps the document's current switch instead of clearing it.
    // The other columns are copied even when they are null.
    if (!row.value(u"TaxAfterDisc").isNull())
        t.FieldByName(QStringLiteral("TaxAfterDisc")).setValue(row.value(u"TaxAfterDisc"));
    t.FieldByName(QStringLiteral("SalesRepId")).setValue(row.value(u"SalesRepId"));
    // Re-pricing comes after every header field has been written, so it runs against the new
    // customer's values.
    document.RepriceLines();
}

void CopyVendorFields(TboInvoice& document) {
    const db::Row row = document.LookupRow(
        QStringLiteral("VendAcct"),
        QStringLiteral("PrintedName, Address, TermsId, TaxId, TaxAfterDisc, TaxRegistrationNo"),
        document.Table.FieldByName(QStringLiteral("VendAcctId")).value());
    if (row.isEmpty())
        return;
    DataSet& t = document.Table;
    t.FieldByName(QStringLiteral("Vendor")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("RemitTo")).setValue(row.value(u"Address"));
    t.FieldByName(QStringLiteral("TermsId")).setValue(row.value(u"TermsId"));
    t.FieldByName(QStringLiteral("TaxId")).setValue(row.value(u"TaxId"));
    // As on the customer side, a null switch leaves the document's own value alone.
    if (!row.value(u"TaxAfterDisc").isNull())
        t.FieldByName(QStringLiteral("TaxAfterDisc")).setValue(row.value(u"TaxAfterDisc"));
    // Unlike the customer path, no re-pricing follows, so the lines keep their prices.
    t.FieldByName(QStringLiteral("TaxRegistrationNo")).setValue(row.value(u"TaxRegistrationNo"));
}
