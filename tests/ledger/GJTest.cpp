// General-journal entries: the line rules as the user types, the refusals
// that leave everything as it was, posting with tax records, replacement and
// deletion, closing and condense entries, and the registered list.
#include "GJFixture.h"

#include "framework/Repository.h"
#include "ledger/GJBOL.h"
#include "ledger/LedgerVerifier.h"
#include "ledger/Registration.h"

namespace {

using namespace gjtest;

using GeneralJournal = GJTest;

// Returns a zero Money for a null field, so a side of a line that was never typed compares equal
// to M("0") instead of failing on a null QVariant.
Money moneyField(DataSet& t, const char* name) {
    return t.FieldByName(name).isNull() ? Money() : t.FieldByName(name).value().value<Money>();
}

// Each case must be refused by Save with its message and must change nothing stored. The entry
// stays in the buffer in Insert state with every typed line, so the user can correct it.
TEST_F(GeneralJournal, RefusedEntriesLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        std::vector<JL> lines;
        int kind;
        const char* message;
    };
    // The kind case balances and has two lines, so only the unsupported kind 2 can cause its
    // refusal.
    const Case cases[] = {
        {"one line",
         {GLDr(27, "100")},
         0,
         "General journal entry must have at least two line entries!"},
        {"unbalanced",
         {GLDr(27, "100.00"), GLCr(12, "99.99")},
         0,
         "Line entries' credits and debits are not balance!"},
        {"unknown kind", {GLDr(27, "100"), GLCr(12, "100")}, 2, "GJ Kind not supported!"},
    };
    // A stored entry is posted first so the before/after comparison covers non-empty GJ, GJLine,
    // Taxable and DocRef rows, not just empty tables.
    postEntry({GLDr(27, "5"), GLCr(12, "5")});
    const QString before = journalState();
    for (const Case& c : cases) {
        typeEntry(*gj_, c.lines, c.kind);
        // A refusal of an unsaved entry is prefixed "new Journal Entry: "; a stored entry's
        // refusal is prefixed with its Ref, as the "GJ-00001: " message further down shows.
        EXPECT_EQ(messageOf([&] { gj_->Save(); }), QString("new Journal Entry: ") + c.message)
            << c.name;
        EXPECT_EQ(journalState(), before) << c.name;
        // The entry stays in the buffer for the user to correct.
        EXPECT_EQ(gj_->Table.State(), DataSetState::Insert) << c.name;
        EXPECT_EQ(gj_->tblLine.RecordCount(), int(c.lines.size())) << c.name;
    }
}

