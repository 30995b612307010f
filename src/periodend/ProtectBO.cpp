#include "periodend/ProtectBO.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"

#include <memory>

namespace {

struct DocumentColumn {
    const char* name;
    const char* label;
};

const DocumentColumn kDocuments[] = {
    {"GJ", "GJ"},
    {"SalesInv", "Sales Invoice"},
    {"PurcInv", "Purchase Invoice"},
    {"CashReceipt", "Cash Receipt"},
    {"CashDisburse", "Cash Disbursement"},
    {"CashSales", "Cash Sales"},
    {"CashPurc", "Cash Purchase"},
    {"CreditMemo", "Credit Memo"},
    {"DebitMemo", "Debit Memo"},
    {"SalesOrder", "Sales Order"},
    {"PurcOrder", "Purchase Order"},
    {"InvAdj", "Inventory Adjustment"},
    {"Build", "Build/Unbuild"},
    {"Quote", "Quotation"},
    {"DeliveryOrder", "Delivery Order"},
    {"GRN", "GRN"},
};

QStringList allColumns() {
    QStringList columns = {QStringLiteral("Id"),          QStringLiteral("Version"),
                           QStringLiteral("FreezeDate"),  QStringLiteral("ProtectionA"),
                           QStringLiteral("ProtectionB"), QStringLiteral("ProtectionC")};
    columns << TboProtect::DocumentColumns();
    return columns;
}

// Re-reads the shared tables once the save's transaction has committed (the
// freeze saves this record inside its own transaction).
class TRefreshAfterCommit : public TEndTransactionEvent {
public:
    void EndTransaction(bool rolledBack) override {
        if (!rolledBack)
            dmApp->RefreshSharedTables();
    }
};

} // namespace

const QStringList& TboProtect::DocumentColumns() {
    static const QStringList columns = [] {
        QStringList out;
        for (const DocumentColumn& d : kDocuments)
            out << QString::fromLatin1(d.name);
        return out;
    }();
    return columns;
}

TboProtect::TboProtect()
    : TBusinessObject(QStringLiteral("TboProtect")),
      sql_(TableSql::ForRecord(QStringLiteral("Protect"), allColumns())) {
    Table.AddField(FieldDef(QStringLiteral("FreezeDate"), FieldType::DateTime)
                       .setDisplayLabel(QStringLiteral("Freeze Date")));
    for (const char* c : {"A", "B", "C"})
        Table.AddField(
            FieldDef(QStringLiteral("Protection") + QLatin1String(c), FieldType::DateTime)
                .setDisplayLabel(QString::fromLatin1(c)));
    for (const DocumentColumn& d : kDocuments)
        Table.AddField(FieldDef(QString::fromLatin1(d.name), FieldType::SmallInt)
                           .setDisplayLabel(QString::fromLatin1(d.label)));
    OpenBuffers();
}

void TboProtect::AddNew() {
    throw Exception(QStringLiteral("New is not allowed!"));
}

void TboProtect::StartAppend() {
    throw Exception(QStringLiteral("Append is not allowed!"));
}

void TboProtect::Delete(bool) {
    DeleteRecord();
}

void TboProtect::DeleteRecord() {
    throw Exception(QStringLiteral("Delete is not allowed!"));
}

void TboProtect::LoadRecord(int id) {
    LoadWith(Sql.get(sql_.load), id);
}

void TboProtect::DoPost() {
    if (Table.State() == DataSetState::Insert)
        throw Exception(QStringLiteral("Error occurs in DoPost!"));
    // Edit state: the update under the version test; any other state fails.
    db::Statement& update = Sql.get(sql_.update);
    PostWith(update, update);
    dmApp->AddEndTransactionEvent(std::make_unique<TRefreshAfterCommit>());
}
