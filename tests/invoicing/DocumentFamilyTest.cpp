// The document families: one declared only here, on a table of its own, is
// found by everything that reads the families; and every family the program
// registers matches the data file's tables.

#include "GJFixture.h"

#include "framework/DocumentFamily.h"
#include "framework/ImportKind.h"
#include "invoicing/PartyAcctBO.h"
#include "ledger/GLAcctBO.h"
#include "ledger/LedgerVerifier.h"
#include "periodend/ProtectBO.h"

namespace {

using namespace gjtest;

// Shares its name with the global DocumentFamilies registry, so the tests below reach the registry
// as ::DocumentFamilies.
class DocumentFamilies : public GJTest {};

// The smallest import kind that satisfies the interface: it finds no existing record and posting
// returns the Ref unchanged. Only its Name is checked, when the registered kinds are listed.
class TestDocsKind : public ImportKind {
public:
    QString Name() const override { return "test-docs"; }
    QString Summary() const override { return "test documents"; }
    QList<ImportField> Fields() const override { return {{"Ref", "the number"}}; }
    QStringList RequiredColumns() const override { return {"Ref"}; }
    bool Exists(const ImportRecord&) override { return false; }
    QString ExistsKey() const override { return {}; }
    QString Post(const ImportRecord& r) override { return r.value("Ref"); }
};

// Builds a family outside the product: its own table, a Protect column, a new ledger account and
// two rows that share the Ref T-1. Only the first row points at the account and at customer 3.
TEST_F(DocumentFamilies, AFamilyDeclaredOnlyByItsDescriptorIsFoundByEveryReader) {
    execSql("create table TestDoc (Id integer not null primary key, Ref varchar(20), "
            "AcctId integer, CustAcctId integer)");
    // The column is named after the family, which is what DocumentColumns and the second test's
    // Protect check look for.
    execSql("alter table Protect add TestDoc smallint");
    TboGLAcct accounts;
    accounts.StartAppend();
    accounts.Table.FieldByName("Name").setValue("Test Clearing");
    accounts.Table.FieldByName("ParentId").setValue(1);
    accounts.Save();
    // Takes the new account's Id as the highest one, so this relies on the Save just above having
    // produced the largest Id.
    const int account = scalar("select max(Id) from GLAcct").toInt();
    execSql("insert into TestDoc values (1, 'T-1', :Acct, 3)", {{"Acct", account}});
    // Repeats Ref T-1 with no references, so the reference check counts two uses while only the
    // first row blocks the deletes.
    execSql("insert into TestDoc values (2, 'T-1', null, null)");

    ::DocumentFamilies::Register({.name = "TestDoc",
                                  .sourceKind = 99,
                                  .code = "TD",
                                  .caption = "Test Document",
                                  .plural = "Test Documents",
                                  .table = "TestDoc",
                                  .references = {{"TestDoc", "AcctId", "GLAcct"},
                                                 {"TestDoc", "CustAcctId", "CustAcct"}}});
    ::DocumentFamilies::RegisterImportKind("test-docs",
                                           [] { return std::make_unique<TestDocsKind>(); });
    // Unregisters at scope exit even when an assertion ends the test early, so later tests that
    // walk every family do not meet TestDoc.
    struct Unregister {
        ~Unregister() { ::DocumentFamilies::Unregister("TestDoc"); }
    } unregister;

    EXPECT_EQ(SourceKind::Code(99), "TD");
    EXPECT_EQ(SourceKind::LongName(99), "Test Document");
    EXPECT_EQ(SourceKind::BusinessObjectName(99), "TestDoc");

    // Both refused deletes below must leave the journal exactly as this snapshot has it.
    const QString before = journalState();
    accounts.Load(account);
    EXPECT_EQ(messageOf([&] { accounts.Delete(); }),
              "Cannot delete record: the account is used by test documents!");
    TboCustAcct customer;
    customer.Load(3);
    EXPECT_EQ(messageOf([&] { customer.Delete(); }),
              "Cannot delete record: the customer is used by test documents!");
    EXPECT_EQ(journalState(), before);

    // Ref duplicates are checked across the family's table, so the two T-1 rows give this single
    // entry.
    EXPECT_EQ(TLedgerVerifier().CheckReferences(),
              QStringList{"TestDoc reference T-1 is used 2 times"});

    EXPECT_TRUE(TboProtect::DocumentColumns().contains("TestDoc"));
    TboProtect protect;
    protect.Load(1);
    // The label of the Protect column comes from the family's caption.
    EXPECT_EQ(protect.Table.FieldByName("TestDoc").def().label(), "Test Document");

    QStringList kinds;
    for (const auto& k : ::DocumentFamilies::ImportKinds())
        kinds << k->Name();
    EXPECT_TRUE(kinds.contains("test-docs")) << kinds.join(' ').toStdString();

    // Its rows gone, nothing names the customer any more.
    execSql("delete from TestDoc");
    // Once the rows are gone the same delete goes through, so the block came from the rows and not
    // from the registration.
    customer.Load(3);
    customer.Delete();
    EXPECT_EQ(scalar("select count(*) from CustAcct where Id = 3").toInt(), 0);
}

// What each registered family declares is there: its tables, the columns its
// references, reference scope and protection category name, and a business
// object that reads its table.
TEST_F(DocumentFamilies, EveryRegisteredFamilyMatchesTheDataFile) {
    // Reads the Firebird catalogue. Unquoted names are stored in upper case, hence toUpper. Field
    // names are padded, hence the trim.
    const auto hasColumn = [&](const QString& table, const QString& column) {
        return scalar("select count(*) from rdb$relation_fields where rdb$relation_name = :T "
                      "and trim(rdb$field_name) = :C",
                      {{"T", table.toUpper()}, {"C", column.toUpper()}})
                   .toInt() == 1;
    };
    // Collects source kinds so that a second family reusing one fails at that family.
    QSet<int> kinds;
    ASSERT_FALSE(::DocumentFamilies::All().empty());
    for (const TDocumentFamily& f : ::DocumentFamilies::All()) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_FALSE(kinds.contains(f.sourceKind));
        kinds.insert(f.sourceKind);
        EXPECT_FALSE(f.code.isEmpty());
        EXPECT_TRUE(hasColumn(f.table, "Ref"));
        for (const TFamilyTable& t : f.lineTables)
            EXPECT_TRUE(hasColumn(t.name, "MasterId")) << t.name.toStdString();
        for (const TFamilyReference& r : f.references)
            EXPECT_TRUE(hasColumn(r.table, r.column)) << r.column.toStdString();
        // A reference scope is optional, and its column is checked only when the family names one.
        if (!f.refScope.isEmpty()) {
            EXPECT_TRUE(hasColumn(f.table, f.refScope));
        }
        EXPECT_TRUE(hasColumn("Protect", f.name));
        ASSERT_TRUE(f.makeDocument);
        // Its business object reads the family's table.
        EXPECT_EQ(messageOf([&] { f.makeDocument()->Load(999999); }),
                  f.table + " Id 999999: Record not found!");
    }
}

} // namespace