// Typing an amount rounds it to cents, half away from zero: 10.005 becomes 10.01. A negative
// amount is refused and leaves the earlier value in place. Typing one side of a line clears the
// other side.
TEST_F(GeneralJournal, AmountsAreRoundedToCentsOneSidedAndNeverNegative) {
    typeEntry(*gj_, {});
    DataSet& t = gj_->tblLine;
    t.Append();
    t.FieldByName("GLAcctId").setValue(27);
    // Setting the amount posts the line into the entry's totals straight away, which is why
    // TotalDebit already reads 10.01 before any Post.
    t.FieldByName("Debit").setValue(MV("10.005"));
    EXPECT_EQ(moneyField(t, "Debit"), M("10.01"));
    // The totals take the line in; it is back in edit state for more typing.
    EXPECT_EQ(moneyField(gj_->Table, "TotalDebit"), M("10.01"));
    EXPECT_EQ(t.State(), DataSetState::Edit);
    // Dirty is 1 because the line was changed since it was loaded; the save relies on this flag to
    // tell which lines were touched.
    EXPECT_EQ(t.FieldByName("Dirty").asInteger(), 1);

    EXPECT_EQ(messageOf([&] { t.FieldByName("Debit").setValue(MV("-5")); }),
              "Debit value must be > 0");
    EXPECT_EQ(messageOf([&] { t.FieldByName("Credit").setValue(MV("-5")); }),
              "Credit value must be > 0");
    EXPECT_EQ(moneyField(t, "Debit"), M("10.01"));
    t.Post();

    t.Append();
    t.FieldByName("GLAcctId").setValue(12);
    t.FieldByName("Debit").setValue(MV("3"));
    // Credit 10.0149 rounds down to 10.01. Because the Credit is typed after the Debit, the Debit
    // of 3 is cleared, so the line is credit-only and the entry balances at 10.01.
    t.FieldByName("Credit").setValue(MV("10.0149"));
    EXPECT_TRUE(t.FieldByName("Debit").isNull());
    EXPECT_EQ(moneyField(t, "Credit"), M("10.01"));
    t.Post();
    EXPECT_EQ(moneyField(gj_->Table, "TotalDebit"), M("10.01"));
    EXPECT_EQ(moneyField(gj_->Table, "TotalCredit"), M("10.01"));

    gj_->Save();
    EXPECT_EQ(scalar("select Debit from GJLine where LineNo_ = 1").value<Money>(), M("10.01"));
    EXPECT_EQ(scalar("select Credit from GJLine where LineNo_ = 2").value<Money>(), M("10.01"));
    EXPECT_TRUE(scalar("select Debit from GJLine where LineNo_ = 2").isNull());
    // The GL balance is debit minus credit: account 27 gets +10.01 and account 12 gets -10.01.
    EXPECT_EQ(gl(27), M("10.01"));
    EXPECT_EQ(gl(12), M("-10.01"));

    // Deleting a line takes it out of the totals.
    gj_->Load(gj_->Table.FieldByName("Id").asInteger());
    gj_->tblLine.Last();
    // Deleting the credit line after reloading takes 10.01 off TotalCredit at once, before any
    // save. The debit total keeps its 10.01.
    gj_->Lines.DeleteCurrent();
    EXPECT_EQ(moneyField(gj_->Table, "TotalCredit"), M("0"));
    EXPECT_EQ(moneyField(gj_->Table, "TotalDebit"), M("10.01"));
}

