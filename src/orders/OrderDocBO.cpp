/*
 * Shared business object for sales and purchase orders, driven by an OrderSide that names each
 * side's tables, fields and captions. The order writes its own header and lines. It leaves the
 * settled quantity and flag to the notes, and QtyInvoiced to the invoices; NoteRows and
 * InvoicedRows describe the limits on these as TSettledRows. Deleting a line or the whole order is
 * refused while a note or invoice uses it, checked on the buffers and again inside the save.
 * DoPost rewrites the flag from the stored lines. checkSettledLines refuses quantities or items
 * that no longer fit what was shipped, received or billed.
 */
#include "orders/OrderDocBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/Settlement.h"
#include "invoicing/PartyFields.h"

#include <QDate>

namespace {

const QString kQty = QStringLiteral("Qty");
const QString kKind = QStringLiteral("Kind");
const QString kQtyInvoiced = QStringLiteral("QtyInvoiced");
const QString kIsClosed = QStringLiteral("IsClosed");
const QString kLineNo = QStringLiteral("LineNo_");

bool isQtyKind(int kind) {
    return TboInvoice::IsPricedItemKind(kind);
}
// Lines billed once whole: a tax line, a freight or other charge item.
bool isCharge(int kind) {
    return kind == 6 || kind == 7;
}

QString settledRefusal(const QString& verb) {
    return QStringLiteral("Some items have been %1!  Deletion not allowed!").arg(verb);
}

// What an order line may bill: its quantity (a purchase line, also what was
// received beyond it), one for a charge with an amount, nothing for the
// others (subtotals, percentages and text go on every invoice).
QString billable(bool purchase) {
    // On the purchase side, a line ordered 10 and received 12 may bill 12, while a sales line
    // bills its Qty. A charge bills 1 when it has an amount and 0 when it has none.
    return QStringLiteral("case when Kind between 0 and 3 then %1 when Kind in (6, 7) and "
                          "coalesce(Amount, 0) <> 0 then 1 else 0 end")
        .arg(purchase ? QStringLiteral("maxvalue(coalesce(Qty, 0), coalesce(QtyReceived, 0))")
                      : QStringLiteral("coalesce(Qty, 0)"));
}

// Describes the order-line column a note settles: QtyShipped or QtyReceived, measured against the
// ordered quantity, keyed by MasterId and LineNo_, with the order's Shipped or Received flag.
TSettledRows noteRows(bool purchase) {
    TSettledRows r;
    r.table = purchase ? QStringLiteral("PurcOrderLine") : QStringLiteral("SalesOrderLine");
    r.keys = {QStringLiteral("MasterId"), kLineNo};
    r.columns = {purchase ? QStringLiteral("QtyReceived") : QStringLiteral("QtyShipped")};
    // Only quantity lines are shipped or received: a freight charge or a
    // text line neither waits for a note nor keeps the order from counting
    // as shipped.
    r.limit = QStringLiteral("case when Kind between 0 and 3 then coalesce(Qty, 0) else 0 end");
    r.limitName = QStringLiteral("Ordered");
    r.money = false;
    r.returning = {QStringLiteral("Description")};
    r.masterTable = purchase ? QStringLiteral("PurcOrder") : QStringLiteral("SalesOrder");
    r.masterClosedFlag = purchase ? QStringLiteral("Received") : QStringLiteral("Shipped");
    // Goods arrive beyond what was ordered and are taken in; a delivery
    // never ships more than the customer ordered.
    r.refuseOverLimit = !purchase;
    // The message reads MasterRef, Line, Description, QtyShipped and Ordered from the row by name.
    r.overLimit = [](const db::Row& row) {
        return QStringLiteral("Sales order %1, line %2 (%3): quantity shipped (%4) is greater "
                              "than quantity ordered (%5)!")
            .arg(row.value(u"MasterRef").toString())
            .arg(row.value(u"Line").toInt())
            .arg(row.value(u"Description").toString().trimmed())
            .arg(row.value(u"QtyShipped").toDouble(), 0, 'f', 2)
            .arg(row.value(u"Ordered").toDouble(), 0, 'f', 2);
    };
    return r;
}

// Describes QtyInvoiced against billable(). The order's IsClosed is the master flag, and Kind and
// Qty come back so the message can tell a charge from a quantity line.
TSettledRows invoicedRows(bool purchase) {
    TSettledRows r;
    r.table = purchase ? QStringLiteral("PurcOrderLine") : QStringLiteral("SalesOrderLine");
    r.keys = {QStringLiteral("MasterId"), kLineNo};
    r.columns = {kQtyInvoiced};
    r.limit = billable(purchase);
    r.limitName = QStringLiteral("Billable");
    r.money = false;
    r.returning = {QStringLiteral("Description"), kKind, kQty};
    r.masterTable = purchase ? QStringLiteral("PurcOrder") : QStringLiteral("SalesOrder");
    r.masterClosedFlag = kIsClosed;
    const QString caption = purchase ? QStringLiteral("Purchase order") : QStringLiteral("Sales order");
    // A charge's limit is 1 or 0, so going over means it was billed again; it gets the shorter
    // message.
    r.overLimit = [caption](const db::Row& row) {
        const QString line = QStringLiteral("%1 %2, line %3 (%4)")
                                 .arg(caption, row.value(u"MasterRef").toString())
                                 .arg(row.value(u"Line").toInt())
                                 .arg(row.value(u"Description").toString().trimmed());
        if (isCharge(row.value(u"Kind").toInt()))
            return line + QStringLiteral(" has been invoiced already!");
        return line + QStringLiteral(": quantity invoiced (%1) is greater than quantity ordered "
                                     "(%2)!")
                          .arg(row.value(u"QtyInvoiced").toDouble(), 0, 'f', 2)
                          .arg(row.value(u"Billable").toDouble(), 0, 'f', 2);
    };
    return r;
}

} // namespace

