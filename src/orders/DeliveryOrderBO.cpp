#include "orders/DeliveryOrderBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/Conversion.h"
#include "orders/SalesOrderBO.h"

#include <QDate>
#include <QSet>

namespace {

const QString kQty = QStringLiteral("Qty");
const QString kOrderLineNo = QStringLiteral("OrderLineNo_");
const QString kSalesOrderId = QStringLiteral("SalesOrderId");

} // namespace

TboDeliveryOrder::TboDeliveryOrder()
    : TCompositeBusinessObject(QStringLiteral("TboDeliveryOrder")),
      settlement_(*this, [](int) -> const TSettledRows& { return TboSalesOrder::ShippedLines(); }),
      lineNumbers_(Table, Lines) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20)
                   .setDisplayLabel(QStringLiteral("DO No")));
    for (const char* f : {"CreationDate", "LastModifiedDate"})
        t.AddField(FieldDef(QString::fromLatin1(f), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Date")));
    t.AddField(FieldDef(QStringLiteral("CustAcctId"), FieldType::Integer)
                   .setDisplayLabel(QStringLiteral("Customer")));
    t.AddField(FieldDef(kSalesOrderId, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Sales Order")));
    for (const char* f : {"Customer", "Attn"})
        t.AddField(FieldDef(QString::fromLatin1(f), FieldType::String, 50));
    for (const char* f : {"BillTo", "ShipTo"})
        t.AddField(FieldDef(QString::fromLatin1(f), FieldType::String, 150));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("YourRef"), FieldType::String, 20));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("Status"), FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(QStringLiteral("Remark"), FieldType::String, 150));
    t.AddField(FieldDef(QStringLiteral("ReceivedBy"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("IsClosed"), FieldType::String, 1).setRequired());
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
    // Buffer only: the order and customer as loaded.
    t.AddField(FieldDef(QStringLiteral("OldCustAcctId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("OldSalesOrderId"), FieldType::Integer));

    DataSet& l = tblLine;
    l.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    for (const char* f : {"LineNo_", "Pos"})
        l.AddField(FieldDef(QString::fromLatin1(f), FieldType::SmallInt));
    l.AddField(FieldDef(kOrderLineNo, FieldType::SmallInt).setRequired());
    l.AddField(FieldDef(QStringLiteral("Kind"), FieldType::SmallInt));
    l.AddField(FieldDef(QStringLiteral("SN"), FieldType::Integer));
    l.AddField(FieldDef(QStringLiteral("ItemId"), FieldType::Integer).setRequired());
    l.AddField(FieldDef(QStringLiteral("Description"), FieldType::String, 80));
    l.AddField(FieldDef(kQty, FieldType::Float));
    l.AddField(FieldDef(QStringLiteral("Remark"), FieldType::String, 30));
    // Buffer only: the values as loaded, what a change gives back.
    l.AddField(FieldDef(QStringLiteral("OldOrderLineNo_"), FieldType::SmallInt));
    l.AddField(FieldDef(QStringLiteral("OldQty"), FieldType::Float));

    header_ = TableSql::ForRecord(QStringLiteral("DeliveryOrder"), TableSql::StoredColumns(t));
    lines_ = TableSql::ForLines(QStringLiteral("DeliveryOrderLine"), TableSql::StoredColumns(l));
    Lines.NumberLines = true;
    Lines.RenumberPositions = true;
    SetDated(true);
    SetAutoRef(true);
    OpenBuffers();
}

void TboDeliveryOrder::OpenBufferTables() {
    TCompositeBusinessObject::OpenBufferTables();
    auto headerNew = Table.OnNewRecord;
    Table.OnNewRecord = [this, headerNew](DataSet& t) {
        if (headerNew)
            headerNew(t);
        if (!Loading())
            TableNewRecord(t);
    };
}

void TboDeliveryOrder::TableNewRecord(DataSet& t) {
    LoadingBracket loading(*this);
    t.FieldByName(QStringLiteral("Date_")).setValue(QDate::currentDate().startOfDay());
    t.FieldByName(QStringLiteral("Status")).setValue(0);
    t.FieldByName(QStringLiteral("IsClosed")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("LastLineNo")).setValue(0);
}

void TboDeliveryOrder::RefreshBuffers() {
    TCompositeBusinessObject::RefreshBuffers();
    lineNumbers_.Refresh();
}

void TboDeliveryOrder::StampForSave() {
    TCompositeBusinessObject::StampForSave();
    lineNumbers_.Stamp();
}

int TboDeliveryOrder::NewFromOrder(int salesOrderId) {
    StartAppend();
    const int copied = ConvertOpenLines(
        *this, TboSalesOrder::ShippedLines(), salesOrderId,
        {{QStringLiteral("Kind"), QStringLiteral("ItemId"), QStringLiteral("Description")},
         kQty,
         kOrderLineNo,
         kSalesOrderId});
    db::Statement& q = Sql.get(QStringLiteral(
        "select CustAcctId, Customer, BillTo, ShipTo, ShipDate, YourRef, Via, Field1, Field2, "
        "Field3, Field4, Field5 from SalesOrder where Id = :Id"));
    q.setParam(u"Id", salesOrderId);
    q.open(dmApp->Tr());
    if (q.fetch()) {
        for (int i = 0; i < q.columnCount(); ++i) {
            const QString column = q.columnName(i);
            for (int f = 0; f < Table.FieldCount(); ++f)
                if (Table.FieldAt(f).def().name.compare(column, Qt::CaseInsensitive) == 0)
                    Table.FieldAt(f).setValue(q.value(i));
        }
    }
    q.close();
    return copied;
}

bool TboDeliveryOrder::SetQty(int orderLineNo, double qty) {
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next())
        if (tblLine.FieldByName(kOrderLineNo).asInteger() == orderLineNo) {
            tblLine.Edit();
            tblLine.FieldByName(kQty).setValue(qty);
            tblLine.Post();
            return true;
        }
    return false;
}

// A changed order or customer would give back to the wrong order. A
// negative quantity would lower what the order shows shipped; a second
// line of one order line would ship it twice over.
void TboDeliveryOrder::ValidateRules() {
    TCompositeBusinessObject::ValidateRules();
    // What a saved delivery gives back is taken from the order it names.
    if (Table.State() == DataSetState::Edit)
        for (const char* f : {"CustAcctId", "SalesOrderId"}) {
            const Field now = Table.FieldByName(QString::fromLatin1(f));
            if (now.value() != Table.FieldByName(QStringLiteral("Old") + now.def().name).value())
                throw Exception(
                    QStringLiteral("Change of '%1' value is not allowed!").arg(now.label()));
        }
    QSet<int> named;
    Lines.ForEachLine([&](DataSet& c) {
        const int orderLine = c.FieldByName(kOrderLineNo).asInteger();
        if (c.FieldByName(kQty).asFloat() < 0)
            throw Exception(
                QStringLiteral("Order line %1 (%2): the quantity shipped cannot be "
                               "negative!")
                    .arg(orderLine)
                    .arg(c.FieldByName(QStringLiteral("Description")).asString().trimmed()));
        if (named.contains(orderLine))
            throw Exception(QStringLiteral("Order line already exists!"));
        named.insert(orderLine);
    });
}

void TboDeliveryOrder::BuildPosting() {
    settlement_.SettleLines(Lines, take());
}
void TboDeliveryOrder::BuildDeletion() {
    settlement_.ReleaseLines(Lines, take());
}
void TboDeliveryOrder::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}
// Each line ships the item of the order line it names, checked against the
// order as it stands inside the save.
void TboDeliveryOrder::DoPost() {
    PostWithLines(header_, lines_);
    db::Statement& q = Sql.get(QStringLiteral(
        "select first 1 1 from DeliveryOrder d join DeliveryOrderLine dl on dl.MasterId = d.Id "
        "left join SalesOrderLine l on l.MasterId = d.SalesOrderId and l.LineNo_ = "
        "dl.OrderLineNo_ where d.Id = :Id and l.ItemId is distinct from dl.ItemId"));
    q.setParam(u"Id", Table.FieldByName(QStringLiteral("Id")).asInteger());
    q.open(dmApp->Tr());
    const bool stray = q.fetch();
    q.close();
    if (stray)
        throw Exception(QStringLiteral("Line not found in sales order"));
}
void TboDeliveryOrder::DeleteRecord() {
    DeleteWithLines(header_, lines_);
}

TSettlement::TakeOf TboDeliveryOrder::take() {
    return [this](DataSet& line, bool stored) -> std::optional<TSettledTake> {
        const QString old = stored ? QStringLiteral("Old") : QString();
        return TSettledTake{0,
                            Table.FieldByName(kSalesOrderId).asInteger(),
                            line.FieldByName(old + kOrderLineNo).asInteger(),
                            {Money::fromDouble(line.FieldByName(old + kQty).asFloat())}};
    };
}