// A line's account type picks which account field is required and which list it draws from. The
// tax item then fills in the rate, the default tax type and the name, and clearing the tax item
// clears the derived fields.
TEST_F(GeneralJournal, TheAccountTypeAndTaxItemDecideWhatALineNeeds) {
    typeEntry(*gj_, {});
    DataSet& t = gj_->tblLine;
    t.Append();
    EXPECT_EQ(t.FieldByName("AccountKind").asInteger(), 0);
    t.FieldByName("GLAcctId").setValue(27);
    // Switching AccountKind to 1 empties GLAcctId, so an account of the old type cannot remain on
    // a customer line.
    t.FieldByName("AccountKind").setValue(1); // a new type clears the account
    EXPECT_TRUE(t.FieldByName("GLAcctId").isNull());
    // With kind 1 the required line fields are the type and CustAcctId; posting without a customer
    // fails with the customer message.
    EXPECT_EQ(gj_->RequiredLineFields(), (QStringList{"AccountKind", "CustAcctId"}));
    EXPECT_EQ(messageOf([&] { t.Post(); }), "Customer is required!");
    t.FieldByName("CustAcctId").setValue(2);
    // Choosing customer 2 fills AccountName, the shared AcctId and the type's display name from
    // that one field.
    EXPECT_EQ(t.FieldByName("AccountName").asString(), "Customer 2");
    EXPECT_EQ(t.FieldByName("AcctId").asInteger(), 2);
    EXPECT_EQ(t.FieldByName("AccountKindName").asString(), "Customer");

    t.FieldByName("TaxId").setValue(kTax10);
    // Choosing tax item 10 looks up its 10 % rate and sets the tax type to "S". Only the known tax
    // types are accepted, so "X" is refused.
    EXPECT_EQ(t.FieldByName("TaxRate").asFloat(), 10.0);
    EXPECT_EQ(t.FieldByName("TaxKind").asString(), "S");
    EXPECT_EQ(t.FieldByName("TaxName").asString(), "Tax 10");
    EXPECT_EQ(messageOf([&] { t.FieldByName("TaxKind").setValue("X"); }), "Invalid value!");
    t.FieldByName("TaxKind").setValue(QVariant());
    EXPECT_EQ(messageOf([&] { t.Post(); }), "Tax Type is required!");
    // Clearing TaxId also empties TaxRate and TaxableTotal, so the line can post without a tax
    // type.
    t.FieldByName("TaxId").setValue(QVariant()); // clearing the tax item clears the rest
    EXPECT_TRUE(t.FieldByName("TaxRate").isNull());
    EXPECT_TRUE(t.FieldByName("TaxableTotal").isNull());
    t.Post();

    // Only what the lists offer: posting accounts, active parties, tax items.
    t.Append();
    struct Refusal {
        const char* field;
        int value;
        const char* message;
    };
    // Each refused value leaves the field null. A group account, a control account and a non-tax
    // item fail the list check with "Invalid value!". Ids that do not exist at all fail the lookup
    // with a "Record not found!" message naming the table.
    for (const Refusal& r : {Refusal{"GLAcctId", 6, "Invalid value!"},      // a group
                             Refusal{"GLAcctId", 13, "Invalid value!"},     // a control account
                             Refusal{"GLAcctId", 999, "GLAcct Id 999: Record not found!"},
                             Refusal{"TaxId", 1, "Invalid value!"},         // not a tax item
                             Refusal{"TaxId", 999, "ItemAcct Id 999: Record not found!"}}) {
        EXPECT_EQ(messageOf([&] { t.FieldByName(r.field).setValue(r.value); }), r.message)
            << r.field << " " << r.value;
        EXPECT_TRUE(t.FieldByName(r.field).isNull());
    }
    // Vendor 2 is made inactive directly in the table, so the vendor list stops offering it and
    // choosing it is refused.
    execSql("update VendAcct set IsActive = 'F' where Id = 2");
    t.FieldByName("AccountKind").setValue(2);
    EXPECT_EQ(messageOf([&] { t.FieldByName("VendAcctId").setValue(2); }), "Invalid value!");
    t.Cancel();

    // A line that got its amount before its account is posted with its rules
    // lifted; the save still refuses it.
    t.Append();
    // Typing the amount first posts the line with its rules lifted, so the Cancel below only
    // leaves edit state. The line stays, which makes two lines in all.
    t.FieldByName("Credit").setValue(MV("5"));
    t.Cancel(); // the amount rule has posted it already
    EXPECT_EQ(t.RecordCount(), 2);
    t.Last();
    t.Edit();
    t.FieldByName("Description").setValue("no account yet");
    // Once the line is edited again its rules apply, and posting without an account fails.
    EXPECT_EQ(messageOf([&] { t.Post(); }), "GL Account is required!");
    t.Cancel();
    t.First();
    t.Edit();
    t.FieldByName("Debit").setValue(MV("5"));
    t.Post();
    const QString before = journalState();
    // The save checks every line again, the one posted with its rules lifted included. It refuses
    // the entry and stores nothing.
    EXPECT_EQ(messageOf([&] { gj_->Save(); }), "new Journal Entry: GL Account is required!");
    EXPECT_EQ(journalState(), before);
}

