// The records of orders the import command reads: quotations and orders
// typed into their business objects as their windows type them, and
// delivery orders and goods received notes made against a stored order
// from its open lines, each saved as its window saves it.
#include "orders/OrderImportKinds.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "framework/FieldDef.h"
#include "framework/ImportKind.h"
#include "orders/DeliveryOrderBO.h"
#include "orders/GRNBO.h"
#include "orders/PurcOrderBO.h"
#include "orders/QuoteBO.h"
#include "orders/SalesOrderBO.h"

#include <QSet>

using namespace importing;

namespace {

// Builds a Column from an import field (its name, its help turned from Latin-1 text, its aliases,
// and whether it belongs to a line rather than the header) paired with the business object's field
// it types into; the group column passes an empty field.
Column column(const QString& name, const char* help, const QString& field, QStringList aliases = {},
              bool line = false) {
    return Column{{name, QString::fromLatin1(help), aliases, line}, field};
}

// Quotations, sales orders and purchase orders: a header and priced lines.
class PricedOrdersKind : public FieldImportKind {
public:
    // The values index kDocs, so their order must stay the order of that table's rows.
    enum Doc { Quote, SalesOrder, PurchaseOrder };
    explicit PricedOrdersKind(Doc doc) : doc_(doc) {}

    // Name and Summary are looked up in kDocs by doc_, so SalesOrder (index 1) gives
    // "sales-orders" and its summary about credit and stock checks.
    QString Name() const override { return QLatin1String(kDocs[doc_].name); }
    QString Summary() const override { return QLatin1String(kDocs[doc_].summary); }
    QString Collection() const override {
        return doc_ == Quote ? QStringLiteral("quotes") : QStringLiteral("orders");
    }
    // Records are grouped by the Quote column for quotations and by the Order column for both
    // kinds of order.
    QString GroupField() const override { return group(); }
    // A purchase order record, for example, must carry Order, Vendor and Item.
    QStringList RequiredColumns() const override {
        return {group(), party(), QStringLiteral("Item")};
    }
    // The placeholders are filled in as %1 group, %2 collection and %3 the party in lower case;
    // for quotations that gives Quote, quotes and customer.
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per line; rows with the same %1 (or a blank one)\n"
                   "    continue the document above, whose header comes from its first row.\n"
                   "    JSON: {\"%2\": [{\"date\": ..., \"%3\": 1, \"lines\": [{\"item\": 4,\n"
                   "    \"qty\": 2}, ...]}]}. Price, description and tax come from the item and\n"
                   "    the %3 where left out. Nothing is posted; each saved document is\n"
                   "    reported by its number.\n")
            .arg(group(), Collection(), party().toLower());
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is saved already"); }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    // A record counts as existing when its Ref is already stored in the kind's own table (Quote,
    // SalesOrder or PurcOrder).
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from %1 where Ref = :Value").arg(table()),
                           r.value(QStringLiteral("Ref")));
    }

