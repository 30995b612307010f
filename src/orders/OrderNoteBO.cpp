/*
 * Implements the note business object that records goods shipped against a sales order or received
 * against a purchase order, with the side chosen by the NoteSide given at construction. Each note
 * line names an order line through OrderLineNo_. Read-only buffer fields show that order line's
 * ordered quantity and what remains of it; updateRemaining recomputes them from the order on
 * refresh and after NewFromOrder. Choosing another order, or a party the order doesn't belong to,
 * resets the header and drops every line. Saving validates, numbers serials and settles each
 * line's quantity against its order line through settlement_. Deleting releases the loaded
 * quantities, but only while no invoice names the note as its source.
 */
#include "orders/OrderNoteBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/Conversion.h"
#include "orders/OrderDocBO.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace {
const QString kQty = QStringLiteral("Qty");
const QString kOrderLineNo = QStringLiteral("OrderLineNo_");
const QString kKind = QStringLiteral("Kind");
const QString kOrdered = QStringLiteral("Ordered");
const QString kRemaining = QStringLiteral("Remaining");
// Line kind that OfferedLines also offers, though only when it carries an item; IsQtyKind covers
// kinds 0 to 3.
const int kTextKind = 8;
} // namespace

bool TboOrderNote::IsQtyKind(int kind) {
    return kind >= 0 && kind <= 3;
}

// settlement_ gets the same settled-row description for every line, chosen only by the side; the
// int argument is ignored.
TboOrderNote::TboOrderNote(const QString& className, const NoteSide& side)
    : TCompositeBusinessObject(className), side_(side),
      settlement_(*this,
                  [purchase = side.purchase](int) -> const TSettledRows& {
                      return TboOrderDoc::NoteRows(purchase);
                  }),
      lineNumbers_(Table, Lines) {
    DataSet& t = Table;
    // Ref is required only on the purchase side, where SetAutoRef below leaves it to be typed. The
    // party is likewise required only there.
    t.AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20)
                   .setRequired(side.purchase)
                   .setDisplayLabel(side.refLabel));
    for (const char* f : {"CreationDate", "LastModifiedDate"})
        t.AddField(FieldDef(QString::fromLatin1(f), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Date")));
    t.AddField(FieldDef(side.partyField, FieldType::Integer)
                   .setRequired(side.purchase)
                   .setDisplayLabel(side.partyLabel));
    t.AddField(FieldDef(side.orderField, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(side.orderLabel));
    t.AddField(FieldDef(side.printedName, FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("ShipTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Ship To")));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("Status"), FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(QStringLiteral("Remark"), FieldType::String, 150));
    t.AddField(FieldDef(QStringLiteral("ReceivedBy"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("IsClosed"), FieldType::String, 1).setRequired());
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
    // Buffer only: the order and party as loaded.
    t.AddField(FieldDef(QStringLiteral("Old") + side.partyField, FieldType::Integer));
    // ValidateRules compares the current order and party against these copies when an existing
    // note is edited.
    t.AddField(FieldDef(QStringLiteral("Old") + side.orderField, FieldType::Integer));

    DataSet& l = tblLine;
    l.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    for (const char* f : {"LineNo_", "Pos"})
        l.AddField(FieldDef(QString::fromLatin1(f), FieldType::SmallInt));
    // OrderLineNo_ ties a note line to its order line. lineOf, DoPost and take() all match on it,
    // and ValidateRules allows each value only once per note.
    l.AddField(FieldDef(kOrderLineNo, FieldType::SmallInt).setRequired());
    l.AddField(FieldDef(QStringLiteral("Kind"), FieldType::SmallInt));
    l.AddField(FieldDef(QStringLiteral("SN"), FieldType::Integer));
    l.AddField(FieldDef(QStringLiteral("ItemId"), FieldType::Integer).setRequired());
    l.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 80));
    l.AddField(FieldDef(kQty, FieldType::Float));
    l.AddField(FieldDef(QStringLiteral("Remark"), FieldType::String, 30));
    TBusinessObject* bo = this;
    l.AddField(FieldDef(QStringLiteral("ItemName"), FieldType::String, 50)
                   .setLookup(QStringLiteral("ItemId"), [bo](const QVariant& id) {
                       return bo->NameValue(QStringLiteral("ItemAcct"), id);
                   }));
    // Buffer only: the order line's quantity and what is left of it.
    l.AddField(FieldDef(kOrdered, FieldType::Float).setBufferOnly().setReadOnly());
    l.AddField(FieldDef(kRemaining, FieldType::Float).setBufferOnly().setReadOnly());
    // Buffer only: the values as loaded, what a change gives back.
    l.AddField(FieldDef(QStringLiteral("OldOrderLineNo_"), FieldType::SmallInt));
    // take() reads these two when asked for stored values, so a release gives back what was
    // settled when the note was loaded.
    l.AddField(FieldDef(QStringLiteral("OldQty"), FieldType::Float));

    Lines.NumberLines = true;
    Lines.RenumberPositions = true;
    SetDated(true);
    // A goods received note carries the number on the vendor's paper.
    SetAutoRef(!side.purchase);
}

