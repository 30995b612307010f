// The record mappers of the import command: general-journal entries, items
// and GL accounts, each typed into its business object as its window does.
#include "cli/Importer.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "inventory/ItemAcctBO.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/TradeInvBO.h"
#include "ledger/GJBO.h"
#include "ledger/GLAcctBO.h"
#include "util/Money.h"

#include <QDate>
#include <QDateTime>

#include <optional>

using namespace importing;

namespace {

const QString kEntry = QStringLiteral("Entry");

bool existsWhere(const QString& sql, const QString& value, QVariantMap params = {}) {
    if (value.trimmed().isEmpty())
        return false;
    params.insert(QStringLiteral("Value"), value.trimmed());
    return !db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params).isEmpty();
}

// The text of a column typed into a buffer field by the field's type; a
// refusal names the column and the value.
void setText(DataSet& t, const QString& field, const QString& column, const QString& text) {
    const Field f = t.FieldByName(field);
    const QString v = text.trimmed();
    try {
        QVariant value;
        switch (f.def().type) {
        case FieldType::String:
        case FieldType::Memo:
            value = text; // as written: blanks may matter
            break;
        case FieldType::SmallInt:
        case FieldType::Integer: {
            bool ok = false;
            value = v.toInt(&ok);
            if (!ok)
                throw Exception(QStringLiteral("a whole number is expected"));
            break;
        }
        case FieldType::Float: {
            bool ok = false;
            value = v.toDouble(&ok);
            if (!ok)
                throw Exception(QStringLiteral("a number is expected"));
            break;
        }
        case FieldType::Currency: {
            const auto m = Money::parse(v);
            if (!m)
                throw Exception(QStringLiteral("an amount such as 1234.56 is expected"));
            value = QVariant::fromValue(*m);
            break;
        }
        case FieldType::Boolean: {
            const QString b = v.toLower();
            if (b == u"t" || b == u"true" || b == u"yes" || b == u"y" || b == u"1")
                value = QStringLiteral("T");
            else if (b == u"f" || b == u"false" || b == u"no" || b == u"n" || b == u"0")
                value = QStringLiteral("F");
            else
                throw Exception(QStringLiteral("T or F is expected"));
            break;
        }
        case FieldType::DateTime: {
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (!d.isValid())
                throw Exception(QStringLiteral("yyyy-MM-dd is expected"));
            value = QDateTime(d, QTime(0, 0));
            break;
        }
        default:
            value = text;
        }
        f.setValue(value);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("%1 '%2': %3").arg(column, ValueExcerpt(v), e.message()));
    }
}

// A kind number given as its number or as its name in a lookup table
// (ItemKind, CostMethodKind, GLAcctKind).
QString kindNumber(const QString& table, const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    if (ok)
        return text.trimmed();
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(),
                                           QStringLiteral("select Kind, Name from %1").arg(table)))
        if (Normalized(r.value(u"Name").toString()) == Normalized(text))
            return QString::number(r.value(u"Kind").toInt());
    return text; // refused as not a number when typed
}

// ---- general-journal entries ----

