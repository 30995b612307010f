/*
 * Implements the statement base. TSnapshot opens a snapshot transaction and a ledger-sum reader
 * only when none is open, so nested calls share one view of the data. The usual order is BuildTree
 * to load the chart, computeFrom for each period's sums, then startRows, layoutGroups and
 * addResultRow to build the on-screen rows. Data turns the dataColumns_, dataTotals_ and
 * parameters that a subclass's run stored into typed records. kindOf_ and kindNames_ are refreshed
 * by each BuildTree.
 */
#include "reports/dmStatement.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

TdmStatement::TdmStatement(QString accessItem, QString title) : accessItem_(std::move(accessItem)) {
    rows_.Title = std::move(title);
}

TdmStatement::~TdmStatement() = default;

TdmStatement::TSnapshot::TSnapshot(TdmStatement& statement)
    : statement_(statement), owner_(!statement.snapshot_) {
    if (!owner_)
        return;
    auto tr = std::make_unique<db::Transaction>(dmApp->Db());
    tr->start(db::Transaction::Mode::Snapshot);
    statement_.snapshot_ = std::move(tr);
    // The ledger reader is built on this transaction and the statement cache, so it is valid only
    // while the snapshot lives.
    statement_.ledger_ = std::make_unique<TLedgerSums>(*statement_.snapshot_, statement_.sql_);
}

TdmStatement::TSnapshot::~TSnapshot() {
    if (!owner_)
        return;
    // The reader goes first because it depends on the transaction that is released next.
    statement_.ledger_.reset();
    try {
        statement_.snapshot_->commit(); // read only: nothing to keep, nothing held
    } catch (...) {
    }
    statement_.snapshot_.reset(); // rolls back if the commit failed
}

db::Transaction& TdmStatement::snapshot() {
    return *snapshot_;
}

TLedgerSums& TdmStatement::ledger() {
    return *ledger_;
}

QStringList TdmStatement::AsOfPresetNames() {
    return {QStringLiteral("Today"), QStringLiteral("Last Year"), QStringLiteral("Last Month"),
            QStringLiteral("Custom")};
}

QDate TdmStatement::AsOfPresetDate(TAsOfPreset preset, QDate today) {
    switch (preset) {
    case TAsOfPreset::LastYear:
        return QDate(today.year() - 1, 12, 31);
    case TAsOfPreset::LastMonth:
        // The first of the current month minus one day gives the previous month's last day, which
        // also crosses into last year in January.
        return QDate(today.year(), today.month(), 1).addDays(-1);
    case TAsOfPreset::Today:
    case TAsOfPreset::Custom:
        break;
    }
    return today;
}

void TdmStatement::BuildTree() {
    // Checked before a snapshot is opened, so a refused user causes no reads.
    if (!dmApp->HasRight(accessItem_, 1))
        throw Exception(QStringLiteral("View right required!"));
    TSnapshot scope(*this);
    Tree.Clear(topName(), topKind());
    kindOf_.clear();
    // Ordering by Seq gives the display order that Tree.Walk later follows.
    db::Statement& s = sql_.get(
        QStringLiteral("select a.Id, a.Name, t.Level_, a.Kind, a.IsGroup, a.Pos, a.ParentId "
                       "from GLAcct a join GLAcctTree t on t.Id = a.Id order by t.Seq"));
    s.open(snapshot());
    while (s.fetch()) {
        const int id = s.value(0).toInt();
        const int kind = s.value(3).toInt();
        const bool isGroup = s.value(4).toString() == QLatin1String("T");
        // Every posting account is recorded, even of kinds this statement leaves out of its tree.
        if (!isGroup)
            kindOf_.insert(id, kind);
        if (includesKind(kind))
            Tree.AddAccount(id, s.value(1).toString(), s.value(2).toInt(), kind, isGroup,
                            s.value(5).toInt(), s.value(6).toInt());
    }
    s.close();
    // Pseudo accounts are added before LinkTree so they are linked with the rest.
    addPseudoAccounts();
    Tree.LinkTree();
    kindNames_.clear();
    db::Statement& kinds = sql_.get(QStringLiteral("select Kind, Name from GLAcctKind"));
    kinds.open(snapshot());
    while (kinds.fetch())
        kindNames_.insert(kinds.value(0).toInt(), kinds.value(1).toString());
    kinds.close();
}