TEST_F(GeneralJournal, ATaxLineIsTheTaxAndTaxableTotalItsBase) {
    struct Case {
        JL line;
        const char* taxableTotal;
        const char* recordTax; // nullptr: no record
        const char* recordKind;
    };
    const Case cases[] = {
        {{0, 16, nullptr, "10.00", kTax10, "S"}, "100.00", "10.00", "S"},
        {{0, 16, "10.00", nullptr, kTax10, "S"}, "-100.00", "-10.00", "S"},
        {{0, 16, "10.00", nullptr, kTax10, "P"}, "100.00", "10.00", "P"},
        {{0, 16, nullptr, "10.00", kTax10, "P"}, "-100.00", "-10.00", "P"},
        {{0, 16, nullptr, "1.00", kTax7, "S"}, "14.29", "1.00", "S"},
        {{1, 3, "7.00", nullptr, kTax7, "P"}, "100.00", "7.00", "P"},
    };
    for (const Case& c : cases) {
        const char* amount = c.line.debit ? c.line.debit : c.line.credit;
        const QString name = QString::fromLatin1(c.line.taxKind) +
                             (c.line.debit ? " Dr " : " Cr ") + QString::fromLatin1(amount);
        // Each case gets a GL 12 line on the opposite side with the same amount, so the entry
        // balances and saves.
        typeEntry(*gj_, {c.line, c.line.debit ? GLCr(12, amount) : GLDr(12, amount)});
        gj_->tblLine.First();
        EXPECT_EQ(moneyField(gj_->tblLine, "TaxableTotal"), M(c.taxableTotal)) << name;
        gj_->Save();
        const int id = gj_->Table.FieldByName("Id").asInteger();
        const auto rows = db::selectRows(
            dmApp->Db(), dmApp->Tr(), "select * from Taxable where SourceId = :Id", {{"Id", id}});
        // Each saved entry gets exactly one Taxable row. The row carries the source kind 0, the
        // entry's Ref, description and date, and the line's tax item and type.
        ASSERT_EQ(rows.size(), 1) << name;
        const db::Row& r = rows.first();
        EXPECT_EQ(r.value(u"SourceKind").toInt(), 0) << name;
        EXPECT_EQ(r.value(u"Tax").value<Money>(), M(c.recordTax)) << name;
        EXPECT_EQ(r.value(u"Taxable").value<Money>(), M(c.taxableTotal)) << name;
        EXPECT_EQ(r.value(u"Kind").toString(), c.recordKind) << name;
        EXPECT_EQ(r.value(u"TaxId").toInt(), c.line.tax) << name;
        EXPECT_EQ(r.value(u"SourceRef").toString(), gj_->Table.FieldByName("Ref").asString());
        EXPECT_EQ(r.value(u"Description").toString(), "Journal") << name;
        EXPECT_EQ(r.value(u"Date_").toDateTime().date(), QDate(2026, 3, 10)) << name;
    }
    // A zero rate gives no base and no record.
    execSql("update ItemAcct set Perc = 0 where Id = 11");
    // With the rate of item 11 set to 0 no base can be worked out. TaxableTotal is 0 and no row is
    // written, so the count stays at one row per case above.
    typeEntry(*gj_, {{0, 16, nullptr, "3.00", kTax7, "S"}, GLDr(12, "3.00")});
    gj_->tblLine.First();
    EXPECT_EQ(moneyField(gj_->tblLine, "TaxableTotal"), M("0"));
    gj_->Save();
    EXPECT_EQ(scalar("select count(*) from Taxable").toInt(), int(std::size(cases)));
}

// Each save deletes the entry's tax rows and writes new ones, numbered on from the highest number
// used before. The first save writes 1 and 2, the second 3 and 4, the third 5 and 6. The new rows
// carry the latest description.
TEST_F(GeneralJournal, EverySaveReplacesTheTaxRowsAndNumbersOnFromTheLastOnes) {
    const int id = postEntry({{0, 16, nullptr, "10.00", kTax10, "S"},
                              {0, 16, "7.00", nullptr, kTax7, "P"},
                              GLDr(12, "3.00")});
    // Another kind of document with the same id keeps its row.
    execSql("insert into Taxable (SourceKind, SourceId, LineNo_, Taxable, TaxId, Kind, Tax) "
            "values (1, :Id, 1, 50, 10, 'S', 5)",
            {{"Id", id}});
    auto numbers = [&] {
        QStringList out;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(),
                            "select LineNo_ from Taxable where SourceKind = 0 and SourceId = :Id "
                            "order by LineNo_",
                            {{"Id", id}}))
            out << r.value(u"LineNo_").toString();
        return out;
    };
    EXPECT_EQ(numbers(), (QStringList{"1", "2"}));
    for (int save = 2; save <= 3; ++save) {
        gj_->Load(id);
        gj_->EnsureEditing();
        gj_->Table.FieldByName("Description").setValue(QString("Save %1").arg(save));
        gj_->Save();
    }
    EXPECT_EQ(numbers(), (QStringList{"5", "6"}));
    EXPECT_EQ(scalar("select count(*) from Taxable where Description = 'Save 3'").toInt(), 2);

    gj_->Load(id);
    gj_->Delete();
    EXPECT_TRUE(numbers().isEmpty());
    EXPECT_EQ(scalar("select count(*) from Taxable").toInt(), 1);
}

