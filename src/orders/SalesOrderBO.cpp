#include "orders/SalesOrderBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/Settlement.h"

#include <QDate>

namespace {

const QString kQty = QStringLiteral("Qty");
const QString kQtyShipped = QStringLiteral("QtyShipped");
const QString kKind = QStringLiteral("Kind");
const QString kShippedRefusal =
    QStringLiteral("Some items have been shipped!  Deletion not allowed!");

bool isQtyKind(int kind) {
    return TboInvoice::IsPricedItemKind(kind);
}

} // namespace

const TSettledRows& TboSalesOrder::ShippedLines() {
    static const TSettledRows rows = [] {
        TSettledRows r;
        r.table = QStringLiteral("SalesOrderLine");
        r.keys = {QStringLiteral("MasterId"), QStringLiteral("LineNo_")};
        r.columns = {kQtyShipped};
        r.limit = kQty;
        r.money = false;
        r.returning = {QStringLiteral("Description")};
        r.masterTable = QStringLiteral("SalesOrder");
        r.masterClosedFlag = QStringLiteral("Shipped");
        r.overLimit = [](const db::Row& row) {
            return QStringLiteral("Sales order %1, line %2 (%3): quantity shipped (%4) is greater "
                                  "than quantity ordered (%5)!")
                .arg(row.value(u"MasterRef").toString())
                .arg(row.value(u"Line").toInt())
                .arg(row.value(u"Description").toString().trimmed())
                .arg(row.value(u"QtyShipped").toDouble(), 0, 'f', 2)
                .arg(row.value(u"Qty").toDouble(), 0, 'f', 2);
        };
        return r;
    }();
    return rows;
}

TboSalesOrder::TboSalesOrder()
    : TboCreditInv(QStringLiteral("TboSalesOrder")), lineNumbers_(Table, Lines) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20)
                   .setDisplayLabel(QStringLiteral("Order No")));
    t.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("CustAcctId"), FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Customer")));
    t.AddField(FieldDef(QStringLiteral("Customer"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("ShipTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Ship To")));
    t.AddField(FieldDef(QStringLiteral("YourRef"), FieldType::String, 20));
    t.AddField(FieldDef(QStringLiteral("OurRef"), FieldType::String, 20));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("FOB"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("Deposit"), FieldType::Currency));
    t.AddField(FieldDef(QStringLiteral("Shipped"), FieldType::String, 1));
    t.AddField(FieldDef(QStringLiteral("IsClosed"), FieldType::String, 1)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Closed")));
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
    tblLine.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    tblLine.AddField(FieldDef(kQtyShipped, FieldType::Float)
                         .setReadOnly()
                         .setDisplayLabel(QStringLiteral("Shipped")));

    const QStringList columns = TableSql::StoredColumns(Table);
    header_ = TableSql::ForRecord(QStringLiteral("SalesOrder"), columns);
    // The deliveries own Shipped (through the order lines' settlement): an
    // edit of the order never writes it back as it was loaded (DoPost sets
    // it from the stored lines).
    QStringList updated = columns;
    updated.removeAll(QStringLiteral("Shipped"));
    header_.update = TableSql::ForRecord(QStringLiteral("SalesOrder"), updated).update;
    QStringList lineColumns = TableSql::StoredColumns(tblLine);
    lines_ = TableSql::ForLines(QStringLiteral("SalesOrderLine"), lineColumns);
    lineColumns.removeAll(kQtyShipped);
    lines_.update = TableSql::ForLines(QStringLiteral("SalesOrderLine"), lineColumns).update;
    SetAutoRef(true);
    OpenBuffers();
}

void TboSalesOrder::OpenBufferTables() {
    TboCreditInv::OpenBufferTables();
    auto before = tblLine.BeforeDelete;
    tblLine.BeforeDelete = [this, before](DataSet& line) {
        if (!Loading()) {
            const int lineNo = line.FieldByName(QStringLiteral("LineNo_")).asInteger();
            if (lineNo > 0) {
                const QString refusal =
                    lineInUse(lineNo, line.FieldByName(kQtyShipped).asFloat() > 0);
                if (!refusal.isEmpty())
                    throw Exception(refusal);
            }
        }
        if (before)
            before(line);
    };
}

void TboSalesOrder::TableNewRecord(DataSet& t) {
    TboCreditInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    t.FieldByName(QStringLiteral("Date_")).setValue(QDate::currentDate().startOfDay());
    t.FieldByName(QStringLiteral("IsClosed")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("Shipped")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("Deposit")).setValue(MoneyValue(Money()));
    t.FieldByName(QStringLiteral("LastLineNo")).setValue(0);
}

void TboSalesOrder::LineNewRecord(DataSet& line) {
    TboCreditInv::LineNewRecord(line);
    line.FieldByName(kQtyShipped).setValueForce(0.0);
}

void TboSalesOrder::RefreshBuffers() {
    TboCreditInv::RefreshBuffers();
    lineNumbers_.Refresh();
}

