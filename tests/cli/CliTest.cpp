// quillon-cli as a user runs it: a new company, its info, and refusals that
// leave existing files alone.
#include "DataFileFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "core/db/Row.h"
#include "core/db/Statement.h"

namespace {

struct CliRun {
    int code;
    QString out;
    QString err;
};

// Unlike the fixture's helper, this one writes the given input to the program's stdin before
// closing it, which is how the password prompts are answered.
CliRun cli(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(testsupport::binDir() + "/quillon-cli", args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Each test gets a temporary directory and a password file holding letmein, for commands that take
// --admin-password-file.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        pw_ = dir_.path() + "/pw";
        QFile f(pw_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("letmein\n");
    }
    QTemporaryDir dir_;
    QString pw_;
};

// new is given a name without an extension and creates name.gdb, which info then reads.
TEST_F(Cli, NewThenInfo) {
    const QString file = dir_.path() + "/acme";
    const CliRun made = cli({"new", file, "--admin-user", "boss", "--admin-password-file", pw_,
                          "--company", "Acme Trading"});
    ASSERT_EQ(made.code, 0) << made.err;
    const CliRun info = cli({"info", file + ".gdb"});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_TRUE(info.out.contains("Layout:    4.0")) << info.out;
    EXPECT_TRUE(info.out.contains("Company:   Acme Trading")) << info.out;
    // A line must show USER_ followed only by spaces and the number 1.
    EXPECT_TRUE(info.out.contains(QRegularExpression("USER_ +1\n"))) << info.out;

    // The super user's password is stored only as a hash.
    TdmApp app(testsupport::binDir());
    // The data file is opened directly, so the stored row itself is checked and not only what info
    // prints.
    dmApp = &app;
    app.OpenDataFile(file + ".gdb");
    const auto rows = db::selectRows(app.Db(), app.Tr(), "select * from User_");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(u"UserId").toString(), "boss");
    EXPECT_EQ(rows[0].value(u"IsSuper").toString(), "T");
    // The stored value must begin with the argon2id hash prefix rather than the typed password.
    EXPECT_TRUE(rows[0].value(u"Password_").toString().startsWith("$argon2id$"));
    app.CloseDataFile();
    dmApp = nullptr;
}

TEST_F(Cli, RefusalsLeaveFilesAsTheyWere) {
    const QString existing = dir_.path() + "/keep.gdb";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    // Exit code 1 is a refusal of a well-formed command; the existing file must still hold exactly
    // its four bytes.
    CliRun r = cli({"new", existing, "--admin-user", "boss", "--admin-password-file", pw_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("already exists!")) << r.err;
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");

    // Leaving out --admin-user gives exit code 2, as the bad demo options below do, and no file is
    // created.
    r = cli({"new", dir_.path() + "/nouser.gdb", "--admin-password-file", pw_});
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(QFile::exists(dir_.path() + "/nouser.gdb"));

    // Typed passwords must match.
    r = cli({"new", dir_.path() + "/typed.gdb", "--admin-user", "boss"}, "one\ntwo\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Password and Verify not equal!")) << r.err;
    EXPECT_FALSE(QFile::exists(dir_.path() + "/typed.gdb"));

    // A data file of another layout is refused with the version it has.
    const QString other = testsupport::copyTemplate(dir_.path(), "other.gdb");
    {
        // The copy is changed directly through the database layer before any program opens it.
        db::Database d;
        d.attach(other, "SYSDBA", "");
        db::Transaction t(d);
        t.start();
        // Setting MINOR to 1 turns the layout 4.0 that info reports for a good file into 4.1,
        // which the refusal names.
        db::exec(d, t, "update verinfo set MINOR = 1");
        t.commit();
    }
    r = cli({"info", other});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Incompatitable Database Version - 4.1!")) << r.err;

    // A file that does not exist is also exit code 1.
    r = cli({"info", dir_.path() + "/none.gdb"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(cli({"new", "--help"}).out.contains("--admin-user"));
}

// The program's help and the README name every kind the import takes, as
// the import's own help lists them.
TEST_F(Cli, HelpAndReadmeNameEveryImportKind) {
    const QString importHelp = cli({"import", "--help"}).out;
    // A kind line of the import help is two spaces, a lowercase name that may hold hyphens, then a
    // colon; the name is captured.
    static const QRegularExpression kindLine(QStringLiteral("^  ([a-z-]+): "),
                                             QRegularExpression::MultilineOption);
    QStringList kinds;
    for (auto it = kindLine.globalMatch(importHelp); it.hasNext();)
        kinds << it.next().captured(1);
    // Requiring at least 11 kinds keeps a change in the help's layout from passing the loop below
    // with an empty list.
    ASSERT_GE(kinds.size(), 11) << importHelp.toStdString();

    const QString help = cli({"--help"}).out;
    QFile file(QStringLiteral(QUILLON_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    const qsizetype from = readme.indexOf("`import KIND FILE DATAFILE`");
    ASSERT_GE(from, 0);
    // The README part runs from the import heading up to the report heading; the general help is
    // searched only in the 600 characters from import KIND on.
    const QString readmeImport = readme.mid(from, readme.indexOf("`report KIND", from) - from);
    const QString helpImport = help.mid(help.indexOf("import KIND"), 600);
    for (const QString& kind : kinds) {
        // A kind counts only as a whole word, so a kind that appears just inside a longer
        // hyphenated name is not found.
        const QRegularExpression word("(^|[^a-z-])" + QRegularExpression::escape(kind) +
                                      "([^a-z-]|$)");
        EXPECT_TRUE(helpImport.contains(word)) << kind.toStdString();
        EXPECT_TRUE(readmeImport.contains(word)) << kind.toStdString();
    }
}

// Embedded, a data file belongs to one program at a time: a second one is
// told to share it through a server, and nothing is written.
TEST_F(Cli, AFileHeldByAnotherProgramIsRefusedClearly) {
    const QString file = testsupport::copyTemplate(dir_.path(), "held.gdb");
    QProcess holder;
    // isql-fb keeps the copy open; waiting for its first answer makes sure it holds the file
    // before the cli runs.
    holder.start("isql-fb", {"-user", "SYSDBA", file});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("select count(*) from verinfo;\n");
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    const CliRun r = cli({"info", file});
    // The holder is told to quit only after the cli has run, so the refusal is seen while the file
    // is held.
    holder.write("quit;\n");
    holder.closeWriteChannel();
    holder.waitForFinished(20000);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("The data file is in use by another program; share it through a "
                               "Firebird server"))
        << r.err;
    EXPECT_EQ(cli({"info", file}).code, 0); // free again once the other program is gone
}

// verify reads the ledger only: a clean file passes, a broken balance is
// named with what its lines say.
TEST_F(Cli, VerifyNamesEachProblem) {
    // A fresh template copy has a ledger that verify passes with exit code 0 and the single line
    // shown.
    const QString file = testsupport::copyTemplate(dir_.path(), "books.gdb");
    CliRun r = cli({"verify", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "No problems found.\n");
    {
        db::Database d;
        d.attach(file, "SYSDBA", "");
        db::Transaction t(d);
        t.start();
        // Account 29's stored balance now differs from its lines, and group 6 above it now differs
        // from its sub-accounts; verify names both, in that order.
        db::exec(d, t, "update GLAcct set Balance = 12.5 where Id = 29");
        t.commit();
    }
    r = cli({"verify", file});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "GL account 29 (Rent): balance 12.50, its lines give 0.00\n"
                     "GL group 6 (Expenses): balance 0.00, its sub-accounts give 12.50\n");
    EXPECT_TRUE(cli({"verify", "--help"}).out.contains("No problems found."));
    EXPECT_EQ(cli({"verify", dir_.path() + "/none.gdb"}).code, 1);
}

} // namespace

namespace {

// The demo company: a year of every kind of document that the verifier
// accepts, a balanced trial balance, a statement to reconcile, and the same
// books again from the same seed. Bad demo options write nothing.
TEST_F(Cli, DemoCompanyIsWholeAndRepeatable) {
    // Each demo company gets the same company name and year 2025; extra options are appended for
    // the refusal cases.
    const auto demo = [&](const QString& name, const QStringList& more = {}) {
        return cli(QStringList{"new", dir_.path() + "/" + name, "--admin-user", "boss",
                               "--admin-password-file", pw_, "--company", "Demo Trading",
                               "--demo", "--year", "2025"} +
                   more);
    };
    const CliRun first = demo("one.gdb");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(first.out.contains("Trading December 2025")) << first.out;
    const QString one = dir_.path() + "/one.gdb";
    const CliRun verified = cli({"verify", one});
    EXPECT_EQ(verified.code, 0) << verified.out << verified.err;
    const auto report = [&](const QString& file, const char* kind) {
        const CliRun r = cli({"report", kind, file, "--as-of", "2025-12-31", "--format", "csv"});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    const QString tb = report(one, "tb");
    const CliRun text = cli({"report", "tb", one, "--as-of", "2025-12-31"});
    // In the text trial balance, the two totals on the Total line must be the same string.
    const QRegularExpression total("Total +([0-9,.]+) +([0-9,.]+)");
    const auto m = total.match(text.out);
    ASSERT_TRUE(m.hasMatch()) << text.out;
    EXPECT_EQ(m.captured(1), m.captured(2));

    // Every family of documents has rows, the previous year is closed and the
    // bank statement lists December's movements.
    {
        TdmApp app(testsupport::binDir());
        dmApp = &app;
        app.OpenDataFile(one);
        // Each listed table must have at least one row after the demo run.
        for (const char* table :
             {"Quote", "SalesOrder", "DeliveryOrder", "PurcOrder", "GRN", "SalesInv", "PurcInv",
              "CreditMemo", "DebitMemo", "CashReceipt", "CashDisburse", "CashSales", "CashPurc",
              "InvAdj", "Build", "GJ", "SalesPrice1"}) {
            const auto rows = db::selectRows(app.Db(), app.Tr(),
                                             QStringLiteral("select count(*) from %1").arg(table));
            EXPECT_GT(rows.first().value(u"COUNT").toInt(), 0) << table;
        }
        // The previous year's close is looked for as exactly one GJ row of Kind 1 dated
        // 2024-12-31.
        const auto closing = db::selectRows(
            app.Db(), app.Tr(), "select count(*) from GJ where Kind = 1 and Date_ = '2024-12-31'");
        EXPECT_EQ(closing.first().value(u"COUNT").toInt(), 1);
        app.CloseDataFile();
        dmApp = nullptr;
    }
    // The demo writes the bank statement beside the data file as name-statement.csv, with a header
    // and more than ten lines.
    QFile statement(dir_.path() + "/one-statement.csv");
    ASSERT_TRUE(statement.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = statement.readAll().split('\n');
    EXPECT_EQ(lines.first(), "Date,Description,Amount");
    EXPECT_GT(lines.size(), 10);

    const CliRun second = demo("two.gdb");
    ASSERT_EQ(second.code, 0) << second.err;
    const QString two = dir_.path() + "/two.gdb";
    // A second demo with the same options must give exactly the same trial balance and stock
    // reports.
    EXPECT_EQ(report(two, "tb"), tb);
    EXPECT_EQ(report(two, "stock"), report(one, "stock"));

    // Each bad value for --size, --seed or --year gives exit code 2 and writes no file.
    for (const QStringList& bad : {QStringList{"--size", "huge"}, QStringList{"--seed", "x"},
                                   QStringList{"--year", "0"}}) {
        const CliRun r = demo("bad.gdb", bad);
        EXPECT_EQ(r.code, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(dir_.path() + "/bad.gdb"));
    }
    // --seed given without --demo is refused the same way.
    const CliRun stray = cli({"new", dir_.path() + "/stray.gdb", "--admin-user", "boss",
                              "--admin-password-file", pw_, "--seed", "3"});
    EXPECT_EQ(stray.code, 2);
    EXPECT_FALSE(QFile::exists(dir_.path() + "/stray.gdb"));
}

} // namespace