const TSettledRows& TboOrderDoc::NoteRows(bool purchase) {
    // Built once on the first call and shared; the references returned stay valid for the rest of
    // the program.
    static const TSettledRows sales = noteRows(false), purc = noteRows(true);
    return purchase ? purc : sales;
}

const TSettledRows& TboOrderDoc::InvoicedRows(bool purchase) {
    static const TSettledRows sales = invoicedRows(false), purc = invoicedRows(true);
    return purchase ? purc : sales;
}

void AddTradeHeaderFields(TboInvoice& document, const QString& refLabel, const QString& partyField,
                          const QString& partyTable, const QString& printedName,
                          bool partyRequired) {
    DataSet& t = document.Table;
    t.AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20).setDisplayLabel(refLabel));
    t.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    t.AddField(FieldDef(partyField, FieldType::Integer)
                   .setRequired(partyRequired)
                   .setDisplayLabel(printedName));
    // The lookup captures the document's address, so it is valid only while the document lives.
    TBusinessObject* bo = &document;
    // The lookup field is named after partyTable with "Name" appended. It is filled from NameValue
    // for the id held in partyField.
    t.AddField(FieldDef(partyTable + QStringLiteral("Name"), FieldType::String, 50)
                   .setLookup(partyField, [bo, partyTable](const QVariant& id) {
                       return bo->NameValue(partyTable, id);
                   }));
    t.AddField(FieldDef(printedName, FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("ShipTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Ship To")));
    t.AddField(FieldDef(QStringLiteral("YourRef"), FieldType::String, 20));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("FOB"), FieldType::String, 15));
    t.AddField(FieldDef(kIsClosed, FieldType::String, 1)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Closed")));
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
}

