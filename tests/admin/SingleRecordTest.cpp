// The single-row records (company, preferences, protection dates): they load
// and save row 1 under its version, refuse to add, append or delete a row,
// and once a save commits the shared tables (and the price lookup) follow it.
// Every failure checks that nothing was written.
#include "DataFileFixture.h"

#include "admin/CompanyBO.h"
#include "admin/PreferenceBO.h"
#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmLookup.h"
#include "periodend/ProtectBO.h"

#include <QDateTime>

namespace {

using testsupport::messageOf;

using testsupport::DataFileTest;

// One single-row record kind: the table it lives in, a factory for a fresh business object, and a
// field that the delete test compares and the insert-state test sets.
struct Kind {
    const char* table;
    std::function<std::unique_ptr<TBusinessObject>()> make;
    const char* field; // a field a save in insert state sets
};

// Each test loops over these three kinds, and SCOPED_TRACE names the table in any failure.
const Kind kKinds[] = {
    {"Company", [] { return std::make_unique<TboCompany>(); }, "Name"},
    {"Preference", [] { return std::make_unique<TboPreference>(); }, "SalesPriceId"},
    {"Protect", [] { return std::make_unique<TboProtect>(); }, "GJ"},
};

class SingleRecord : public DataFileTest {
protected:
    // The whole stored table as text, to show nothing was written.
    QStringList stored(const QString& table) {
        // Each row becomes one string of name=value pairs in the query's column order, so two
        // snapshots are equal only when every stored value matches.
        QStringList out;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(), QString("select * from %1").arg(table))) {
            QStringList values;
            for (const QString& n : r.names())
                values << n + '=' + r.value(n).toString();
            out << values.join(',');
        }
        return out;
    }
    // Drawn ids are kept in the LastId table, so an unchanged snapshot of it shows that a failed
    // save drew no id.
    QStringList counters() { return stored("LastId"); }
};

TEST_F(SingleRecord, RowsAreNeitherAddedNorDeleted) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.table);
        const QStringList before = stored(k.table);
        auto bo = k.make();
        bo->Load(1);
        // Kept so the checks below can show that the refused calls left the loaded value in place.
        const QString loaded = bo->Table.FieldByName(k.field).asString();

        EXPECT_EQ(messageOf([&] { bo->AddNew(); }), "New is not allowed!");
        EXPECT_EQ(messageOf([&] { bo->StartAppend(); }), "Append is not allowed!");
        EXPECT_EQ(messageOf([&] { bo->Delete(); }), "Delete is not allowed!");
        // Delete(false) is refused with the same message as the default call.
        EXPECT_EQ(messageOf([&] { bo->Delete(false); }), "Delete is not allowed!");
        EXPECT_EQ(bo->Table.RecordCount(), 1);
        EXPECT_EQ(bo->Table.State(), DataSetState::Browse);
        EXPECT_EQ(bo->Table.FieldByName("Id").asInteger(), 1);
        EXPECT_EQ(bo->Table.FieldByName(k.field).asString(), loaded);
        EXPECT_EQ(stored(k.table), before);
    }
}

// A record that was never loaded is in insert state when it is saved: the
// save fails without a row or a drawn id.
TEST_F(SingleRecord, ASaveInInsertStateWritesNothing) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.table);
        const QStringList before = stored(k.table), ids = counters();
        auto bo = k.make();
        // On an object that never loaded, EnsureEditing leaves the table in insert state, which
        // the assert confirms before any field is set.
        bo->EnsureEditing();
        ASSERT_EQ(bo->Table.State(), DataSetState::Insert);
        bo->Table.FieldByName(k.field).setValue(3);
        // The flags and credit limits are set only where the table has such a field (FindField
        // gives null otherwise), so one loop body serves all three kinds.
        for (const char* flag : {"UseAuditTrail", "CustTaxAfterDisc", "VendTaxAfterDisc"})
            if (auto f = bo->Table.FindField(flag))
                f->setValue("F");
        for (const char* limit : {"CustCreditLimit", "VendCreditLimit"})
            if (auto f = bo->Table.FindField(limit))
                f->setValue(QVariant::fromValue(Money()));
        // In insert state the save fails with this message, and the two snapshots then show that
        // no row and no id were written.
        EXPECT_EQ(messageOf([&] { bo->Save(); }), "Error occurs in DoPost!");
        EXPECT_EQ(stored(k.table), before);
        EXPECT_EQ(counters(), ids);
    }
}

