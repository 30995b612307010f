/*
 * Keeps one source document's stock movements as a header with lines, and can undo their stock
 * effect before the document is written again. The constructor defines the header and line fields,
 * builds their SQL from the stored columns and stamps the current time on headers the user
 * creates. AppendLine adds signed movement lines. ReverseLines walks the stored lines, calls the
 * opposite stock operation on TdmItemAcct for each and marks it deleted. DoPost then refuses any
 * line that was changed instead of added or deleted, and writes the header before the lines.
 */
#include "inventory/ItemTransBO.h"

#include "core/Exceptions.h"
#include "inventory/ItemKinds.h"
#include "inventory/dmItemAcct.h"

#include <QDateTime>

namespace {

const QString kId = QStringLiteral("Id");
const QString kUpdateStatus = QStringLiteral("UpdateStatus");
const QString kKind = QStringLiteral("Kind");
const QString kItemId = QStringLiteral("ItemId");
const QString kQty = QStringLiteral("Qty");
const QString kCog = QStringLiteral("Cog");
const QString kDescription = QStringLiteral("Description");

} // namespace

TboItemTrans::TboItemTrans()
    : TCompositeBusinessObject(QStringLiteral("TboItemTrans")) {
    Table.AddField(FieldDef(QStringLiteral("Date_"), FieldType::DateTime));
    Table.AddField(FieldDef(kDescription, FieldType::String, 100));
    Table.AddField(FieldDef(QStringLiteral("SourceKind"), FieldType::SmallInt).setRequired());
    Table.AddField(FieldDef(QStringLiteral("SourceId"), FieldType::Integer));
    Table.AddField(FieldDef(QStringLiteral("SourceRef"), FieldType::String, 20));

    DataSet& t = tblLine;
    t.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("LineNo_"), FieldType::SmallInt));
    t.AddField(FieldDef(kKind, FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(kItemId, FieldType::Integer).setRequired());
    t.AddField(FieldDef(kQty, FieldType::Float));
    t.AddField(FieldDef(kCog, FieldType::Currency));
    t.AddField(FieldDef(kDescription, FieldType::String, 100));
    header_ = TableSql::ForRecord(QStringLiteral("ItemTrans"), TableSql::StoredColumns(Table));
    lines_ = TableSql::ForLines(QStringLiteral("ItemTransLine"), TableSql::StoredColumns(t),
                                QStringLiteral("LineNo_"));

    Lines.NumberLines = true;

    // The handler already set on the table is kept and called first; the date is only set on a
    // record being created, not on one being loaded.
    auto newHeader = Table.OnNewRecord;
    Table.OnNewRecord = [this, newHeader](DataSet& h) {
        newHeader(h);
        if (!Loading())
            h.FieldByName(QStringLiteral("Date_")).setValueForce(QDateTime::currentDateTime());
    };
    OpenBuffers();
}

TboItemTrans::~TboItemTrans() = default;

void TboItemTrans::AppendLine(int kind, int itemId, double qty, Money cog,
                              const QString& description) {
    DataSet& t = tblLine;
    t.Append();
    t.FieldByName(kKind).setValue(kind);
    t.FieldByName(kItemId).setValue(itemId);
    t.FieldByName(kQty).setValue(qty);
    t.FieldByName(kCog).setValue(QVariant::fromValue(cog));
    // The description is cut to the field's 100 characters.
    t.FieldByName(kDescription).setValue(description.left(100));
    t.Post();
}

std::vector<int> TboItemTrans::StoredItemIds() {
    std::vector<int> ids;
    DataSet& c = *Lines.ctblLine;
    // Filtering is switched off so the walk also sees lines the filter would hide, and it is
    // switched back on before returning.
    c.SetFiltered(false);
    for (c.First(); !c.Eof(); c.Next())
        if (c.FieldByName(kUpdateStatus).asInteger() != TLineSet::New)
            ids.push_back(c.FieldByName(kItemId).asInteger());
    c.SetFiltered(true);
    return ids;
}

void TboItemTrans::ReverseLines(TdmItemAcct& stock, bool takeBackStock) {
    DataSet& c = *Lines.ctblLine;
    c.SetFiltered(false);
    try {
        for (c.First(); !c.Eof(); c.Next()) {
            if (c.FieldByName(kUpdateStatus).asInteger() == TLineSet::New)
                continue; // never stored: nothing to take back
            const double qty = c.FieldByName(kQty).asFloat();
            const Money cog = c.FieldByName(kCog).asMoney();
            if (takeBackStock)
                stock.OpenItem(c.FieldByName(kItemId).asInteger());
            // Without takeBackStock the switch falls through to default, so the line is only
            // marked deleted.
            switch (takeBackStock ? c.FieldByName(kKind).asInteger() : -1) {
            // Each case applies the inverse of the movement: a receipt is removed at its stored
            // cost and quantity, an issue or unbuild (stored negative) is returned with its signs
            // flipped, a purchase return (stored negative) is added back as positive, and a sales
            // return is issued again at its stored cost.
            case MoveKind::StockIn:
                stock.RemoveAddedItem(cog, qty);
                break;
            case MoveKind::StockOut:
            case MoveKind::UnbuildOut:
                stock.ReturnItem(-cog, -qty);
                break;
            case MoveKind::PurchaseReturn:
                stock.AddItem(-cog, -qty);
                break;
            case MoveKind::SalesReturn:
                stock.IssueItemAtCost(cog, qty);
                break;
            default:
                break;
            }
            c.Edit();
            c.FieldByName(kUpdateStatus).setValueForce(TLineSet::Deleted);
            c.Post();
        }
    } catch (...) {
        c.SetFiltered(true);
        stock.CloseItem();
        throw;
    }
    c.SetFiltered(true);
    stock.CloseItem();
    // Marks the record modified so the lines now flagged deleted are written by the next post.
    SetModified();
}

void TboItemTrans::LoadRecord(int id) {
    LoadWith(Sql.get(header_.load), id);
    Lines.LoadFrom(Sql.get(lines_.load), id);
}

void TboItemTrans::DoPost() {
    const DataSetState state = Table.State();
    if (state != DataSetState::Insert && state != DataSetState::Edit)
        throw Exception(QStringLiteral("Error in DoPost!"));
    const bool isNew = state == DataSetState::Insert;
    // An existing transaction may only gain new lines or lose stored ones; a line in any other
    // state, such as changed, aborts the post before anything is written.
    if (!isNew) {
        // Lines are only added or deleted.
        DataSet& c = *Lines.ctblLine;
        c.SetFiltered(false);
        bool other = false;
        for (c.First(); !c.Eof() && !other; c.Next()) {
            const int status = c.FieldByName(kUpdateStatus).asInteger();
            other = status != TLineSet::New && status != TLineSet::Deleted;
        }
        c.SetFiltered(true);
        if (other)
            throw Exception(QStringLiteral("Error: in ExecUpdateLines!"));
    }
    PostWith(Sql.get(header_.insert), Sql.get(header_.update));
    // The lines are written after the header, under the header's Id.
    Lines.Write(isNew, Table.FieldByName(kId).asInteger(), Sql.get(lines_.insert),
                Sql.get(lines_.update), Sql.get(lines_.remove));
}

void TboItemTrans::DeleteRecord() {
    DeleteWith(Sql.get(header_.remove));
    Lines.DeleteAll(Table.FieldByName(kId).asInteger(), Sql.get(lines_.remove));
}