class GJKind : public ImportKind {
public:
    QString Name() const override { return QStringLiteral("gj"); }
    QString Summary() const override {
        return QStringLiteral("general-journal entries, posted with their tax records");
    }
    QString Collection() const override { return QStringLiteral("entries"); }
    QList<ImportField> Fields() const override {
        return {
            {kEntry, QStringLiteral("any text that tells the entries apart (CSV)")},
            {QStringLiteral("Date"), QStringLiteral("yyyy-MM-dd; empty: today")},
            {QStringLiteral("Ref"),
             QStringLiteral("the GJ No; empty: the next number"),
             {QStringLiteral("GJNo")}},
            {QStringLiteral("Description"), QStringLiteral("the entry's text")},
            {QStringLiteral("Kind"), QStringLiteral("0 ordinary entry (default), 1 closing entry")},
            {QStringLiteral("AccountType"),
             QStringLiteral("0 or GL, 1 or Customer, 2 or Vendor"),
             {QStringLiteral("AccountKind")},
             true},
            {QStringLiteral("Account"),
             QStringLiteral("the Id of the GL account, customer or vendor"),
             {},
             true},
            {QStringLiteral("LineDescription"),
             QStringLiteral("the line's text"),
             {QStringLiteral("Description")},
             true},
            {QStringLiteral("Debit"), QStringLiteral("an amount such as 1234.56"), {}, true},
            {QStringLiteral("Credit"), QStringLiteral("an amount on the other side"), {}, true},
            {QStringLiteral("Tax"),
             QStringLiteral("the Id of a tax item; the amount is the tax"),
             {QStringLiteral("TaxId")},
             true},
            {QStringLiteral("TaxType"),
             QStringLiteral("S sales tax, P purchase tax (S when a tax item is given)"),
             {QStringLiteral("TaxKind")},
             true},
        };
    }
    QString GroupField() const override { return kEntry; }
    QStringList RequiredColumns() const override {
        return {kEntry, QStringLiteral("AccountType"), QStringLiteral("Account"),
                QStringLiteral("Debit|Credit")};
    }
    QString Details() const override {
        return QStringLiteral(
            "    CSV: one row per journal line; rows with the same Entry (or a blank one)\n"
            "    continue the entry above, whose Date, Ref, Description and Kind come from\n"
            "    its first row. JSON: {\"entries\": [{\"date\": ..., \"lines\": "
            "[{\"accountType\":\n"
            "    \"GL\", \"account\": 29, \"debit\": \"1000.00\"}, ...]}]}\n"
            "    Opening balances of customers and vendors are journal lines on them,\n"
            "    balanced against an opening-balance GL account, e.g. (customer 3 owes\n"
            "    250.00, the business owes vendor 5 80.00, GL account 29 takes the rest):\n"
            "      Entry,Date,Description,AccountType,Account,Debit,Credit\n"
            "      1,2026-01-01,Opening balances,Customer,3,250.00,\n"
            "      1,,,Vendor,5,,80.00\n"
            "      1,,,GL,29,,170.00\n");
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is posted already"); }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from GJ where Ref = :Value"),
                           r.value(QStringLiteral("Ref")));
    }

    QString Post(const ImportRecord& entry) override {
        TboGJ& gj = journal();
        gj.StartAppend();
        try {
            DataSet& h = gj.Table;
            if (entry.has(QStringLiteral("Date")))
                setText(h, QStringLiteral("Date_"), QStringLiteral("Date"),
                        entry.value(QStringLiteral("Date")));
            if (entry.has(QStringLiteral("Ref")))
                h.FieldByName(QStringLiteral("Ref"))
                    .setValue(entry.value(QStringLiteral("Ref")).trimmed());
            if (!entry.value(QStringLiteral("Description")).isEmpty())
                h.FieldByName(QStringLiteral("Description"))
                    .setValue(entry.value(QStringLiteral("Description")));
            if (entry.has(QStringLiteral("Kind")))
                h.FieldByName(QStringLiteral("Kind"))
                    .setValue(IdOf(entry.value(QStringLiteral("Kind")), "kind"));
        } catch (...) {
            RethrowAt(entry.fileLine);
        }
        for (const ImportRecord& l : entry.lines) {
            try {
                typeLine(gj, l);
            } catch (...) {
                if (gj.tblLine.Editing())
                    gj.tblLine.Cancel();
                RethrowAt(l.fileLine);
            }
        }
        try {
            gj.Save();
        } catch (...) {
            RethrowAt(entry.fileLine);
        }
        return gj.Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    TboGJ& journal() {
        if (!gj_)
            gj_ = std::make_unique<TboGJ>();
        return *gj_;
    }

    static int accountTypeOf(const QString& text) {
        const QString t = Normalized(text);
        if (t == u"0" || t == u"gl" || t == u"generalledger")
            return 0;
        if (t == u"1" || t == u"customer")
            return 1;
        if (t == u"2" || t == u"vendor")
            return 2;
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok)
            return n; // other numbers: the journal refuses them itself
        throw Exception(
            QStringLiteral("invalid account type '%1' (0 or GL, 1 or Customer, 2 or Vendor)")
                .arg(ValueExcerpt(text)));
    }

    static std::optional<Money> amountOf(const QString& text) {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const auto m = Money::parse(text);
        if (!m)
            throw Exception(QStringLiteral("invalid amount '%1'").arg(ValueExcerpt(text)));
        return m;
    }

    static void typeLine(TboGJ& gj, const ImportRecord& l) {
        DataSet& t = gj.tblLine;
        std::optional<Money> debit = amountOf(l.value(QStringLiteral("Debit")));
        std::optional<Money> credit = amountOf(l.value(QStringLiteral("Credit")));
        // Spreadsheets fill the unused side with 0.
        if (debit && credit && debit->isZero() && !credit->isZero())
            debit.reset();
        else if (debit && credit && credit->isZero())
            credit.reset();
        if (debit && credit)
            throw Exception(QStringLiteral("a line has a debit or a credit, not both"));
        t.Append();
        const int type = accountTypeOf(l.value(QStringLiteral("AccountType")));
        t.FieldByName(QStringLiteral("AccountKind")).setValue(type);
        const auto set = [&](const char* field, const QString& column, const QVariant& value) {
            try {
                t.FieldByName(QString::fromLatin1(field)).setValue(value);
            } catch (const Exception& e) {
                throw Exception(QStringLiteral("%1 %2: %3")
                                    .arg(column, l.value(column).trimmed(), e.message()));
            }
        };
        const QString account = l.value(QStringLiteral("Account"));
        if (!account.trimmed().isEmpty())
            set(type == 1   ? "CustAcctId"
                : type == 2 ? "VendAcctId"
                            : "GLAcctId",
                QStringLiteral("Account"), IdOf(account, "account"));
        if (l.has(QStringLiteral("Tax")))
            set("TaxId", QStringLiteral("Tax"), IdOf(l.value(QStringLiteral("Tax")), "tax item"));
        if (l.has(QStringLiteral("TaxType")))
            set("TaxKind", QStringLiteral("TaxType"),
                l.value(QStringLiteral("TaxType")).trimmed().toUpper());
        if (!l.value(QStringLiteral("LineDescription")).isEmpty())
            t.FieldByName(QStringLiteral("Description"))
                .setValue(l.value(QStringLiteral("LineDescription")));
        if (debit)
            t.FieldByName(QStringLiteral("Debit")).setValue(QVariant::fromValue(*debit));
        if (credit)
            t.FieldByName(QStringLiteral("Credit")).setValue(QVariant::fromValue(*credit));
        t.Post();
    }

    std::unique_ptr<TboGJ> gj_;
};