TboOrderDoc::TboOrderDoc(const QString& className, const OrderSide& side)
    : TboCreditInv(className), side_(side), lineNumbers_(Table, Lines) {
    AddTradeHeaderFields(*this, QStringLiteral("Order No"), side.partyField, side.partyTable,
                         side.printedName, true);
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("OurRef"), FieldType::String, 20));
    // Read-only to the user; StampForSave and DoPost set it.
    t.AddField(FieldDef(side.flag, FieldType::String, 1).setReadOnly());
    t.AddField(FieldDef(QStringLiteral("OldIsClosed"), FieldType::String, 1));
    tblLine.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    // The settled quantity and QtyInvoiced are filled by the notes and invoices; the line update
    // leaves them out.
    tblLine.AddField(FieldDef(side.settled, FieldType::Float)
                         .setReadOnly()
                         .setDisplayLabel(side.settledLabel));
    tblLine.AddField(FieldDef(kQtyInvoiced, FieldType::Float)
                         .setReadOnly()
                         .setDisplayLabel(QStringLiteral("Invoiced")));
    SetAutoRef(true);
}

// The notes own the settled quantities and the flag, the invoices
// QtyInvoiced and the closing: the order's own update writes none of them,
// and its closed flag only when the user changed it.
void TboOrderDoc::DeclareStatements() {
    const QStringList columns = TableSql::StoredColumns(Table);
    header_ = TableSql::ForRecord(side_.table, columns);
    QStringList updated = columns;
    updated.removeAll(side_.flag);
    updated.removeAll(kIsClosed);
    // Only the update leaves out the flag and IsClosed. The other statements keep every column, so
    // an inserted order stores the values TableNewRecord gave them.
    header_.update = TableSql::ForRecord(side_.table, updated).update;
    // IsClosed is written by this separate statement, and only when DoPost sees it changed.
    closedUpdate_ = QStringLiteral("update %1 set IsClosed = :IsClosed where Id = :Id").arg(side_.table);
    QStringList lineColumns = TableSql::StoredColumns(tblLine);
    const QString lineTable = side_.table + QStringLiteral("Line");
    lines_ = TableSql::ForLines(lineTable, lineColumns);
    lineColumns.removeAll(side_.settled);
    lineColumns.removeAll(kQtyInvoiced);
    // Line inserts keep every column, so a new line stores the zeros LineNewRecord gives. Line
    // updates never overwrite what notes and invoices settled.
    lines_.update = TableSql::ForLines(lineTable, lineColumns).update;
}

void TboOrderDoc::OpenBufferTables() {
    TboCreditInv::OpenBufferTables();
    // Choosing a party copies that customer's or vendor's fields into the header, except while
    // Loading() holds.
    Table.FieldByName(side_.partyField).events().OnChange = [this](const Field&) {
        if (Loading())
            return;
        if (side_.purchase)
            CopyVendorFields(*this);
        else
            CopyCustomerFields(*this);
    };
    // Any handler already set is kept and runs after the check, so a refusal stops it as well as
    // the deletion.
    auto before = tblLine.BeforeDelete;
    tblLine.BeforeDelete = [this, before](DataSet& line) {
        if (!Loading()) {
            const int lineNo = line.FieldByName(kLineNo).asInteger();
            // Only a numbered line is checked, because lineInUse takes 0 to mean the whole order.
            if (lineNo > 0) {
                const QString refusal = lineInUse(lineNo, &line);
                if (!refusal.isEmpty())
                    throw Exception(refusal);
            }
        }
        if (before)
            before(line);
    };
}

void TboOrderDoc::TableNewRecord(DataSet& t) {
    TboCreditInv::TableNewRecord(t);
    // Loading() is true inside the bracket, so the party handler ignores these defaults.
    LoadingBracket loading(*this);
    t.FieldByName(QStringLiteral("Date_")).setValue(QDate::currentDate().startOfDay());
    t.FieldByName(kIsClosed).setValue(QStringLiteral("F"));
    t.FieldByName(side_.flag).setValueForce(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("LastLineNo")).setValue(0);
}