protected:
    // Header columns come first, then the line columns (the last argument true). The party column
    // also accepts the party name plus Id, so a purchase order's VendorId types into VendAcctId.
    QList<Column> Columns() const override {
        const QString partyField =
            purchase() ? QStringLiteral("VendAcctId") : QStringLiteral("CustAcctId");
        QList<Column> c{
            column(group(), "any text that tells the documents apart (CSV)", QString()),
            column(QStringLiteral("Date"), "yyyy-MM-dd; empty: today", QStringLiteral("Date_")),
            column(party(),
                   purchase() ? "the vendor's Id (required)" : "the customer's Id (required)",
                   partyField, {party() + QStringLiteral("Id")}),
            column(QStringLiteral("Terms"), "terms Id; empty: the party's",
                   QStringLiteral("TermsId"), {QStringLiteral("TermsId")}),
            column(QStringLiteral("Tax"), "tax item Id; empty: the party's",
                   QStringLiteral("TaxId"), {QStringLiteral("TaxId")}),
            column(QStringLiteral("Ref"), "the document number; empty: the next number",
                   QStringLiteral("Ref")),
            column(QStringLiteral("YourRef"), "the party's reference", QStringLiteral("YourRef")),
            column(QStringLiteral("ShipTo"),
                   purchase() ? "the delivery address; empty: the company's"
                              : "the delivery address; empty: the customer's",
                   QStringLiteral("ShipTo")),
            column(QStringLiteral("ShipDate"), "yyyy-MM-dd", QStringLiteral("ShipDate")),
            column(QStringLiteral("Via"), "how the goods travel", QStringLiteral("Via")),
        };
        // Only quotations get GoodThrough, and it is placed after the header fields and before the
        // line columns.
        if (doc_ == Quote)
            c << column(QStringLiteral("GoodThrough"), "yyyy-MM-dd: the offer's last day",
                        QStringLiteral("GoodThrough"));
        c << column(QStringLiteral("Kind"), "line kind number; empty: by the item",
                    QStringLiteral("Kind"), {}, true)
          << column(QStringLiteral("Item"), "the item's Id", QStringLiteral("ItemId"),
                    {QStringLiteral("ItemId")}, true)
          << column(QStringLiteral("Description"), "the line's text; empty: the item's",
                    QStringLiteral("Description"), {QStringLiteral("LineDescription")}, true)
          << column(QStringLiteral("Qty"), "a quantity", QStringLiteral("Qty"),
                    {QStringLiteral("Quantity")}, true)
          << column(QStringLiteral("UnitPrice"), "an amount; empty: the item's price",
                    QStringLiteral("UnitPrice"), {QStringLiteral("Price")}, true)
          << column(QStringLiteral("Amount"), "the line's amount (a line without quantity)",
                    QStringLiteral("Amount"), {}, true);
        return c;
    }
    // object() and TypeLines work on the same instance that document() keeps, so every record of a
    // run is typed into one reused business object.
    TBusinessObject& object() override { return document(); }
    // Each line column the record gives is typed into the document's line table.
    void TypeLines(const ImportRecord& r) override { TypeLineColumns(document().tblLine, r); }
    // A sales order's questions (the credit limit, stock on hand) answered
    // as --yes-credit says.
    void SaveObject() override { SaveAnswering(document(), answerOk); }
    // Reads Ref from the document's header as it stands when called, so the reported number is the
    // one the document holds, not only the one typed.
    QString Label() override {
        return document().Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    // Only PurchaseOrder is a purchase; quotations and sales orders are both on the customer side.
    bool purchase() const { return doc_ == PurchaseOrder; }
    QString party() const {
        return purchase() ? QStringLiteral("Vendor") : QStringLiteral("Customer");
    }
    QString group() const {
        return doc_ == Quote ? QStringLiteral("Quote") : QStringLiteral("Order");
    }
    // Used in the Exists query, so it must name the table that stores the kind's Ref.
    QString table() const { return QLatin1String(kDocs[doc_].table); }
    // The document is made on first use from doc_ and then kept for the life of the kind.
    TboCreditInv& document() {
        if (!document_) {
            if (doc_ == Quote)
                document_ = std::make_unique<TboQuote>();
            else if (doc_ == SalesOrder)
                document_ = std::make_unique<TboSalesOrder>();
            else
                document_ = std::make_unique<TboPurcOrder>();
        }
        return *document_;
    }

    struct DocInfo {
        const char* name;
        const char* summary;
        const char* table;
    };
    // One row per Doc value, in enum order: the command name, its summary and the table holding
    // its Ref.
    static constexpr DocInfo kDocs[] = {
        {"quotes", "quotations to customers (nothing posted)", "Quote"},
        {"sales-orders", "sales orders, with the credit and stock checks of their window",
         "SalesOrder"},
        {"purchase-orders", "purchase orders to vendors (nothing posted)", "PurcOrder"},
    };

    Doc doc_;
    std::unique_ptr<TboCreditInv> document_;
};