// Quantity lines carry a shipped quantity (0 until shipped), the others
// none; Shipped follows them.
void TboSalesOrder::StampForSave() {
    TboCreditInv::StampForSave();
    lineNumbers_.Stamp();
    bool shipped = true;
    Lines.ForEachLine([&](DataSet& c) {
        const Field qtyShipped = c.FieldByName(kQtyShipped);
        const bool qtyKind = isQtyKind(c.FieldByName(kKind).asInteger());
        if (qtyKind == qtyShipped.isNull()) {
            c.Edit();
            qtyShipped.setValueForce(qtyKind ? QVariant(0.0) : QVariant());
            c.Post();
        }
        if (qtyKind && c.FieldByName(kQty).asFloat() > qtyShipped.asFloat())
            shipped = false;
    });
    Table.FieldByName(QStringLiteral("Shipped"))
        .setValueForce(shipped ? QStringLiteral("T") : QStringLiteral("F"));
}

// Checked again inside the save's transaction: a delivery saved meanwhile
// may name a line this edit deletes.
void TboSalesOrder::BuildPosting() {
    TboCreditInv::BuildPosting();
    Lines.ForEachLineAndDeleted([&](DataSet& c, int status) {
        if (status != TLineSet::Deleted)
            return;
        const QString refusal =
            lineInUse(c.FieldByName(QStringLiteral("LineNo_")).asInteger(), false);
        if (!refusal.isEmpty())
            throw Exception(refusal);
    });
}

void TboSalesOrder::BeforeDeleteRecord() {
    TboCreditInv::BeforeDeleteRecord();
    const QString refusal = lineInUse(0, false);
    if (!refusal.isEmpty())
        throw Exception(refusal);
}

QString TboSalesOrder::lineInUse(int lineNo, bool shipped) {
    if (shipped)
        return kShippedRefusal;
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    db::Statement& q = Sql.get(QStringLiteral(
        "select first 1 d.Ref, l.OrderLineNo_, "
        "(select o.QtyShipped from SalesOrderLine o where o.MasterId = :Id and o.LineNo_ = "
        "l.OrderLineNo_) from DeliveryOrder d join DeliveryOrderLine l on l.MasterId = d.Id "
        "where d.SalesOrderId = :Id and (cast(:LineNo_ as integer) = 0 or l.OrderLineNo_ = "
        ":LineNo_) "
        "order by d.Id, l.OrderLineNo_"));
    q.setParam(u"Id", id);
    q.setParam(u"LineNo_", lineNo);
    q.open(dmApp->Tr());
    QString refusal;
    if (q.fetch()) {
        refusal = q.value(2).toDouble() > 0
                      ? kShippedRefusal
                      : QStringLiteral("Line %1 is on delivery order %2!  Deletion not allowed!")
                            .arg(q.value(1).toInt())
                            .arg(q.value(0).toString().trimmed());
    }
    q.close();
    if (refusal.isEmpty() && lineNo == 0) {
        // Shipped quantities the stored lines show, deliveries or not.
        Lines.ForEachLineAndDeleted([&](DataSet& c, int) {
            if (c.FieldByName(kQtyShipped).asFloat() > 0)
                refusal = kShippedRefusal;
        });
    }
    return refusal;
}

void TboSalesOrder::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}
// Shipped is set from the lines as they now stand in the save's
// transaction: the shipped quantities are the deliveries' and may have
// changed since this order was loaded.
void TboSalesOrder::DoPost() {
    PostWithLines(header_, lines_);
    db::Statement& q = Sql.get(QStringLiteral(
        "update SalesOrder set Shipped = case when exists (select 1 from SalesOrderLine l where "
        "l.MasterId = :Id and l.Kind between 0 and 3 and l.Qty > coalesce(l.QtyShipped, 0)) "
        "then 'F' else 'T' end where Id = :Id"));
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    q.setParam(u"Id", id);
    q.execute(dmApp->Tr());
    checkDeliveredLines(id);
}

// Refused inside the save, against what the deliveries hold now: a line
// ordered below what was shipped of it, or given another item than its
// deliveries shipped.
void TboSalesOrder::checkDeliveredLines(int id) {
    db::Statement& over = Sql.get(QStringLiteral(
        "select first 1 LineNo_, Description, QtyShipped, Qty from SalesOrderLine where "
        "MasterId = :Id and QtyShipped > coalesce(Qty, 0) + 0.005 order by LineNo_"));
    over.setParam(u"Id", id);
    over.open(dmApp->Tr());
    QString refusal;
    if (over.fetch())
        refusal = QStringLiteral("Sales order %1, line %2 (%3): quantity shipped (%4) is greater "
                                 "than quantity ordered (%5)!")
                      .arg(Table.FieldByName(QStringLiteral("Ref")).asString().trimmed())
                      .arg(over.value(0).toInt())
                      .arg(over.value(1).toString().trimmed())
                      .arg(over.value(2).toDouble(), 0, 'f', 2)
                      .arg(over.value(3).toDouble(), 0, 'f', 2);
    over.close();
    if (!refusal.isEmpty())
        throw Exception(refusal);
    db::Statement& item = Sql.get(QStringLiteral(
        "select first 1 1 from DeliveryOrder d join DeliveryOrderLine dl on dl.MasterId = d.Id "
        "join SalesOrderLine l on l.MasterId = d.SalesOrderId and l.LineNo_ = dl.OrderLineNo_ "
        "where d.SalesOrderId = :Id and l.ItemId is distinct from dl.ItemId"));
    item.setParam(u"Id", id);
    item.open(dmApp->Tr());
    const bool changed = item.fetch();
    item.close();
    if (changed)
        throw Exception(
            QStringLiteral("Some items have been shipped! Changing of item not allowed!"));
}
void TboSalesOrder::DeleteRecord() {
    DeleteWithLines(header_, lines_);
}