void TboOrderNote::DeclareStatements() {
    header_ = TableSql::ForRecord(side_.table, TableSql::StoredColumns(Table));
    lines_ =
        TableSql::ForLines(side_.table + QStringLiteral("Line"), TableSql::StoredColumns(tblLine));
}

// The new-record handler first calls any handler already set, then applies the defaults unless a
// load is filling the record.
void TboOrderNote::OpenBufferTables() {
    TCompositeBusinessObject::OpenBufferTables();
    auto headerNew = Table.OnNewRecord;
    Table.OnNewRecord = [this, headerNew](DataSet& t) {
        if (headerNew)
            headerNew(t);
        if (!Loading())
            tableNewRecord(t);
    };
    Table.FieldByName(side_.orderField).events().OnChange = [this](const Field&) {
        if (!Loading())
            orderChanged();
    };
    // Another party: the order chosen was the previous party's.
    Table.FieldByName(side_.partyField).events().OnChange = [this](const Field&) {
        // LookupRow fetches the chosen order's party column. If it differs from the new party, the
        // order is cleared; that fires the order handler and so orderChanged, which drops the
        // lines.
        if (Loading() || Table.FieldByName(side_.orderField).isNull())
            return;
        const db::Row order = LookupRow(side_.orderTable, side_.partyField,
                                        Table.FieldByName(side_.orderField).value());
        if (order.value(side_.partyField) != Table.FieldByName(side_.partyField).value())
            Table.FieldByName(side_.orderField).setValue(QVariant());
    };
}

void TboOrderNote::orderChanged() {
    // LoadingBracket silences the field handlers while this writes the party, so setting the
    // order's own party here cannot clear the order again.
    LoadingBracket loading(*this);
    DataSet& t = Table;
    QStringList cleared = side_.copied;
    cleared << QStringLiteral("Remark");
    for (const QString& f : cleared)
        t.FieldByName(f).setValue(QVariant());
    t.FieldByName(QStringLiteral("IsClosed")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("Status")).setValue(0);
    const QVariant orderId = t.FieldByName(side_.orderField).value();
    if (!orderId.isNull()) {
        // Only columns present in the fetched row are copied; any others stay cleared.
        const QStringList columns = QStringList{side_.partyField} + side_.copied;
        const db::Row order =
            LookupRow(side_.orderTable, columns.join(QStringLiteral(", ")), orderId);
        for (const QString& c : columns)
            if (order.contains(c))
                t.FieldByName(c).setValue(order.value(c));
    }
    // The lines named the previous order's lines.
    tblLine.CheckBrowseMode();
    // Starts at the last line and deletes the current line until the table is empty.
    tblLine.Last();
    while (!tblLine.IsEmpty())
        Lines.DeleteCurrent();
}

void TboOrderNote::tableNewRecord(DataSet& t) {
    LoadingBracket loading(*this);
    // Date_ starts at midnight today.
    t.FieldByName(QStringLiteral("Date_")).setValue(QDate::currentDate().startOfDay());
    t.FieldByName(QStringLiteral("Status")).setValue(0);
    t.FieldByName(QStringLiteral("IsClosed")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("LastLineNo")).setValue(0);
}

void TboOrderNote::RefreshBuffers() {
    TCompositeBusinessObject::RefreshBuffers();
    lineNumbers_.Refresh();
    // Remaining is recomputed only when a record is loaded.
    if (!IsEmpty())
        updateRemaining();
}

