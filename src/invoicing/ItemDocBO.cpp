/*
 * Implements the shared save path of the priced item documents, configured by one ItemDocSide that
 * names the tables, the party and the tax sign. The constructor and DeclareStatements build the
 * header fields and the header and line SQL. ValidateRules and ValidateForSave refuse a document
 * with no lines or an unusable party. BuildPosting reads the item accounts and starts the ledger
 * posting, then lets the concrete class add its ledger lines through AddAmount and ItemAccount,
 * and adds the stock moves and tax records. DoPost writes the line costs back and then stores the
 * header and the lines. All four posting parts are built on this document, and stockLines_ also
 * holds stock_ and posting_.
 */
#include "invoicing/ItemDocBO.h"

#include "core/EndTransactionEvent.h"
#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "inventory/ItemKinds.h"
#include "inventory/dmItemAcct.h"
#include "invoicing/PartyAcctBO.h"
#include "ledger/LedgerKinds.h"

#include <QDate>
#include <QDateTime>

namespace {
const QString kId = QStringLiteral("Id");
const QString kRef = QStringLiteral("Ref");
const QString kKind = QStringLiteral("Kind");
const QString kDate = QStringLiteral("Date_");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTax = QStringLiteral("Tax");
const QString kTotal = QStringLiteral("Total");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");
const QString kDiscount = QStringLiteral("Discount");
const QString kCogs = QStringLiteral("Cogs");
const QString kItemTransId = QStringLiteral("ItemTransId");
const QString kOldItemTransId = QStringLiteral("OldItemTransId");
const QString kItemId = QStringLiteral("ItemId");
const QString kItemName = QStringLiteral("ItemName");
const QString kQty = QStringLiteral("Qty");
const QString kAmount = QStringLiteral("Amount");
const QString kAdjustInventory = QStringLiteral("AdjustInventory");
const QString kTaxAfterDisc = QStringLiteral("TaxAfterDisc");


// The line columns every document stores. DeclareStatements appends Cogs, OrderId and OrderLineNo_
// only when tblLine declares them.
const QStringList kLineColumns{
    QStringLiteral("MasterId"),    QStringLiteral("LineNo_"),     QStringLiteral("Version"),
    QStringLiteral("Pos"),         QStringLiteral("Kind"),        QStringLiteral("SN"),
    QStringLiteral("ItemId"),      QStringLiteral("Description"), QStringLiteral("Qty"),
    QStringLiteral("UnitPrice"),   QStringLiteral("Amount"),      QStringLiteral("Taxable"),
    QStringLiteral("TaxableTotal")};


} // namespace

// Ref is required only on the purchase side. The party field is always required, and its display
// label follows side.purchase.
TboItemDoc::TboItemDoc(const QString& className, const ItemDocSide& side)
    : TboInvoice(className), stock_(*this), taxable_(*this, side.sourceKind), posting_(*this),
      stockLines_(*this, Lines, stock_, posting_), side_(side) {
    DataSet& t = Table;
    t.AddField(FieldDef(kDate, FieldType::DateTime));
    t.AddField(
        FieldDef(kRef, FieldType::String, 20).setRequired(side.purchase).setDisplayLabel(side.refLabel));
    t.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    t.AddField(FieldDef(side.partyField, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(side.purchase ? QStringLiteral("Vendor")
                                                  : QStringLiteral("Customer")));
    // The name field is named after the party table, for example "CustAcctName". It is looked up
    // from the party id through side_ when the lookup runs.
    t.AddField(FieldDef(side.partyTable + QStringLiteral("Name"), FieldType::String, 50)
                   .setLookup(side.partyField, [this](const QVariant& id) {
                       return NameValue(side_.partyTable, id);
                   }));
    t.AddField(FieldDef(side.printedName, FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("TransId"), FieldType::Integer));
    t.AddField(FieldDef(kItemTransId, FieldType::Integer));
    // Declares five free string fields, Field1 to Field5, of 30 characters each.
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
    // Buffer only: the values as loaded.
    t.AddField(FieldDef(QStringLiteral("Old") + side.partyField, FieldType::Integer));
    // When this is set, BuildPosting begins the stock save even if the document no longer moves
    // stock. StockLooksShort uses it to count back the stored issue.
    t.AddField(FieldDef(kOldItemTransId, FieldType::Integer));

    // MasterId ties a line to its header and is the first column in kLineColumns.
    tblLine.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));

}

