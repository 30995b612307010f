// quillon-cli report --format csv|json: the statements as data. Every account
// of the chart once, with its Id, the path of its groups and its amounts;
// totals marked as such; the run's parameters in the JSON header. Text stays
// the screen's layout.
#include "CliFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace clitest;

namespace {

// The fields of one CSV line (RFC 4180: quoted fields may hold commas and
// doubled quotes).
QStringList csvFields(const QString& line) {
    QStringList fields;
    QString field;
    // quoted turns on at an opening quote and off at a lone closing one; while it is on, commas
    // are kept as text.
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote. Skipping the second
            // character keeps it from closing the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is added after the loop. So a,"b, ""c""", gives three fields: a, then b, "c",
    // then an empty one. An empty line gives one empty field.
    fields << field;
    return fields;
}

// Each test starts from two journal entries and a map of the whole GLAcct chart, which the tests
// check every report row against.
class ReportCli : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        // The sale of 20 February debits 12 with 900.25, and the rent of 10 March credits it with
        // 1534.56. So 12 stands at 900.25 - 1534.56 = -634.31 at 31 March, and March alone holds
        // only the rent entry.
        const QString entries = write("entries.json", R"({"entries": [
                {"date": "2026-03-10", "description": "Rent",
                 "lines": [{"accountType": "GL", "account": 29, "debit": "1500.00"},
                           {"accountType": "Vendor", "account": 1, "debit": "34.56"},
                           {"accountType": "GL", "account": 12, "credit": "1534.56"}]},
                {"date": "2026-02-20", "description": "Sale",
                 "lines": [{"accountType": "GL", "account": 12, "debit": "900.25"},
                           {"accountType": "GL", "account": 19, "credit": "900.25"}]}]})");
        ASSERT_EQ(cli({"import", "gj", entries, file_}).code, 0);
        // A name that needs quoting in CSV.
        withDataFile([](db::Database& db, db::Transaction& tr) {
            // The comma and the quotes force the CSV writer to quote the field and double the
            // quotes inside it.
            db::exec(db, tr, "update GLAcct set Name = 'Rent, \"office\"' where Id = 29");
        });
        // Each account's group names from the top, as "Id|Name|Kind|Path".
        for (const QString& r : rows("select Id, Name, ParentId, Kind, IsGroup from GLAcct")) {
            // The fields are Id, Name, ParentId, Kind and IsGroup, split on '|'. This holds only
            // while no name contains '|'. IsGroup is "T" for a group.
            const QStringList f = r.split('|');
            accounts_.insert(f[0].toInt(), {f[1], f[2].toInt(), f[3].toInt(), f[4] == "T"});
        }
    }
    struct Account {
        QString name;
        int parent, kind;
        bool group;
    };
    // Walks parent links up to parent 0, prepending each name, so the path runs from the top group
    // down and leaves out the account itself. An id missing from the map reads as a
    // value-initialized Account with parent 0, which ends the walk.
    QStringList pathOf(int id) const {
        QStringList path;
        for (int p = accounts_.value(id).parent; p != 0; p = accounts_.value(p).parent)
            path.prepend(accounts_.value(p).name);
        return path;
    }
    QHash<int, Account> accounts_;
};

} // namespace

