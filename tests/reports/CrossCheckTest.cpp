// An independent check of the books: after a random posting run, hledger's
// balances of the exported journal equal the trial balance of quillon-cli.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <random>

using namespace ledgertest;

namespace {

// Exit code, standard output as raw bytes for parsing, and standard error as text for failure
// messages.
struct ProcessRun {
    int code;
    QByteArray out;
    QString err;
};

// Waits at most 120 seconds for the program to finish before reading its exit code and output.
ProcessRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

class CrossCheck : public LedgerTest {
protected:
    // Random balanced documents over GL accounts, customers, vendors and items
    // through 2026, some of them replaced or deleted again.
    void postRandomRun(int documents) {
        // A fixed seed gives the same sixty documents on every run.
        std::mt19937 rng(20260314);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        // Zero-amount templates of the accounts a line may post to. The trailing numbers place a
        // line on a customer, vendor or item sub-account.
        const Amount targets[] = {
            Dr(12, "0"),       Dr(11, "0"),       Dr(19, "0"),       Dr(29, "0"),
            Dr(18, "0"),       Dr(16, "0"),       Dr(13, "0", 1),    Dr(13, "0", 2),
            Dr(15, "0", 1, 2), Dr(15, "0", 2, 2), Dr(14, "0", 1, 3), Dr(14, "0", 2, 3),
            Dr(22, "0"),       Dr(34, "0"),
        };
        std::vector<int> ids;
        for (int i = 0; i < documents; ++i) {
            std::vector<Amount> lines;
            Money total;
            // One to three debit lines per document.
            const int debits = 1 + pick(3);
            for (int k = 0; k < debits; ++k) {
                Amount a = targets[pick(int(std::size(targets)))];
                // A random whole number of raw units from 100 to 50,000,000, always a multiple of
                // 100.
                a.debit = Money::fromRaw(qint64(1 + pick(500000)) * 100);
                total += a.debit;
                lines.push_back(a);
            }
            // One credit line of the debits' total keeps each document balanced. It may land on
            // the same account as a debit.
            Amount credit = targets[pick(int(std::size(targets)))];
            credit.debit = Money();
            credit.credit = total;
            lines.push_back(credit);
            const QDate date = QDate(2026, 1, 1).addDays(pick(365));
            // The description holds a semicolon and a double space, both of which hledger's
            // journal syntax treats specially.
            ids.push_back(post(lines, QString("Random %1: a; b  c").arg(i), date));
        }
        // Replaces the fourth document and deletes the sixth, so the run needs at least six
        // documents.
        replace(ids[3], {Dr(12, "12.34"), Cr(19, "12.34")});
        remove(ids[5]);
    }
};

TEST_F(CrossCheck, HledgerBalancesOfTheExportedJournalEqualTheTrialBalance) {
    const QString hledger = QStandardPaths::findExecutable("hledger");
    ASSERT_FALSE(hledger.isEmpty()) << "hledger is installed by scripts/install-deps.sh";
    postRandomRun(60);
    // The ledger's own verifier must report no problems before the books are compared outside.
    ASSERT_EQ(TLedgerVerifier().Run(), QStringList());
    app_->CloseDataFile(); // the command line opens the file itself

    const QString cli = testsupport::binDir() + "/quillon-cli";
    const QString journal = dir_.path() + "/books.journal";
    for (const QDate asOf : {QDate(2026, 6, 30), QDate(2026, 8, 17), QDate(2026, 12, 31)}) {
        // Each as-of date gets a fresh export, overwriting the same journal file.
        const ProcessRun exported = run(
            cli, {"export-journal", file_, "--to", asOf.toString(Qt::ISODate), "--out", journal});
        ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
        // --tree with --no-elide lists every account and its parents under full colon-joined
        // names. -O csv gives one account-and-amount pair per line.
        const ProcessRun bal =
            run(hledger, {"-f", journal, "bal", "--tree", "--no-elide", "-O", "csv"});
        ASSERT_EQ(bal.code, 0) << bal.err.toStdString();
        QHash<QString, Money> hl;
        for (const QByteArray& line : bal.out.split('\n')) {
            const QList<QByteArray> f = line.split(',');
            // Only two-field lines are kept, and the quoted "account" header line is skipped. The
            // quotes are stripped from both fields.
            if (f.size() == 2 && f[0] != "\"account\"")
                hl.insert(QString::fromUtf8(f[0]).remove('"'),
                          *Money::parse(QString::fromUtf8(f[1]).remove('"')));
        }
        // Every exported transaction balances, so hledger's total must be zero.
        EXPECT_EQ(hl.value("total"), Money());

        const ProcessRun tb = run(cli, {"report", "tb", file_, "--as-of",
                                        asOf.toString(Qt::ISODate), "--format", "json"});
        ASSERT_EQ(tb.code, 0) << tb.err.toStdString();
        const QJsonArray records = QJsonDocument::fromJson(tb.out).object()["records"].toArray();
        int compared = 0;
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            // Only account records are compared; group and total records are skipped.
            if (record["type"].toString() != "account")
                continue; // groups, the total
            // The group path plus the account name, joined by colons, gives the account name the
            // hledger output uses.
            QStringList path;
            for (const QJsonValue& group : record["path"].toArray())
                path << group.toString();
            path << record["name"].toString();
            const Money net = Money::fromDouble(record["debit"].toDouble()) -
                              Money::fromDouble(record["credit"].toDouble());
            // An account missing from hledger's output reads as zero, so it passes only if its net
            // is zero too.
            EXPECT_EQ(hl.value(path.join(':')), net) << path.join(':').toStdString();
            ++compared;
        }
        // Guards against a comparison that quietly matched few or no accounts.
        EXPECT_GT(compared, 25);
    }
    // Reopens the data file that was closed for the command-line runs.
    app_->OpenDataFile(file_);
}

} // namespace