TboItemDoc::~TboItemDoc() = default;

// The load statement covers every stored column. Only the update part of header_ is rebuilt,
// without the unwritten columns. For example, a memo passes its settled columns so a save never
// overwrites what payments wrote.
void TboItemDoc::DeclareStatements(const QString& loadCondition, const QStringList& unwritten) {
    const QStringList columns = TableSql::StoredColumns(Table);
    header_ = TableSql::ForRecord(side_.table, columns, loadCondition);
    QStringList updated = columns;
    for (const QString& c : unwritten)
        updated.removeAll(c);
    header_.update = TableSql::ForRecord(side_.table, updated).update;
    QStringList lineColumns = kLineColumns;
    // Kept only where the document has them: the cost of goods of a line,
    // the order line it bills.
    for (const QString& c : {kCogs, QStringLiteral("OrderId"), QStringLiteral("OrderLineNo_")})
        if (tblLine.FindField(c))
            lineColumns << c;
    lines_ = TableSql::ForLines(side_.table + QStringLiteral("Line"), lineColumns);
    // A TaxAfterDisc field that is declared but not stored is never saved, so it must not block
    // the save as a required field.
    if (Table.FindField(kTaxAfterDisc) && !columns.contains(kTaxAfterDisc))
        Table.SetRequired(kTaxAfterDisc, false);
}

void TboItemDoc::OpenBufferTables() {
    TboInvoice::OpenBufferTables();
    // The Loading() guard stops a record being loaded from copying party details over its stored
    // values.
    Table.FieldByName(side_.partyField).events().OnChange = [this](const Field&) {
        if (!Loading())
            PartyChanged();
    };
    stockLines_.InstallLineRules();
}

// Today's date at midnight is the default. AdjustInventory defaults to "T" and Cogs to zero where
// the document has them. setValueForce is used because Cogs can be read-only, as it is on a credit
// memo.
void TboItemDoc::TableNewRecord(DataSet& t) {
    TboInvoice::TableNewRecord(t);
    LoadingBracket loading(*this);
    t.FieldByName(kDate).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (const auto adjust = t.FindField(kAdjustInventory))
        adjust->setValue(QStringLiteral("T"));
    if (const auto cogs = t.FindField(kCogs))
        cogs->setValueForce(MoneyValue(Money()));
}

void TboItemDoc::LoadRecord(int id) { LoadWithLines(header_, lines_, id); }

// For a caption of "Credit Memo" and a printed name of " Party A ", this gives "Credit Memo -
// Party A". A blank name gives the caption alone.
QString TboItemDoc::PostingText() {
    const QString party = Table.FieldByName(side_.printedName).asString().trimmed();
    return party.isEmpty() ? side_.caption : side_.caption + QStringLiteral(" - ") + party;
}

// A document without an AdjustInventory field, such as a debit memo, moves stock whenever it has
// stock lines.
bool TboItemDoc::MovesStock() {
    if (const auto adjust = Table.FindField(kAdjustInventory))
        if (adjust->asString() != QLatin1String("T"))
            return false;
    return HasStockLines();
}