TEST_F(ReportCli, TrialBalanceAsCsvAndJsonListsEveryAccountOnceWithItsIdAndPath) {
    const CliRun csv = cli({"report", "tb", file_, "--as-of", "2026-03-31", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    // CSV rows end in CR LF; skipping empty parts drops the empty piece after the last row.
    QStringList lines = csv.out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), "type,id,name,path,kind,kindName,level,debit,credit,amount");
    QHash<int, QStringList> byId;
    QStringList totals;
    for (const QString& line : lines) {
        const QStringList f = csvFields(line);
        ASSERT_EQ(f.size(), 10) << line.toStdString();
        // Total rows are not accounts, so they are kept apart from byId and its duplicate check.
        if (f[0] == "total") {
            totals << line;
            continue;
        }
        const int id = f[1].toInt();
        EXPECT_FALSE(byId.contains(id)) << "account " << id << " twice";
        byId.insert(id, f);
    }
    // With the duplicate check above, this proves every account of the chart, groups included,
    // appears exactly once.
    EXPECT_EQ(byId.size(), accounts_.size());
    for (auto it = accounts_.cbegin(); it != accounts_.cend(); ++it) {
        const QStringList f = byId.value(it.key());
        ASSERT_EQ(f.size(), 10) << "account " << it.key() << " missing";
        EXPECT_EQ(f[0], it->group ? "group" : "account") << it.key();
        EXPECT_EQ(f[2], it->name) << it.key();
        EXPECT_EQ(f[3], pathOf(it.key()).join(" / ")) << it.key();
        EXPECT_EQ(f[4].toInt(), it->kind) << it.key();
    }
    // Amounts on their side, as plain decimals; a liability in debit.
    struct Case {
        int id;
        const char *debit, *credit, *amount;
    } cases[] = {{29, "1500.00", "0.00", "1500.00"},
                 {12, "0.00", "634.31", "-634.31"},
                 {15, "34.56", "0.00", "-34.56"},
                 {19, "0.00", "900.25", "900.25"},
                 {6, "1500.00", "0.00", "1500.00"}};
    // amount is positive on the side the account's kind normally carries. 29's debit of 1500.00
    // gives 1500.00 and 19's credit of 900.25 gives 900.25. 12's credit of 634.31 gives -634.31,
    // and 15's debit of 34.56 gives -34.56.
    for (const Case& c : cases) {
        const QStringList f = byId.value(c.id);
        ASSERT_EQ(f.size(), 10);
        EXPECT_EQ(f.mid(7), (QStringList{c.debit, c.credit, c.amount})) << c.id;
    }
    // Both sides total 1534.56: debits 1500.00 + 34.56 and credits 634.31 + 900.25. Id, path and
    // kind are empty, level is 0 and amount is 0.00.
    EXPECT_EQ(totals, QStringList{"total,,Total,,,,0,1534.56,1534.56,0.00"});

    const CliRun json = cli({"report", "tb", file_, "--as-of", "2026-03-31", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["report"].toString(), "tb");
    EXPECT_EQ(doc["parameters"].toObject()["asOf"].toString(), "2026-03-31");
    QSet<int> seen;
    for (const QJsonValue& v : doc["records"].toArray()) {
        const QJsonObject r = v.toObject();
        if (r["type"].toString() == "total") {
            EXPECT_EQ(r["debit"].toDouble(), 1534.56);
            continue;
        }
        const int id = r["id"].toInt();
        EXPECT_FALSE(seen.contains(id)) << id;
        seen.insert(id);
        QStringList path;
        // In JSON the path is an array of group names, top first, rather than the " / "-joined
        // text of the CSV.
        for (const QJsonValue& p : r["path"].toArray())
            path << p.toString();
        EXPECT_EQ(path, pathOf(id)) << id;
        EXPECT_EQ(r["name"].toString(), accounts_.value(id).name) << id;
        if (id == 12) {
            // JSON amounts are numbers, not decimal strings.
            EXPECT_TRUE(r["credit"].isDouble());
            EXPECT_EQ(r["credit"].toDouble(), 634.31);
        }
    }
    EXPECT_EQ(seen.size(), accounts_.size());

    // Text keeps the screen's layout.
    const CliRun text = cli({"report", "tb", file_, "--as-of", "2026-03-31"});
    EXPECT_TRUE(text.out.contains("As of")) << text.out.toStdString();
}

TEST_F(ReportCli, ProfitAndLossAndBalanceSheetCarryTheirParametersAndTotals) {
    // previous-month against 1-31 March gives 1-28 February 2026 as the compare period, since 2026
    // is not a leap year.
    const CliRun pl = cli({"report", "pl", file_, "--from", "2026-03-01", "--to", "2026-03-31",
                           "--compare", "previous-month", "--format", "json"});
    ASSERT_EQ(pl.code, 0) << pl.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(pl.out.toUtf8()).object();
    const QJsonObject p = doc["parameters"].toObject();
    EXPECT_EQ(p["from"].toString(), "2026-03-01");
    EXPECT_EQ(p["to"].toString(), "2026-03-31");
    EXPECT_EQ(p["compare"].toString(), "previous-month");
    EXPECT_EQ(p["compareFrom"].toString(), "2026-02-01");
    EXPECT_EQ(p["compareTo"].toString(), "2026-02-28");
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue& v : doc["records"].toArray())
        byName.insert(v.toObject()["name"].toString(), v.toObject());
    // Sales had only the 20 February sale, so March shows 0 and the February comparison 900.25.
    EXPECT_EQ(byName["Sales"]["amount"].toDouble(), 0.0);
    EXPECT_EQ(byName["Sales"]["compareAmount"].toDouble(), 900.25);
    EXPECT_EQ(byName["Net Profit"]["type"].toString(), "total");
    // Among the profit-and-loss accounts, March holds only the 1500.00 rent. So Net Profit is
    // -1500.00 and sits on the debit side.
    EXPECT_EQ(byName["Net Profit"]["amount"].toDouble(), -1500.0);
    EXPECT_EQ(byName["Net Profit"]["debit"].toDouble(), 1500.0); // a loss
    EXPECT_EQ(byName["Net Profit"]["compareAmount"].toDouble(), 900.25);
    EXPECT_FALSE(byName.contains("Assets")); // only the profit-and-loss kinds

    const CliRun bs = cli({"report", "bs", file_, "--as-of", "2026-03-31", "--format", "csv"});
    ASSERT_EQ(bs.code, 0) << bs.err.toStdString();
    QHash<QString, QStringList> rowsByName;
    for (const QString& line : bs.out.split("\r\n", Qt::SkipEmptyParts))
        rowsByName.insert(csvFields(line)[2], csvFields(line));
    // Net Income at 31 March is 900.25 - 1500.00 = -599.75, shown as a 599.75 debit with Equity as
    // its path.
    EXPECT_EQ(rowsByName["Net Income"].mid(7), (QStringList{"599.75", "0.00", "-599.75"}));
    EXPECT_EQ(rowsByName["Net Income"][3], "Equity");
    EXPECT_EQ(rowsByName["Total Liabilities & Equity"].mid(0, 1), QStringList{"total"});
    // -34.56 on account 15 plus the -599.75 Net Income gives -634.31, the same figure as account
    // 12.
    EXPECT_EQ(rowsByName["Total Liabilities & Equity"][9], "-634.31");
}