// Returns every line of the chosen order, in its Pos then LineNo_ order, with the quantity already
// shipped or received as settled. The result is empty when no order is chosen. The cached
// statement is closed before returning.
std::vector<TOrderLineOffer> TboOrderNote::orderLines() {
    std::vector<TOrderLineOffer> lines;
    const QVariant orderId = Table.FieldByName(side_.orderField).value();
    if (orderId.isNull())
        return lines;
    db::Statement& q = Sql.get(
        QStringLiteral("select l.LineNo_, l.Kind, l.ItemId, i.Name, l.Description, l.Qty, l.%1 "
                       "from %2Line l left join ItemAcct i on i.Id = l.ItemId where l.MasterId = "
                       ":Id order by l.Pos, l.LineNo_")
            .arg(side_.purchase ? QStringLiteral("QtyReceived") : QStringLiteral("QtyShipped"),
                 side_.orderTable));
    q.setParam(u"Id", orderId);
    q.open(dmApp->Tr());
    while (q.fetch()) {
        TOrderLineOffer o;
        o.lineNo = q.value(0).toInt();
        o.kind = q.value(1).toInt();
        o.itemId = q.value(2);
        o.itemName = q.value(3).toString().trimmed();
        o.description = q.value(4).toString();
        o.qty = q.value(5).toDouble();
        o.settled = q.value(6).toDouble();
        lines.push_back(o);
    }
    q.close();
    return lines;
}

namespace {
const TOrderLineOffer* lineOf(const std::vector<TOrderLineOffer>& lines, int lineNo) {
    for (const TOrderLineOffer& l : lines)
        if (l.lineNo == lineNo)
            return &l;
    return nullptr;
}
} // namespace

// The order's settled figure already includes this note's loaded quantity, so OldQty is added
// back. Example: an order line of 10 with 7 settled, 3 of them by this note, gives Remaining 6.
// Lines of other kinds, or lines naming no order line, get null in both fields. setValueForce
// writes the read-only fields, and the table is left on its first line.
void TboOrderNote::updateRemaining() {
    const std::vector<TOrderLineOffer> order = orderLines();
    LoadingBracket loading(*this);
    Lines.ForEachLine([&](DataSet& c) {
        const TOrderLineOffer* found = lineOf(order, c.FieldByName(kOrderLineNo).asInteger());
        const bool qtyLine = IsQtyKind(c.FieldByName(kKind).asInteger()) && found;
        c.Edit();
        c.FieldByName(kOrdered).setValueForce(qtyLine ? QVariant(found->qty) : QVariant());
        c.FieldByName(kRemaining)
            .setValueForce(
                qtyLine
                    ? QVariant(std::max(0.0, found->qty - found->settled +
                                                 c.FieldByName(QStringLiteral("OldQty")).asFloat()))
                    : QVariant());
        c.Post();
    });
    tblLine.Refresh();
    tblLine.First();
}

// Refuses an order line already on the note or absent from the order. Kind, item and description
// come from the caller, and only the ordered and remaining figures come from the order. A new line
// has no OldQty, so remaining is the order quantity less settled: 10 and 7 give 3. Non-quantity
// kinds get no quantity at all.
void TboOrderNote::AddOrderLine(int orderLineNo, int kind, double qty, const QString& description,
                                const QVariant& itemId) {
    tblLine.CheckBrowseMode();
    bool onNote = false;
    Lines.ForEachLine([&](DataSet& c) {
        onNote = onNote || c.FieldByName(kOrderLineNo).asInteger() == orderLineNo;
    });
    if (onNote)
        throw Exception(QStringLiteral("Order line already exists!"));
    const std::vector<TOrderLineOffer> order = orderLines();
    const TOrderLineOffer* found = lineOf(order, orderLineNo);
    if (!found)
        throw Exception(QStringLiteral("Line not found in %1").arg(side_.orderCaption));
    EnsureEditing();
    tblLine.Append();
    tblLine.FieldByName(kOrderLineNo).setValue(orderLineNo);
    tblLine.FieldByName(kKind).setValue(kind);
    tblLine.FieldByName(QStringLiteral("ItemId")).setValue(itemId);
    tblLine.FieldByName(QStringLiteral("Description")).setValue(description);
    if (IsQtyKind(kind)) {
        tblLine.FieldByName(kQty).setValue(qty);
        tblLine.FieldByName(kOrdered).setValueForce(found->qty);
        tblLine.FieldByName(kRemaining).setValueForce(std::max(0.0, found->qty - found->settled));
    }
    tblLine.Post();
    renumberSerials();
}