// Only stock-out documents are checked, and only while the AllowNegativeQty preference is not "T".
// On stock lines a null quantity counts as one unit.
bool TboItemDoc::StockLooksShort() {
    if (side_.stockMove != MoveKind::StockOut || !MovesStock() ||
        dmApp->Preference().value(u"AllowNegativeQty").toString() == u"T")
        return false;
    QHash<int, double> wanted;
    Lines.ForEachLine([&](DataSet& line) {
        const Field q = line.FieldByName(kQty);
        if (IsStockKind(line.FieldByName(kKind).asInteger()))
            wanted[line.FieldByName(kItemId).asInteger()] += q.isNull() ? 1.0 : q.asFloat();
    });
    QHash<int, double> returned; // what the stored movement issued comes back first
    const QVariant stored = Table.FieldByName(kOldItemTransId).value();
    // Only an edited document with a stored movement has anything to count back. Each item gets
    // the negated sum of that movement's quantities, so a stored sum of -2 counts back 2.
    if (Table.State() == DataSetState::Edit && !stored.isNull()) {
        db::Statement& q = Sql.get(QStringLiteral(
            "select ItemId, sum(Qty) from ItemTransLine where MasterId = :Id group by ItemId"));
        q.setParam(u"Id", stored);
        q.open(dmApp->Tr());
        while (q.fetch())
            returned[q.value(0).toInt()] = -q.value(1).toDouble();
        q.close();
    }
    // Example: lines of 3 and 4 of one item want 7. With 5 on hand and 2 counted back, 7 is not
    // above 7.005, so the check passes. The 0.005 margin absorbs rounding in the quantities.
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        const db::Row item = LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("QtyOnHand"),
                                       it.key());
        if (it.value() > item.value(u"QtyOnHand").toDouble() + returned.value(it.key()) + 0.005)
            return true;
    }
    return false;
}

void TboItemDoc::ValidateRules() {
    // A document without lines would use a number and post nothing.
    bool anyLine = false;
    Lines.ForEachLine([&anyLine](DataSet&) { anyLine = true; });
    if (!anyLine)
        throw Exception(QStringLiteral("No item line!"));
}

// The party is checked only for a new document or a changed party, compared with the Old value
// loaded. A null party skips the check, since a memo's refund leaves the party optional.
void TboItemDoc::ValidateForSave() {
    TboInvoice::ValidateForSave();
    // An inactive party keeps its stored documents but takes no new ones.
    const Field party = Table.FieldByName(side_.partyField);
    if (party.isNull())
        return;
    if (Table.State() == DataSetState::Insert ||
        party.value() != Table.FieldByName(QStringLiteral("Old") + side_.partyField).value())
        TboPartyAcct::CheckUsable(
            side_.purchase ? PartyKind::Vendor() : PartyKind::Customer(),
            LookupRow(side_.partyTable, QStringLiteral("Name, IsActive"), party.value()));
}

void TboItemDoc::PrepareForPost() {
    TboInvoice::PrepareForPost();
    stockLines_.BeginSave();
}

// The ledger lines the document states, its stock moves (whose costs post
// as they are known) and its tax records.
void TboItemDoc::BuildPosting() {
    text_ = PostingText();
    const QVariant date = Table.FieldByName(kDate).value();
    // The document's TaxId is read with the item accounts so that AddPostingLines can call
    // ItemAccount on it, as the memos do for their tax line.
    QList<int> taxItem;
    if (const Field taxId = Table.FieldByName(kTaxId); !taxId.isNull())
        taxItem << taxId.asInteger();
    stockLines_.ReadItemAccounts(taxItem);
    posting_.BeginSave(date, text_, side_.sourceKind, 0, GroupCount());
    AddPostingLines();
    // An edit that has a stored movement but no longer moves stock still begins the stock save,
    // with no moves added.
    if (MovesStock() || !Table.FieldByName(kOldItemTransId).isNull()) {
        stock_.BeginSave(date, text_, side_.sourceKind);
        if (MovesStock())
            stockLines_.AddLineMoves(side_.stockMove, [](DataSet& line) {
                return IsStockKind(line.FieldByName(kKind).asInteger());
            });
    }
    addTaxRecords();
}

