#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"

// The freeze date, the dates of protection categories A, B and C, and the
// category of each document kind (1 = A, 2 = B, 3 = C, anything else none):
// the single row of table Protect. The row is never added or deleted. Once a
// save commits, dmApp's shared Protect row is re-read, so GetFreezeDate and
// GetProtectionDate answer what was saved.
class TboProtect : public TBusinessObject {
public:
    TboProtect();

    // The document kinds that carry a protection category, by item name.
    static const QStringList& DocumentColumns();

    void AddNew() override;                          // "New is not allowed!"
    void StartAppend() override;                     // "Append is not allowed!"
    void Delete(bool inTransaction = true) override; // "Delete is not allowed!"

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;
    // The row keeps its Id; no LastId counter is drawn for it.
    int NewId() override { return 1; }

private:
    TableSql sql_;
};
