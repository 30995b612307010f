/*
 * Turns a business object into the keeper of a one-row table. The constructor sets AfterCommit to
 * re-read dmApp's shared tables, and every add, append and delete throws. DoPost writes an edited
 * record through the table's update statement, which is built on first use from the declared
 * stored fields. After each save a TRunAfterCommit event is queued with dmApp, so AfterCommit runs
 * only when the enclosing transaction ends without a rollback.
 */
#include "framework/SingleRecordBusinessObject.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"

#include <memory>

namespace {

// An end-of-transaction event that runs its action only on commit; a rollback or an empty action
// does nothing.
class TRunAfterCommit : public TEndTransactionEvent {
public:
    explicit TRunAfterCommit(std::function<void()> action) : action_(std::move(action)) {}
    void EndTransaction(bool rolledBack) override {
        if (!rolledBack && action_)
            action_();
    }

private:
    std::function<void()> action_;
};

} // namespace

TSingleRecordBusinessObject::TSingleRecordBusinessObject(const QString& className,
                                                         const QString& table)
    : TBusinessObject(className), table_(table) {
    AfterCommit = [] { dmApp->RefreshSharedTables(); };
}

void TSingleRecordBusinessObject::AddNew() {
    throw Exception(QStringLiteral("New is not allowed!"));
}

void TSingleRecordBusinessObject::StartAppend() {
    throw Exception(QStringLiteral("Append is not allowed!"));
}

// Delete goes through DeleteRecord, so a subclass that overrides DeleteRecord decides whether
// deleting is refused.
void TSingleRecordBusinessObject::Delete(bool) {
    DeleteRecord();
}

void TSingleRecordBusinessObject::DeleteRecord() {
    throw Exception(QStringLiteral("Delete is not allowed!"));
}

const TableSql& TSingleRecordBusinessObject::statements() {
    if (!sql_)
        sql_ = TableSql::ForRecord(table_, TableSql::StoredColumns(Table));
    return *sql_;
}

void TSingleRecordBusinessObject::LoadRecord(int id) {
    LoadWith(Sql.get(statements().load), id);
}

void TSingleRecordBusinessObject::DoPost() {
    if (Table.State() == DataSetState::Insert)
        throw Exception(QStringLiteral("Error occurs in DoPost!"));
    // Edit state: the update under the version test; any other state fails.
    db::Statement& update = Sql.get(statements().update);
    PostWith(update, update);
    // Saved inside a caller's transaction, the shared tables are re-read only
    // once that transaction commits.
    dmApp->AddEndTransactionEvent(std::make_unique<TRunAfterCommit>(AfterCommit));
}