namespace {
// Amounts on the normal side go to that side, and negative ones go to the other side as positive
// values. For a debit-normal kind, 80 gives debit 80, while -50 gives credit 50. Zero counts as
// normal-side, so it yields zero debit and zero credit.
std::pair<Money, Money> splitAmount(Money amount, int kind) {
    const bool normalIsDebit = IsDebitKind(kind);
    const bool onNormalSide = amount >= Money();
    const Money size = onNormalSide ? amount : -amount;
    return normalIsDebit == onNormalSide ? std::pair{size, Money()} : std::pair{Money(), size};
}
} // namespace

TdmStatement::TDataTotal TdmStatement::totalOf(const QString& name,
                                               const std::vector<Money>& amounts, int kind) {
    TDataTotal t{name, {}, {}, amounts};
    for (Money a : amounts) {
        const auto [debit, credit] = splitAmount(a, kind);
        t.Debit.push_back(debit);
        t.Credit.push_back(credit);
    }
    return t;
}

TReportData TdmStatement::Data() const {
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = reportName();
    d.Title = rows_.Title;
    d.Company = rows_.Company;
    d.Parameters = dataParameters_;
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, T>>{{"type", T::Text},
                                                          {"id", T::Integer},
                                                          {"name", T::Text},
                                                          {"path", T::Path},
                                                          {"kind", T::Integer},
                                                          {"kindName", T::Text},
                                                          {"level", T::Integer},
                                                          {"debit", T::Money},
                                                          {"credit", T::Money},
                                                          {"amount", T::Money}})
        d.AddField(QString::fromLatin1(name), type);
    // A second column gives three compare fields at indices 10 to 12.
    const bool compare = dataColumns_.size() > 1;
    if (compare)
        for (const char* name : {"compareDebit", "compareCredit", "compareAmount"})
            d.AddField(QString::fromLatin1(name), T::Money);
    // percentOfIncome lands at index 10 only when no compare fields precede it; the profit and
    // loss Run never sets both.
    if (dataPercent_)
        d.AddField(QStringLiteral("percentOfIncome"), T::Number);
    auto putAmounts = [&](QVector<QVariant>& r, const std::vector<Money>& debit,
                          const std::vector<Money>& credit, const std::vector<Money>& amount) {
        for (size_t k = 0; k < amount.size() && k < 2; ++k) {
            r[int(7 + 3 * k)] = QVariant::fromValue(debit[k]);
            r[int(8 + 3 * k)] = QVariant::fromValue(credit[k]);
            r[int(9 + 3 * k)] = QVariant::fromValue(amount[k]);
        }
        if (dataPercent_ && !amount.empty()) {
            const QString p = PercentOfIncome(amount[0], dataIncome_);
            // The trailing "%" is chopped before conversion, and "NA" leaves the field empty.
            if (p != QLatin1String("NA"))
                r[10] = p.chopped(1).toDouble();
        }
    };
    // Holds the names of the enclosing groups. A group's name is pushed after its own record, so
    // its path excludes itself but its children's paths include it.
    QStringList path;
    Tree.Walk(
        [&](const TAccountTree::TAccount& a) {
            QVector<QVariant>& r = d.AddRecord();
            r[0] = a.IsGroup ? QStringLiteral("group") : QStringLiteral("account");
            r[1] = a.Id;
            r[2] = a.Name;
            r[3] = path;
            r[4] = a.Kind;
            r[5] = kindNames_.value(a.Kind);
            r[6] = a.Level;
            std::vector<Money> debit, credit, amount;
            for (const auto& column : dataColumns_) {
                const Money m = column[size_t(a.Index)];
                const auto [dr, cr] = splitAmount(m, a.Kind);
                debit.push_back(dr);
                credit.push_back(cr);
                amount.push_back(m);
            }
            putAmounts(r, debit, credit, amount);
            if (a.IsGroup)
                path << a.Name;
        },
        [&](const TAccountTree::TAccount& a) {
            if (a.IsGroup && !path.isEmpty())
                path.removeLast();
        });
    // Totals carry no id, an empty path and level 0, and come after every tree record.
    for (const TDataTotal& t : dataTotals_) {
        QVector<QVariant>& r = d.AddRecord();
        r[0] = QStringLiteral("total");
        r[2] = t.Name;
        r[3] = QStringList();
        r[6] = 0;
        putAmounts(r, t.Debit, t.Credit, t.Amount);
    }
    return d;
}

void TdmStatement::computeFrom(const TAccountSums& sums) {
    // An account without sums gets a default pair from value(). The callback reads sums by
    // reference, and ComputeAmounts below uses it at once.
    Tree.OnGetAmount = [&sums](const TAccountTree::TAccount& a, Money& debit, Money& credit) {
        const TDebitCredit dc = sums.value(a.Id);
        debit = dc.Debit;
        credit = dc.Credit;
    };
    Tree.ComputeAmounts();
}

