/*
 * Keeps the report dictionary: the ReportTable and ReportField rows that name the tables and
 * columns reports may use, with their aliases, types and flags. Load reads both tables into
 * memory, and Table and Field look them up by a case-insensitive linear search. Two layout
 * upgrades maintain the rows. FillIfEmpty builds a dictionary from the catalogue for the offered
 * tables when ReportTable is empty. UpgradeAliases replaces aliases that still equal their column
 * name with the readable ones that readableAlias derives.
 */
#include "printing/DataDictionary.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/WhereDef.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The company tables a new dictionary offers, with the names users see.
struct TOffered {
    const char* table;
    const char* alias;
};
// Tables are inserted in this order; FillIfEmpty skips any table the data file lacks, and only
// these tables have their aliases upgraded.
constexpr TOffered kOffered[] = {
    {"CustAcct", "Customers"},
    {"VendAcct", "Vendors"},
    {"ItemAcct", "Items"},
    {"GLAcct", "GL Accounts"},
    {"SalesInv", "Sales Invoices"},
    {"SalesInvLine", "Sales Invoice Lines"},
    {"PurcInv", "Purchase Invoices"},
    {"PurcInvLine", "Purchase Invoice Lines"},
    {"CreditMemo", "Credit Memos"},
    {"DebitMemo", "Debit Memos"},
    {"CashReceipt", "Cash Receipts"},
    {"CashDisburse", "Cash Disbursements"},
    {"CashSales", "Cash Sales"},
    {"CashPurc", "Cash Purchases"},
    {"Quote", "Quotations"},
    {"QuoteLine", "Quotation Lines"},
    {"SalesOrder", "Sales Orders"},
    {"SalesOrderLine", "Sales Order Lines"},
    {"DeliveryOrder", "Delivery Orders"},
    {"DeliveryOrderLine", "Delivery Order Lines"},
    {"PurcOrder", "Purchase Orders"},
    {"PurcOrderLine", "Purchase Order Lines"},
    {"GRN", "Goods Received Notes"},
    {"GRNLine", "Goods Received Note Lines"},
    {"Trans", "Transactions"},
    {"TransLine", "Transaction Lines"},
    {"GJ", "General Journal"},
    {"Taxable", "Taxable Journal"},
    {"Employee", "Employees"},
    {"Terms", "Terms"},
    {"PaymentMethod", "Payment Methods"},
};

// The offered tables' columns as the schema spells them; the catalogue
// keeps names in capitals, which read badly as captions.
// clang-format off
const char* const kSpellings[] = {
    "AccountId", "AccountKind", "AcctId", "Address", "AdjustInventory", "Amount", "AmountApplied",
    "AmountPaid", "Attn", "Balance", "BillTo", "BillToAddress", "Category", "Change", "Cleared",
    "Cogs", "CogsAcctId", "Contact", "ControlAccountId", "CostMethodKind", "CostPrice",
    "CreationDate", "Credit", "CreditLimit", "CustAcctId", "Customer", "Date_", "Debit", "Deposit",
    "Description", "DisburseAcctId", "Discount", "DiscountAcctId", "DiscountDate", "DiscountDay",
    "DiscountPerc", "DueDate", "DueDay", "ExchGLAcctId", "ExchGLAmount", "FOB", "Fax", "Field1",
    "Field2", "Field3", "Field4", "Field5", "GoodThrough", "Id", "Initial", "IsActive", "IsClosed",
    "IsGroup", "ItemId", "ItemTransId", "Kind", "LastLineNo", "LastModified", "LastModifiedDate",
    "LineNo_", "MasterId", "MasterVersion", "Memo1", "Memo2", "Memo3", "MinimumQty", "Name",
    "OrderId", "OrderLineNo_", "OurRef", "ParentId", "PayTo", "PayToAddress", "Payment",
    "PaymentMethodId", "PaymentRef", "Perc", "Phone", "PmtMethodId", "PmtRef", "Pos",
    "PreferredVendAcctId", "PriceGroupId", "PrintedName", "PurcAcctId", "PurcOrderId", "Qty",
    "QtyInvoiced", "QtyOnHand", "QtyReceived", "QtyShipped", "ReceiptAcctId", "Received",
    "ReceivedBy", "ReceivedFrom", "ReceivedFromAddress", "Ref", "Remark", "RemitTo", "ReorderQty",
    "SN", "SalesAcctId", "SalesOrderId", "SalesPrice", "SalesRepId", "SalesReturnAcctId",
    "ShipDate", "ShipTo", "ShipToAddress", "Shipped", "SourceId", "SourceKind", "SourceRef",
    "Status", "SubAccountId", "SubTotal", "Subcategory", "Tax", "TaxAfterDisc", "TaxId", "TaxRate",
    "TaxRegistrationNo", "Taxable", "TaxableTotal", "Tender", "TermsId", "Total", "TransId",
    "UnitPrice", "UserId", "VendAcctId", "Vendor", "Version", "Via", "YourRef",
};
// clang-format on

