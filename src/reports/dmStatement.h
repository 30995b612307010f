#pragma once

#include "core/StatementCache.h"
#include "reports/AccountTree.h"
#include "reports/LedgerSums.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <memory>

namespace db {
class Transaction;
}

// The base of the financial statements (trial balance, profit and loss,
// balance sheet): the account tree of the statement's kinds, the amounts of
// one computation from the ledger sums, and the statement's rows.
//
// Everything one statement reads comes from one snapshot of the data file: a
// read-only transaction that sees the ledger as it was when the statement
// began, so nothing posted meanwhile can show in it and nobody is blocked.
// BuildTree and the computations each open one for themselves unless the
// caller holds one open with TSnapshot around them (Run does).
class TdmStatement {
public:
    virtual ~TdmStatement();
    TdmStatement(const TdmStatement&) = delete;
    TdmStatement& operator=(const TdmStatement&) = delete;

    // Holds one snapshot open for the statement while it lives.
    class TSnapshot {
    public:
        explicit TSnapshot(TdmStatement& statement);
        ~TSnapshot();
        TSnapshot(const TSnapshot&) = delete;
        TSnapshot& operator=(const TSnapshot&) = delete;

    private:
        TdmStatement& statement_;
        bool owner_;
    };

    // Checks the View right on the statement's access item ("View right
    // required!") and fills the tree from the chart in display order.
    void BuildTree();

    TAccountTree Tree;

    // The rows of the last run (headings, accounts, totals and results).
    const TReportTable& Rows() const { return rows_; }

    // The last run as data: one record per account of the tree in display
    // order, each group with the sums of its subtree, then the statement's
    // totals and results. Fields: type ("account", "group" or "total"), id,
    // name, path (the names of the groups above, from the top), kind,
    // kindName, level, debit and credit (the amount on its side, as the trial
    // balance splits it), amount (in the account's normal sign); with a
    // second column compareDebit, compareCredit and compareAmount, or
    // percentOfIncome (empty for "NA"). Parameters: the run's dates and
    // comparison.
    TReportData Data() const;

    // "As Of:" presets of the trial balance and the balance sheet.
    enum class TAsOfPreset { Today, LastYear, LastMonth, Custom };
    static QStringList AsOfPresetNames(); // "Today", "Last Year", "Last Month", "Custom"
    // Custom gives `today` as well.
    static QDate AsOfPresetDate(TAsOfPreset preset, QDate today = QDate::currentDate());

protected:
    TdmStatement(QString accessItem, QString title);

    // The virtual top's name and kind, and whether an account of this kind
    // belongs to the statement.
    virtual QString topName() const = 0;
    virtual int topKind() const = 0;
    virtual bool includesKind(int kind) const = 0;
    // Accounts the statement adds after the chart (the balance sheet's
    // "Net Income").
    virtual void addPseudoAccounts() {}
    // Whether a group's "Total" row shows its amount in bold.
    virtual bool boldTotal(int /*id*/) const { return false; }
    // The report's name on the command line ("tb", "pl", "bs").
    virtual QString reportName() const = 0;

    db::Transaction& snapshot();
    TLedgerSums& ledger();
    // Posting accounts of every kind that the chart holds, by Id.
    const QHash<int, int>& KindOf() const { return kindOf_; }
    // Amounts of the tree from these sums.
    void computeFrom(const TAccountSums& sums);

    // Rows shared by the profit and loss statement and the balance sheet: for
    // each group its name, its children, "Total " + name with its amount, and
    // an empty row; each posting account its name and amount; all names bold.
    // columns[k][node] is the amount of column k (1-based on screen); after
    // the subtree of each account, after(id) may add rows.
    struct TAmountColumns {
        std::vector<std::vector<Money>> Amounts; // per column, per node index
        bool PercentOfFirst = false;             // the second column shows %
        Money Income;                            // what 100 % is
    };
    std::vector<Money> nodeAmounts() const;
    void startRows(const QStringList& headings);
    // Puts one row's amounts into its cells (the % column from the first).
    void setAmounts(int row, int level, const std::vector<Money>& values,
                    const TAmountColumns& columns, bool bold = false);
    void layoutGroups(const TAmountColumns& columns,
                      const std::function<void(int id)>& afterSubtree);
    // A result row ("Gross Profit" ...) after a line under the last amount.
    void addResultRow(const QString& name, const std::vector<Money>& values,
                      const TAmountColumns& columns, bool boldName, bool boldAmount);
    void underlineLastAmounts();

    TReportTable rows_;
    int lastAmountRow_ = -1;

    // What a run keeps for Data: the amounts of each column per node, the
    // totals and results, the parameters.
    struct TDataTotal {
        QString Name;
        std::vector<Money> Debit, Credit, Amount; // per column
    };
    // A total given in a kind's normal sign, split as the trial balance does.
    static TDataTotal totalOf(const QString& name, const std::vector<Money>& amounts, int kind);
    std::vector<std::vector<Money>> dataColumns_;
    bool dataPercent_ = false;
    Money dataIncome_;
    std::vector<TDataTotal> dataTotals_;
    QVector<QPair<QString, QVariant>> dataParameters_;

private:
    QString accessItem_;
    std::unique_ptr<db::Transaction> snapshot_;
    std::unique_ptr<TLedgerSums> ledger_;
    StatementCache sql_;
    QHash<int, int> kindOf_;
    QHash<int, QString> kindNames_;
};

// "12.34%" of the income, or "NA" when the income is below 1.00.
QString PercentOfIncome(Money amount, Money income);