// Delivery orders and goods received notes: each made against a stored
// order (named by its number) from the order's open lines. Lines given
// ship (receive) only those order lines, each named by its line number or
// by its item, with the quantity given (empty: all that is open); without
// lines, everything open goes.
class OrderNotesKind : public ImportKind {
public:
    // purchase_ decides every name, table and text: true for goods received notes against purchase
    // orders, false for delivery orders against sales orders.
    explicit OrderNotesKind(bool purchase) : purchase_(purchase) {}

    QString Name() const override {
        return purchase_ ? QStringLiteral("grns") : QStringLiteral("delivery-orders");
    }
    QString Summary() const override {
        return purchase_ ? QStringLiteral("goods received notes against purchase orders")
                         : QStringLiteral("delivery orders shipping sales orders");
    }
    QString Collection() const override {
        return purchase_ ? QStringLiteral("receipts") : QStringLiteral("deliveries");
    }
    QString GroupField() const override { return group(); }
    // Only the group and the order's number are required; records without lines take everything
    // still open.
    QStringList RequiredColumns() const override { return {group(), QStringLiteral("Order")}; }
    // Header fields first, then the line fields (the trailing true); OrderLine and Item both pick
    // the order line a note line ships or receives.
    QList<ImportField> Fields() const override {
        QList<ImportField> f{
            {group(), QStringLiteral("any text that tells the documents apart (CSV)")},
            {QStringLiteral("Order"),
             purchase_ ? QStringLiteral("the purchase order's number (required)")
                       : QStringLiteral("the sales order's number (required)"),
             {QStringLiteral("OrderRef")}},
            {QStringLiteral("Date"), QStringLiteral("yyyy-MM-dd; empty: today")},
            {QStringLiteral("Ref"), purchase_ ? QStringLiteral("the note's number (required)")
                                              : QStringLiteral("the number; empty: the next "
                                                               "number")},
            {QStringLiteral("ShipTo"), QStringLiteral("the address; empty: the order's")},
            {QStringLiteral("Via"), QStringLiteral("how the goods travel; empty: the order's")},
            {QStringLiteral("Status"),
             purchase_ ? QStringLiteral("0 or expecting (default), 1 or received")
                       : QStringLiteral("0 or picking (default), 1 or shipped")},
            {QStringLiteral("ReceivedBy"), QStringLiteral("who took the goods")},
            {QStringLiteral("Remark"), QStringLiteral("free text")},
            {QStringLiteral("OrderLine"),
             QStringLiteral("the order line's number (LineNo_)"),
             {QStringLiteral("OrderLineNo")},
             true},
            {QStringLiteral("Item"),
             QStringLiteral("the item's Id: the order's open line of that item"),
             {QStringLiteral("ItemId")},
             true},
            {QStringLiteral("Qty"),
             QStringLiteral("a quantity; empty: all that is open"),
             {QStringLiteral("Quantity")},
             true},
            {QStringLiteral("LineRemark"), QStringLiteral("the line's remark"), {}, true},
        };
        return f;
    }
    // For goods received notes the placeholders become Receipt, vendor, receive, received,
    // receipts and PO; for delivery orders Delivery, customer, ship, shipped, deliveries and SO.
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per line; rows with the same %1 (or a blank one) continue\n"
                   "    the note above. The note takes the order's %2, addresses and open\n"
                   "    lines; lines given %3 only those order lines (OrderLine or Item), with\n"
                   "    Qty (empty: all that is open); without lines everything open is %4.\n"
                   "    JSON: {\"%5\": [{\"order\": \"%6-00001\", \"lines\": [{\"item\": 4,\n"
                   "    \"qty\": 2}]}]}. The order's %4 quantities follow in the same save.\n")
            .arg(group(), purchase_ ? QStringLiteral("vendor") : QStringLiteral("customer"),
                 purchase_ ? QStringLiteral("receive") : QStringLiteral("ship"),
                 purchase_ ? QStringLiteral("received") : QStringLiteral("shipped"), Collection(),
                 purchase_ ? QStringLiteral("PO") : QStringLiteral("SO"));
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is saved already"); }
    QString SkipNeeds() const override { return purchase_ ? QString() : QStringLiteral("Ref"); }
    // Same test as the priced documents: the Ref already stored in GRN or DeliveryOrder.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from %1 where Ref = :Value").arg(table()),
                           r.value(QStringLiteral("Ref")));
    }

    // Three stages (header, lines, save) each cancel the note's pending edits on failure, so the
    // reused document holds no half-typed record for the next one.
    QString Post(const ImportRecord& r) override {
        TboOrderNote& note = document();
        try {
            typeHeader(note, r);
        } catch (...) {
            cancel(note);
            // Header and save failures are tagged with the record's own file line.
            RethrowAt(r.fileLine);
        }
        try {
            typeLines(note, r);
        } catch (...) {
            cancel(note);
            // Rethrown unchanged because typeLines has already tagged the failure with the file
            // line of the line that caused it.
            throw;
        }
        try {
            note.Save();
        } catch (...) {
            cancel(note);
            RethrowAt(r.fileLine);
        }
        // The number is read back after the save, so an empty Ref reports the number the note was
        // given.
        return note.Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    QString group() const {
        return purchase_ ? QStringLiteral("Receipt") : QStringLiteral("Delivery");
    }
    QString table() const {
        return purchase_ ? QStringLiteral("GRN") : QStringLiteral("DeliveryOrder");
    }
    QString orderTable() const {
        return purchase_ ? QStringLiteral("PurcOrder") : QStringLiteral("SalesOrder");
    }
    QString orderCaption() const {
        return purchase_ ? QStringLiteral("Purchase order") : QStringLiteral("Sales order");
    }
    // Line edits are cancelled before the header's, each only if that table is in edit state.
    static void cancel(TboOrderNote& note) {
        if (note.tblLine.Editing())
            note.tblLine.Cancel();
        if (note.Table.Editing())
            note.Table.Cancel();
    }

    // The order, its open lines and the header fields the record gives.
    void typeHeader(TboOrderNote& note, const ImportRecord& r) {
        // The number is trimmed and then matched case-insensitively against the trimmed stored
        // Ref, so " so-00001" finds an order stored as "SO-00001 ".
        const QString ref = r.value(QStringLiteral("Order")).trimmed();
        if (ref.isEmpty())
            throw Exception(
                QStringLiteral("Order: the %1's number is required").arg(orderCaption().toLower()));
        const QVector<db::Row> orders = db::selectRows(
            dmApp->Db(), dmApp->Tr(),
            QStringLiteral("select Id, Ref, IsClosed from %1 where upper(trim(Ref)) = upper(:Ref)")
                .arg(orderTable()),
            {{QStringLiteral("Ref"), ref}});
        // The message quotes the number as typed, while later messages use the stored number.
        if (orders.isEmpty())
            throw Exception(QStringLiteral("%1 %2 not found!").arg(orderCaption(), ref));
        // If more than one order matches, the first row returned is used.
        const QString number = orders.first().value(u"Ref").toString().trimmed();
        // A closed order is refused before any note is begun from it.
        if (orders.first().value(u"IsClosed").toString() == QLatin1String("T"))
            throw Exception(QStringLiteral("%1 %2 is closed!").arg(orderCaption(), number));
        // A zero from NewFromOrder is taken to mean the order has no open lines left to make a
        // note from.
        if (note.NewFromOrder(orders.first().value(u"Id").toInt()) == 0)
            throw Exception(QStringLiteral("Nothing is left to %1 on %2 %3!")
                                .arg(purchase_ ? QStringLiteral("receive") : QStringLiteral("ship"),
                                     orderCaption().toLower(), number));
        // Record columns map to note fields; only Date differs (Date_). They are set after
        // NewFromOrder so that given values replace what the order filled in.
        const std::pair<const char*, const char*> fields[] = {{"Date", "Date_"},
                                                              {"Ref", "Ref"},
                                                              {"ShipTo", "ShipTo"},
                                                              {"Via", "Via"},
                                                              {"ReceivedBy", "ReceivedBy"},
                                                              {"Remark", "Remark"}};
        for (const auto& [col, field] : fields) {
            const QString name = QString::fromLatin1(col);
            // Only columns the record has are typed; absent ones leave the values the order filled
            // in.
            if (r.has(name))
                setText(note.Table, QString::fromLatin1(field), name, r.value(name));
        }
        // Status goes through status(), which accepts a number or a name and stores the number.
        if (r.has(QStringLiteral("Status")))
            note.Table.FieldByName(QStringLiteral("Status"))
                .setValue(status(r.value(QStringLiteral("Status"))));
    }

    // A status by its number or its name.
    int status(const QString& text) const {
        // A status is its position in this list, so for a goods received note "1", "Received" and
        // " received " all give 1; anything else is refused.
        const QStringList names =
            purchase_ ? QStringList{QStringLiteral("expecting"), QStringLiteral("received")}
                      : QStringList{QStringLiteral("picking"), QStringLiteral("shipped")};
        const QString t = text.trimmed().toLower();
        for (int i = 0; i < names.size(); ++i)
            if (t == QString::number(i) || t == names[i])
                return i;
        // The message quotes only an excerpt of the text given, trimmed.
        throw Exception(QStringLiteral("Status '%1': %2 is expected")
                            .arg(ValueExcerpt(text.trimmed()),
                                 purchase_ ? QStringLiteral("0 (expecting) or 1 (received)")
                                           : QStringLiteral("0 (picking) or 1 (shipped)")));
    }

    // The lines the record names keep the quantity it gives; the open lines
    // it does not name are dropped.
    void typeLines(TboOrderNote& note, const ImportRecord& r) {
        // Without lines, every open line that NewFromOrder filled in stays as it is.
        if (r.lines.isEmpty())
            return;
        DataSet& lines = note.tblLine;
        // Holds the order line numbers the record names, so that the sweep below can keep exactly
        // these and so that naming a line twice is refused.
        QSet<int> named;
        for (const ImportRecord& line : r.lines) {
            try {
                const int lineNo = orderLineOf(note, line);
                if (named.contains(lineNo))
                    throw Exception(QStringLiteral("order line %1 is named twice").arg(lineNo));
                named.insert(lineNo);
                // A line named without Qty or LineRemark keeps all that is open of it; it is only
                // marked as kept.
                if (line.has(QStringLiteral("Qty")) || line.has(QStringLiteral("LineRemark"))) {
                    // orderLineOf may leave the cursor elsewhere (an item search runs to the end),
                    // so the line is found again before editing.
                    locate(lines, lineNo);
                    lines.Edit();
                    if (line.has(QStringLiteral("Qty")))
                        setText(lines, QStringLiteral("Qty"), QStringLiteral("Qty"),
                                line.value(QStringLiteral("Qty")));
                    if (line.has(QStringLiteral("LineRemark")))
                        setText(lines, QStringLiteral("Remark"), QStringLiteral("LineRemark"),
                                line.value(QStringLiteral("LineRemark")));
                    lines.Post();
                }
            } catch (...) {
                // A pending line edit is cancelled before the failure is rethrown, tagged with
                // that line's own file line.
                if (lines.Editing())
                    lines.Cancel();
                RethrowAt(line.fileLine);
            }
        }
        // Lines whose order line was not named are deleted; Next runs only for kept lines, so
        // after DeleteCurrent the loop tests whatever row is current without moving on.
        lines.First();
        while (!lines.Eof()) {
            if (named.contains(lines.FieldByName(QStringLiteral("OrderLineNo_")).asInteger()))
                lines.Next();
            else
                note.Lines.DeleteCurrent();
        }
    }

    // The order line a record's line names: by its number, or as the one
    // open line of its item.
    int orderLineOf(TboOrderNote& note, const ImportRecord& line) {
        // The note's lines carry OrderLineNo_, the number of the order line each came from, which
        // is what OrderLine names.
        DataSet& lines = note.tblLine;
        // Named by number, the line must be open on the note; if Item is given too it must be that
        // line's item, otherwise the line is refused.
        if (line.has(QStringLiteral("OrderLine"))) {
            const int lineNo = IdOf(line.value(QStringLiteral("OrderLine")), "OrderLine");
            locate(lines, lineNo);
            if (line.has(QStringLiteral("Item")) &&
                lines.FieldByName(QStringLiteral("ItemId")).asInteger() !=
                    IdOf(line.value(QStringLiteral("Item")), "Item"))
                throw Exception(QStringLiteral("order line %1 is not of item %2")
                                    .arg(lineNo)
                                    .arg(line.value(QStringLiteral("Item")).trimmed()));
            return lineNo;
        }
        if (!line.has(QStringLiteral("Item")))
            throw Exception(QStringLiteral("a line names its order line by OrderLine or Item"));
        // Named by item alone, the note's lines are scanned and exactly one may hold that item.
        const int item = IdOf(line.value(QStringLiteral("Item")), "Item");
        QList<int> found;
        for (lines.First(); !lines.Eof(); lines.Next())
            if (lines.FieldByName(QStringLiteral("ItemId")).asInteger() == item)
                found << lines.FieldByName(QStringLiteral("OrderLineNo_")).asInteger();
        if (found.isEmpty())
            throw Exception(QStringLiteral("item %1 is not open on the %2")
                                .arg(item)
                                .arg(orderCaption().toLower()));
        if (found.size() > 1)
            throw Exception(QStringLiteral("item %1 is open on %2 lines of the %3: name the "
                                           "OrderLine")
                                .arg(item)
                                .arg(found.size())
                                .arg(orderCaption().toLower()));
        return found.first();
    }

    // Moves to the note's line of order line lineNo.
    void locate(DataSet& lines, int lineNo) {
        for (lines.First(); !lines.Eof(); lines.Next())
            if (lines.FieldByName(QStringLiteral("OrderLineNo_")).asInteger() == lineNo)
                return;
        // Reaching the end means the order line is not among the note's lines, whether it never
        // existed or has nothing left open.
        throw Exception(QStringLiteral("order line %1 is not open on the %2")
                            .arg(lineNo)
                            .arg(orderCaption().toLower()));
    }

    // Made on first use as a goods received note or a delivery order, then reused for every
    // record.
    TboOrderNote& document() {
        if (!document_) {
            if (purchase_)
                document_ = std::make_unique<TboGRN>();
            else
                document_ = std::make_unique<TboDeliveryOrder>();
        }
        return *document_;
    }

    bool purchase_;
    std::unique_ptr<TboOrderNote> document_;
};

} // namespace

// Each kind is registered under the same name its Name() returns, with a factory that makes a
// fresh kind object each time it is called.
void RegisterOrderImportKinds() {
    using DocumentFamilies::RegisterImportKind;
    RegisterImportKind(QStringLiteral("quotes"),
                       [] { return std::make_unique<PricedOrdersKind>(PricedOrdersKind::Quote); });
    RegisterImportKind(QStringLiteral("sales-orders"), [] {
        return std::make_unique<PricedOrdersKind>(PricedOrdersKind::SalesOrder);
    });
    RegisterImportKind(QStringLiteral("delivery-orders"),
                       [] { return std::make_unique<OrderNotesKind>(false); });
    RegisterImportKind(QStringLiteral("purchase-orders"), [] {
        return std::make_unique<PricedOrdersKind>(PricedOrdersKind::PurchaseOrder);
    });
    RegisterImportKind(QStringLiteral("grns"),
                       [] { return std::make_unique<OrderNotesKind>(true); });
}
