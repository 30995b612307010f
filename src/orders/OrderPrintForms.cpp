/*
 * Builds the print forms of quotations, orders and the two kinds of note, and registers a maker
 * for each under the item name it prints. The quote and order forms are plain TrptDocument objects
 * given a source kind and two pipeline names. TrptOrderNote adds a field to each of the note's
 * pipelines when its source is bound: the header gets OrderRef, the Ref of the order the note
 * names, and the lines get ItemName from ItemAcct by ItemId. Both values are read from the
 * database while the pipeline is built, through columnOf.
 */
#include "orders/OrderPrintForms.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/Repository.h"

#include <QHash>

namespace {

// Each call of the registered maker builds a fresh Form, so every print gets its own form object.
template <class Form> void add(TdmContext& context, const char* itemName) {
    context.Reports.Register(QString::fromLatin1(itemName),
                             [] { return std::make_unique<Form>(); });
}

// The pipeline with one more field, its value computed from each row; a
// pipeline that has the field already is left as it is.
report::TPipeline withField(const report::TPipeline& p, const QString& field,
                            const std::function<QVariant(int row)>& value) {
    // A field that is already present keeps its stored values, and value() is never called.
    if (p.FieldIndex(field) >= 0)
        return p;
    // Every row is copied value by value with value(r) appended last, so a pipeline with fields A
    // and B and two rows becomes A, B and the new field, still with two rows.
    report::TPipeline out(p.Name(), p.Fields() + QStringList{field});
    for (int r = 0; r < p.RowCount(); ++r) {
        QVariantList values;
        for (int f = 0; f < p.Fields().size(); ++f)
            values << p.Value(r, f);
        values << value(r);
        out.AddRow(std::move(values));
    }
    return out;
}

// One column of a record by its Id, null when there is none.
QVariant columnOf(const QString& table, const QString& column, const QVariant& id) {
    // With no id, no dmApp or a dmApp that is not open, the caller gets a null value, the same as
    // for an Id with no row.
    if (id.isNull() || !dmApp || !dmApp->IsOpen())
        return {};
    const QVector<db::Row> rows =
        db::selectRows(dmApp->Db(), dmApp->Tr(),
                       QStringLiteral("select %1 from %2 where Id = :Id").arg(column, table),
                       {{QStringLiteral("Id"), id}});
    return rows.isEmpty() ? QVariant() : rows.first().value(column);
}

} // namespace

void RegisterOrderPrintForms(TdmContext& context) {
    add<TrptQuote>(context, "Quote");
    add<TrptSalesOrder>(context, "SalesOrder");
    add<TrptDeliveryOrder>(context, "DeliveryOrder");
    add<TrptPurcOrder>(context, "PurcOrder");
    add<TrptGRN>(context, "GRN");
}

TrptQuote::TrptQuote()
    : TrptDocument(SourceKind::SalesQuotation, QStringLiteral("Quote"),
                   QStringLiteral("QuoteLine")) {}

TrptSalesOrder::TrptSalesOrder()
    : TrptDocument(SourceKind::SalesOrder, QStringLiteral("SalesOrder"),
                   QStringLiteral("SalesOrderLIne")) {}

TrptPurcOrder::TrptPurcOrder()
    : TrptDocument(SourceKind::PurchaseOrder, QStringLiteral("PurcOrder"),
                   QStringLiteral("PurcOrderLIne")) {}

TrptOrderNote::TrptOrderNote(int kind, QString headerPipeline, QString linePipeline,
                             QString orderTable, QString orderField)
    : TrptDocument(kind, headerPipeline, linePipeline), header_(std::move(headerPipeline)),
      lines_(std::move(linePipeline)), orderTable_(std::move(orderTable)),
      orderField_(std::move(orderField)) {}

void TrptOrderNote::BindSource() {
    TrptDocument::BindSource();
    // The source is taken as a composite business object either way, and printing stops with
    // "Nothing to print!" when it is neither. It is looked up again each time a pipeline is built.
    const auto note = [this] {
        auto* bo = dynamic_cast<TCompositeBusinessObject*>(SourceAs<TBusinessObject>());
        if (!bo)
            bo = SourceAs<TCompositeBusinessObject>();
        if (!bo)
            throw Exception(QStringLiteral("Nothing to print!"));
        return bo;
    };
    // For a delivery order this is SalesOrder.Ref of the row whose Id is the note's SalesOrderId.
    BindPipeline(header_, [this, note] {
        const report::TPipeline p = report::TPipeline::FromDataSet(header_, note()->Table);
        const int order = p.FieldIndex(orderField_);
        return withField(p, QStringLiteral("OrderRef"), [&](int r) {
            return columnOf(orderTable_, QStringLiteral("Ref"), p.Value(r, order));
        });
    });
    BindPipeline(lines_, [this, note] {
        const report::TPipeline p = report::TPipeline::FromDataSet(lines_, note()->tblLine);
        const int item = p.FieldIndex(QStringLiteral("ItemId"));
        // Names are cached by item Id for one build, so lines that share an item cost a single
        // lookup. Lines without an ItemId get a null name and no lookup.
        QHash<int, QVariant> names;
        return withField(p, QStringLiteral("ItemName"), [&](int r) {
            const QVariant id = p.Value(r, item);
            if (id.isNull())
                return QVariant();
            auto known = names.constFind(id.toInt());
            if (known == names.constEnd())
                known = names.insert(
                    id.toInt(), columnOf(QStringLiteral("ItemAcct"), QStringLiteral("Name"), id));
            return known.value();
        });
    });
}

TrptDeliveryOrder::TrptDeliveryOrder()
    : TrptOrderNote(SourceKind::DeliveryOrder, QStringLiteral("DeliveryOrder"),
                    QStringLiteral("DeliveryOrderLine"), QStringLiteral("SalesOrder"),
                    QStringLiteral("SalesOrderId")) {}

TrptGRN::TrptGRN()
    : TrptOrderNote(SourceKind::GoodsReceivedNote, QStringLiteral("plGRN"),
                    QStringLiteral("plGRNLine"), QStringLiteral("PurcOrder"),
                    QStringLiteral("PurcOrderId")) {}