// ---- records typed field by field ----

// A column that goes straight into a buffer field of the same meaning.
struct Column {
    ImportField field;
    QString bufferField;
    QString lookupTable = {}; // kinds given by name: the table of their names
};

// A column named as in the file, with its help text; its buffer field is
// `field`, else the same name.
Column col(const char* name, const char* help, const char* field = nullptr,
           QStringList aliases = {}) {
    return Column{{QString::fromLatin1(name), QString::fromLatin1(help), aliases},
                  QString::fromLatin1(field ? field : name)};
}

// A kind whose columns map one to one onto its business object's fields,
// typed in the order given (the first ones first: their rules fill defaults
// for the others).
class FieldKind : public ImportKind {
public:
    QList<ImportField> Fields() const override {
        QList<ImportField> out;
        for (const Column& c : Columns())
            out << c.field;
        return out;
    }
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per record. JSON: {\"%1\": [{\"name\": ...}, ...]}\n")
            .arg(Collection());
    }

    QString Post(const ImportRecord& r) override {
        TBusinessObject& bo = object();
        bo.StartAppend();
        try {
            for (const Column& c : Columns()) {
                if (c.field.line || c.bufferField.isEmpty() || !r.values.contains(c.field.name))
                    continue;
                QString text = r.value(c.field.name);
                if (text.trimmed().isEmpty())
                    continue;
                if (!c.lookupTable.isEmpty())
                    text = kindNumber(c.lookupTable, text);
                setText(bo.Table, c.bufferField, c.field.name, text);
            }
        } catch (...) {
            if (bo.Table.Editing())
                bo.Table.Cancel();
            RethrowAt(r.fileLine);
        }
        try {
            TypeLines(r); // a line's error names its own file line
        } catch (...) {
            if (bo.Table.Editing())
                bo.Table.Cancel();
            throw;
        }
        try {
            SaveObject();
        } catch (...) {
            if (bo.Table.Editing())
                bo.Table.Cancel();
            RethrowAt(r.fileLine);
        }
        return Label();
    }

