// The records of invoicing the import command reads: customers and vendors,
// invoices and memos, receipts and disbursements, each typed into its
// business object and saved as its window saves it.
#include "framework/DocumentFamily.h"
#include "framework/ImportKind.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/CashTradeBO.h"
#include "invoicing/InvoicingImportKinds.h"
#include "invoicing/MemoBO.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/SettlementPosting.h"
#include "invoicing/TradeInvBO.h"
#include "util/Money.h"
#include "util/Rounding.h"

#include <QDate>
#include <QDateTime>

#include <optional>

using namespace importing;

namespace {

// Customers and vendors: one kind each over the same columns, but for the
// columns only one of them has.
class PartiesKind : public FieldImportKind {
public:
    // Only a reference to the PartyKind is kept, so the kind passed in must outlive this object.
    explicit PartiesKind(const PartyKind& kind) : kind_(kind) {}

    QString Name() const override {
        return customer() ? QStringLiteral("customers") : QStringLiteral("vendors");
    }
    QString Summary() const override {
        return customer() ? QStringLiteral("customers (balances: journal lines, see gj)")
                          : QStringLiteral("vendors (balances: journal lines, see gj)");
    }
    QStringList RequiredColumns() const override { return {QStringLiteral("Name")}; }
    QString Details() const override {
        return FieldImportKind::Details() +
               QStringLiteral(
                   "    Accounts, terms and tax items are Ids; left out they take the\n"
                   "    preferences' defaults. A new record starts with a zero balance.\n");
    }
    QString ExistsKey() const override {
        return QStringLiteral("a %1 of its Name exists").arg(kind_.noun.toLower());
    }
    // The Name is matched exactly, with no trimming or case folding, in the table the party kind
    // names.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from %1 where Name = :Value").arg(kind_.table),
                           r.value(QStringLiteral("Name")));
    }

protected:
    // Columns both parties share come first, then each kind's own, then the active flag and the
    // custom fields. The customer's BillToAddress accepts Address as another name, while vendors
    // have an Address column of their own. So the same header lands on a different column
    // depending on the kind.
    QList<Column> Columns() const override {
        QList<Column> c = {
            col("Name", "the name (required)"),
            col("PrintedName", "the name on documents (default: Name)"),
            col("ControlAcct", "control account Id", "ControlAccountId",
                {QStringLiteral("ControlAccountId")}),
            col("CreditLimit", "an amount"),
            col("Terms", "terms Id", "TermsId", {QStringLiteral("TermsId")}),
            col("Tax", "tax item Id", "TaxId", {QStringLiteral("TaxId")}),
            col("TaxAfterDisc", "T or F"),
            col("Contact", "free text"),
            col("Phone", "free text"),
            col("Fax", "free text"),
            col("Email", "an e-mail address"),
        };
        if (customer())
            c << col("BillToAddress", "free text", nullptr, {QStringLiteral("Address")})
              << col("ShipToAddress", "free text")
              << col("PriceGroup", "price group Id", "PriceGroupId",
                     {QStringLiteral("PriceGroupId")})
              << col("SalesRep", "employee Id", "SalesRepId", {QStringLiteral("SalesRepId")});
        else
            c << col("Address", "free text") << col("TaxRegistrationNo", "free text");
        c << col("Active", "T or F (default T)", "IsActive", {QStringLiteral("IsActive")});
        // The five custom text fields and three memo fields are taken under their own names.
        for (const char* f : {"Field1", "Field2", "Field3", "Field4", "Field5"})
            c << col(f, "custom text");
        for (const char* f : {"Memo1", "Memo2", "Memo3"})
            c << col(f, "free text");
        return c;
    }
    // The business object is created on first use and reused for every record this kind imports.
    TBusinessObject& object() override {
        if (!party_)
            party_ = std::make_unique<TboPartyAcct>(kind_);
        return *party_;
    }

private:
    // Account kinds are compared rather than PartyKind objects, so any kind with the customer's
    // account kind counts as a customer.
    bool customer() const { return kind_.accountKind == PartyKind::Customer().accountKind; }

    const PartyKind& kind_;
    std::unique_ptr<TboPartyAcct> party_;
};