std::vector<Money> TdmStatement::nodeAmounts() const {
    // Indexed by node index, which matches the a.Index lookups in layoutGroups and Data.
    std::vector<Money> v(size_t(Tree.Count()));
    for (int i = 0; i < Tree.Count(); ++i)
        v[size_t(i)] = Tree.Node(i).Amount;
    return v;
}

void TdmStatement::startRows(const QStringList& headings) {
    rows_.Company = dmApp->Company().value(u"Name").toString();
    // The column count equals the number of headings, including the name column.
    rows_.Clear(int(headings.size()));
    rows_.MaxLevel = Tree.MaxLevel();
    const int r = rows_.AddRow();
    for (int i = 0; i < headings.size(); ++i) {
        TReportCell& c = rows_.Cell(r, i);
        c.Text = headings[i];
        c.Alignment = TReportCell::Align::Center;
        c.Bold = c.Underline = true;
    }
    rows_.AddRow();
    // Resetting this keeps the first result or group total from underlining a row of an earlier
    // run.
    lastAmountRow_ = -1;
}

QString PercentOfIncome(Money amount, Money income) {
    // Zero, negative and small incomes give "NA", which also avoids dividing by zero. Otherwise
    // amount 250.00 with income 1000.00 gives "25.00%".
    if (income < Money::fromRaw(Money::Scale))
        return QStringLiteral("NA");
    const double percent = double(amount.raw()) * 100.0 / double(income.raw());
    return RoundMoney(Money::fromDouble(percent)).toString(2) + u'%';
}

void TdmStatement::setAmounts(int row, int level, const std::vector<Money>& values,
                              const TAmountColumns& columns, bool bold) {
    auto put = [&](int column, const QString& text, std::optional<Money> value) {
        TReportCell& c = rows_.Cell(row, column);
        c.Text = text;
        c.Value = value;
        c.Level = level;
        c.Alignment = TReportCell::Align::Right;
        c.Bold = bold;
    };
    for (size_t k = 0; k < values.size(); ++k)
        put(int(k) + 1, FormatAmount(values[k]), values[k]);
    if (columns.PercentOfFirst && !values.empty())
        put(int(values.size()) + 1, PercentOfIncome(values[0], columns.Income), std::nullopt);
}

void TdmStatement::underlineLastAmounts() {
    if (lastAmountRow_ < 0)
        return;
    // Column 0 holds names, so only the amount cells are underlined.
    for (int c = 1; c < rows_.ColumnCount; ++c)
        rows_.Cell(lastAmountRow_, c).Underline = true;
}

void TdmStatement::addResultRow(const QString& name, const std::vector<Money>& values,
                                const TAmountColumns& columns, bool boldName, bool boldAmount) {
    // The underline must come before the new row is recorded as the last amount row.
    underlineLastAmounts();
    const int r = rows_.AddRow();
    TReportCell& n = rows_.Cell(r, 0);
    n.Text = name;
    n.Bold = boldName;
    setAmounts(r, 0, values, columns, boldAmount);
    lastAmountRow_ = r;
}

void TdmStatement::layoutGroups(const TAmountColumns& columns,
                                const std::function<void(int id)>& afterSubtree) {
    auto valuesOf = [&](const TAccountTree::TAccount& a) {
        std::vector<Money> v;
        for (const auto& column : columns.Amounts)
            v.push_back(column[size_t(a.Index)]);
        return v;
    };
    auto nameRow = [&](const QString& name, int level) {
        const int r = rows_.AddRow();
        TReportCell& c = rows_.Cell(r, 0);
        c.Text = name;
        c.Level = level;
        c.Bold = true;
        return r;
    };
    // Posting accounts get their amounts when they are entered. Groups get their "Total" row when
    // they are left, after all their children. afterSubtree runs on leaving every node, group or
    // not.
    Tree.Walk(
        [&](const TAccountTree::TAccount& a) {
            const int r = nameRow(a.Name, a.Level);
            if (!a.IsGroup) {
                setAmounts(r, a.Level, valuesOf(a), columns);
                lastAmountRow_ = r;
            }
        },
        [&](const TAccountTree::TAccount& a) {
            if (a.IsGroup) {
                underlineLastAmounts();
                const int r = nameRow(QStringLiteral("Total ") + a.Name, a.Level);
                setAmounts(r, a.Level, valuesOf(a), columns, boldTotal(a.Id));
                lastAmountRow_ = r;
                rows_.AddRow();
            }
            if (afterSubtree)
                afterSubtree(a.Id);
        });
}