protected:
    virtual QList<Column> Columns() const = 0;
    virtual TBusinessObject& object() = 0;
    virtual void TypeLines(const ImportRecord&) {}
    virtual void SaveObject() { object().Save(); }
    // How the saved record is reported.
    virtual QString Label() {
        return QStringLiteral("Id %1").arg(
            object().Table.FieldByName(QStringLiteral("Id")).asInteger());
    }

    // Each line of the record appended to `lines`, its line columns typed in
    // the order given.
    void TypeLineColumns(DataSet& lines, const ImportRecord& r) {
        for (const ImportRecord& line : r.lines) {
            try {
                lines.Append();
                for (const Column& c : Columns())
                    if (c.field.line && line.has(c.field.name))
                        setText(lines, c.bufferField, c.field.name, line.value(c.field.name));
                lines.Post();
            } catch (...) {
                if (lines.Editing())
                    lines.Cancel();
                RethrowAt(line.fileLine);
            }
        }
    }
};

class ItemsKind : public FieldKind {
public:
    QString Name() const override { return QStringLiteral("items"); }
    QString Summary() const override {
        return QStringLiteral("items of every kind, with the parts of assemblies");
    }
    QString GroupField() const override { return QStringLiteral("Name"); }
    QString LinesKey() const override { return QStringLiteral("parts"); }
    QStringList RequiredColumns() const override { return {QStringLiteral("Name")}; }
    QString Details() const override {
        return QStringLiteral(
            "    CSV: one row per item; an assembly's further parts on the rows below it\n"
            "    (same or blank Name). JSON: {\"items\": [{\"name\": \"Kit\", \"kind\":\n"
            "    \"Assembly\", \"parts\": [{\"part\": 12, \"qty\": 2}]}]}. Accounts, vendor and\n"
            "    parts are Ids; kinds and cost methods numbers or names. Accounts left out\n"
            "    take the preferences' defaults for the kind.\n");
    }
    QString ExistsKey() const override { return QStringLiteral("an item of its Name exists"); }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from ItemAcct where Name = :Value"),
                           r.value(QStringLiteral("Name")));
    }