// One record per tax line with a base, then one for the document's tax;
// a return's records are negative, so returns reduce the tax reports.
void TboItemDoc::addTaxRecords() {
    taxable_.BeginSave(text_);
    const int sign = side_.sign;
    // With a sign of -1, an amount of 100 is recorded as -100.
    const auto signedMoney = [sign](Money m) { return sign < 0 ? -m : m; };
    Lines.ForEachLine([&](DataSet& line) {
        const Money taxable = line.FieldByName(kTaxableTotal).asMoney();
        // Only tax-line kinds with a nonzero base make a record. Each record carries the line's
        // amount and item, the base, and the purchase flag.
        if (!IsTaxLineKind(line.FieldByName(kKind).asInteger()) || taxable.isZero())
            return;
        taxable_.Add(signedMoney(line.FieldByName(kAmount).asMoney()), side_.purchase,
                     line.FieldByName(kItemId).asInteger(), signedMoney(taxable));
    });
    const Field tax = Table.FieldByName(kTax);
    const Field taxId = Table.FieldByName(kTaxId);
    const Money taxable = Table.FieldByName(kTaxableTotal).asMoney();
    // The document-level record needs Tax, TaxId and a nonzero TaxableTotal all present.
    if (!tax.isNull() && !taxId.isNull() && !taxable.isZero())
        taxable_.Add(signedMoney(tax.asMoney()), side_.purchase, taxId.asInteger(),
                     signedMoney(taxable));
}

void TboItemDoc::DoPost() {
    // The costs the stock save worked out are written into the lines before the header and lines
    // are stored, so the stored lines carry them.
    stockLines_.WriteBackCosts();
    PostWithLines(header_, lines_);
}

void TboItemDoc::DeleteRecord() { DeleteWithLines(header_, lines_); }

int TboItemDoc::PartyControlAccount() {
    return LookupInt(side_.partyTable, QStringLiteral("ControlAccountId"),
                     Table.FieldByName(side_.partyField).value());
}

int TboItemDoc::ItemAccount(const QVariant& itemId, const QString& column) {
    return stockLines_.ItemAccount(itemId, column);
}

// The side follows the sign. With normalDebit true, 50 debits 50 and -50 credits 50. Both debit
// and credit are stored as positive values, and zero adds no line.
void TboItemDoc::AddAmount(int group, int accountKind, int accountId, Money amount,
                           bool normalDebit, int subAccountId) {
    if (amount.isZero())
        return;
    const bool debit = (amount > Money()) == normalDebit;
    const Money value = amount > Money() ? amount : -amount;
    posting_.Lines.AddLine(accountKind, accountId, group, {}, 0, debit ? value : Money(),
                           debit ? Money() : value, subAccountId);
}

// Lines are numbered from 1 in visiting order. The context lives only while fn runs on that line.
void TboItemDoc::ForEachNamedLine(const std::function<void(DataSet&)>& fn) {
    int lineNo = 0;
    Lines.ForEachLine([&](DataSet& line) {
        TLineContext context(*this, ++lineNo, line, kItemName);
        fn(line);
    });
}

// Does nothing on an empty document. Otherwise it checks the update right and puts the header into
// edit before touching the lines.
void TboItemDoc::ZeroQuantities() {
    if (IsEmpty())
        return;
    CheckUpdateRight();
    EnsureEditing();
    tblLine.CheckBrowseMode();
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
        const int kind = tblLine.FieldByName(kKind).asInteger();
        if (IsTaxLineKind(kind)) {
            // A tax line's amount is typed or taken from its base, not from a
            // quantity: left, the void document would still take the tax.
            tblLine.Edit();
            tblLine.FieldByName(QStringLiteral("TaxableTotal")).setValue(QVariant::fromValue(Money()));
            tblLine.FieldByName(kAmount).setValue(QVariant::fromValue(Money()));
            tblLine.Post();
            continue;
        }
        // A line with no quantity is skipped unless it is a priced item kind or kind 7. Those
        // lines get an explicit zero.
        if (tblLine.FieldByName(kQty).isNull() && !IsPricedItemKind(kind) && kind != 7)
            continue;
        tblLine.Edit();
        tblLine.FieldByName(kQty).setValue(0.0);
        tblLine.Post();
    }
    // Recalc recomputes the totals from the zeroed lines.
    Recalc();
}
