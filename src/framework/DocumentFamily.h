#pragma once

#include "core/SourceKinds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ImportKind;
class TBusinessObject;
class TBusinessObjectList;
class TdmContext;
struct TSettledRows;

// A column of a family's tables that points at a record of another table:
// a GL account, a customer, a vendor. Deleting that record is refused while
// any row names it.
struct TFamilyReference {
    QString table;  // the family's header or line table
    QString column; // "DisburseAcctId", "CustAcctId"
    QString refers; // "GLAcct", "CustAcct", "VendAcct"
    // How the refusal names the rows; empty: the family's plural, in lower
    // case ("sales invoices").
    QString what = {};
};

// Columns of a family's rows that name a document of another family (an
// invoice line, the order line it bills). Period end, removing that
// document, clears them; the row stays.
struct TFamilyLink {
    QString table;       // "SalesInvLine"
    QStringList columns; // "OrderId", "OrderLineNo_": the first holds the Id
    int refersKind = -1; // SourceKind::SalesOrder
};

// A line table of a family, with what its rows are.
struct TFamilyTable {
    QString name;    // "SalesInvLine"
    QString caption; // "Sales Invoice Lines"
};

// Everything the rest of the program needs to know about one kind of
// document, declared once by the subsystem that owns it: the in-use checks,
// the ledger verifier, the protection categories, the command line's print,
// the business-object registration and the names of source kinds read it;
// what removes a document with its lines (period end) reads its tables.
struct TDocumentFamily {
    // The item name of its business object, list, print form and access
    // right, and its column in the protection record: "SalesInv".
    QString name = {};
    // The kind stored with its ledger, stock and tax rows (SourceKind::...).
    int sourceKind = -1;
    QString code = {};          // "SI": prefixes references in journals
    QString caption = {};       // "Sales Invoice"
    QString plural = {};        // "Sales Invoices"
    QString categoryLabel = {}; // the protection dates window's label; empty: caption + ":"
    QString table = {};         // "SalesInv"
    QList<TFamilyTable> lineTables = {};
    // Ref is unique within this column's values ("VendAcctId": a vendor's
    // own numbers); empty: unique in the table.
    QString refScope = {};
    QList<TFamilyReference> references = {};
    QList<TFamilyLink> links = {};
    bool printable = false; // a print form registered under `name`
    // The rows of its lines that invoices bill (an order's lines, their
    // QtyInvoiced against what each may bill); nullptr for the others.
    const TSettledRows* invoicedLines = nullptr;
    // Converting it closes it as a whole (a quotation, a delivery order, a
    // goods received note); deleting what was made from it opens it again.
    bool closedByConversion = false;
    std::function<std::unique_ptr<TBusinessObject>()> makeDocument = {};
    std::function<std::unique_ptr<TBusinessObjectList>()> makeList = {};

    QString Label() const {
        return categoryLabel.isEmpty() ? caption + QStringLiteral(":") : categoryLabel;
    }
    // The refusal text of a reference ("sales invoices").
    QString What(const TFamilyReference& r) const {
        return r.what.isEmpty() ? plural.toLower() : r.what;
    }
};

// The registered families, in source-kind order. Each subsystem registers
// its own at start (Register<Subsystem>Families); registering a name again
// replaces its family, so registration may run more than once. Given a
// context, the family's business object and list are registered there too.
namespace DocumentFamilies {
void Register(TDocumentFamily family, TdmContext* context = nullptr);
const std::vector<TDocumentFamily>& All();
const TDocumentFamily* Named(const QString& name);
const TDocumentFamily* OfKind(int sourceKind);
// Every reference of every family to rows of `table` ("GLAcct"), with the
// family's refusal text.
struct TUse {
    QString table;
    QString column;
    QString what;
};
QList<TUse> ReferencesTo(const QString& table);
// Drops a family (tests that declare one of their own).
void Unregister(const QString& name);

// The kinds of record the command line imports, in the order its help lists
// them. Each subsystem registers those of its records and families.
using ImportKindFactory = std::function<std::unique_ptr<ImportKind>()>;
void RegisterImportKind(const QString& name, ImportKindFactory factory);
std::vector<std::unique_ptr<ImportKind>> ImportKinds();
} // namespace DocumentFamilies

// The names of a source kind, from its family; empty for a kind no
// registered family has.
namespace SourceKind {
// "General Journal", "Sales Invoice" ...
QString LongName(int sourceKind);
// The short code that prefixes references in journals: "GJ", "SI" ...
QString Code(int sourceKind);
// The item name of the document's business object: "GJ", "SalesInv" ...
QString BusinessObjectName(int sourceKind);
} // namespace SourceKind