protected:
    QList<Column> Columns() const override {
        QList<Column> c = {
            col("Kind", "0 Service ... 2 Inventory Product, 3 Assembly ... 8 Text (default 0)",
                nullptr, {QStringLiteral("Type")}),
            col("Name", "the item's name (required)", nullptr, {QStringLiteral("Item")}),
            col("Description", "free text"),
            col("Taxable", "T or F (default by kind)"),
            col("SalesPrice", "an amount"),
            col("CostPrice", "an amount (computed for assemblies)"),
            col("Percentage", "the rate of percentage and tax items", "Perc",
                {QStringLiteral("Perc")}),
            col("SalesAcct", "GL account Id for sales", "SalesAcctId",
                {QStringLiteral("SalesAcctId")}),
            col("SalesReturnAcct", "GL account Id for sales returns", "SalesReturnAcctId",
                {QStringLiteral("SalesReturnAcctId")}),
            col("PurchaseAcct", "GL account Id for purchases (not stocked)", "PurcAcctId",
                {QStringLiteral("PurcAcctId")}),
            col("ControlAcct", "inventory control account Id (stocked kinds)", "ControlAccountId",
                {QStringLiteral("ControlAccountId")}),
            col("CogsAcct", "cost-of-goods account Id (stocked kinds)", "CogsAcctId",
                {QStringLiteral("CogsAcctId")}),
            col("CostMethod", "0 Average, 1 FIFO, 2 LIFO (stocked kinds)", "CostMethodKind",
                {QStringLiteral("CostMethodKind")}),
            col("PreferredVendor", "vendor Id", "PreferredVendAcctId",
                {QStringLiteral("PreferredVendAcctId")}),
            col("MinimumQty", "a quantity"),
            col("ReorderQty", "a quantity"),
            col("Active", "T or F (default T)", "IsActive", {QStringLiteral("IsActive")}),
            col("Field1", "custom text"),
            col("Field2", "custom text"),
            col("Field3", "custom text"),
            col("Field4", "custom text"),
            col("Field5", "custom text"),
            col("Category", "free text"),
            col("Subcategory", "free text"),
        };
        c[0].lookupTable = QStringLiteral("ItemKind");
        c[12].lookupTable = QStringLiteral("CostMethodKind");
        c << Column{{QStringLiteral("Part"),
                     QStringLiteral("an assembly's part: item Id"),
                     {QStringLiteral("PartId")},
                     true},
                    QStringLiteral("PartId")};
        c << Column{{QStringLiteral("PartQty"),
                     QStringLiteral("quantity of the part (default 1)"),
                     {QStringLiteral("Qty")},
                     true},
                    QStringLiteral("Qty")};
        return c;
    }
    TBusinessObject& object() override {
        if (!item_)
            item_ = std::make_unique<TboItemAcct>();
        return *item_;
    }
    void TypeLines(const ImportRecord& r) override {
        DataSet& l = item_->tblLine;
        for (const ImportRecord& part : r.lines) {
            try {
                l.Append();
                setText(l, QStringLiteral("PartId"), QStringLiteral("Part"),
                        part.value(QStringLiteral("Part")));
                if (part.has(QStringLiteral("PartQty")))
                    setText(l, QStringLiteral("Qty"), QStringLiteral("PartQty"),
                            part.value(QStringLiteral("PartQty")));
                l.Post();
            } catch (...) {
                if (l.Editing())
                    l.Cancel();
                RethrowAt(part.fileLine);
            }
        }
    }

private:
    std::unique_ptr<TboItemAcct> item_;
};

class AccountsKind : public FieldKind {
public:
    QString Name() const override { return QStringLiteral("accounts"); }
    QString Summary() const override { return QStringLiteral("GL accounts of the chart"); }
    QStringList RequiredColumns() const override {
        return {QStringLiteral("Name"), QStringLiteral("Parent")};
    }
    QString ExistsKey() const override { return QStringLiteral("an account of its Name exists"); }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from GLAcct where Name = :Value"),
                           r.value(QStringLiteral("Name")));
    }

protected:
    QList<Column> Columns() const override {
        QList<Column> c = {
            {{QStringLiteral("Name"), QStringLiteral("the account's name (required)")},
             QStringLiteral("Name")},
            {{QStringLiteral("Description"), QStringLiteral("free text")},
             QStringLiteral("Description")},
            {{QStringLiteral("IsGroup"),
              QStringLiteral("T for a group account (default F)"),
              {QStringLiteral("Group")}},
             QStringLiteral("IsGroup")},
            {{QStringLiteral("Parent"),
              QStringLiteral("the Id of its group account (required)"),
              {QStringLiteral("ParentId")}},
             QStringLiteral("ParentId")},
            {{QStringLiteral("Kind"),
              QStringLiteral("account type, number or name (default: the parent's)"),
              {QStringLiteral("Type")}},
             QStringLiteral("Kind"),
             QStringLiteral("GLAcctKind")},
            {{QStringLiteral("Position"),
              QStringLiteral("1 to 99 among its siblings (default 1)"),
              {QStringLiteral("Pos")}},
             QStringLiteral("Pos")},
        };
        return c;
    }
    TBusinessObject& object() override {
        if (!account_)
            account_ = std::make_unique<TboGLAcct>();
        return *account_;
    }