// Sets Qty to Remaining on each quantity line that has a remaining figure, editing only lines that
// differ. Lines not matched to the order keep their quantity.
void TboOrderNote::FillAll() {
    tblLine.CheckBrowseMode();
    Lines.ForEachLine([&](DataSet& c) {
        if (!IsQtyKind(c.FieldByName(kKind).asInteger()) || c.FieldByName(kRemaining).isNull())
            return;
        const double remaining = c.FieldByName(kRemaining).asFloat();
        if (c.FieldByName(kQty).asFloat() == remaining)
            return;
        c.Edit();
        c.FieldByName(kQty).setValue(remaining);
        c.Post();
    });
    tblLine.Refresh();
}

// Order lines not yet on the note, limited to quantity lines and to text lines that carry an item.
std::vector<TOrderLineOffer> TboOrderNote::OfferedLines() {
    tblLine.CheckBrowseMode();
    QSet<int> onNote;
    Lines.ForEachLine([&](DataSet& c) { onNote.insert(c.FieldByName(kOrderLineNo).asInteger()); });
    std::vector<TOrderLineOffer> offered;
    for (const TOrderLineOffer& o : orderLines())
        if (!onNote.contains(o.lineNo) &&
            (IsQtyKind(o.kind) || (o.kind == kTextKind && !o.itemId.isNull())))
            offered.push_back(o);
    return offered;
}

// SN counts the quantity lines in line order; the other lines have none.
void TboOrderNote::renumberSerials() {
    // Kinds 0, 8 and 2 in line order get SN 1, null and 2; only lines whose SN changes are edited.
    int sn = 0;
    Lines.ForEachLine([&](DataSet& c) {
        const QVariant want =
            IsQtyKind(c.FieldByName(kKind).asInteger()) ? QVariant(++sn) : QVariant();
        if (c.FieldByName(QStringLiteral("SN")).value() == want)
            return;
        c.Edit();
        c.FieldByName(QStringLiteral("SN")).setValue(want);
        c.Post();
    });
    tblLine.Refresh();
}

void TboOrderNote::StampForSave() {
    TCompositeBusinessObject::StampForSave();
    renumberSerials(); // lines may have gone since they were numbered
    lineNumbers_.Stamp();
}

// Starts a new record and passes ConvertOpenLines the line columns to carry, the quantity field,
// the order-line field and the order field, keeping the count it returns. The party and copied
// header columns then come from the order; if the order row isn't found, the header keeps its
// values.
int TboOrderNote::NewFromOrder(int orderId) {
    StartAppend();
    int copied = ConvertOpenLines(
        *this, TboOrderDoc::NoteRows(side_.purchase), orderId,
        {{QStringLiteral("Kind"), QStringLiteral("ItemId"), QStringLiteral("Description")},
         kQty,
         kOrderLineNo,
         side_.orderField});
    const QStringList columns = QStringList{side_.partyField} + side_.copied;
    db::Statement& q = Sql.get(QStringLiteral("select %1 from %2 where Id = :Id")
                                   .arg(columns.join(QStringLiteral(", ")), side_.orderTable));
    q.setParam(u"Id", orderId);
    q.open(dmApp->Tr());
    if (q.fetch())
        for (int i = 0; i < columns.size(); ++i)
            Table.FieldByName(columns[i]).setValue(q.value(i));
    q.close();
    updateRemaining();
    renumberSerials();
    return copied;
}

// Sets Qty on the first line naming orderLineNo and leaves the cursor there. Returns false when no
// line names it.
bool TboOrderNote::SetQty(int orderLineNo, double qty) {
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next())
        if (tblLine.FieldByName(kOrderLineNo).asInteger() == orderLineNo) {
            tblLine.Edit();
            tblLine.FieldByName(kQty).setValue(qty);
            tblLine.Post();
            return true;
        }
    return false;
}