TEST_F(GeneralJournal, AFailedSaveWritesNothingAndReleasesItsNumber) {
    // Account 60 is a posting account under group 6, created only so it can be removed after a
    // line is typed on it.
    execSql("insert into GLAcct (Id, Version, Name, IsGroup, ParentId, Pos, Kind, Balance) "
            "values (60, 1, 'Doomed', 'F', 6, 9, 4, 0)");
    const int stored = postEntry({{0, 16, nullptr, "10.00", kTax10, "S"}, GLDr(12, "10.00")});

    // The account is gone by the time the balances are written, after the
    // journal, its lines, its tax rows and its transaction.
    typeEntry(*gj_, {{0, 16, nullptr, "20.00", kTax10, "S"}, GLDr(60, "20.00")});
    // The account is removed after the line passed its checks, so the failure only shows up late
    // in the save. journalState then proves that everything written before the failure was rolled
    // back.
    execSql("delete from GLAcct where Id = 60");
    const QString before = journalState();
    EXPECT_EQ(messageOf([&] { gj_->Save(); }), "new Journal Entry: GLAcct Id 60: Record not found!");
    EXPECT_EQ(journalState(), before);
    // The new entry still has no Ref after the failure: the number it drew is not kept.
    EXPECT_TRUE(gj_->Table.FieldByName("Ref").asString().isEmpty());

    // A replacement that fails keeps the stored entry and its rows.
    execSql("insert into GLAcct (Id, Version, Name, IsGroup, ParentId, Pos, Kind, Balance) "
            "values (60, 1, 'Doomed', 'F', 6, 9, 4, 0)");
    gj_->Load(stored);
    gj_->EnsureEditing();
    gj_->tblLine.Last();
    gj_->tblLine.Edit();
    gj_->tblLine.FieldByName("GLAcctId").setValue(60);
    gj_->tblLine.Post();
    execSql("delete from GLAcct where Id = 60");
    const QString storedState = journalState();
    // The stored entry's message is prefixed with its Ref, and its rows, balances and tax records
    // stay as they were before the save.
    EXPECT_EQ(messageOf([&] { gj_->Save(); }), "GJ-00001: GLAcct Id 60: Record not found!");
    EXPECT_EQ(journalState(), storedState);

    // The number the failed save drew is given to the next entry (record
    // ids may skip: only document numbers are gapless).
    const int next = postEntry({GLDr(27, "1"), GLCr(12, "1")});
    // The record id can skip past the one used by the failed save, but the Ref does not: GJ-00002
    // follows GJ-00001.
    EXPECT_GT(next, stored);
    EXPECT_EQ(gj_->Table.FieldByName("Ref").asString(), "GJ-00002");
}