void TboOrderDoc::LineNewRecord(DataSet& line) {
    TboCreditInv::LineNewRecord(line);
    // A new line starts at 0 settled and 0 invoiced; the delete check and StampForSave read these
    // values.
    line.FieldByName(side_.settled).setValueForce(0.0);
    line.FieldByName(kQtyInvoiced).setValueForce(0.0);
}

void TboOrderDoc::RefreshBuffers() {
    TboCreditInv::RefreshBuffers();
    // Called after the base reload, so the mark is taken from the lines just loaded.
    lineNumbers_.Refresh();
}

// Quantity lines carry a settled quantity (0 until settled), the others
// none; the flag follows them.
void TboOrderDoc::StampForSave() {
    TboCreditInv::StampForSave();
    lineNumbers_.Stamp();
    bool settled = true;
    Lines.ForEachLine([&](DataSet& c) {
        const Field qty = c.FieldByName(side_.settled);
        const bool qtyKind = isQtyKind(c.FieldByName(kKind).asInteger());
        // A mismatch is corrected in either direction: a quantity line with a null settled
        // quantity gets 0, and any other line with a value gets null.
        if (qtyKind == qty.isNull()) {
            c.Edit();
            qty.setValueForce(qtyKind ? QVariant(0.0) : QVariant());
            c.Post();
        }
        // Ordered 10 with 4 settled leaves the flag "F". It is "T" when every quantity line is
        // settled in full, or when there are no quantity lines at all.
        if (qtyKind && c.FieldByName(kQty).asFloat() > qty.asFloat())
            settled = false;
    });
    Table.FieldByName(side_.flag)
        .setValueForce(settled ? QStringLiteral("T") : QStringLiteral("F"));
}

// Checked again inside the save's transaction: a note or invoice saved
// meanwhile may name a line this edit deletes.
void TboOrderDoc::BuildPosting() {
    TboCreditInv::BuildPosting();
    Lines.ForEachLineAndDeleted([&](DataSet& c, int status) {
        // Kept and new lines pass; only the deleted ones are looked up.
        if (status != TLineSet::Deleted)
            return;
        const QString refusal = lineInUse(c.FieldByName(kLineNo).asInteger(), nullptr);
        if (!refusal.isEmpty())
            throw Exception(refusal);
    });
}

void TboOrderDoc::BeforeDeleteRecord() {
    TboCreditInv::BeforeDeleteRecord();
    // Line number 0 asks whether any line of the order is in use.
    const QString refusal = lineInUse(0, nullptr);
    if (!refusal.isEmpty())
        throw Exception(refusal);
}

