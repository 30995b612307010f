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

} // namespace
