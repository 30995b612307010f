#pragma once

#include "reports/dmStatement.h"

// The trial balance as of a date: every account of the chart with its
// balance in the "Debit" or the "Credit" column, and the totals of both.
class TdmTB : public TdmStatement {
public:
    TdmTB();

    // Amounts of every account from the beginning through `asOf`, and the
    // totals of the two columns over the posting accounts.
    void ComputeAsOf(QDate asOf);
    Money TotalDebit;
    Money TotalCredit;

    // BuildTree, ComputeAsOf and the rows, from one snapshot.
    void Run(QDate asOf);

protected:
    QString topName() const override { return QStringLiteral("Root"); }
    int topKind() const override { return 0; }
    QString reportName() const override { return QStringLiteral("tb"); }
    bool includesKind(int) const override { return true; }

private:
    void layout(QDate asOf);
};