private:
    std::unique_ptr<TboGLAcct> account_;
};

// Customers and vendors: one kind each over the same columns, but for the
// columns only one of them has.
class PartiesKind : public FieldKind {
public:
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
        return FieldKind::Details() +
               QStringLiteral(
                   "    Accounts, terms and tax items are Ids; left out they take the\n"
                   "    preferences' defaults. A new record starts with a zero balance.\n");
    }
    QString ExistsKey() const override {
        return QStringLiteral("a %1 of its Name exists").arg(kind_.noun.toLower());
    }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from %1 where Name = :Value").arg(kind_.table),
                           r.value(QStringLiteral("Name")));
    }

protected:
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
        for (const char* f : {"Field1", "Field2", "Field3", "Field4", "Field5"})
            c << col(f, "custom text");
        for (const char* f : {"Memo1", "Memo2", "Memo3"})
            c << col(f, "free text");
        return c;
    }
    TBusinessObject& object() override {
        if (!party_)
            party_ = std::make_unique<TboPartyAcct>(kind_);
        return *party_;
    }

private:
    bool customer() const { return kind_.accountKind == PartyKind::Customer().accountKind; }

    const PartyKind& kind_;
    std::unique_ptr<TboPartyAcct> party_;
};

// Sales and purchase invoices: a header and its lines, saved as the invoice
// windows save them.
class InvoicesKind : public FieldKind {
public:
    explicit InvoicesKind(bool purchase) : purchase_(purchase) {}

    QString Name() const override {
        return purchase_ ? QStringLiteral("purchase-invoices") : QStringLiteral("sales-invoices");
    }
    QString Summary() const override {
        return purchase_ ? QStringLiteral("purchase invoices, posted to ledger, stock and tax")
                         : QStringLiteral("sales invoices, posted to ledger, stock and tax");
    }
    QString Collection() const override { return QStringLiteral("invoices"); }
    QString GroupField() const override { return kInvoice; }
    QStringList RequiredColumns() const override {
        return {kInvoice, party(), QStringLiteral("Item")};
    }
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per invoice line; rows with the same Invoice (or a blank\n"
                   "    one) continue the invoice above, whose header comes from its first row.\n"
                   "    JSON: {\"invoices\": [{\"date\": ..., \"%1\": 1, \"lines\": [{\"item\": "
                   "4,\n"
                   "    \"qty\": 2}, ...]}]}. Price, description and tax come from the item and\n"
                   "    the %2 where left out. Each saved invoice is reported by its number.\n")
            .arg(party().toLower(), party().toLower());
    }
    QString ExistsKey() const override {
        return purchase_ ? QStringLiteral("its vendor's invoice of its Ref is posted already")
                         : QStringLiteral("its Ref is posted already");
    }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool Exists(const ImportRecord& r) override {
        // A vendor's invoice number is the vendor's own: other vendors may
        // use it too. It is compared as the invoice compares it, case and
        // blanks ignored.
        if (purchase_)
            return existsWhere(
                QStringLiteral("select 1 from PurcInv where VendAcctId = :Vendor and "
                               "upper(trim(Ref)) = upper(:Value)"),
                r.value(QStringLiteral("Ref")), {{QStringLiteral("Vendor"), r.value(party())}});
        return existsWhere(QStringLiteral("select 1 from SalesInv where Ref = :Value"),
                           r.value(QStringLiteral("Ref")));
    }