// Priced item documents (sales and purchase invoices, credit and debit
// memos, cash sales and purchases): a header and its lines, saved as their
// windows save them.
class ItemDocsKind : public FieldImportKind {
public:
    // The values index kDocs, so their order must match that table's entries.
    enum Doc { SalesInvoice, PurchaseInvoice, CreditMemo, DebitMemo, CashSale, CashPurchase };
    explicit ItemDocsKind(Doc doc) : doc_(doc) {}

    QString Name() const override { return QLatin1String(kDocs[doc_].name); }
    QString Summary() const override { return QLatin1String(kDocs[doc_].summary); }
    // This is the JSON key the documents are listed under, as the example in Details shows. For
    // instance, a cash purchase gives "purchases" and a debit memo gives "memos".
    QString Collection() const override {
        if (cash())
            return purchase() ? QStringLiteral("purchases") : QStringLiteral("sales");
        return memo() ? QStringLiteral("memos") : QStringLiteral("invoices");
    }
    QString GroupField() const override { return group(); }
    QStringList RequiredColumns() const override {
        // Paid on the spot, a document needs no party account.
        if (cash())
            return {group(), QStringLiteral("Item")};
        return {group(), party(), QStringLiteral("Item")};
    }
    // Both %1 and %2 are the lowercase party, %3 the grouping column and %4 the collection. For a
    // sales invoice that gives "customer", "customer", "Invoice" and "invoices".
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per line; rows with the same %3 (or a blank one)\n"
                   "    continue the document above, whose header comes from its first row.\n"
                   "    JSON: {\"%4\": [{\"date\": ..., \"%1\": 1, \"lines\": [{\"item\": "
                   "4,\n"
                   "    \"qty\": 2}, ...]}]}. Price, description and tax come from the item and\n"
                   "    the %2 where left out. Each saved document is reported by its number.\n")
            .arg(party().toLower(), party().toLower(), group(), Collection());
    }
    QString ExistsKey() const override {
        return partyNumbered()
                   ? QStringLiteral("its vendor's document of its Ref is posted already")
                   : QStringLiteral("its Ref is posted already");
    }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool KeepsDocuments() const override { return true; }
    // Only purchase invoices and debit memos report a party field, so only their stored documents
    // are looked up within a vendor.
    QString PartyField() const override { return partyNumbered() ? party() : QString(); }
    // With a vendor given, the Ref is matched within that vendor: the stored Ref is trimmed and
    // both sides are upper-cased. Without one, purchase-side tables still match case-insensitively
    // across all rows. Sales-side tables match the Ref exactly.
    int StoredId(const QString& ref, const QString& partyId) override {
        if (partyNumbered() && !partyId.trimmed().isEmpty())
            return storedIdWhere(QStringLiteral("select Id from %1 where VendAcctId = :Vendor and "
                                                "upper(trim(Ref)) = upper(:Value)")
                                     .arg(table()),
                                 ref, {{QStringLiteral("Vendor"), partyId.trimmed()}});
        return storedIdWhere(
            purchase() ? QStringLiteral("select Id from %1 where upper(trim(Ref)) = upper(:Value)")
                             .arg(table())
                       : QStringLiteral("select Id from %1 where Ref = :Value").arg(table()),
            ref);
    }
    // Only sales invoices and cash sales can be voided here; every other document falls back to
    // the base Void.
    bool CanVoid() const override { return doc_ == SalesInvoice || doc_ == CashSale; }
    // As the window's "Void Invoice": every quantity line to nought, closed,
    // saved with the credit question answered as --yes-credit says; a cash
    // sale as its window's "Void Sales".
    QString Void(int id) override {
        if (!CanVoid())
            return ImportKind::Void(id);
        // document() creates the business object of the right class for doc_, so this cast matches
        // it. The stored record is loaded by id, voided and saved with a plain Save, with no
        // credit question. The returned label is the loaded Ref.
        if (doc_ == CashSale) {
            auto& sale = static_cast<TboCashSales&>(document());
            loaded(id);
            sale.VoidSale();
            sale.Save();
            return Label();
        }
        // The sales invoice is voided on its loaded record, then saved through SaveAnswering with
        // the same answer the import uses for its other saves.
        auto& invoice = static_cast<TboSalesInv&>(document());
        loaded(id);
        invoice.VoidInvoice();
        SaveAnswering(invoice, answerOk);
        return Label();
    }
    bool Exists(const ImportRecord& r) override {
        // A vendor's number is the vendor's own: other vendors may use it
        // too. It is compared as the document compares it, case and blanks
        // ignored.
        if (partyNumbered())
            return existsWhere(QStringLiteral("select 1 from %1 where VendAcctId = :Vendor and "
                                              "upper(trim(Ref)) = upper(:Value)")
                                   .arg(table()),
                               r.value(QStringLiteral("Ref")),
                               {{QStringLiteral("Vendor"), r.value(party())}});
        // Every other document, cash purchases included, is taken as existing only when its Ref
        // matches exactly.
        return existsWhere(QStringLiteral("select 1 from %1 where Ref = :Value").arg(table()),
                           r.value(QStringLiteral("Ref")));
    }

