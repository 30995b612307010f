#pragma once

#include "framework/CompositeBusinessObject.h"
#include "util/Money.h"

#include <optional>

// The item fields a document line is filled from.
struct InvoiceItem {
    int kind = 0;
    QString name;
    QString description;
    QVariant taxable;
    Money salesPrice;
    Money costPrice;
    double perc = 0;
};

// The base of every document with priced item lines. It owns the line
// arithmetic: how a line is filled from its item, how its amount is formed,
// how subtotal, percentage and tax lines behave, and how SubTotal,
// TaxableTotal, Tax and Total stay current while the user types. Concrete
// documents add their own fields, call OpenBuffers() last and do the posting.
class TboInvoice : public TCompositeBusinessObject {
public:
    enum { SalesSide = 0, SalesReturnSide = 1, PurchaseSide = 2 };

    // Which price fills UnitPrice: 0 and 1 the customer's price, 2 the cost.
    int PriceSide = SalesSide;

    bool Converting() const { return converting_; }
    void SetConverting(bool on);

    // The full recomputation of line amounts and totals (not re-entrant).
    void Recalc();
    // True if a visible line moves stock (kind 2 or 3).
    bool HasStockLines();
    // Re-prices every priced item line for the document's customer.
    void RepriceLines();
    void UpdateAmountReadOnly();

    virtual void CalcLineAmount();
    virtual void CalcTax();
    virtual void CalcTotal();
    virtual void SumLines();

    static bool IsPricedItemKind(int kind) { return kind >= 0 && kind < 4; }
    static bool IsStockKind(int kind) { return kind == 2 || kind == 3; }
    static bool HasTaxFlag(int kind) { return (kind >= 0 && kind < 4) || (kind >= 5 && kind <= 7); }
    static bool IsPostedLineKind(int kind) { return HasTaxFlag(kind); }
    // Tax lines: the only lines whose Amount and TaxableTotal the user types.
    static bool IsTaxLineKind(int kind) { return kind == 6; }

    // A currency value of a field, whatever numeric form it holds.
    static Money MoneyOf(const QVariant& value);
    static QVariant MoneyValue(Money value) { return QVariant::fromValue(value); }

protected:
    explicit TboInvoice(const QString& className);

    void OpenBufferTables() override;

    // The item's data; nullopt when there is no such item.
    virtual std::optional<InvoiceItem> FindItem(const QVariant& itemId);
    // The customer whose prices the sales side takes: the document's
    // CustAcctId when it has one.
    virtual QVariant PricingCustomer();
    // The price of a priced item line on the sales side.
    virtual Money ItemPrice(const QVariant& itemId, double qty);

    // Field rules, installed on the buffers once they are open.
    virtual void TableNewRecord(DataSet& table);
    virtual void LineNewRecord(DataSet& line);

    // The rule that runs when a line's Amount is set.
    void LineAmountChanged();

    bool lineCalculating_ = false;

private:
    void fillLineFromItem();
    void setKindFromItem();
    void lineQtyChanged();
    void roundStockQty();
    void lineTaxableTotalChanged();
    void lineTaxableChanged();
    void proposeTaxBase();
    void taxIdChanged();
    void insertTextLines(const QStringList& pieces);

    bool converting_ = false;
    int recalcGuard_ = 0;
};
