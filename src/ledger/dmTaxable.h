#pragma once

#include "core/StatementCache.h"
#include "util/Money.h"

#include <QString>
#include <QVariant>

// The tax records of one document (table Taxable): one row per tax amount,
// written inside the document's save and replaced as a whole on every save.
//
// Each document object owns one and drives it from its DoPost:
//   new document:    ResetLineNo(), then AddTaxable for each record;
//   saved again:     GetLastLineNo, DeleteTaxable, then AddTaxable for each
//                    record, so the new rows continue the numbering of the
//                    rows they replace;
//   deleted:         DeleteTaxable (from its DeleteRecord).
class TdmTaxable {
public:
    TdmTaxable();
    ~TdmTaxable();
    TdmTaxable(const TdmTaxable&) = delete;
    TdmTaxable& operator=(const TdmTaxable&) = delete;

    // The running number of the last record written (or found).
    int LineNo() const { return lineNo_; }
    void ResetLineNo() { lineNo_ = 0; }

    // Counter := the largest LineNo_ stored for the source, 0 when it has none.
    void GetLastLineNo(int sourceKind, int sourceId);
    // Deletes every row of the source.
    void DeleteTaxable(int sourceKind, int sourceId);
    // Counter + 1, then one row under that number; Kind "P" for purchase tax,
    // else "S". Not exactly one row written: the optimistic-update message.
    void AddTaxable(int sourceKind, int sourceId, Money tax, bool isPurchase, int taxId,
                    Money taxable, const QString& description, const QVariant& date,
                    const QString& sourceRef);

private:
    int lineNo_ = 0;
    StatementCache sql_;
};