protected:
    QList<Column> Columns() const override {
        // This helper takes the buffer field third and a line flag last. A null field leaves the
        // column with no buffer field, as with the grouping column. A true line flag marks a
        // column that belongs to a document line rather than its header.
        const auto col = [](const QString& name, const char* help, const char* field,
                            QStringList aliases = {}, bool line = false) {
            return Column{{name, QString::fromLatin1(help), aliases, line},
                          field ? QString::fromLatin1(field) : QString()};
        };
        // The party column's help depends on the document. For a cash sale an empty Id means a
        // walk-in customer, for a cash purchase no vendor, and for invoices and memos it is
        // required.
        QList<Column> columns{
            col(group(), "any text that tells the documents apart (CSV)", nullptr),
            col(QStringLiteral("Date"), "yyyy-MM-dd; empty: today", "Date_"),
            col(party(),
                cash()       ? (purchase() ? "the vendor's Id; empty: none"
                                           : "the customer's Id; empty: a walk-in customer")
                : purchase() ? "the vendor's Id (required)"
                             : "the customer's Id (required)",
                purchase() ? "VendAcctId" : "CustAcctId", {party() + QStringLiteral("Id")}),
        };
        // Only cash documents take a printed name, written to the Vendor or Customer field, along
        // with the payment method and reference they are paid by.
        if (cash())
            columns << col(QStringLiteral("Name"),
                           purchase() ? "the vendor's name as printed; empty: the vendor's"
                                      : "the customer's name as printed; empty: the customer's",
                           purchase() ? "Vendor" : "Customer", {QStringLiteral("PrintedName")})
                    << col(QStringLiteral("PaymentMethod"), "payment method Id; empty: the default",
                           "PaymentMethodId", {QStringLiteral("PaymentMethodId")})
                    << col(QStringLiteral("PaymentRef"), "the cheque or card reference",
                           "PaymentRef");
        if (doc_ == CashSale)
            columns << col(QStringLiteral("Tender"), "the money handed over", "Tender");
        // Only credit invoices take terms; memos take a memo kind and a refund payment method
        // instead. Cash documents get neither, having added their own PaymentMethod above, so no
        // column is listed twice.
        if (!memo() && !cash())
            columns << col(QStringLiteral("Terms"), "terms Id; empty: the party's", "TermsId",
                           {QStringLiteral("TermsId")});
        else if (memo())
            columns << col(QStringLiteral("MemoKind"),
                           "0 credit (debit) to the party's account, 1 cash refund", "Kind")
                    << col(QStringLiteral("PaymentMethod"), "a cash refund's payment method Id",
                           "PaymentMethodId", {QStringLiteral("PaymentMethodId")});
        // Only credit memos take AdjustInventory, and further down the returned goods' Cogs per
        // line.
        if (doc_ == CreditMemo)
            columns << col(QStringLiteral("AdjustInventory"), "T (default) or F: stock comes back",
                           "AdjustInventory");
        // The shared header columns come next, then the line columns, which are all marked with a
        // true line flag.
        columns << col(QStringLiteral("Tax"), "tax item Id; empty: the party's", "TaxId",
                       {QStringLiteral("TaxId")})
                << col(QStringLiteral("Ref"),
                       purchase() ? "the vendor's number (required)"
                                  : "the document number; empty: the next number",
                       "Ref")
                << col(QStringLiteral("Kind"), "line kind number; empty: by the item", "Kind", {},
                       true)
                << col(QStringLiteral("Item"), "the item's Id", "ItemId",
                       {QStringLiteral("ItemId")}, true)
                << col(QStringLiteral("Description"), "the line's text; empty: the item's",
                       "Description", {QStringLiteral("LineDescription")}, true)
                << col(QStringLiteral("Qty"), "a quantity", "Qty", {QStringLiteral("Quantity")},
                       true)
                << col(QStringLiteral("UnitPrice"), "an amount; empty: the item's price",
                       "UnitPrice", {QStringLiteral("Price")}, true)
                << col(QStringLiteral("Amount"), "the line's amount (a line without quantity)",
                       "Amount", {}, true);
        if (doc_ == CreditMemo)
            columns << col(QStringLiteral("Cogs"),
                           "the returned goods' cost; empty: the item's unit cost", "Cogs", {},
                           true);
        return columns;
    }
    TBusinessObject& object() override { return document(); }
    // Line columns are typed into tblLine, while ClearLines deletes through Lines.
    void TypeLines(const ImportRecord& r) override { TypeLineColumns(document().tblLine, r); }
    void ClearLines() override { deleteAllLines(document().Lines); }
    // The credit-limit question answered as --yes-credit says.
    void SaveObject() override { SaveAnswering(document(), answerOk); }
    QString Label() override {
        return document().Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    bool purchase() const {
        return doc_ == PurchaseInvoice || doc_ == DebitMemo || doc_ == CashPurchase;
    }
    bool cash() const { return doc_ == CashSale || doc_ == CashPurchase; }
    // A vendor's own numbers, unique per vendor (a cash purchase's are
    // unique in the table).
    bool partyNumbered() const { return doc_ == PurchaseInvoice || doc_ == DebitMemo; }
    bool memo() const { return doc_ == CreditMemo || doc_ == DebitMemo; }
    // This names the column whose value groups CSV rows into one document, for instance "Sale" for
    // a cash sale or "Memo" for either memo.
    QString group() const {
        if (cash())
            return purchase() ? QStringLiteral("Purchase") : QStringLiteral("Sale");
        return memo() ? QStringLiteral("Memo") : QStringLiteral("Invoice");
    }
    QString table() const { return QLatin1String(kDocs[doc_].table); }
    struct DocInfo {
        const char* name;
        const char* summary;
        const char* table;
    };
    // The table is indexed by doc_, giving each document's command name, summary and the table it
    // is stored in, which the Ref lookups query.
    static constexpr DocInfo kDocs[] = {
        {"sales-invoices", "sales invoices, posted to ledger, stock and tax", "SalesInv"},
        {"purchase-invoices", "purchase invoices, posted to ledger, stock and tax", "PurcInv"},
        {"credit-memos", "credit memos (customer returns and allowances)", "CreditMemo"},
        {"debit-memos", "debit memos (returns to vendors and their allowances)", "DebitMemo"},
        {"cash-sales", "cash sales, paid on the spot, posted to ledger, stock and tax",
         "CashSales"},
        {"cash-purchases", "cash purchases, paid on the spot, posted to ledger, stock and tax",
         "CashPurc"},
    };
    QString party() const {
        return purchase() ? QStringLiteral("Vendor") : QStringLiteral("Customer");
    }
    // The document is created once, of the class doc_ names, and kept for the whole run. The casts
    // in Void rely on this mapping.
    TboItemDoc& document() {
        if (!document_) {
            switch (doc_) {
            case SalesInvoice:
                document_ = std::make_unique<TboSalesInv>();
                break;
            case PurchaseInvoice:
                document_ = std::make_unique<TboPurcInv>();
                break;
            case CreditMemo:
                document_ = std::make_unique<TboCreditMemo>();
                break;
            case DebitMemo:
                document_ = std::make_unique<TboDebitMemo>();
                break;
            case CashSale:
                document_ = std::make_unique<TboCashSales>();
                break;
            case CashPurchase:
                document_ = std::make_unique<TboCashPurc>();
                break;
            }
        }
        return *document_;
    }

    Doc doc_;
    std::unique_ptr<TboItemDoc> document_;
};