QString TboOrderDoc::lineInUse(int lineNo, const DataSet* line) {
    const QString invoiced = settledRefusal(QStringLiteral("invoiced"));
    // A buffered line is judged first by its own settled and invoiced values, without a query.
    if (line) {
        DataSet& l = const_cast<DataSet&>(*line);
        if (l.FieldByName(side_.settled).asFloat() > 0)
            return settledRefusal(side_.verb);
        if (l.FieldByName(kQtyInvoiced).asFloat() > 0)
            return invoiced;
    }
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    // Runs one cached statement with Id and LineNo_ bound and returns its first row, or an empty
    // Row when there is none.
    const auto first = [&](const QString& sql) {
        db::Statement& q = Sql.get(sql);
        q.setParam(u"Id", id);
        q.setParam(u"LineNo_", lineNo);
        q.open(dmApp->Tr());
        db::Row row;
        if (q.fetch())
            row = db::Row(q);
        q.close();
        return row;
    };
    // What the stored lines show settled, whoever settled it.
    const db::Row settled = first(
        QStringLiteral("select first 1 coalesce(%1, 0) as Settled from %2Line where MasterId = "
                       ":Id and (cast(:LineNo_ as integer) = 0 or LineNo_ = :LineNo_) and "
                       "(coalesce(%1, 0) > 0 or coalesce(QtyInvoiced, 0) > 0) order by LineNo_")
            .arg(side_.settled, side_.table));
    // A row matches only when one of the two values is above 0, so a zero settled quantity means
    // the line was invoiced.
    if (!settled.isEmpty())
        return settled.value(u"Settled").toDouble() > 0 ? settledRefusal(side_.verb) : invoiced;
    // Next comes any note that names the line, even with nothing settled yet; the first one by
    // note Id is reported.
    const db::Row note = first(
        QStringLiteral("select first 1 d.Ref, l.OrderLineNo_ from %1 d join %1Line l on "
                       "l.MasterId = d.Id where d.%2 = :Id and (cast(:LineNo_ as integer) = 0 or "
                       "l.OrderLineNo_ = :LineNo_) order by d.Id, l.OrderLineNo_")
            .arg(side_.noteTable, side_.noteOrderField));
    if (!note.isEmpty())
        return QStringLiteral("Line %1 is on %2 %3!  Deletion not allowed!")
            .arg(note.value(u"OrderLineNo_").toInt())
            .arg(side_.noteCaption, note.value(u"Ref").toString().trimmed());
    // Then an invoice line linked through OrderId and OrderLineNo_, as conversions write them.
    const db::Row invoice = first(
        QStringLiteral("select first 1 i.Ref, l.OrderLineNo_ from %1Line l join %1 i on i.Id = "
                       "l.MasterId where l.OrderId = :Id and (cast(:LineNo_ as integer) = 0 or "
                       "l.OrderLineNo_ = :LineNo_) order by i.Id, l.OrderLineNo_")
            .arg(side_.invoiceTable));
    if (!invoice.isEmpty())
        return QStringLiteral("Line %1 is on invoice %2!  Deletion not allowed!")
            .arg(invoice.value(u"OrderLineNo_").toInt())
            .arg(invoice.value(u"Ref").toString().trimmed());
    // For the whole order, the buffered lines, deleted ones included, are also checked: any
    // settled quantity refuses.
    if (lineNo == 0) {
        QString refusal;
        Lines.ForEachLineAndDeleted([&](DataSet& c, int) {
            if (c.FieldByName(side_.settled).asFloat() > 0)
                refusal = settledRefusal(side_.verb);
        });
        return refusal;
    }
    return {};
}

void TboOrderDoc::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}

// The flag is set from the lines as they now stand in the save's
// transaction: the settled quantities are the notes' and may have changed
// since this order was loaded.
void TboOrderDoc::DoPost() {
    // Read before PostWithLines, so the insert case is still known after posting.
    const bool inserting = Table.State() == DataSetState::Insert;
    PostWithLines(header_, lines_);
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    // On an insert, the full insert already wrote IsClosed. On an edit, it is written only when it
    // differs from OldIsClosed.
    if (!inserting &&
        Table.FieldByName(kIsClosed).value() != Table.FieldByName(QStringLiteral("OldIsClosed")).value()) {
        db::Statement& closed = Sql.get(closedUpdate_);
        closed.setParam(u"IsClosed", Table.FieldByName(kIsClosed).value());
        closed.setParam(u"Id", id);
        closed.execute(dmApp->Tr());
    }
    // The flag is "F" while any stored quantity line has Qty above its settled quantity, otherwise
    // "T"; Qty 10 with 6 shipped gives "F".
    db::Statement& q = Sql.get(
        QStringLiteral("update %1 set %2 = case when exists (select 1 from %1Line l where "
                       "l.MasterId = :Id and l.Kind between 0 and 3 and l.Qty > coalesce(l.%3, 0)) "
                       "then 'F' else 'T' end where Id = :Id")
            .arg(side_.table, side_.flag, side_.settled));
    q.setParam(u"Id", id);
    q.execute(dmApp->Tr());
    // Runs after the writes, so its checks see this save's lines; a throw here leaves the save
    // from inside its transaction.
    checkSettledLines(id);
}