protected:
    QList<Column> Columns() const override {
        const auto col = [](const QString& name, const char* help, const char* field,
                            QStringList aliases = {}, bool line = false) {
            return Column{{name, QString::fromLatin1(help), aliases, line},
                          field ? QString::fromLatin1(field) : QString()};
        };
        return {
            col(kInvoice, "any text that tells the invoices apart (CSV)", nullptr),
            col(QStringLiteral("Date"), "yyyy-MM-dd; empty: today", "Date_"),
            col(party(), purchase_ ? "the vendor's Id (required)" : "the customer's Id (required)",
                purchase_ ? "VendAcctId" : "CustAcctId", {party() + QStringLiteral("Id")}),
            col(QStringLiteral("Terms"), "terms Id; empty: the party's", "TermsId",
                {QStringLiteral("TermsId")}),
            col(QStringLiteral("Tax"), "tax item Id; empty: the party's", "TaxId",
                {QStringLiteral("TaxId")}),
            col(QStringLiteral("Ref"),
                purchase_ ? "the vendor's invoice number (required)"
                          : "the invoice number; empty: the next number",
                "Ref"),
            col(QStringLiteral("Kind"), "line kind number; empty: by the item", "Kind", {}, true),
            col(QStringLiteral("Item"), "the item's Id", "ItemId", {QStringLiteral("ItemId")},
                true),
            col(QStringLiteral("Description"), "the line's text; empty: the item's", "Description",
                {QStringLiteral("LineDescription")}, true),
            col(QStringLiteral("Qty"), "a quantity", "Qty", {QStringLiteral("Quantity")}, true),
            col(QStringLiteral("UnitPrice"), "an amount; empty: the item's price", "UnitPrice",
                {QStringLiteral("Price")}, true),
            col(QStringLiteral("Amount"), "the line's amount (a line without quantity)", "Amount",
                {}, true),
        };
    }
    TBusinessObject& object() override { return invoice(); }
    void TypeLines(const ImportRecord& r) override { TypeLineColumns(invoice().tblLine, r); }
    void SaveObject() override {
        if (purchase_) {
            invoice().Save();
            return;
        }
        // The credit-limit question answered as --yes-credit says; refused,
        // its text is the record's error.
        struct CreditAnswer : UserPrompt {
            bool ok = false;
            QString asked;
            void inform(const QString&) override {}
            void error(const QString&) override {}
            Answer ask(const QString& question, Buttons) override {
                asked = question;
                return ok ? UserPrompt::Ok : UserPrompt::Cancel;
            }
            int pickFromList(const QString&, const QStringList&) override { return -1; }
        } prompt;
        prompt.ok = answerOk;
        setUserPrompt(&prompt);
        try {
            static_cast<TboSalesInv&>(invoice()).SaveWithCreditCheck();
        } catch (const EAbort&) {
            setUserPrompt(nullptr);
            throw Exception(prompt.asked.isEmpty()
                                ? QStringLiteral("The invoice was not saved.")
                                : prompt.asked + QStringLiteral(" (--yes-credit saves it)"));
        } catch (...) {
            setUserPrompt(nullptr);
            throw;
        }
        setUserPrompt(nullptr);
    }
    QString Label() override {
        return invoice().Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    static inline const QString kInvoice = QStringLiteral("Invoice");

    QString party() const {
        return purchase_ ? QStringLiteral("Vendor") : QStringLiteral("Customer");
    }
    TboTradeInv& invoice() {
        if (!invoice_) {
            if (purchase_)
                invoice_ = std::make_unique<TboPurcInv>();
            else
                invoice_ = std::make_unique<TboSalesInv>();
        }
        return *invoice_;
    }

    bool purchase_;
    std::unique_ptr<TboTradeInv> invoice_;
};

} // namespace

std::vector<std::unique_ptr<ImportKind>> ImportKinds() {
    std::vector<std::unique_ptr<ImportKind>> kinds;
    kinds.push_back(std::make_unique<AccountsKind>());
    kinds.push_back(std::make_unique<ItemsKind>());
    kinds.push_back(std::make_unique<PartiesKind>(PartyKind::Customer()));
    kinds.push_back(std::make_unique<PartiesKind>(PartyKind::Vendor()));
    kinds.push_back(std::make_unique<GJKind>());
    kinds.push_back(std::make_unique<InvoicesKind>(false));
    kinds.push_back(std::make_unique<InvoicesKind>(true));
    return kinds;
}