// Cash receipts and disbursements: a header and its lines. A line names the
// party's invoice or memo it settles by its number (Invoice or Memo, with
// Discount and Payment; a memo's credit consumed with either sign) or,
// for kind 2, the ledger account money goes to (Account, LineAmount, tax).
class CashDocsKind : public FieldImportKind {
public:
    // disburse_ chooses between disbursements (vendor side, CashDisburse table) and receipts
    // (customer side, CashReceipt table) throughout.
    explicit CashDocsKind(bool disburse) : disburse_(disburse) {}

    QString Name() const override {
        return disburse_ ? QStringLiteral("cash-disbursements") : QStringLiteral("cash-receipts");
    }
    QString Summary() const override {
        return disburse_ ? QStringLiteral("cash disbursements: vendor payments settling invoices "
                                          "and memos, refunds, expenses")
                         : QStringLiteral("cash receipts: customer payments settling invoices "
                                          "and memos, refunds, other income");
    }
    QString Collection() const override {
        return disburse_ ? QStringLiteral("disbursements") : QStringLiteral("receipts");
    }
    QString GroupField() const override { return kDocument; }
    QStringList RequiredColumns() const override { return {kDocument}; }
    // Settlement is kind 1 for disbursements and 0 for receipts, matching the Kind column's help:
    // 0 is customer and 1 is vendor.
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per line; rows with the same %1 (or a blank one) continue\n"
                   "    the document above. Kind %2 settles the %3's documents: Invoice or Memo\n"
                   "    (its number), Discount, Payment; an empty Amount takes what the lines "
                   "pay.\n"
                   "    Kind 2 distributes the amount: Account, LineAmount, TaxId, TaxKind (S/P).\n"
                   "    JSON: {\"%4\": [{\"date\": ..., \"%3\": 1, \"amount\": 100, \"lines\":\n"
                   "    [{\"invoice\": \"INV-00001\", \"payment\": 100}]}]}.\n")
            .arg(kDocument)
            .arg(disburse_ ? 1 : 0)
            .arg(disburse_ ? QStringLiteral("vendor") : QStringLiteral("customer"), Collection());
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is posted already"); }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    // The Ref is matched exactly and the party is not part of the match, so two parties' documents
    // cannot share a Ref.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(
            QStringLiteral("select 1 from %1 where Ref = :Value")
                .arg(disburse_ ? QStringLiteral("CashDisburse") : QStringLiteral("CashReceipt")),
            r.value(QStringLiteral("Ref")));
    }
    bool KeepsDocuments() const override { return true; }
    int StoredId(const QString& ref, const QString&) override {
        return storedIdWhere(
            QStringLiteral("select Id from %1 where Ref = :Value")
                .arg(disburse_ ? QStringLiteral("CashDisburse") : QStringLiteral("CashReceipt")),
            ref);
    }