// Refused inside the save, against what the notes and invoices hold now: a
// line ordered below what was shipped or billed of it, or given another item
// than they name.
void TboOrderDoc::checkSettledLines(int id) {
    const QString lineTable = side_.table + QStringLiteral("Line");
    // Columns by position: 0 line number, 1 description, 2 settled, 3 invoiced, 4 ordered, 5
    // billable; the value() reads below rely on this order. The 0.005 margin absorbs rounding at
    // two decimals: ordered 10 and shipped 10.004 passes, but 10.01 is refused. Only sales lines
    // are tested for shipping beyond Qty.
    db::Statement& over = Sql.get(
        QStringLiteral("select first 1 LineNo_, Description, coalesce(%1, 0), "
                       "coalesce(QtyInvoiced, 0), coalesce(Qty, 0), (%2) from %3 where MasterId = "
                       ":Id and (%4 (Kind between 0 and 3 and coalesce(QtyInvoiced, 0) > (%2) + "
                       "0.005)) order by LineNo_")
            .arg(side_.settled, billable(side_.purchase), lineTable,
                 side_.purchase ? QString()
                                : QStringLiteral("coalesce(%1, 0) > coalesce(Qty, 0) + 0.005 or ")
                                      .arg(side_.settled)));
    over.setParam(u"Id", id);
    over.open(dmApp->Tr());
    QString refusal;
    if (over.fetch()) {
        const QString line = QStringLiteral("%1 %2, line %3 (%4): ")
                                 .arg(side_.caption.left(1) + side_.caption.mid(1).toLower(),
                                      Table.FieldByName(QStringLiteral("Ref")).asString().trimmed())
                                 .arg(over.value(0).toInt())
                                 .arg(over.value(1).toString().trimmed());
        // When both are over, the invoiced excess is the one reported.
        const bool invoicedOver = over.value(3).toDouble() > over.value(5).toDouble() + 0.005;
        refusal = line + QStringLiteral("quantity %1 (%2) is greater than quantity ordered (%3)!")
                             .arg(invoicedOver ? QStringLiteral("invoiced") : side_.verb)
                             .arg(over.value(invoicedOver ? 3 : 2).toDouble(), 0, 'f', 2)
                             .arg(over.value(4).toDouble(), 0, 'f', 2);
    }
    over.close();
    if (!refusal.isEmpty())
        throw Exception(refusal);
    const auto itemChanged = [&](const QString& sql) {
        db::Statement& q = Sql.get(sql);
        q.setParam(u"Id", id);
        q.open(dmApp->Tr());
        const bool changed = q.fetch();
        q.close();
        return changed;
    };
    // A note line whose order line now holds another ItemId is refused; "is distinct from" also
    // counts null against a value as a change.
    if (itemChanged(QStringLiteral("select first 1 1 from %1 d join %1Line dl on dl.MasterId = d.Id "
                                   "join %2 l on l.MasterId = d.%3 and l.LineNo_ = dl.OrderLineNo_ "
                                   "where d.%3 = :Id and l.ItemId is distinct from dl.ItemId")
                        .arg(side_.noteTable, lineTable, side_.noteOrderField)))
        throw Exception(QStringLiteral("Some items have been %1! Changing of item not allowed!")
                            .arg(side_.verb));
    // The same test for invoice lines linked through OrderId and OrderLineNo_.
    if (itemChanged(QStringLiteral("select first 1 1 from %1Line il join %2 l on l.MasterId = "
                                   "il.OrderId and l.LineNo_ = il.OrderLineNo_ where il.OrderId = "
                                   ":Id and l.ItemId is distinct from il.ItemId")
                        .arg(side_.invoiceTable, lineTable)))
        throw Exception(QStringLiteral("Some items have been invoiced! Changing of item not allowed!"));
}

void TboOrderDoc::DeleteRecord() {
    DeleteWithLines(header_, lines_);
}
