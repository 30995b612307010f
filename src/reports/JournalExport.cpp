#include "reports/JournalExport.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "ledger/LedgerKinds.h"
#include "util/Money.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>

namespace {

// One segment of an account path: no ':' (the separator), no ';' (a
// comment), single blanks only (two end the name), no leading bracket (a
// virtual posting).
QString segment(const QString& name, int id) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString s =
        QString(name).replace(u':', u'-').replace(u';', u',').replace(blanks, QStringLiteral(" "));
    s = s.trimmed();
    while (!s.isEmpty() && (s.front() == u'(' || s.front() == u'['))
        s.remove(0, 1);
    return s.isEmpty() ? QStringLiteral("#%1").arg(id) : s;
}

QString oneLine(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

struct Account {
    QString name;
    int parentId = 0;
    int kind = 0;
    QString path; // filled on demand
};

// Gives each of `ids` (children of one parent) a segment unique among them.
template <typename NameOf>
QHash<int, QString> uniqueSegments(const QList<int>& ids, NameOf nameOf) {
    QHash<QString, int> count;
    QHash<int, QString> seg;
    for (int id : ids) {
        seg.insert(id, segment(nameOf(id), id));
        ++count[seg.value(id).toLower()];
    }
    for (int id : ids)
        if (count.value(seg.value(id).toLower()) > 1)
            seg[id] += QStringLiteral(" #%1").arg(id);
    return seg;
}

class Paths {
public:
    explicit Paths(db::Transaction& tr) : tr_(tr) {
        QHash<int, QList<int>> children;
        db::Statement s(dmApp->Db(), QStringLiteral("select Id, Name, ParentId, Kind from GLAcct"));
        s.open(tr_);
        while (s.fetch()) {
            const int id = s.value(0).toInt();
            accounts_.insert(
                id, Account{s.value(1).toString(), s.value(2).toInt(), s.value(3).toInt(), {}});
            children[s.value(2).toInt()] << id;
        }
        s.close();
        for (const QList<int>& ids : children) {
            const auto seg = uniqueSegments(ids, [&](int id) { return accounts_[id].name; });
            for (auto it = seg.cbegin(); it != seg.cend(); ++it)
                accounts_[it.key()].name = it.value();
        }
        loadSubLedger(AcctKind::Customer, QStringLiteral("CustAcct"));
        loadSubLedger(AcctKind::Vendor, QStringLiteral("VendAcct"));
        loadSubLedger(AcctKind::Item, QStringLiteral("ItemAcct"));
    }

    // The path of a GL account, and of a sub-ledger record under it.
    const QString& of(int accountId) {
        auto it = accounts_.find(accountId);
        if (it == accounts_.end())
            it = accounts_.insert(accountId,
                                  Account{QStringLiteral("#%1").arg(accountId), 0, 0, {}});
        if (it->path.isEmpty()) {
            const QString name = it->name;
            const int parent = it->parentId;
            QString path = parent && parent != accountId && accounts_.contains(parent)
                               ? of(parent) + u':' + name
                               : name;
            accounts_[accountId].path = path;
            return accounts_[accountId].path;
        }
        return it->path;
    }
    QString of(int accountId, int subAccountId) {
        const QString& gl = of(accountId);
        const int ledger = SubLedgerOfKind(accounts_.value(accountId).kind);
        if (!subAccountId || !ledger)
            return gl;
        const QString name = subNames_[ledger].value(subAccountId);
        return gl + u':' + (name.isEmpty() ? QStringLiteral("#%1").arg(subAccountId) : name);
    }

private:
    void loadSubLedger(int ledger, const QString& table) {
        // Fixed table names of the three sub-ledgers.
        db::Statement s(dmApp->Db(), QStringLiteral("select Id, Name from %1").arg(table));
        s.open(tr_);
        QHash<int, QString> names;
        while (s.fetch())
            names.insert(s.value(0).toInt(), s.value(1).toString());
        s.close();
        subNames_[ledger] = uniqueSegments(names.keys(), [&](int id) { return names.value(id); });
    }

    db::Transaction& tr_;
    QHash<int, Account> accounts_;
    QHash<int, QHash<int, QString>> subNames_;
};

} // namespace

TJournalExportResult ExportJournal(QIODevice& out, QDate to) {
    db::Transaction tr(dmApp->Db());
    tr.start(db::Transaction::Mode::Snapshot);
    Paths paths(tr);
    db::Statement s(dmApp->Db(),
                    QStringLiteral("select t.Id, t.Date_, t.SourceKind, t.SourceRef, "
                                   "t.Description, l.AccountId, l.SubAccountId, l.Debit, l.Credit "
                                   "from Trans t join TransLine l on l.MasterId = t.Id ") +
                        (to.isNull() ? QString() : QStringLiteral("where t.Date_ < :ToDate ")) +
                        QStringLiteral("order by t.Date_, t.Id, l.LineNo_"));
    if (!to.isNull())
        s.setParam(u"ToDate", to.addDays(1).startOfDay());
    s.open(tr);
    TJournalExportResult result;
    QByteArray buf;
    buf.reserve(1 << 20);
    auto flush = [&] {
        if (out.write(buf) != buf.size())
            throw std::runtime_error("Cannot write the journal: " +
                                     out.errorString().toStdString());
        buf.clear();
    };
    int current = -1;
    while (s.fetch()) {
        const int id = s.value(0).toInt();
        if (id != current) {
            current = id;
            ++result.Transactions;
            const QString ref = oneLine(s.value(3).toString());
            QString head = (result.Transactions > 1 ? QStringLiteral("\n") : QString()) +
                           s.value(1).toDateTime().date().toString(Qt::ISODate);
            if (!ref.isEmpty())
                head += QStringLiteral(" (") + QString(ref).replace(u')', u']') + u')';
            head += u' ' + SourceKind::LongName(s.value(2).toInt());
            const QString description = oneLine(s.value(4).toString());
            if (!description.isEmpty())
                head += QStringLiteral(": ") + description;
            buf += head.toUtf8();
            buf += '\n';
        }
        const QVariant debit = s.value(7);
        const Money amount = debit.isNull() ? -s.value(8).value<Money>() : debit.value<Money>();
        buf += "    ";
        buf += paths.of(s.value(5).toInt(), s.value(6).toInt()).toUtf8();
        buf += "  ";
        buf += amount.toString(2).toLatin1();
        buf += '\n';
        ++result.Postings;
        if (buf.size() > (1 << 20))
            flush();
    }
    s.close();
    flush();
    tr.commit();
    return result;
}
