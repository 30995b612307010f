// New data files from the template, backup names, and restores that never
// overwrite an existing file.
#include "DataFileFixture.h"

#include "core/DataFileCommands.h"
#include "core/PasswordHash.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace DataFileCommands;

// A name without an extension gets .gdb, while a name with any extension, a trailing .old or a
// directory stays as given. The backup name keeps the directory, cuts the file name at its first
// dot, and adds a dash, the date as yymmdd and .gbk. For example, /d.x/A.B.GDB on 2026-12-13
// becomes /d.x/A-261213.gbk, and the dot in the directory stays.
TEST(DataFileNames, NewCompanyAndBackupProposals) {
    EXPECT_EQ(newDataFileName("Books"), "Books.gdb");
    EXPECT_EQ(newDataFileName("BOOKS.GDB.old"), "BOOKS.GDB.old");
    EXPECT_EQ(newDataFileName("/data/acme.gdb"), "/data/acme.gdb");
    EXPECT_EQ(proposedBackupName("/data/CO.GDB", QDate(2004, 1, 1)), "/data/CO-040101.gbk");
    EXPECT_EQ(proposedBackupName("/data/ACME.GDB", QDate(2003, 3, 5)), "/data/ACME-030305.gbk");
    EXPECT_EQ(proposedBackupName("/d.x/A.B.GDB", QDate(2026, 12, 13)), "/d.x/A-261213.gbk");
}

// Two hashes of one password differ, so a stored hash is checked only through verify. A trailing
// space fails, and an empty hash never verifies.
TEST(DataFileNames, PasswordsAreHashedAndOnlyVerified) {
    const QString h = PasswordHash::hash("s3cret");
    EXPECT_TRUE(h.startsWith("$argon2id$"));
    EXPECT_FALSE(h.contains("s3cret"));
    EXPECT_NE(PasswordHash::hash("s3cret"), h); // salted
    EXPECT_TRUE(PasswordHash::verify(h, "s3cret"));
    EXPECT_FALSE(PasswordHash::verify(h, "s3cret "));
    EXPECT_FALSE(PasswordHash::verify("", ""));
}

// Each test gets a fresh temporary directory. gbak_ is empty when no tool is found, and templ_ is
// the blank data file template beside the test binaries.
class Gbak : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString gbak_ = findGbak({});
    QString templ_ = testsupport::binDir() + "/New.gbk";
};

// Template to file, file to backup, backup to second file. Reading the template's company name
// from the last file shows the data survived both passes.
TEST_F(Gbak, BackupAndRestoreRoundTrip) {
    ASSERT_FALSE(gbak_.isEmpty());
    const QString made = dir_.path() + "/made.gdb";
    ASSERT_TRUE(restore(gbak_, templ_, made).ok);
    const QString bak = dir_.path() + "/made-261213.gbk";
    ASSERT_TRUE(backup(gbak_, made, bak).ok);
    const QString again = dir_.path() + "/again.gdb";
    ASSERT_TRUE(restore(gbak_, bak, again).ok);

    TdmApp app(testsupport::binDir());
    dmApp = &app;
    app.OpenDataFile(again);
    EXPECT_EQ(app.Company().value(u"Name").toString(), "New Company");
    app.CloseDataFile();
    dmApp = nullptr;
}

// The existing file must keep its bytes and the exact message must name it. A source that is no
// backup, or is absent, must fail without leaving a half-made target.
TEST_F(Gbak, RestoreNeverOverwritesAndReportsFailure) {
    const QString existing = dir_.path() + "/keep.gdb";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    const Result r = restore(gbak_, templ_, existing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, existing + " already exists!");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");

    const QString target = dir_.path() + "/fromjunk.gdb";
    EXPECT_FALSE(restore(gbak_, existing, target).ok); // not a backup
    EXPECT_FALSE(restore(gbak_, dir_.path() + "/nothere.gbk", target).ok);
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
