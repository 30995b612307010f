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

CliRun cli(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(testsupport::binDir() + "/quillon-cli", args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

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

TEST_F(Cli, NewThenInfo) {
    const QString file = dir_.path() + "/acme";
    const CliRun made = cli({"new", file, "--admin-user", "boss", "--admin-password-file", pw_,
                          "--company", "Acme Trading"});
    ASSERT_EQ(made.code, 0) << made.err;
    const CliRun info = cli({"info", file + ".gdb"});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_TRUE(info.out.contains("Layout:    4.0")) << info.out;
    EXPECT_TRUE(info.out.contains("Company:   Acme Trading")) << info.out;
    EXPECT_TRUE(info.out.contains(QRegularExpression("USER_ +1\n"))) << info.out;

    // The super user's password is stored only as a hash.
    TdmApp app(testsupport::binDir());
    dmApp = &app;
    app.OpenDataFile(file + ".gdb");
    const auto rows = db::selectRows(app.Db(), app.Tr(), "select * from User_");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(u"UserId").toString(), "boss");
    EXPECT_EQ(rows[0].value(u"IsSuper").toString(), "T");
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
    CliRun r = cli({"new", existing, "--admin-user", "boss", "--admin-password-file", pw_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("already exists!")) << r.err;
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "mine");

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
        db::Database d;
        d.attach(other, "SYSDBA", "");
        db::Transaction t(d);
        t.start();
        db::exec(d, t, "update verinfo set MINOR = 1");
        t.commit();
    }
    r = cli({"info", other});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Incompatitable Database Version - 4.1!")) << r.err;

    r = cli({"info", dir_.path() + "/none.gdb"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(cli({"new", "--help"}).out.contains("--admin-user"));
}

// The program's help and the README name every kind the import takes, as
// the import's own help lists them.
TEST_F(Cli, HelpAndReadmeNameEveryImportKind) {
    const QString importHelp = cli({"import", "--help"}).out;
    static const QRegularExpression kindLine(QStringLiteral("^  ([a-z-]+): "),
                                             QRegularExpression::MultilineOption);
    QStringList kinds;
    for (auto it = kindLine.globalMatch(importHelp); it.hasNext();)
        kinds << it.next().captured(1);
    ASSERT_GE(kinds.size(), 11) << importHelp.toStdString();

    const QString help = cli({"--help"}).out;
    QFile file(QStringLiteral(QUILLON_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    const qsizetype from = readme.indexOf("`import KIND FILE DATAFILE`");
    ASSERT_GE(from, 0);
    const QString readmeImport = readme.mid(from, readme.indexOf("`report KIND", from) - from);
    const QString helpImport = help.mid(help.indexOf("import KIND"), 600);
    for (const QString& kind : kinds) {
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
    holder.start("isql-fb", {"-user", "SYSDBA", file});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("select count(*) from verinfo;\n");
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    const CliRun r = cli({"info", file});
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
    const QString file = testsupport::copyTemplate(dir_.path(), "books.gdb");
    CliRun r = cli({"verify", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "No problems found.\n");
    {
        db::Database d;
        d.attach(file, "SYSDBA", "");
        db::Transaction t(d);
        t.start();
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