TEST_F(SingleRecord, CompanySaveIsSharedAndVersionTested) {
    TboCompany company;
    company.Load(1);
    company.EnsureEditing();
    company.Table.FieldByName("Name").setValue("Harbour Traders");
    company.Table.FieldByName("TaxRegistrationNo").setValue("TX-118");
    company.Save();
    // After a committed save, the company row shared through dmApp already shows the new name, and
    // the stored version reads 2.
    EXPECT_EQ(dmApp->Company().value(u"Name").toString(), "Harbour Traders");
    EXPECT_EQ(scalar("select Version from Company where Id = 1").toInt(), 2);

    // Changed elsewhere since this load: refused, the other change stays.
    company.Load(1);
    // Raising the stored version behind the loaded record makes the save's version test fail; the
    // snapshot is taken after this update, so it holds 'Elsewhere' and must stay that way.
    execSql("update Company set Version = Version + 1, Name = 'Elsewhere' where Id = 1");
    const QStringList before = stored("Company");
    company.EnsureEditing();
    company.Table.FieldByName("Name").setValue("Mine");
    EXPECT_EQ(messageOf([&] { company.Save(); }),
              "Cannot update record because it has been changed or deleted by another user!");
    EXPECT_EQ(stored("Company"), before);
}

TEST_F(SingleRecord, PreferenceSaveRetargetsThePriceLookup) {
    execSql("insert into ItemAcct (Id, Version, Kind, Name, SalesPrice, IsActive) "
            "values (500, 1, 2, 'Widget', 10.00, 'T')");
    execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, PriceGroupId, Balance, "
            "CreditLimit, TermsId, TaxAfterDisc, IsActive) "
            "values (600, 1, 'Trade', 13, 7, 0, 0, 2, 'F', 'T')");
    execSql(
        "insert into SalesPrice1 (ItemId, PriceGroupId, MinQty, Price) values (500, 7, 1, 9.50)");
    execSql(
        "insert into SalesPrice2 (ItemId, PriceGroupId, MinQty, Price) values (500, 7, 1, 7.77)");
    // The test's own lookup becomes the global dmLookup. After RetargetPriceTable, customer 600
    // (price group 7) buying 5 of item 500 gets 9.50, the SalesPrice1 row.
    TdmLookup lookup;
    dmLookup = &lookup;
    lookup.RetargetPriceTable();
    EXPECT_EQ(dmLookup->GetItemPrice(500, 600, 5).toString(2), "9.50");

    TboPreference preference;
    preference.Load(1);
    preference.EnsureEditing();
    // Saving price table 2 is enough for the same lookup to answer 7.77 from SalesPrice2, with no
    // further RetargetPriceTable call in the test.
    preference.Table.FieldByName("SalesPriceId").setValue(2);
    preference.Save();

    EXPECT_EQ(dmApp->Preference().value(u"SalesPriceId").toInt(), 2);
    EXPECT_EQ(dmLookup->GetItemPrice(500, 600, 5).toString(2), "7.77");
}

// The freeze saves this record inside its own transaction: the shared row
// follows only what commits.
TEST_F(SingleRecord, ProtectionDatesAreWhatCommitted) {
    const QDateTime june30(QDate(2026, 6, 30), QTime());
    TboProtect protect;
    // Replays the freeze's steps in order: validate, open a transaction, prepare, save with
    // Save(false) inside that transaction, then commit or roll back as asked.
    auto saveInOwnTransaction = [&](bool commit) {
        protect.Load(1);
        protect.EnsureEditing();
        protect.Table.FieldByName("ProtectionB").setValue(june30);
        protect.Table.FieldByName("SalesInv").setValue(2);
        protect.ValidateForSave();
        dmApp->StartTrans();
        protect.PrepareForPost();
        protect.Save(false);
        // Checked while the transaction is still open: the shared protection date does not follow
        // a save that has not committed.
        EXPECT_FALSE(dmApp->GetProtectionDate("SalesInv").isValid());
        if (commit)
            dmApp->CommitTrans();
        else
            dmApp->RollbackTrans();
    };

    const QStringList before = stored("Protect");
    // After a rollback, both the stored table and the shared date are as they were.
    saveInOwnTransaction(false);
    EXPECT_FALSE(dmApp->GetProtectionDate("SalesInv").isValid());
    EXPECT_EQ(stored("Protect"), before);

    saveInOwnTransaction(true);
    // After a commit, the SalesInv date is the one saved, PurcInv is still unset, and the stored
    // SalesInv field reads 2.
    EXPECT_EQ(dmApp->GetProtectionDate("SalesInv"), june30);
    EXPECT_FALSE(dmApp->GetProtectionDate("PurcInv").isValid());
    EXPECT_EQ(scalar("select SalesInv from Protect where Id = 1").toInt(), 2);
}

} // namespace