protected:
    // The Document column is built directly, with no buffer field. Amount, Invoice, Memo, Discount
    // and Payment have no buffer field either, because TypeLines handles them itself. LineAmount
    // and LineDescription write the line buffer's Amount and Description, not the header's.
    QList<Column> Columns() const override {
        const auto col = [](const char* name, const char* help, const char* field,
                            bool line = false) {
            return Column{{QString::fromLatin1(name), QString::fromLatin1(help), {}, line},
                          field ? QString::fromLatin1(field) : QString()};
        };
        return {
            Column{{kDocument, QStringLiteral("any text that tells the documents apart (CSV)")},
                   QString()},
            col("Date", "yyyy-MM-dd; empty: today", "Date_"),
            col("Kind", "0 customer, 1 vendor, 2 other; empty: the party's settlement", "Kind"),
            col("Customer", "the customer's Id", "CustAcctId"),
            col("Vendor", "the vendor's Id", "VendAcctId"),
            col("PaymentMethod", "payment method Id; empty: the preferences'", "PaymentMethodId"),
            col("PaymentRef", "cheque number and the like", "PaymentRef"),
            col("Description", "the posting text; empty: by the party", "Description"),
            col("Ref", "the document number; empty: the next number", "Ref"),
            col("Amount", "the money received (paid out)", nullptr),
            col("Invoice", "the number of an invoice it settles", nullptr, true),
            col("Memo", "the number of a memo whose credit it uses", nullptr, true),
            col("Discount", "discount taken on the invoice", nullptr, true),
            col("Payment", "amount applied to the invoice, or the memo credit used (either sign)",
                nullptr, true),
            col("Account", "kind 2: the GL account Id", "GLAcctId", true),
            col("LineAmount", "kind 2: the line's amount", "Amount", true),
            col("LineDescription", "kind 2: the line's text", "Description", true),
            col("TaxId", "kind 2: the line's tax item Id", "TaxId", true),
            col("TaxKind", "kind 2: S sales or P purchase tax", "TaxKind", true),
        };
    }
    TBusinessObject& object() override { return document(); }

    // Each record line either settles a party document or appends a kind 2 distribution line. The
    // party Id is read from the header buffer, so the header's party must already be typed. Any
    // error is reported at the line's own row.
    void TypeLines(const ImportRecord& r) override {
        TboCashDoc& doc = document();
        const CashSide& side = doc.Side();
        const bool customer = !disburse_;
        const QString party =
            doc.Table
                .FieldByName(customer ? QStringLiteral("CustAcctId") : QStringLiteral("VendAcctId"))
                .asString();
        // This maps (document kind, Id) to the row where the document was first applied. A missing
        // key reads as 0, so rows count from 1.
        QHash<QPair<int, int>, int> rowOf; // each settled document's row
        // The 1-based position among the record's lines stands in as the row when a line has no
        // file line, as with JSON input.
        int position = 0;
        for (const ImportRecord& line : r.lines) {
            ++position;
            try {
                // When both Invoice and Memo are given, the line is taken as a memo.
                if (line.has(QStringLiteral("Invoice")) || line.has(QStringLiteral("Memo"))) {
                    const bool memo = line.has(QStringLiteral("Memo"));
                    const int kind = memo ? side.memoKind : side.invoiceKind;
                    const QString number =
                        line.value(memo ? QStringLiteral("Memo") : QStringLiteral("Invoice"));
                    // The party's document is found by Ref within its customer or vendor column,
                    // in the table TSettlementPosting gives for the kind. The given number is
                    // trimmed, the stored Ref is trimmed, and both are upper-cased.
                    const auto found =
                        db::selectRows(dmApp->Db(), dmApp->Tr(),
                                       QStringLiteral("select Id from %1 where %2 = :Party and "
                                                      "upper(trim(Ref)) = upper(:Ref)")
                                           .arg(TSettlementPosting::TableOf(kind),
                                                customer ? QStringLiteral("CustAcctId")
                                                         : QStringLiteral("VendAcctId")),
                                       {{QStringLiteral("Party"), party},
                                        {QStringLiteral("Ref"), number.trimmed()}});
                    if (found.isEmpty())
                        throw Exception(
                            QStringLiteral("%1 %2 of this %3 not found!")
                                .arg(memo ? QStringLiteral("Memo") : QStringLiteral("Invoice"),
                                     number.trimmed(),
                                     customer ? QStringLiteral("customer")
                                              : QStringLiteral("vendor")));
                    // An empty cell gives a zero amount. Text that does not parse as money throws,
                    // quoting at most its first 40 characters.
                    const auto amount = [&line](const char* column) {
                        const QString text = line.value(QString::fromLatin1(column)).trimmed();
                        if (text.isEmpty())
                            return Money();
                        const auto m = ParseMoneyEntry(text);
                        if (!m)
                            throw Exception(QStringLiteral("%1 '%2': an amount is expected")
                                                .arg(QLatin1String(column), text.left(40)));
                        return *m;
                    };
                    // If several rows match, the first one's Id is used.
                    const int id = found.first().value(u"Id").toInt();
                    const int row = line.fileLine > 0 ? line.fileLine : position;
                    if (const int first = rowOf.value({kind, id}); first > 0)
                        throw Exception(
                            QStringLiteral("%1 %2 is on this %3 twice (%4 %5 and %6)")
                                .arg(memo ? QStringLiteral("Memo") : QStringLiteral("Invoice"),
                                     number.trimmed(),
                                     disburse_ ? QStringLiteral("disbursement")
                                               : QStringLiteral("receipt"),
                                     line.fileLine > 0 ? QStringLiteral("lines")
                                                       : QStringLiteral("its lines"))
                                .arg(first)
                                .arg(row));
                    rowOf.insert({kind, id}, row);
                    // The Memo column says the line uses a memo's credit:
                    // it is taken as written positive, or negative as the
                    // window's grid shows it.
                    const auto credit = [](Money m) { return m < Money() ? m : -m; };
                    const Money discount = amount("Discount");
                    const Money payment = amount("Payment");
                    doc.AddApplicationLine(kind, id, memo ? credit(discount) : discount,
                                           memo ? credit(payment) : payment);
                    // Refused here, the line's own row is named.
                    doc.CheckApplications();
                    continue;
                }
                // The line's columns that have a buffer field are written into the second line
                // buffer; columns absent from the line are left as the buffer sets them.
                DataSet& lines = doc.tblLine2;
                lines.Append();
                for (const Column& c : Columns())
                    if (c.field.line && !c.bufferField.isEmpty() && line.has(c.field.name))
                        setText(lines, c.bufferField, c.field.name, line.value(c.field.name));
                lines.Post();
            } catch (...) {
                if (doc.tblLine2.Editing())
                    doc.tblLine2.Cancel();
                RethrowAt(line.fileLine);
            }
        }
        // The amount: as written, else what the lines pay (or distribute).
        const QString written = r.value(QStringLiteral("Amount")).trimmed();
        // The default amount is the header's Payment, which the application lines sum to. A kind 2
        // document instead sums its distribution lines, so lines of 30 and 20 give 50.
        Money amount = doc.Table.FieldByName(QStringLiteral("Payment")).asMoney();
        if (doc.Table.FieldByName(QStringLiteral("Kind")).asInteger() == 2) {
            amount = Money();
            doc.Lines2.ForEachLine(
                [&](DataSet& l) { amount += l.FieldByName(QStringLiteral("Amount")).asMoney(); });
        }
        // A written Amount is typed as text and overrides the computed one. An error here is
        // reported at the document's own row.
        try {
            if (!written.isEmpty())
                setText(doc.Table, QStringLiteral("Amount"), QStringLiteral("Amount"), written);
            else
                doc.Table.FieldByName(QStringLiteral("Amount"))
                    .setValue(QVariant::fromValue(amount));
        } catch (...) {
            RethrowAt(r.fileLine);
        }
    }
    // Both line sets are emptied, the settlements and the distributions.
    void ClearLines() override {
        deleteAllLines(document().Lines);
        deleteAllLines(document().Lines2);
    }
    // "Amount < Payment!" answered as --yes-credit says.
    void SaveObject() override { SaveAnswering(document(), answerOk); }
    QString Label() override {
        return document().Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    static inline const QString kDocument = QStringLiteral("Document");

    // The receipt or disbursement object is created once, on first use, and kept for every
    // document this kind imports.
    TboCashDoc& document() {
        if (!document_) {
            if (disburse_)
                document_ = std::make_unique<TboCashDisburse>();
            else
                document_ = std::make_unique<TboCashReceipt>();
        }
        return *document_;
    }

    bool disburse_;
    std::unique_ptr<TboCashDoc> document_;
};

} // namespace