// Parts of column names that are short for a word users know.
const std::pair<const char*, const char*> kWords[] = {
    {"Acct", "Account"},  {"Attn", "Attention"}, {"Cogs", "COGS"},
    {"Cust", "Customer"}, {"Disc", "Discount"},  {"Exch", "Exchange"},
    {"Id", "ID"},         {"No", "No."},         {"Perc", "Percent"},
    {"Pmt", "Payment"},   {"Pos", "Position"},   {"Purc", "Purchase"},
    {"Qty", "Quantity"},  {"SN", "Serial No."},  {"Trans", "Transaction"},
    {"Vend", "Vendor"},
};

// The words of a column name: "ExchGLAcctId" is Exch, GL, Acct, Id;
// "Memo1" is Memo, 1; a trailing "_" (Date_) is dropped.
QStringList nameWords(const QString& name) {
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // An underscore only ends the current word and is itself dropped; two in a row add no
        // empty word.
        if (c == u'_') {
            if (!word.isEmpty())
                words << word;
            word.clear();
            continue;
        }
        if (!word.isEmpty()) {
            const QChar prev = word.back();
            const bool next = i + 1 < name.size() && name[i + 1].isLower();
            // A word ends before an upper-case letter that follows a lower-case letter or a digit,
            // before an upper-case letter that follows another and precedes a lower-case one, and
            // wherever letters and digits meet. In "ExchGLAcctId", G follows h and starts GL; L
            // follows G with A after it, so it stays; A has c after it and starts Acct. "SN" stays
            // one word.
            if ((c.isUpper() && (prev.isLower() || prev.isDigit() || (prev.isUpper() && next))) ||
                (c.isDigit() != prev.isDigit())) {
                words << word;
                word.clear();
            }
        }
        word += c;
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

// The alias a column gets: its words, shortened ones written out, or for a
// column of no known spelling its name with only the first letter capital.
QString readableAlias(const QString& field) {
    // Keyed by the upper-case name, so a catalogue name such as CUSTACCTID finds its schema
    // spelling CustAcctId.
    static const QHash<QString, QString> spellings = [] {
        QHash<QString, QString> h;
        for (const char* s : kSpellings)
            h.insert(QString::fromLatin1(s).toUpper(), QString::fromLatin1(s));
        return h;
    }();
    const auto known = spellings.constFind(field.toUpper());
    if (known == spellings.constEnd()) {
        // For an unknown column, "UNIT_COST" becomes "Unit cost"; a name that is empty after
        // simplifying is returned as it came.
        QString text = field.toLower().replace(u'_', u' ').simplified();
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text.isEmpty() ? field : text;
    }
    QStringList words = nameWords(known.value());
    // Only whole words are replaced: "LineNo_" gives Line and No, then "Line No.", and
    // "ExchGLAcctId" gives "Exchange GL Account ID".
    for (QString& w : words)
        for (const auto& [shortWord, longWord] : kWords)
            if (w == QLatin1String(shortWord))
                w = QString::fromLatin1(longWord);
    return words.join(u' ');
}

bool offered(const QString& table) {
    for (const TOffered& o : kOffered)
        if (table.compare(QLatin1String(o.table), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The catalogue's columns of one table with what the dictionary needs of
// their types (field type codes of RDB$FIELDS).
const QString kColumns = QStringLiteral(
    "select trim(rf.rdb$field_name) as FieldName, f.rdb$field_type as FieldType, "
    "coalesce(f.rdb$field_scale, 0) as FieldScale, "
    "coalesce(f.rdb$character_length, f.rdb$field_length, 0) as FieldLength, "
    "coalesce(f.rdb$field_sub_type, 0) as SubType "
    "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
    "where rf.rdb$relation_name = :Table order by rf.rdb$field_position");

// Maps a catalogue field type to the dictionary's type name. An empty result marks a column that
// FillIfEmpty leaves out; this happens for any code not listed and for code 261 with a sub-type
// other than 1.
QString dataType(int type, int scale, int length, int subType) {
    switch (type) {
    case 7: // smallint
        return scale < 0 ? QStringLiteral("Float") : QStringLiteral("SmallInt");
    case 8: // integer
        return scale < 0 ? QStringLiteral("Float") : QStringLiteral("Integer");
    case 16: // bigint, numeric(18,x)
        // A scale of -4 gives Currency; any other negative scale gives Float.
        return scale == -4 ? QStringLiteral("Currency")
                           : (scale < 0 ? QStringLiteral("Float") : QStringLiteral("Integer"));
    case 10:
    case 27:
        return QStringLiteral("Float");
    case 12:
    case 35:
        return QStringLiteral("Date");
    case 14: // char: the 'T'/'F' flags are char(1)
        return length == 1 ? QStringLiteral("Boolean") : QStringLiteral("String");
    case 37:
        return QStringLiteral("String");
    case 261:
        return subType == 1 ? QStringLiteral("Memo") : QString();
    default:
        return {};
    }
}

// Name of a column users need not see: record versions and passwords.
bool hidden(const QString& field) {
    // Both tests ignore case: a column named VERSION, or any name containing password in any case,
    // is hidden.
    return field.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0 ||
           field.contains(QLatin1String("Password"), Qt::CaseInsensitive);
}

// Runs during static initialization, adding FillIfEmpty and then UpgradeAliases as layout
// upgrades; the bool only gives the lambda a place to run.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&TDataDictionary::FillIfEmpty);
    TdmApp::AddLayoutUpgrade(&TDataDictionary::UpgradeAliases);
    return true;
}();

} // namespace

// The names and types lists are parallel: the index of the name that DataType matches, ignoring
// case, picks the type. Memo, an empty type or any other name gives -1.
int TDictField::FilterType() const {
    static const QStringList names{QStringLiteral("String"),   QStringLiteral("SmallInt"),
                                   QStringLiteral("Integer"),  QStringLiteral("Float"),
                                   QStringLiteral("Currency"), QStringLiteral("Date"),
                                   QStringLiteral("Boolean")};
    static const int types[] = {TWhereDef::ftString, TWhereDef::ftSmallInt, TWhereDef::ftInteger,
                                TWhereDef::ftFloat,  TWhereDef::ftCurrency, TWhereDef::ftDate,
                                TWhereDef::ftBoolean};
    for (int i = 0; i < names.size(); ++i)
        if (DataType.compare(names[i], Qt::CaseInsensitive) == 0)
            return types[i];
    return -1;
}

// Currency counts as a number; String, Date, Boolean and -1 do not.
bool TDictField::IsNumber() const {
    const int t = FilterType();
    return t == TWhereDef::ftSmallInt || t == TWhereDef::ftInteger || t == TWhereDef::ftFloat ||
           t == TWhereDef::ftCurrency;
}

bool TDataDictionary::IsIdentifier(const QString& name) {
    // A letter, then up to 62 letters, digits, underscores or dollar signs: 1 to 63 characters in
    // all.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

TDataDictionary TDataDictionary::Load() {
    // With no dmApp or no open data file, nothing is read.
    if (!dmApp || !dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    TDataDictionary d;
    // Row keys are upper case; names are trimmed and aliases kept as stored.
    for (const db::Row& r :
         db::selectRows(dmApp->Db(), dmApp->Tr(),
                        QStringLiteral("select TableName, TableAlias from ReportTable "
                                       "order by TableAlias, TableName")))
        d.tables_ << TDictTable{r.value(u"TABLENAME").toString().trimmed(),
                                r.value(u"TABLEALIAS").toString()};
    // An empty or null flag column takes the fallback, and any stored value other than "T" reads
    // as false. Selectable, Searchable and Sortable default to true; AutoSearch and Mandatory
    // default to false.
    auto flag = [](const db::Row& r, QStringView name, bool fallback) {
        const QString v = r.value(name).toString();
        return v.isEmpty() ? fallback : v == u"T";
    };
    for (const db::Row& r : db::selectRows(
             dmApp->Db(), dmApp->Tr(),
             QStringLiteral(
                 "select * from ReportField order by TableName, FieldAlias, FieldName"))) {
        TDictField f;
        f.Table = r.value(u"TABLENAME").toString().trimmed();
        f.Name = r.value(u"FIELDNAME").toString().trimmed();
        f.Alias = r.value(u"FIELDALIAS").toString();
        f.DataType = r.value(u"DATATYPE").toString().trimmed();
        f.Selectable = flag(r, u"SELECTABLE", true);
        f.Searchable = flag(r, u"SEARCHABLE", true);
        f.Sortable = flag(r, u"SORTABLE", true);
        f.AutoSearch = flag(r, u"AUTOSEARCH", false);
        f.Mandatory = flag(r, u"MANDATORY", false);
        d.fields_ << f;
    }
    return d;
}

// Returns the first table whose name matches, ignoring case; the pointer points into this
// dictionary and holds only while the dictionary lives unchanged.
const TDictTable* TDataDictionary::Table(const QString& name) const {
    for (const TDictTable& t : tables_)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Returns copies, in the order Load read them: by alias, then by name.
QVector<TDictField> TDataDictionary::Fields(const QString& table) const {
    QVector<TDictField> out;
    for (const TDictField& f : fields_)
        if (f.Table.compare(table, Qt::CaseInsensitive) == 0)
            out << f;
    return out;
}

const TDictField* TDataDictionary::Field(const QString& table, const QString& field) const {
    for (const TDictField& f : fields_)
        if (f.Table.compare(table, Qt::CaseInsensitive) == 0 &&
            f.Name.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Splits at the first dot: "SalesInv.Total" looks up table SalesInv, field Total. No dot, or a dot
// in front, gives null.
const TDictField* TDataDictionary::Field(const QString& qualified) const {
    const qsizetype dot = qualified.indexOf(u'.');
    if (dot <= 0)
        return nullptr;
    return Field(qualified.left(dot), qualified.mid(dot + 1));
}

// Runs in its own transaction on the given database, not in dmApp's.
void TDataDictionary::FillIfEmpty(db::Database& database) {
    db::Transaction tr(database);
    tr.start();
    try {
        // Any row in ReportTable leaves the dictionary as it is, even if some offered tables are
        // missing from it.
        if (!db::selectRows(database, tr,
                            QStringLiteral("select first 1 TableName from ReportTable"))
                 .isEmpty()) {
            tr.commit();
            return;
        }
        for (const TOffered& o : kOffered) {
            const QString table = QString::fromLatin1(o.table);
            // The catalogue keeps relation names in capitals, so the name is matched upper-cased;
            // the insert below keeps kOffered's spelling.
            const auto columns = db::selectRows(database, tr, kColumns,
                                                {{QStringLiteral("Table"), table.toUpper()}});
            if (columns.isEmpty())
                continue; // not in this data file
            db::exec(database, tr,
                     QStringLiteral("insert into ReportTable (TableName, TableAlias) "
                                    "values (:TableName, :TableAlias)"),
                     {{QStringLiteral("TableName"), table},
                      {QStringLiteral("TableAlias"), QString::fromLatin1(o.alias)}});
            for (const db::Row& c : columns) {
                const QString name = c.value(u"FIELDNAME").toString();
                const QString type =
                    dataType(c.value(u"FIELDTYPE").toInt(), c.value(u"FIELDSCALE").toInt(),
                             c.value(u"FIELDLENGTH").toInt(), c.value(u"SUBTYPE").toInt());
                if (type.isEmpty() || hidden(name) || !IsIdentifier(name))
                    continue;
                // Memo columns are neither searchable nor sortable, since the one :Searchable
                // value fills both columns; every column is selectable, and none is auto-searched
                // or mandatory.
                const QString searchable =
                    type == u"Memo" ? QStringLiteral("F") : QStringLiteral("T");
                db::exec(
                    database, tr,
                    QStringLiteral("insert into ReportField (TableName, FieldName, FieldAlias, "
                                   "DataType, Selectable, Searchable, Sortable, AutoSearch, "
                                   "Mandatory) values (:TableName, :FieldName, :FieldAlias, "
                                   ":DataType, 'T', :Searchable, :Searchable, 'F', 'F')"),
                    {{QStringLiteral("TableName"), table},
                     {QStringLiteral("FieldName"), name},
                     {QStringLiteral("FieldAlias"), readableAlias(name)},
                     {QStringLiteral("DataType"), type},
                     {QStringLiteral("Searchable"), searchable}});
            }
        }
        tr.commit();
    } catch (...) {
        // Any failure rolls back every insert, so the dictionary stays empty.
        tr.rollback();
        throw;
    }
}

// Candidates are the rows whose alias equals their field name.
void TDataDictionary::UpgradeAliases(db::Database& database) {
    db::Transaction tr(database);
    tr.start();
    try {
        const auto generated =
            db::selectRows(database, tr,
                           QStringLiteral("select TableName, FieldName from ReportField "
                                          "where FieldAlias = FieldName"));
        for (const db::Row& r : generated) {
            const QString table = r.value(u"TABLENAME").toString().trimmed();
            const QString field = r.value(u"FIELDNAME").toString().trimmed();
            const QString alias = readableAlias(field);
            // Rows of tables outside kOffered keep their alias, and so does a field whose readable
            // alias would be the same text.
            if (!offered(table) || alias == field)
                continue;
            // Still as generated when it is changed: an alias set meanwhile stays.
            db::exec(database, tr,
                     QStringLiteral("update ReportField set FieldAlias = :Alias "
                                    "where TableName = :TableName and FieldName = :FieldName "
                                    "and FieldAlias = FieldName"),
                     {{QStringLiteral("Alias"), alias},
                      {QStringLiteral("TableName"), r.value(u"TABLENAME")},
                      {QStringLiteral("FieldName"), r.value(u"FIELDNAME")}});
        }
        tr.commit();
    } catch (...) {
        tr.rollback();
        throw;
    }
}
