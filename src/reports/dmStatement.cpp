#include "reports/dmStatement.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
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
    statement_.ledger_ = std::make_unique<TLedgerSums>(*statement_.snapshot_, statement_.sql_);
}

TdmStatement::TSnapshot::~TSnapshot() {
    if (!owner_)
        return;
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
        return QDate(today.year(), today.month(), 1).addDays(-1);
    case TAsOfPreset::Today:
    case TAsOfPreset::Custom:
        break;
    }
    return today;
}

void TdmStatement::BuildTree() {
    if (!dmApp->HasRight(accessItem_, 1))
        throw Exception(QStringLiteral("View right required!"));
    TSnapshot scope(*this);
    Tree.Clear(topName(), topKind());
    kindOf_.clear();
    db::Statement& s = sql_.get(
        QStringLiteral("select a.Id, a.Name, t.Level_, a.Kind, a.IsGroup, a.Pos, a.ParentId "
                       "from GLAcct a join GLAcctTree t on t.Id = a.Id order by t.Seq"));
    s.open(snapshot());
    while (s.fetch()) {
        const int id = s.value(0).toInt();
        const int kind = s.value(3).toInt();
        const bool isGroup = s.value(4).toString() == QLatin1String("T");
        if (!isGroup)
            kindOf_.insert(id, kind);
        if (includesKind(kind))
            Tree.AddAccount(id, s.value(1).toString(), s.value(2).toInt(), kind, isGroup,
                            s.value(5).toInt(), s.value(6).toInt());
    }
    s.close();
    addPseudoAccounts();
    Tree.LinkTree();
}

void TdmStatement::computeFrom(const TAccountSums& sums) {
    Tree.OnGetAmount = [&sums](const TAccountTree::TAccount& a, Money& debit, Money& credit) {
        const TDebitCredit dc = sums.value(a.Id);
        debit = dc.Debit;
        credit = dc.Credit;
    };
    Tree.ComputeAmounts();
}

std::vector<Money> TdmStatement::nodeAmounts() const {
    std::vector<Money> v(size_t(Tree.Count()));
    for (int i = 0; i < Tree.Count(); ++i)
        v[size_t(i)] = Tree.Node(i).Amount;
    return v;
}

void TdmStatement::startRows(const QStringList& headings) {
    rows_.Company = dmApp->Company().value(u"Name").toString();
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
    lastAmountRow_ = -1;
}

QString PercentOfIncome(Money amount, Money income) {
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
    for (int c = 1; c < rows_.ColumnCount; ++c)
        rows_.Cell(lastAmountRow_, c).Underline = true;
}

void TdmStatement::addResultRow(const QString& name, const std::vector<Money>& values,
                                const TAmountColumns& columns, bool boldName, bool boldAmount) {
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