// Each registration's factory builds a fresh kind, and every registered name equals the one its
// kind's Name() returns.
void RegisterInvoicingImportKinds() {
    using DocumentFamilies::RegisterImportKind;
    RegisterImportKind(QStringLiteral("customers"),
                       [] { return std::make_unique<PartiesKind>(PartyKind::Customer()); });
    RegisterImportKind(QStringLiteral("vendors"),
                       [] { return std::make_unique<PartiesKind>(PartyKind::Vendor()); });
    RegisterImportKind(QStringLiteral("sales-invoices"),
                       [] { return std::make_unique<ItemDocsKind>(ItemDocsKind::SalesInvoice); });
    RegisterImportKind(QStringLiteral("purchase-invoices"), [] {
        return std::make_unique<ItemDocsKind>(ItemDocsKind::PurchaseInvoice);
    });
    RegisterImportKind(QStringLiteral("credit-memos"),
                       [] { return std::make_unique<ItemDocsKind>(ItemDocsKind::CreditMemo); });
    RegisterImportKind(QStringLiteral("debit-memos"),
                       [] { return std::make_unique<ItemDocsKind>(ItemDocsKind::DebitMemo); });
    RegisterImportKind(QStringLiteral("cash-sales"),
                       [] { return std::make_unique<ItemDocsKind>(ItemDocsKind::CashSale); });
    RegisterImportKind(QStringLiteral("cash-purchases"),
                       [] { return std::make_unique<ItemDocsKind>(ItemDocsKind::CashPurchase); });
    RegisterImportKind(QStringLiteral("cash-receipts"),
                       [] { return std::make_unique<CashDocsKind>(false); });
    RegisterImportKind(QStringLiteral("cash-disbursements"),
                       [] { return std::make_unique<CashDocsKind>(true); });
}
