// quillon-cli template export|import: a layout written to a file comes back
// byte for byte through another company, replacing or adding by name; a file
// that is not a template of the engine is refused and nothing is stored.
#include "CliFixture.h"

using namespace clitest;

namespace {

class TemplateCli : public CliDataFileTest {};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(TemplateCli, ExportImportRoundTripBetweenCompanies) {
    const QString exported = dir_.filePath("invoice.json");
    CliRun r = cli({"template", "export", "1", "Sales Invoice", exported, file_});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray layout = readAll(exported);
    ASSERT_TRUE(layout.contains("\"SalesInvLine\""));

    prepare("other.gdb");
    r = cli({"template", "import", "1", "My Invoice", exported, file_});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Added template \"My Invoice\" of kind 1\n");
    const QString back = dir_.filePath("back.json");
    ASSERT_EQ(cli({"template", "export", "1", "My Invoice", back, file_}).code, 0);
    EXPECT_EQ(readAll(back), layout);
    EXPECT_EQ(rows("select Name from DefaultReport where Kind = 1"), QStringList{"Sales Invoice"});

    // Again under the same name: replaced, not doubled.
    r = cli({"template", "import", "1", "My Invoice", exported, file_});
    EXPECT_EQ(r.out, "Replaced template \"My Invoice\" of kind 1\n");
    EXPECT_EQ(rows("select count(*) from ReportTemplate where Kind = 1 and Name = 'My Invoice'"),
              QStringList{"1"});
}

TEST_F(TemplateCli, BadFilesAndRequestsAreRefused) {
    const QString broken = write("broken.json", "{\"detail\": {\"pipeline\": \"X\", \"items\": "
                                                "[{\"type\": \"sparkle\"}]}}");
    CliRun r = cli({"template", "import", "1", "Broken", broken, file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("Report template \"Broken\": ")) << r.err.toStdString();
    const QString notJson = write("not.json", "<xml/>");
    r = cli({"template", "import", "1", "Broken", notJson, file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("Report template \"Broken\": ")) << r.err.toStdString();
    EXPECT_EQ(rows("select count(*) from ReportTemplate where Name = 'Broken'"), QStringList{"0"});

    r = cli({"template", "export", "1", "No Such", dir_.filePath("x.json"), file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Record not found!\n");
    EXPECT_FALSE(QFile::exists(dir_.filePath("x.json")));
    EXPECT_EQ(cli({"template", "export", "23", "X", "x.json", file_}).code, 2);
    EXPECT_EQ(cli({"template", "copy", "1", "X", "x.json", file_}).code, 2);
    EXPECT_EQ(cli({"template", "import", "1", "X", dir_.filePath("missing.json"), file_}).code, 1);
}

// A layout reading a field the kind's print form lacks would fail every
// print: it is refused with the band, the item and the field, nothing stored.
// The shipped layouts of every kind with a print form pass.
TEST_F(TemplateCli, ALayoutReadingAMissingFieldIsRefused) {
    const QString exported = dir_.filePath("invoice.json");
    ASSERT_EQ(cli({"template", "export", "1", "Sales Invoice", exported, file_}).code, 0);
    QByteArray layout = readAll(exported);
    ASSERT_TRUE(layout.contains("\"field\":\"Qty\"") || layout.contains("\"field\": \"Qty\""));
    layout.replace("\"Qty\"", "\"Quantity\"");
    const QString bad = write("bad.json", layout);
    const CliRun r = cli({"template", "import", "1", "Bad Invoice", bad, file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Field \"Quantity\" is not in pipeline \"SalesInvLine\""))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(", item ")) << r.err.toStdString();
    EXPECT_EQ(rows("select count(*) from ReportTemplate where Name = 'Bad Invoice'"),
              QStringList{"0"});

    // A statement's layout is checked against the statement's pipelines.
    const QString statement = dir_.filePath("statement.json");
    ASSERT_EQ(cli({"template", "export", "16", "Customer Statement", statement, file_}).code, 0);
    QByteArray stmt = readAll(statement);
    stmt.replace("\"OriginalDebit\"", "\"OrigDebit\"");
    const CliRun refused =
        cli({"template", "import", "16", "Bad", write("bad16.json", stmt), file_});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Field \"OrigDebit\" is not in pipeline \"CustStmtLine\""))
        << refused.err.toStdString();

    for (const char* kind : {"0", "1", "2", "3", "4", "6", "8", "9", "10", "13", "14", "15", "16",
                             "17", "18", "20", "21"}) {
        SCOPED_TRACE(kind);
        const QString file = dir_.filePath(QString("kind%1.json").arg(kind));
        const QStringList names =
            rows(QString("select Name from DefaultReport where Kind = %1").arg(kind));
        ASSERT_EQ(names.size(), 1);
        ASSERT_EQ(cli({"template", "export", kind, names[0], file, file_}).code, 0);
        const CliRun ok = cli({"template", "import", kind, "Copy", file, file_});
        EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    }
}

} // namespace