// The entry posts 110 to customer 1, 10 of tax to GL 16 and 100 to GL 19. The customer line also
// moves control account 13. The checks then cover the stored transaction lines, the reference and
// the timestamps, a replacement, and a delete that clears every related table.
TEST_F(GeneralJournal, PostingEditingAndDeletingKeepTheLedgerInStep) {
    const int id = postEntry(
        {{1, 1, "110.00", nullptr}, {0, 16, nullptr, "10.00", kTax10, "S"}, GLCr(19, "100.00")});
    EXPECT_EQ(gj_->Table.FieldByName("Ref").asString(), "GJ-00001");
    const int trans = gjTransId(id);
    ASSERT_GT(trans, 0);
    // A customer line posts to the control account with the customer as
    // sub-account; both balances move together.
    EXPECT_EQ(cust(1), M("110"));
    EXPECT_EQ(gl(13), M("110"));
    EXPECT_EQ(gl(16), M("10"));
    EXPECT_EQ(gl(19), M("100"));
    const auto lines =
        db::selectRows(dmApp->Db(), dmApp->Tr(),
                       "select AccountKind, AccountId, SubAccountId, Description from TransLine "
                       "where MasterId = :Id order by LineNo_",
                       {{"Id", trans}});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(u"AccountKind").toInt(), 1);
    EXPECT_EQ(lines[0].value(u"AccountId").toInt(), 13);
    EXPECT_EQ(lines[0].value(u"SubAccountId").toInt(), 1);
    EXPECT_EQ(scalar("select SourceRef from Trans where Id = :Id", {{"Id", trans}}).toString(),
              "GJ-00001");
    EXPECT_EQ(scalar("select SourceId from Trans where Id = :Id", {{"Id", trans}}).toInt(), id);
    // One save, one moment: the entry and its ledger transaction are stamped alike.
    EXPECT_EQ(scalar("select count(*) from GJ g join Trans t on t.Id = g.TransId where g.Id = :Id "
                     "and g.CreationDate = g.LastModifiedDate and t.LastModified = "
                     "g.LastModifiedDate",
                     {{"Id", id}})
                  .toInt(),
              1);

    // Edit a stored line, then delete it before saving: it goes from GJLine.
    // New lines continue the numbering; positions close up.
    gj_->EnsureEditing();
    DataSet& t = gj_->tblLine;
    t.First();
    t.Edit();
    t.FieldByName("Description").setValue("edited");
    t.Post();
    gj_->Lines.DeleteCurrent();
    typeLine(*gj_, {2, 1, "110.00", nullptr});
    gj_->Save();
    const auto stored = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        "select LineNo_, Pos, AccountKind from GJLine where MasterId = :Id order by Pos",
        {{"Id", id}});
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].value(u"LineNo_").toInt(), 2);
    EXPECT_EQ(stored[2].value(u"LineNo_").toInt(), 4);
    EXPECT_EQ(stored[2].value(u"Pos").toInt(), 3);
    EXPECT_EQ(stored[2].value(u"AccountKind").toInt(), 2);
    EXPECT_EQ(cust(1), M("0"));
    EXPECT_EQ(gl(13), M("0"));
    EXPECT_EQ(vend(1), M("-110")); // a debit lowers a vendor's balance
    // A replacement reuses the entry's ledger transaction instead of creating another one.
    EXPECT_EQ(gjTransId(id), trans);
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty());

    gj_->Load(id);
    gj_->Delete();
    for (const char* table : {"GJ", "GJLine", "Trans", "TransLine", "Taxable"})
        EXPECT_EQ(scalar(QString("select count(*) from %1").arg(table)).toInt(), 0) << table;
    // After the delete no account holds a balance, and every row tied to the entry, from GJ to
    // Taxable, is gone.
    EXPECT_EQ(scalar("select count(*) from GLAcct where Balance <> 0").toInt(), 0);
    EXPECT_EQ(vend(1), M("0"));
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty());
}

// An account moved to another group after this workstation read the chart
// (here straight in the data file, as another workstation's save would
// leave it): the save finds the account's stored shape differs, reads the
// chart again and moves the groups the account now belongs to.
TEST_F(GeneralJournal, AnAccountMovedElsewhereMovesItsNewGroups) {
    // The first posting moves group 6. The SQL below moves account 27 under group 8 and shifts its
    // 10 there, as a save from another workstation would. The second posting of 5 must then add to
    // group 8 only: 10 + 5 gives 15, and group 6 stays at 0.
    postEntry({GLDr(27, "10"), GLCr(12, "10")});
    execSql("update GLAcct set ParentId = 8, Kind = 10 where Id = 27");
    execSql("update GLAcct set Balance = Balance - 10 where Id = 6");
    execSql("update GLAcct set Balance = coalesce(Balance, 0) + 10 where Id = 8");
    postEntry({GLDr(27, "5"), GLCr(12, "5")});
    EXPECT_EQ(gl(27), M("15"));
    EXPECT_EQ(gl(8), M("15"));
    EXPECT_EQ(gl(6), M("0"));
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty());
}

