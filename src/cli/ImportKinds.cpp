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
#include "invoicing/CashDocBO.h"
#include "invoicing/MemoBO.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/TradeInvBO.h"
#include "ledger/GJBO.h"
#include "ledger/GLAcctBO.h"
#include "util/Money.h"
#include "util/Rounding.h"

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

// The Id of the one document `sql` (selecting Id, with :Value for the Ref)
// finds; 0 for none.
int storedIdWhere(const QString& sql, const QString& ref, QVariantMap params = {}) {
    params.insert(QStringLiteral("Value"), ref.trimmed());
    const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params);
    if (rows.size() > 1)
        throw Exception(QStringLiteral("Ref %1 names %2 documents: give the party too")
                            .arg(ref.trimmed())
                            .arg(rows.size()));
    return rows.isEmpty() ? 0 : rows.first().value(u"Id").toInt();
}

// Deletes every line of a line set, as the window's Ctrl+Delete does.
void deleteAllLines(TLineSet& lines) {
    lines.tblLine.CheckBrowseMode();
    while (!lines.tblLine.IsEmpty()) {
        lines.tblLine.First();
        lines.DeleteCurrent();
    }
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
            const auto m = ParseMoneyEntry(v);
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

    bool KeepsDocuments() const override { return true; }
    int StoredId(const QString& ref, const QString&) override {
        return storedIdWhere(QStringLiteral("select Id from GJ where Ref = :Value"), ref);
    }
    QString Post(const ImportRecord& entry) override { return typeAndSave(entry, 0); }
    QString Replace(const ImportRecord& entry, int id) override { return typeAndSave(entry, id); }
    QString Delete(int id) override {
        TboGJ& gj = loaded(id);
        const QString label = gj.Table.FieldByName(QStringLiteral("Ref")).asString();
        gj.Delete();
        return label;
    }

private:
    TboGJ& loaded(int id) {
        TboGJ& gj = journal();
        gj.Load(id);
        if (gj.IsEmpty())
            throw ERecordNotFound();
        return gj;
    }
    // The entry typed into a new journal entry, or into the stored entry
    // `id` whose lines it replaces, then saved.
    QString typeAndSave(const ImportRecord& entry, int id) {
        TboGJ& gj = journal();
        if (id > 0) {
            loaded(id).EnsureEditing();
            deleteAllLines(gj.Lines);
        } else {
            gj.StartAppend();
        }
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
        const auto m = ParseMoneyEntry(text.trimmed());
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

    QString Post(const ImportRecord& r) override { return typeAndSave(r, 0); }
    QString Replace(const ImportRecord& r, int id) override { return typeAndSave(r, id); }
    QString Delete(int id) override {
        TBusinessObject& bo = loaded(id);
        const QString label = Label();
        bo.Delete();
        return label;
    }

protected:
    // The record typed into a new document, or into the stored document
    // `id` whose lines it replaces, then saved.
    QString typeAndSave(const ImportRecord& r, int id) {
        TBusinessObject& bo = object();
        if (id > 0) {
            loaded(id).EnsureEditing();
        } else {
            bo.StartAppend();
        }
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
            if (id > 0)
                ClearLines();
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

    TBusinessObject& loaded(int id) {
        TBusinessObject& bo = object();
        bo.Load(id);
        if (bo.IsEmpty())
            throw ERecordNotFound();
        return bo;
    }

    virtual QList<Column> Columns() const = 0;
    virtual TBusinessObject& object() = 0;
    virtual void TypeLines(const ImportRecord&) {}
    // A replaced document's stored lines, all marked deleted.
    virtual void ClearLines() {}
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

// Saves the document with the question its save asks (the credit limit,
// a payment above its amount) answered OK when `ok`; a refused question's
// text is the record's error.
void SaveAnswering(TBusinessObject& document, bool ok) {
    struct Answer : UserPrompt {
        bool ok = false;
        QString asked;
        void inform(const QString&) override {}
        void error(const QString&) override {}
        UserPrompt::Answer ask(const QString& question, Buttons) override {
            asked = question;
            return ok ? UserPrompt::Ok : UserPrompt::Cancel;
        }
        int pickFromList(const QString&, const QStringList&) override { return -1; }
    } prompt;
    prompt.ok = ok;
    setUserPrompt(&prompt);
    try {
        document.Save();
    } catch (const EAbort&) {
        setUserPrompt(nullptr);
        throw Exception(prompt.asked.isEmpty()
                            ? QStringLiteral("The document was not saved.")
                            : QString(prompt.asked).replace(u'\n', u' ') +
                                  QStringLiteral(" (--yes-credit saves it)"));
    } catch (...) {
        setUserPrompt(nullptr);
        throw;
    }
    setUserPrompt(nullptr);
}

// Priced item documents (sales and purchase invoices, credit and debit
// memos): a header and its lines, saved as their windows save them.
class ItemDocsKind : public FieldKind {
public:
    enum Doc { SalesInvoice, PurchaseInvoice, CreditMemo, DebitMemo };
    explicit ItemDocsKind(Doc doc) : doc_(doc) {}

    QString Name() const override { return QLatin1String(kDocs[doc_].name); }
    QString Summary() const override { return QLatin1String(kDocs[doc_].summary); }
    QString Collection() const override {
        return memo() ? QStringLiteral("memos") : QStringLiteral("invoices");
    }
    QString GroupField() const override { return group(); }
    QStringList RequiredColumns() const override {
        return {group(), party(), QStringLiteral("Item")};
    }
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
        return purchase() ? QStringLiteral("its vendor's document of its Ref is posted already")
                          : QStringLiteral("its Ref is posted already");
    }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool KeepsDocuments() const override { return true; }
    QString PartyField() const override { return purchase() ? party() : QString(); }
    int StoredId(const QString& ref, const QString& partyId) override {
        if (purchase() && !partyId.trimmed().isEmpty())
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
    bool CanVoid() const override { return doc_ == SalesInvoice; }
    // As the window's "Void Invoice": every quantity line to nought, closed,
    // saved with the credit question answered as --yes-credit says.
    QString Void(int id) override {
        if (!CanVoid())
            return ImportKind::Void(id);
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
        if (purchase())
            return existsWhere(
                QStringLiteral("select 1 from %1 where VendAcctId = :Vendor and "
                               "upper(trim(Ref)) = upper(:Value)")
                    .arg(table()),
                r.value(QStringLiteral("Ref")), {{QStringLiteral("Vendor"), r.value(party())}});
        return existsWhere(QStringLiteral("select 1 from %1 where Ref = :Value").arg(table()),
                           r.value(QStringLiteral("Ref")));
    }

protected:
    QList<Column> Columns() const override {
        const auto col = [](const QString& name, const char* help, const char* field,
                            QStringList aliases = {}, bool line = false) {
            return Column{{name, QString::fromLatin1(help), aliases, line},
                          field ? QString::fromLatin1(field) : QString()};
        };
        QList<Column> columns{
            col(group(), "any text that tells the documents apart (CSV)", nullptr),
            col(QStringLiteral("Date"), "yyyy-MM-dd; empty: today", "Date_"),
            col(party(), purchase() ? "the vendor's Id (required)" : "the customer's Id (required)",
                purchase() ? "VendAcctId" : "CustAcctId", {party() + QStringLiteral("Id")}),
        };
        if (!memo())
            columns << col(QStringLiteral("Terms"), "terms Id; empty: the party's", "TermsId",
                           {QStringLiteral("TermsId")});
        else
            columns << col(QStringLiteral("MemoKind"),
                           "0 credit (debit) to the party's account, 1 cash refund", "Kind")
                    << col(QStringLiteral("PaymentMethod"), "a cash refund's payment method Id",
                           "PaymentMethodId", {QStringLiteral("PaymentMethodId")});
        if (doc_ == CreditMemo)
            columns << col(QStringLiteral("AdjustInventory"), "T (default) or F: stock comes back",
                           "AdjustInventory");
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
    void TypeLines(const ImportRecord& r) override { TypeLineColumns(document().tblLine, r); }
    void ClearLines() override { deleteAllLines(document().Lines); }
    // The credit-limit question answered as --yes-credit says.
    void SaveObject() override { SaveAnswering(document(), answerOk); }
    QString Label() override {
        return document().Table.FieldByName(QStringLiteral("Ref")).asString();
    }

private:
    bool purchase() const { return doc_ == PurchaseInvoice || doc_ == DebitMemo; }
    bool memo() const { return doc_ == CreditMemo || doc_ == DebitMemo; }
    QString group() const { return memo() ? QStringLiteral("Memo") : QStringLiteral("Invoice"); }
    QString table() const { return QLatin1String(kDocs[doc_].table); }
    struct DocInfo {
        const char* name;
        const char* summary;
        const char* table;
    };
    static constexpr DocInfo kDocs[] = {
        {"sales-invoices", "sales invoices, posted to ledger, stock and tax", "SalesInv"},
        {"purchase-invoices", "purchase invoices, posted to ledger, stock and tax", "PurcInv"},
        {"credit-memos", "credit memos (customer returns and allowances)", "CreditMemo"},
        {"debit-memos", "debit memos (returns to vendors and their allowances)", "DebitMemo"},
    };
    QString party() const {
        return purchase() ? QStringLiteral("Vendor") : QStringLiteral("Customer");
    }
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
class CashDocsKind : public FieldKind {
public:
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
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per line; rows with the same %1 (or a blank one) continue\n"
                   "    the document above. Kind %2 settles the %3's documents: Invoice or Memo\n"
                   "    (its number), Discount, Payment; an empty Amount takes what the lines pay.\n"
                   "    Kind 2 distributes the amount: Account, LineAmount, TaxId, TaxKind (S/P).\n"
                   "    JSON: {\"%4\": [{\"date\": ..., \"%3\": 1, \"amount\": 100, \"lines\":\n"
                   "    [{\"invoice\": \"INV-00001\", \"payment\": 100}]}]}.\n")
            .arg(kDocument)
            .arg(disburse_ ? 1 : 0)
            .arg(disburse_ ? QStringLiteral("vendor") : QStringLiteral("customer"), Collection());
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is posted already"); }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from %1 where Ref = :Value")
                               .arg(disburse_ ? QStringLiteral("CashDisburse")
                                              : QStringLiteral("CashReceipt")),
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

    void TypeLines(const ImportRecord& r) override {
        TboCashDoc& doc = document();
        const CashSide& side = doc.Side();
        const bool customer = !disburse_;
        const QString party =
            doc.Table.FieldByName(customer ? QStringLiteral("CustAcctId") : QStringLiteral("VendAcctId"))
                .asString();
        QHash<QPair<int, int>, int> rowOf; // each settled document's row
        int position = 0;
        for (const ImportRecord& line : r.lines) {
            ++position;
            try {
                if (line.has(QStringLiteral("Invoice")) || line.has(QStringLiteral("Memo"))) {
                    const bool memo = line.has(QStringLiteral("Memo"));
                    const int kind = memo ? side.memoKind : side.invoiceKind;
                    const QString number = line.value(memo ? QStringLiteral("Memo")
                                                           : QStringLiteral("Invoice"));
                    const auto found = db::selectRows(
                        dmApp->Db(), dmApp->Tr(),
                        QStringLiteral("select Id from %1 where %2 = :Party and "
                                       "upper(trim(Ref)) = upper(:Ref)")
                            .arg(TSettlementPosting::TableOf(kind),
                                 customer ? QStringLiteral("CustAcctId") : QStringLiteral("VendAcctId")),
                        {{QStringLiteral("Party"), party}, {QStringLiteral("Ref"), number.trimmed()}});
                    if (found.isEmpty())
                        throw Exception(QStringLiteral("%1 %2 of this %3 not found!")
                                            .arg(memo ? QStringLiteral("Memo") : QStringLiteral("Invoice"),
                                                 number.trimmed(),
                                                 customer ? QStringLiteral("customer")
                                                          : QStringLiteral("vendor")));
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
        Money amount = doc.Table.FieldByName(QStringLiteral("Payment")).asMoney();
        if (doc.Table.FieldByName(QStringLiteral("Kind")).asInteger() == 2) {
            amount = Money();
            doc.Lines2.ForEachLine([&](DataSet& l) { amount += l.FieldByName(QStringLiteral("Amount")).asMoney(); });
        }
        try {
            if (!written.isEmpty())
                setText(doc.Table, QStringLiteral("Amount"), QStringLiteral("Amount"), written);
            else
                doc.Table.FieldByName(QStringLiteral("Amount")).setValue(QVariant::fromValue(amount));
        } catch (...) {
            RethrowAt(r.fileLine);
        }
    }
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

std::vector<std::unique_ptr<ImportKind>> ImportKinds() {
    std::vector<std::unique_ptr<ImportKind>> kinds;
    kinds.push_back(std::make_unique<AccountsKind>());
    kinds.push_back(std::make_unique<ItemsKind>());
    kinds.push_back(std::make_unique<PartiesKind>(PartyKind::Customer()));
    kinds.push_back(std::make_unique<PartiesKind>(PartyKind::Vendor()));
    kinds.push_back(std::make_unique<GJKind>());
    kinds.push_back(std::make_unique<ItemDocsKind>(ItemDocsKind::SalesInvoice));
    kinds.push_back(std::make_unique<ItemDocsKind>(ItemDocsKind::PurchaseInvoice));
    kinds.push_back(std::make_unique<ItemDocsKind>(ItemDocsKind::CreditMemo));
    kinds.push_back(std::make_unique<ItemDocsKind>(ItemDocsKind::DebitMemo));
    kinds.push_back(std::make_unique<CashDocsKind>(false));
    kinds.push_back(std::make_unique<CashDocsKind>(true));
    return kinds;
}

std::unique_ptr<ImportKind> TakeImportKind(const QString& name,
                                           const std::function<bool(const ImportKind&)>& offered,
                                           QStringList& names) {
    std::unique_ptr<ImportKind> found;
    for (auto& k : ImportKinds()) {
        if (!offered(*k))
            continue;
        names << k->Name();
        if (k->Name() == name.toLower())
            found = std::move(k);
    }
    return found;
}
