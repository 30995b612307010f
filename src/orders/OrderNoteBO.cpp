#include "orders/OrderNoteBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/Conversion.h"
#include "orders/OrderDocBO.h"

#include <QDate>
#include <QSet>

namespace {
const QString kQty = QStringLiteral("Qty");
const QString kOrderLineNo = QStringLiteral("OrderLineNo_");
} // namespace

TboOrderNote::TboOrderNote(const QString& className, const NoteSide& side)
    : TCompositeBusinessObject(className), side_(side),
      settlement_(*this,
                  [purchase = side.purchase](int) -> const TSettledRows& {
                      return TboOrderDoc::NoteRows(purchase);
                  }),
      lineNumbers_(Table, Lines) {
    DataSet& t = Table;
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
    t.AddField(FieldDef(QStringLiteral("Old") + side.orderField, FieldType::Integer));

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

    Lines.NumberLines = true;
    Lines.RenumberPositions = true;
    SetDated(true);
    // A goods received note carries the number on the vendor's paper.
    SetAutoRef(!side.purchase);
}

void TboOrderNote::DeclareStatements() {
    header_ = TableSql::ForRecord(side_.table, TableSql::StoredColumns(Table));
    lines_ = TableSql::ForLines(side_.table + QStringLiteral("Line"), TableSql::StoredColumns(tblLine));
}

void TboOrderNote::OpenBufferTables() {
    TCompositeBusinessObject::OpenBufferTables();
    auto headerNew = Table.OnNewRecord;
    Table.OnNewRecord = [this, headerNew](DataSet& t) {
        if (headerNew)
            headerNew(t);
        if (!Loading())
            tableNewRecord(t);
    };
}

void TboOrderNote::tableNewRecord(DataSet& t) {
    LoadingBracket loading(*this);
    t.FieldByName(QStringLiteral("Date_")).setValue(QDate::currentDate().startOfDay());
    t.FieldByName(QStringLiteral("Status")).setValue(0);
    t.FieldByName(QStringLiteral("IsClosed")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("LastLineNo")).setValue(0);
}

void TboOrderNote::RefreshBuffers() {
    TCompositeBusinessObject::RefreshBuffers();
    lineNumbers_.Refresh();
}

void TboOrderNote::StampForSave() {
    TCompositeBusinessObject::StampForSave();
    lineNumbers_.Stamp();
}

int TboOrderNote::NewFromOrder(int orderId) {
    StartAppend();
    const int copied = ConvertOpenLines(
        *this, TboOrderDoc::NoteRows(side_.purchase), orderId,
        {{QStringLiteral("Kind"), QStringLiteral("ItemId"), QStringLiteral("Description")},
         kQty,
         kOrderLineNo,
         side_.orderField});
    const QStringList columns = QStringList{side_.partyField} + side_.copied;
    db::Statement& q =
        Sql.get(QStringLiteral("select %1 from %2 where Id = :Id")
                    .arg(columns.join(QStringLiteral(", ")), side_.orderTable));
    q.setParam(u"Id", orderId);
    q.open(dmApp->Tr());
    if (q.fetch())
        for (int i = 0; i < columns.size(); ++i)
            Table.FieldByName(columns[i]).setValue(q.value(i));
    q.close();
    return copied;
}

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
    if (Table.State() == DataSetState::Edit)
        for (const QString& f : {side_.partyField, side_.orderField}) {
            const Field now = Table.FieldByName(f);
            if (now.value() != Table.FieldByName(QStringLiteral("Old") + f).value())
                throw Exception(
                    QStringLiteral("Change of '%1' value is not allowed!").arg(now.label()));
        }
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
    settlement_.SettleLines(Lines, take());
}

QString TboOrderNote::convertedInto() {
    db::Statement& q = Sql.get(
        QStringLiteral("select first 1 Ref from %1 where SourceId = :Id and SourceKind = :Kind")
            .arg(side_.invoiceTable));
    q.setParam(u"Id", Table.FieldByName(QStringLiteral("Id")).asInteger());
    q.setParam(u"Kind", side_.sourceKind);
    q.open(dmApp->Tr());
    QString refusal;
    if (q.fetch())
        refusal = QStringLiteral("%1 %2 has been converted to invoice %3!  Deletion not allowed!")
                      .arg(side_.caption,
                           Table.FieldByName(QStringLiteral("Ref")).asString().trimmed(),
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
    settlement_.ReleaseLines(Lines, take());
}

void TboOrderNote::LoadRecord(int id) {
    LoadWithLines(header_, lines_, id);
}

// Each line settles the item of the order line it names, checked against
// the order as it stands inside the save.
void TboOrderNote::DoPost() {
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

TSettlement::TakeOf TboOrderNote::take() {
    return [this](DataSet& line, bool stored) -> std::optional<TSettledTake> {
        const QString old = stored ? QStringLiteral("Old") : QString();
        return TSettledTake{0,
                            Table.FieldByName(side_.orderField).asInteger(),
                            line.FieldByName(old + kOrderLineNo).asInteger(),
                            {Money::fromDouble(line.FieldByName(old + kQty).asFloat())}};
    };
}