TEST_F(GeneralJournal, AClosingEntryPostsAClosingTransaction) {
    // Kind 1 on the entry becomes Kind 1 on its transaction, and kind 0 stays 0. Both transactions
    // carry SourceKind 0.
    const int closing = postEntry({GLDr(19, "40"), GLCr(17, "40")}, 1);
    const int ordinary = postEntry({GLDr(27, "40"), GLCr(12, "40")}, 0);
    for (auto [id, kind] : {std::pair{closing, 1}, std::pair{ordinary, 0}}) {
        const int trans = gjTransId(id);
        EXPECT_EQ(scalar("select Kind from Trans where Id = :Id", {{"Id", trans}}).toInt(), kind);
        EXPECT_EQ(scalar("select SourceKind from Trans where Id = :Id", {{"Id", trans}}).toInt(),
                  0);
    }
}

TEST_F(GeneralJournal, CondenseModeWritesRowsOnlyAndClearsBankLines) {
    // In condense mode the entry writes its rows but changes no balance. The line on account 12 is
    // stored cleared, while the customer's control-account line on 13 is not.
    gj_->SetCondenseMode(true);
    // Opening entries carry whatever the ledger held, customers included.
    postEntry({{1, 1, "25", nullptr}, GLCr(12, "25")});
    EXPECT_EQ(scalar("select count(*) from GLAcct where Balance <> 0").toInt(), 0);
    EXPECT_EQ(scalar("select Cleared from TransLine where AccountId = 12").toString(), "T");
    EXPECT_EQ(scalar("select Cleared from TransLine where AccountId = 13").toString(), "F");
}

TEST_F(GeneralJournal, SetAllCopiesTheEntryTextToEveryLine) {
    // Called with no entry in the buffer, SetAllDescriptions returns without error.
    gj_->SetAllDescriptions(); // no entry: nothing to do
    typeEntry(*gj_, {GLDr(27, "1"), GLCr(12, "1")}, 0, "Monthly rent");
    // The entry's description is copied into both lines. The save then carries it into the GJLine
    // rows and the ledger transaction lines alike.
    gj_->SetAllDescriptions();
    gj_->Save();
    EXPECT_EQ(scalar("select count(*) from GJLine where Description = 'Monthly rent'").toInt(), 2);
    EXPECT_EQ(scalar("select count(*) from TransLine where Description = 'Monthly rent'").toInt(),
              2);
}

// RegisterLedger fills a fresh context. The "GJ" list is acquired from that context, and its
// business object is used to type and save a second entry.
TEST_F(GeneralJournal, TheRegisteredListSavesAndLocatesEntries) {
    TdmContext context;
    dmContext = &context;
    RegisterLedger(context);
    EXPECT_TRUE(context.BusinessObjects.IsRegistered("GLAcct"));
    EXPECT_TRUE(context.BusinessObjectLists.IsRegistered("GLAcct"));
    postEntry({GLDr(27, "1"), GLCr(12, "1")});
    {
        auto* list = context.BusinessObjectLists.AcquireAs<TbolGJ>("GJ");
        ASSERT_NE(list, nullptr);
        auto* gj = dynamic_cast<TboGJ*>(list->BusinessObject);
        ASSERT_NE(gj, nullptr);
        // The list query already shows the entry posted directly through the fixture's journal
        // object.
        EXPECT_EQ(list->Query.RecordCount(), 1);
        list->NewCurrent();
        for (const JL& l : {GLDr(29, "800"), GLCr(12, "800")})
            typeLine(*gj, l);
        // SaveAndLocate saves the new entry, refreshes the query to two rows and leaves the cursor
        // on the new entry, GJ-00002.
        list->SaveAndLocate();
        EXPECT_EQ(list->Query.RecordCount(), 2);
        EXPECT_EQ(list->Query.FieldByName("Ref").asString(), "GJ-00002");
        // The list is released before the context goes out of scope, and the global context
        // pointer is cleared after it.
        context.BusinessObjectLists.Release(list);
    }
    dmContext = nullptr;
    EXPECT_EQ(gl(29), M("800"));
}

} // namespace