TEST_F(ReportCli, AgingListsEachPartyWithItsIdAndBucketsThenTheTotals) {
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // Baker's name carries a comma and quotes, so the aging rows must be quoted.
        db::exec(db, tr,
                 "insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
                 "TermsId, TaxAfterDisc) values (2, 1, 'Baker, \"Ltd\"', 13, 0, 0, 2, 'F')");
        // Acme: 100.00 less 40.00 paid, 45 days old; Baker: a 30.00 credit today.
        db::exec(db, tr,
                 "insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total, "
                 "AmountPaid, Discount, IsClosed) values (1, 1, 'SI-1', 0, 1, "
                 "'2026-05-16', 100, 40, 0, 'F')");
        db::exec(db, tr,
                 "insert into CreditMemo (Id, Version, Ref, CreationDate, LastModifiedDate, Kind, "
                 "CustAcctId, Date_, Total, AmountApplied, Discount, IsClosed) values (1, 1, "
                 "'CM-1', '2026-06-30', '2026-06-30', 0, 2, '2026-06-30', 30, 0, 0, 'F')");
    });
    // As of 30 June the 16 May invoice is 15 + 30 = 45 days old and owes 100 - 40 = 60, so it
    // falls in 31-60. Baker's credit dated that day is -30 in current. The all column totals 60 -
    // 30 = 30.
    const CliRun csv =
        cli({"report", "ar-aging", file_, "--as-of", "2026-06-30", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QStringList lines = csv.out.split("\r\n", Qt::SkipEmptyParts);
    // The lines are the header, one row per customer with something open, and the total.
    ASSERT_EQ(lines.size(), 4) << csv.out.toStdString();
    EXPECT_EQ(lines[0], "type,id,name,current,days31To60,days61To90,over90,all");
    EXPECT_EQ(lines[1], "party,1,Acme,0.00,60.00,0.00,0.00,60.00");
    // Compared field by field because Baker's name is quoted in the raw line.
    EXPECT_EQ(csvFields(lines[2]), (QStringList{"party", "2", "Baker, \"Ltd\"", "-30.00", "0.00",
                                                "0.00", "0.00", "-30.00"}));
    EXPECT_EQ(lines[3], "total,,Total,-30.00,60.00,0.00,0.00,30.00");

    const CliRun json =
        cli({"report", "ap-aging", file_, "--as-of", "2026-06-30", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["report"].toString(), "ap-aging");
    EXPECT_EQ(doc["parameters"].toObject()["asOf"].toString(), "2026-06-30");
    const QJsonArray records = doc["records"].toArray();
    ASSERT_EQ(records.size(), 1); // no open payables: the totals alone
    EXPECT_EQ(records[0].toObject()["type"].toString(), "total");
    EXPECT_EQ(records[0].toObject()["all"].toDouble(), 0.0);

    const CliRun text = cli({"report", "ar-aging", file_, "--as-of", "2026-06-30"});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("31 - 60 day")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("AR Aging Report (Summary)")) << text.out.toStdString();
    // The aging is taken as of a date; a --from is a usage error with exit 2.
    EXPECT_EQ(cli({"report", "ar-aging", file_, "--from", "2026-06-01"}).code, 2);

    // The documents behind one cell: Acme's 31-60 days.
    const CliRun details = cli({"report", "ar-aging", file_, "--as-of", "2026-06-30", "--details",
                                "--party", "1", "--bucket", "31-60", "--format", "csv"});
    ASSERT_EQ(details.code, 0) << details.err.toStdString();
    const QStringList docs = details.out.split("\r\n", Qt::SkipEmptyParts);
    // The lines are the header, the one open document in that cell, and a total that fills only
    // amountDue.
    ASSERT_EQ(docs.size(), 3) << details.out.toStdString();
    EXPECT_EQ(docs[0], "type,date,dueDate,partyId,partyName,sourceKind,sourceId,ref,total,"
                       "amountDue,days");
    // dueDate is empty. amountDue is 100.00 - 40.00 = 60.00, and days counts the 45 days from 16
    // May to 30 June.
    EXPECT_EQ(docs[1], "document,2026-05-16,,1,Acme,SI,1,SI-1,100.00,60.00,45");
    EXPECT_EQ(docs[2], "total,,,,,,,,,60.00,");
    const CliRun credits = cli({"report", "ar-aging", file_, "--as-of", "2026-06-30", "--details",
                                "--bucket", "0-30", "--format", "csv"});
    ASSERT_EQ(credits.code, 0) << credits.err.toStdString();
    // Without --party, every customer's documents in the bucket are listed. The credit memo shows
    // as a negative total and amount due, and its name is quoted with the inner quotes doubled.
    EXPECT_TRUE(credits.out.contains("document,2026-06-30,,2,\"Baker, \"\"Ltd\"\"\",CM,1,CM-1,"
                                     "-30.00,-30.00,0"))
        << credits.out.toStdString();
    // "15-20" is not one of the report's buckets, and --party without --details is refused; both
    // exit 2.
    EXPECT_EQ(cli({"report", "ar-aging", file_, "--details", "--bucket", "15-20"}).code, 2);
    EXPECT_EQ(cli({"report", "ar-aging", file_, "--party", "1"}).code, 2);
}

TEST_F(ReportCli, JournalRunsFromThePreviousBalanceToTheBalanceAsOfTo) {
    const CliRun csv = cli({"report", "journal", file_, "--id", "12", "--from", "2026-03-01",
                            "--to", "2026-03-31", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QStringList lines = csv.out.split("\r\n", Qt::SkipEmptyParts);
    // The lines are the opening balance, the one March line and the change over the period.
    ASSERT_EQ(lines.size(), 4) << csv.out.toStdString();
    EXPECT_EQ(lines[0], "type,date,sourceKind,sourceId,sourceRef,description,remark,debit,credit,"
                        "amount,balance");
    const QStringList opening = csvFields(lines[1]), line = csvFields(lines[2]),
                      change = csvFields(lines[3]);
    EXPECT_EQ(opening.mid(0, 2), (QStringList{"opening", "2026-03-01"}));
    // The opening carries the balance before 1 March, the 900.25 sale of 20 February, on the debit
    // side; its credit cell is left empty.
    EXPECT_EQ(opening.mid(7), (QStringList{"900.25", "", "900.25", "900.25"}));
    EXPECT_EQ(line[0], "line");
    EXPECT_EQ(line[1], "2026-03-10");
    EXPECT_EQ(line[2], "GJ");
    // The balance runs on from the opening: 900.25 - 1534.56 = -634.31.
    EXPECT_EQ(line.mid(7), (QStringList{"0.00", "1534.56", "-1534.56", "-634.31"}));
    EXPECT_EQ(change.mid(0, 1), QStringList{"change"});
    // The change row sums only the period's lines; its debit and balance cells stay empty.
    EXPECT_EQ(change.mid(7), (QStringList{"", "1534.56", "-1534.56", ""}));

    // A vendor's side is the credit: the debit it was given shows negative.
    const CliRun json = cli({"report", "journal", file_, "--account", "vendor", "--id", "1",
                             "--from", "2026-03-01", "--to", "2026-03-31", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["parameters"].toObject()["accountName"].toString(), "Supply");
    EXPECT_EQ(doc["parameters"].toObject()["accountKindName"].toString(), "Vendor");
    const QJsonArray records = doc["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    // records[1] is the March line. The vendor was debited 34.56, so the amount is negative. With
    // no earlier entries, the running balance is the same -34.56.
    EXPECT_EQ(records[1].toObject()["amount"].toDouble(), -34.56);
    EXPECT_EQ(records[1].toObject()["balance"].toDouble(), -34.56);

    const CliRun text = cli({"report", "journal", file_, "--id", "12", "--from", "2026-03-01",
                             "--to", "2026-03-31", "--debit-credit"});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("Previous Balance")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("Credit")) << text.out.toStdString();

    const CliRun missing = cli({"report", "journal", file_, "--account", "customer", "--id", "99"});
    // An unknown id is a run failure naming the missing record. Asking for the bank kind here is a
    // usage error with exit 2.
    EXPECT_NE(missing.code, 0);
    EXPECT_TRUE(missing.err.contains("Record not found!")) << missing.err.toStdString();
    EXPECT_EQ(cli({"report", "journal", file_, "--account", "bank", "--id", "12"}).code, 2);
}

TEST_F(ReportCli, JournalPrintsThroughTheAccountJournalTemplate) {
    const QString pdf = dir_.path() + "/journal.pdf";
    const CliRun run = cli({"report", "journal", file_, "--id", "12", "--from", "2026-03-01",
                            "--to", "2026-03-31", "--format", "pdf", "--out", pdf});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF begins with "%PDF"; only that header is checked, not the pages.
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
}

TEST_F(ReportCli, StatementListsTheDocumentsThenTheAging) {
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // Customer 1, Acme, gets an invoice of 100 with 40 paid, leaving 60.00 open.
        db::exec(db, tr,
                 "insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total, "
                 "AmountPaid, Discount, IsClosed) values (1, 1, 'SI-1', 0, 1, "
                 "'2026-03-05', 100, 40, 0, 'F')");
    });
    const CliRun csv = cli({"report", "statement", file_, "--customer", "1", "--type", "open-item",
                            "--from", "2026-03-01", "--to", "2026-03-31", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QStringList lines = csv.out.split("\r\n", Qt::SkipEmptyParts);
    // The lines are the header, the invoice line and six aging rows, from Current to Amount Due.
    ASSERT_EQ(lines.size(), 8) << csv.out.toStdString();
    EXPECT_EQ(lines[0], "type,date,description,originalAmount,originalDebit,originalCredit,amount,"
                        "debit,credit,balance");
    // The original columns hold the invoice's 100.00. The open 60.00 goes in amount, debit and
    // balance, and the credit cells stay empty.
    EXPECT_EQ(lines[1], "line,2026-03-05,Sales Invoice - SI-1,100.00,100.00,,60.00,60.00,,60.00");
    EXPECT_EQ(lines[2], "aging,,Current,,,,60.00,,,");
    EXPECT_EQ(lines[7], "aging,,Amount Due,,,,60.00,,,");

    const QString pdf = dir_.path() + "/statement.pdf";
    const CliRun printed = cli({"report", "statement", file_, "--customer", "1", "--to",
                                "2026-03-31", "--format", "pdf", "--out", pdf});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    // sales is refused as a statement type, with exit 2.
    EXPECT_EQ(cli({"report", "statement", file_, "--customer", "1", "--type", "sales"}).code, 2);

    // Every customer in turn, or those owing something.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // Zenith has no documents and so owes nothing.
        db::exec(db, tr,
                 "insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
                 "TermsId, TaxAfterDisc) values (2, 1, 'Zenith', 13, 0, 0, 2, 'F')");
    });
    const CliRun all =
        cli({"report", "statement", file_, "--customer", "all", "--to", "2026-03-31"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    EXPECT_TRUE(all.out.contains("Acme")) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains("Zenith")) << all.out.toStdString();
    // Statements follow one another in one output, Acme before Zenith.
    EXPECT_LT(all.out.indexOf("Acme"), all.out.indexOf("Zenith"));
    const CliRun owing = cli(
        {"report", "statement", file_, "--customer", "all", "--positive", "--to", "2026-03-31"});
    ASSERT_EQ(owing.code, 0) << owing.err.toStdString();
    EXPECT_TRUE(owing.out.contains("SI-1")) << owing.out.toStdString();
    // --positive keeps only customers who owe something, here Acme alone.
    EXPECT_FALSE(owing.out.contains("Zenith")) << owing.out.toStdString();
    // Statements for all customers are refused in CSV, with exit 2.
    EXPECT_EQ(cli({"report", "statement", file_, "--customer", "all", "--format", "csv"}).code, 2);
}

// The pages of a PDF that Qt wrote (one page object each).
static int pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    // Counts page objects, each a "/Type /Page" followed by a line break, a slash or '>'. The page
    // tree's "/Type /Pages" is not counted, because an 's' follows. The result is -1 when the file
    // can't be opened.
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
               bytes.count("/Type /Page/") + bytes.count("/Type /Page>"));
}

TEST_F(ReportCli, StatementsPrintOnePdfPerCustomerByAFileNamePattern) {
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // The '/' in this name cannot stand in a file name as it is.
        db::exec(db, tr,
                 "insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
                 "TermsId, TaxAfterDisc) values (2, 1, 'North/South', 13, 0, 0, 2, 'F')");
        db::exec(db, tr,
                 "insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total, "
                 "AmountPaid, Discount, IsClosed) values (1, 1, 'SI-1', 0, 1, "
                 "'2026-03-05', 100, 40, 0, 'F')");
    });
    const QString one = dir_.path() + "/all.pdf";
    ASSERT_EQ(cli({"report", "statement", file_, "--customer", "all", "--to", "2026-03-31",
                   "--format", "pdf", "--out", one})
                  .code,
              0);
    // Without --positive, the customer who owes nothing still gets a statement: one page each, two
    // in the single file.
    ASSERT_EQ(pdfPages(one), 2); // the one-file form: both statements in one document

    const CliRun each =
        cli({"report", "statement", file_, "--customer", "all", "--to", "2026-03-31", "--format",
             "pdf", "--each", dir_.path() + "/stmt/{id}-{name}.pdf"});
    ASSERT_EQ(each.code, 0) << each.err.toStdString();
    const QStringList files{dir_.path() + "/stmt/1-Acme.pdf",
                            dir_.path() + "/stmt/2-North_South.pdf"};
    // Each written path is printed on its own line in customer order, with {id} and {name} filled
    // in and the '/' of North/South written as '_'.
    EXPECT_EQ(each.out.split('\n', Qt::SkipEmptyParts), files);
    for (const QString& f : files)
        EXPECT_EQ(pdfPages(f), 1) << f.toStdString();

    // --positive leaves out the customer who owes nothing.
    const CliRun owing =
        cli({"report", "statement", file_, "--customer", "all", "--positive", "--to", "2026-03-31",
             "--format", "pdf", "--each", dir_.path() + "/owing/{id}.pdf"});
    ASSERT_EQ(owing.code, 0) << owing.err.toStdString();
    EXPECT_EQ(owing.out.split('\n', Qt::SkipEmptyParts), QStringList{dir_.path() + "/owing/1.pdf"});
    // No file is written for the customer left out.
    EXPECT_FALSE(QFile::exists(dir_.path() + "/owing/2.pdf"));

    // Refused: a pattern without {id} (customers may share a name), beside
    // --out, in another format or for another report.
    const QString pattern = dir_.path() + "/x/{id}.pdf";
    // The four refusals, in order: a pattern with no {id}, --each beside --out, --each without
    // --format pdf, and --each on ar-aging.
    for (const QStringList& wrong :
         {QStringList{"statement", file_, "--customer", "all", "--format", "pdf", "--each",
                      dir_.path() + "/x/{name}.pdf"},
          QStringList{"statement", file_, "--customer", "all", "--format", "pdf", "--each", pattern,
                      "--out", one},
          QStringList{"statement", file_, "--customer", "all", "--each", pattern},
          QStringList{"ar-aging", file_, "--format", "pdf", "--each", pattern}}) {
        const CliRun run = cli(QStringList{"report"} + wrong);
        EXPECT_EQ(run.code, 2) << wrong.join(' ').toStdString();
    }
    // Each refusal comes before anything is written, so the x directory is never created.
    EXPECT_FALSE(QDir(dir_.path() + "/x").exists());
}