// A changed order or party would give back to the wrong order. A negative
// quantity would lower what the order shows settled; a second line of one
// order line would settle it twice over.
void TboOrderNote::ValidateRules() {
    TCompositeBusinessObject::ValidateRules();
    // Only an existing note in Edit state is checked; a new note has nothing loaded in its Old
    // fields.
    if (Table.State() == DataSetState::Edit)
        for (const QString& f : {side_.partyField, side_.orderField}) {
            const Field now = Table.FieldByName(f);
            if (now.value() != Table.FieldByName(QStringLiteral("Old") + f).value())
                throw Exception(
                    QStringLiteral("Change of '%1' value is not allowed!").arg(now.label()));
        }
    // Collects each order line number seen so far, so a second line naming the same one is
    // refused.
    QSet<int> named;
    Lines.ForEachLine([&](DataSet& c) {
        const int orderLine = c.FieldByName(kOrderLineNo).asInteger();
        if (c.FieldByName(kQty).asFloat() < 0)
            throw Exception(
                QStringLiteral("Order line %1 (%2): the quantity %3 cannot be negative!")
                    .arg(orderLine)
                    .arg(c.FieldByName(QStringLiteral("Description")).asString().trimmed(),
                         side_.verb));
        if (named.contains(orderLine))
            throw Exception(QStringLiteral("Order line already exists!"));
        named.insert(orderLine);
    });
}

void TboOrderNote::BuildPosting() {
    // Settles every line against its order line with what take() yields.
    settlement_.SettleLines(Lines, take());
}

// Returns the refusal text when an invoice in the side's invoice table has this note's Id as
// SourceId and the side's SourceKind. Otherwise returns an empty string.
QString TboOrderNote::convertedInto() {
    db::Statement& q = Sql.get(
        QStringLiteral("select first 1 Ref from %1 where SourceId = :Id and SourceKind = :Kind")
            .arg(side_.invoiceTable));
    q.setParam(u"Id", Table.FieldByName(QStringLiteral("Id")).asInteger());
    q.setParam(u"Kind", side_.sourceKind);
    q.open(dmApp->Tr());
    QString refusal;
    if (q.fetch())
        refusal =
            QStringLiteral("%1 %2 has been converted to invoice %3!  Deletion not allowed!")
                .arg(side_.caption, Table.FieldByName(QStringLiteral("Ref")).asString().trimmed(),
                     q.value(0).toString().trimmed());
    q.close();
    return refusal;
}

void TboOrderNote::BeforeDeleteRecord() {
    TCompositeBusinessObject::BeforeDeleteRecord();
    if (const QString refusal = convertedInto(); !refusal.isEmpty())
        throw Exception(refusal);
}

// Checked again inside the delete's transaction: a conversion may have
// committed since the question.
void TboOrderNote::BuildDeletion() {
    if (const QString refusal = convertedInto(); !refusal.isEmpty())
        throw Exception(refusal);
    // The loaded quantities are released only after the check has passed.
    settlement_.ReleaseLines(Lines, take());
}

void TboOrderNote::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}

// Each line settles the item of the order line it names, checked against
// the order as it stands inside the save.
void TboOrderNote::DoPost() {
    // The check runs after the header and lines are written, so it reads the stored lines. A line
    // whose order line doesn't exist joins to a null ItemId, which is distinct from its own item
    // and so counts as a mismatch, just like a different item.
    PostWithLines(header_, lines_);
    db::Statement& q = Sql.get(
        QStringLiteral("select first 1 1 from %1 d join %1Line dl on dl.MasterId = d.Id left join "
                       "%2Line l on l.MasterId = d.%3 and l.LineNo_ = dl.OrderLineNo_ where d.Id = "
                       ":Id and l.ItemId is distinct from dl.ItemId")
            .arg(side_.table, side_.orderTable, side_.orderField));
    q.setParam(u"Id", Table.FieldByName(QStringLiteral("Id")).asInteger());
    q.open(dmApp->Tr());
    const bool stray = q.fetch();
    q.close();
    if (stray)
        throw Exception(QStringLiteral("Line not found in %1").arg(side_.orderCaption));
}

void TboOrderNote::DeleteRecord() {
    DeleteWithLines(header_, lines_);
}

// The order id always comes from the current field, even for stored values; ValidateRules keeps it
// equal to the loaded one on edit. When stored is set, the line number and quantity come from the
// Old fields, otherwise from the current ones.
TSettlement::TakeOf TboOrderNote::take() {
    return [this](DataSet& line, bool stored) -> std::optional<TSettledTake> {
        const QString old = stored ? QStringLiteral("Old") : QString();
        return TSettledTake{0,
                            Table.FieldByName(side_.orderField).asInteger(),
                            line.FieldByName(old + kOrderLineNo).asInteger(),
                            {Money::fromDouble(line.FieldByName(old + kQty).asFloat())}};
    };
}
