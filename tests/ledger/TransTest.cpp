// Posting through a document: balances up the GL chains and into customers,
// vendors and items, replacement and deletion, the audit trail, and the
// refusals that must leave everything as it was.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"
#include "ledger/TransLines.h"

namespace {

using namespace ledgertest;

using Posting = LedgerTest;

// "LineNo_:MasterVersion:AccountId/SubAccountId:D|C amount" of the stored lines.
QStringList storedLines(int transId) {
    QStringList out;
    // Reads the stored rows through the application's current database and transaction, ordered by
    // LineNo_ so that the list follows the line numbering.
    for (const db::Row& r : db::selectRows(
             dmApp->Db(), dmApp->Tr(),
             "select * from TransLine where MasterId = :Id order by LineNo_", {{"Id", transId}})) {
        // The side is taken from whichever amount is present: a non-null Credit makes it a credit
        // line, and any other line is printed as a debit.
        const bool credit = !r.value(u"Credit").isNull();
        out << QString("%1:%2:%3/%4:%5 %6")
                   .arg(r.value(u"LineNo_").toInt())
                   .arg(r.value(u"MasterVersion").toInt())
                   .arg(r.value(u"AccountId").toInt())
                   .arg(r.value(u"SubAccountId").toInt())
                   .arg(credit ? "C" : "D")
                   .arg(r.value(credit ? u"Credit" : u"Debit").value<Money>().toString());
    }
    return out;
}

// The sale debits customer 1 under control account 13 and credits sales account 19. The expected
// values show each amount reaching its account and also a higher account: 19 reaches 4, and 13
// reaches 1.
TEST_F(Posting, ASaleRaisesTheIncomeChainAndTheCustomersChain) {
    const int doc = post({Dr(13, "100", 1), Cr(19, "100")});
    EXPECT_EQ(gl(19), M("100"));
    EXPECT_EQ(gl(4), M("100"));
    EXPECT_EQ(cust(1), M("100"));
    EXPECT_EQ(gl(13), M("100"));
    EXPECT_EQ(gl(1), M("100"));
    EXPECT_EQ(cust(2), M("0"));
    // post returns the document's id, which differs from the Trans id. The Trans row points back
    // through SourceId and carries the document's reference in SourceRef.
    const int trans = transIdOf(doc);
    EXPECT_EQ(scalar("select SourceRef from Trans where Id = :Id", {{"Id", trans}}).toString(),
              "TP-0001");
    EXPECT_EQ(scalar("select SourceId from Trans where Id = :Id", {{"Id", trans}}).toInt(), doc);
    // Lines come in the accumulator's bucket order: (19, 0) before (13, 1).
    EXPECT_EQ(storedLines(trans), (QStringList{"1:1:19/0:C 100.00", "2:1:13/1:D 100.00"}));

    // Replacing the invoice with a total of 90 lowers every record on both
    // chains by 10; the new lines continue the numbering under version 2.
    replace(doc, {Dr(13, "90", 1), Cr(19, "90")});
    // Every account on both chains must show the new total, not just the two accounts the lines
    // name.
    for (int id : {19, 4, 13, 1})
        EXPECT_EQ(gl(id), M("90")) << id;
    EXPECT_EQ(cust(1), M("90"));
    EXPECT_EQ(storedLines(trans), (QStringList{"3:2:19/0:C 90.00", "4:2:13/1:D 90.00"}));

    // Deleting the document reverses its amounts and removes both the Trans row and its lines.
    remove(doc);
    for (int id : {19, 4, 13, 1})
        EXPECT_EQ(gl(id), M("0")) << id;
    EXPECT_EQ(cust(1), M("0"));
    EXPECT_EQ(scalar("select count(*) from TransLine").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from Trans").toInt(), 0);
}

// The signs follow each account's normal side. A credit on vendor control 15 shows as +50 on the
// vendor and on 15. The credit of 30 on account 11 shows as -30.
TEST_F(Posting, VendorsAreCreditNormalAndItemsDebitNormal) {
    post({Dr(27, "50"), Cr(15, "50", 1, AcctKind::Vendor)});
    post({Dr(14, "30", 2, AcctKind::Item), Cr(11, "30")});
    EXPECT_EQ(vend(1), M("50"));
    EXPECT_EQ(gl(15), M("50"));
    EXPECT_EQ(gl(2), M("50"));
    EXPECT_EQ(gl(6), M("50"));
    EXPECT_EQ(item(2), M("30"));
    EXPECT_EQ(gl(14), M("30"));
    EXPECT_EQ(gl(11), M("-30"));
    EXPECT_EQ(gl(1), M("0"));
    // The verifier returns an empty list when every balance agrees with its lines. Otherwise it
    // returns one message per disagreement.
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty());
}

TEST_F(Posting, AnUnchangedResaveReplacesTheLinesButTouchesNoBalance) {
    const int doc = post({Dr(13, "100", 1), Cr(19, "100")});
    const int trans = transIdOf(doc);
    // Only the part of the dump before the first "Trans:" marker is compared. The Trans rows
    // themselves get a new version and new lines on resave.
    const QString balancesBefore = everything().section("Trans:", 0, 0);
    // An unchanged row Version after the resave shows that the balance row was never written.
    const int accountVersion = version("GLAcct", 19), customerVersion = version("CustAcct", 1);

    resave(doc);

    EXPECT_EQ(scalar("select Version from Trans where Id = :Id", {{"Id", trans}}).toInt(), 2);
    EXPECT_EQ(storedLines(trans), (QStringList{"3:2:19/0:C 100.00", "4:2:13/1:D 100.00"}));
    // No balance changed and no balance row was even locked.
    EXPECT_EQ(everything().section("Trans:", 0, 0), balancesBefore);
    EXPECT_EQ(version("GLAcct", 19), accountVersion);
    EXPECT_EQ(version("CustAcct", 1), customerVersion);
}

// The 50 debit and 50 credit on account 19 net to zero, so no line is written for 19. Its GLAcct
// version staying at 1 shows that the row was not touched either.
TEST_F(Posting, OpposedAmountsOnOneKeyWriteNoLine) {
    const int doc = post({Dr(19, "50"), Cr(19, "50"), Dr(11, "25"), Cr(18, "25")});
    EXPECT_EQ(storedLines(transIdOf(doc)), (QStringList{"1:1:18/0:C 25.00", "2:1:11/0:D 25.00"}));
    EXPECT_EQ(gl(19), M("0"));
    EXPECT_EQ(version("GLAcct", 19), 1);
}

// Both lines sit on control account 13, so its total stays at 100 while the amount moves between
// the two customers.
TEST_F(Posting, MovingBetweenTwoCustomersLeavesTheControlAccount) {
    post({Dr(13, "100", 1), Cr(19, "100")});
    post({Dr(13, "40", 2), Cr(13, "40", 1)});
    EXPECT_EQ(cust(1), M("60"));
    EXPECT_EQ(cust(2), M("40"));
    EXPECT_EQ(gl(13), M("100"));
    EXPECT_EQ(gl(1), M("100"));
    EXPECT_TRUE(TLedgerVerifier().Run().isEmpty());
}

// Amounts are keyed by kind, account and sub-account. The first entry for a key fixes its group,
// payment reference and method. Later entries only add to its debit and credit.
TEST_F(Posting, TheAccumulatorNetsPerKeyAndWritesGroupByGroup) {
    TboTrans trans;
    trans.StartAppend();
    TTransLines lines;
    lines.AddLine(AcctKind::GeneralLedger, 19, 2, "", 0, Money(), M("100"));
    lines.AddLine(AcctKind::Customer, 13, 1, "chq 7", 3, M("100"), Money(), 1);
    // Merges into the existing 19 key: credit 100 minus debit 30 leaves credit 70. The "ignored"
    // reference and method 9 are dropped.
    lines.AddLine(AcctKind::GeneralLedger, 19, 1, "ignored", 9, M("30"), Money()); // keeps group 2
    lines.AddLine(AcctKind::GeneralLedger, 27, 3, "", 0, M("5"), M("5")); // nets to zero
    lines.AddLine(AcctKind::GeneralLedger, 11, 1, "", 0, M("5"), M("5"));  // nets to zero
    // Five additions make four keys, because the second 19 entry merged into the first. Keys whose
    // amounts net to zero are still counted.
    ASSERT_EQ(lines.Count(), 4);
    // The description goes onto every written line. The 2 is the highest group this document
    // writes.
    lines.WriteToTrans(trans, "Invoice TP-0001", 2);
    QStringList written;
    trans.Lines.ForEachLine([&](DataSet& l) {
        const bool credit = !l.FieldByName("Credit").isNull();
        written
            << QString("%1 %2/%3 %4 %5 %6 %7 %8")
                   .arg(l.FieldByName("AccountKind").asInteger())
                   .arg(l.FieldByName("AccountId").asInteger())
                   .arg(l.FieldByName("SubAccountId").asString())
                   .arg(credit ? "C" : "D")
                   .arg(
                       l.FieldByName(credit ? "Credit" : "Debit").value().value<Money>().toString())
                   .arg(l.FieldByName("PmtRef").asString())
                   .arg(l.FieldByName("PmtMethodId").asString())
                   .arg(l.FieldByName("Description").asString());
    });
    // Group 1, the customer line, is written before group 2. The netted 19 line has no sub-account
    // and keeps the empty reference and method of its first entry. The 27 and 11 keys net to zero
    // and produce nothing.
    EXPECT_EQ(written, (QStringList{"1 13/1 D 100.00 chq 7 3 Invoice TP-0001",
                                    "0 19/ C 70.00   Invoice TP-0001"}));
    // A newly written line starts out uncleared.
    trans.tblLine.First();
    EXPECT_EQ(trans.tblLine.FieldByName("Cleared").asString(), "F");
    // One side per line: entering one amount clears the other.
    trans.tblLine.Edit();
    trans.tblLine.FieldByName("Debit").setValue(MV("70"));
    EXPECT_TRUE(trans.tblLine.FieldByName("Credit").isNull());
    trans.tblLine.FieldByName("Credit").setValue(MV("70"));
    EXPECT_TRUE(trans.tblLine.FieldByName("Debit").isNull());
    // Cancel throws away the trial edit, so the line keeps its written amounts.
    trans.tblLine.Cancel();
    // An amount in a group the document does not write would vanish.
    lines.AddLine(AcctKind::GeneralLedger, 27, 3, "", 0, M("5"), Money());
    EXPECT_EQ(messageOf([&] { lines.WriteToTrans(trans, "x", 2); }),
              "Ledger lines of group 3 have no place in this document (groups 1 to 2)!");
    // ClearLines empties the accumulator, so Count drops to zero.
    lines.ClearLines();
    EXPECT_EQ(lines.Count(), 0);
}

// Each bad set of amounts is tried twice: as a new posting and as a replacement of the saved
// invoice. Every attempt must raise its message and leave the whole dump unchanged.
TEST_F(Posting, RefusalsLeaveEverythingAsItWas) {
    const int doc = post({Dr(13, "100", 1), Cr(19, "100")});
    struct Case {
        const char* name;
        std::vector<Amount> amounts;
        const char* message;
    };
    const Case cases[] = {
        {"a missing GL account", {Dr(11, "10"), Cr(999, "10")}, "GL account 999 does not exist!"},
        {"a missing customer", {Dr(13, "10", 99), Cr(19, "10")}, "CustAcct Id 99: Record not found!"},
        {"a sub-account under an account without sub-ledger",
         {Dr(11, "10"), Cr(19, "10", 1)},
         "\"Sales\" takes no customer, vendor or item!"},
        {"debits and credits that differ by a cent",
         {Dr(11, "10.01"), Cr(19, "10")},
         "The transaction does not balance: debits 10.01, credits 10.00!"},
        {"a line on a group account",
         {Dr(1, "10"), Cr(19, "10")},
         "\"Assets\" is a group account: post to one of its sub-accounts!"},
        {"a control account without its customer",
         {Dr(13, "10"), Cr(19, "10")},
         "\"Accounts Receivable\" is a control account: its lines name a customer!"},
        {"a customer on the vendor control account",
         {Dr(15, "10", 1, AcctKind::Customer), Cr(19, "10")},
         "\"Accounts Payable\" is a control account: its lines name a vendor!"},
    };
    // The refusal's prefix depends on the pass: "TP-0001: " for the saved invoice, "new TestPost:
    // " for a document not yet saved.
    for (bool asReplacement : {false, true}) {
        for (const Case& c : cases) {
            // The dump is taken again before each case, so a case that left anything behind is
            // caught on its own.
            const QString before = everything();
            const QString message = messageOf([&] {
                if (asReplacement)
                    replace(doc, c.amounts);
                else
                    post(c.amounts);
            });
            // The refusal names the document first.
            EXPECT_EQ(message, QString(asReplacement ? "TP-0001: " : "new TestPost: ") + c.message)
                << c.name;
            EXPECT_EQ(everything(), before) << c.name;
        }
    }
}

TEST_F(Posting, AClearedLineBlocksReplacementAndDeletion) {
    const int doc = post({Dr(12, "100"), Cr(19, "100")});
    // Marks the bank lines cleared directly in the table, outside any document.
    execSql("update TransLine set Cleared = 'T', Version = Version + 1 where AccountId = 12");
    const QString before = everything();
    EXPECT_EQ(messageOf([&] {
                  replace(doc, {Dr(12, "90"), Cr(19, "90")});
              }),
              "TP-0001: Transaction has been cleared! Update not allowed!");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(messageOf([&] { remove(doc); }),
              "TP-0001: Transaction has been cleared! Deletion not allowed!");
    EXPECT_EQ(everything(), before);
}

// The reference in the expected message follows the pass: TP-0001 in the first pass and TP-0002 in
// the second, because each pass posts a new document.
TEST_F(Posting, AnotherUsersChangeOfTheTransactionIsRefused) {
    // With the audit trail on, the history copy is the first to miss the
    // stored version: it must still say what happened.
    for (bool audit : {false, true}) {
        setAuditTrail(audit);
        const int doc = post({Dr(11, "100"), Cr(19, "100")});
        const QString before = everything();
        // Another workstation replaces the transaction after this save has loaded it.
        doc_->AfterValidate = [&] {
            TdmApp* mine = dmApp;
            TdmApp other(testsupport::binDir());
            other.OpenDataFile(file_);
            // execSql works through the global dmApp. Pointing it at the second connection makes
            // the update come from another workstation, and the original pointer is restored right
            // afterwards.
            dmApp = &other;
            execSql("update Trans set Version = Version + 1");
            dmApp = mine;
            other.CloseDataFile();
        };
        EXPECT_EQ(messageOf([&] {
                      replace(doc, {Dr(11, "90"), Cr(19, "90")});
                  }),
                  QString("TP-000%1: Cannot update record because it has been changed or deleted "
                          "by another user!")
                      .arg(audit ? 2 : 1))
            << "audit trail " << audit;
        // The hook is cleared so that later saves do not fire it again.
        doc_->AfterValidate = nullptr;
        // The version bump is undone on every Trans row, so the dump can be compared with the one
        // taken before the refused save.
        execSql("update Trans set Version = Version - 1");
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(Posting, WithoutTheAuditTrailNothingGoesToHistory) {
    // With the audit trail off, neither a replacement nor a deletion writes any history row.
    setAuditTrail(false);
    const int doc = post({Dr(11, "100"), Cr(19, "100")});
    replace(doc, {Dr(11, "80"), Cr(19, "80")});
    remove(doc);
    EXPECT_EQ(scalar("select count(*) from TransHist").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from TransLineHist").toInt(), 0);
}

TEST_F(Posting, TheAuditTrailKeepsPreviousAndDeletedVersions) {
    setAuditTrail(true);
    const int doc = post({Dr(11, "100"), Cr(19, "100")});
    const int trans = transIdOf(doc);
    // The audit trail is on here, so the replacement keeps version 1 in history and the deletion
    // keeps version 2 plus a deletion marker.
    replace(doc, {Dr(11, "80"), Cr(19, "80")});
    remove(doc);
    QStringList hist;
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(),
                                           "select Version, Deleted from TransHist where Id = :Id "
                                           "order by Version",
                                           {{"Id", trans}}))
        hist
            << QString("%1%2").arg(r.value(u"Version").toInt()).arg(r.value(u"Deleted").toString());
    // Version 1 superseded, version 2 deleted, and the marker 3 of the deletion.
    EXPECT_EQ(hist, (QStringList{"1F", "2F", "3T"}));
    QStringList lines;
    for (const db::Row& r :
         db::selectRows(dmApp->Db(), dmApp->Tr(),
                        "select MasterVersion, LineNo_, Debit, Credit from TransLineHist "
                        "where MasterId = :Id order by MasterVersion, LineNo_",
                        {{"Id", trans}}))
        lines << QString("%1:%2")
                     .arg(r.value(u"MasterVersion").toInt())
                     .arg(r.value(u"LineNo_").toInt());
    EXPECT_EQ(lines, (QStringList{"1:1", "1:2", "2:3", "2:4", "3:3", "3:4"}));
    // The deletion marker gets a LastModified value of its own.
    EXPECT_FALSE(
        scalar("select LastModified from TransHist where Id = :Id and Version = 3", {{"Id", trans}})
            .isNull());
}

TEST_F(Posting, WithoutBalanceUpdatesOnlyRowsAreWritten) {
    // The document's posting is told to skip balance updates, so the save writes the Trans and
    // line rows only.
    doc_->Posting.SetSkipBalanceUpdate(true);
    const int doc = post({Dr(13, "100", 1), Cr(19, "100")});
    EXPECT_EQ(gl(19), M("0"));
    EXPECT_EQ(cust(1), M("0"));
    EXPECT_EQ(storedLines(transIdOf(doc)).size(), 2);
    // The rows stand for nothing the balances know of: the verifier says so.
    EXPECT_EQ(
        TLedgerVerifier().Run(),
        (QStringList{"GL account 13 (Accounts Receivable): balance 0.00, its lines give 100.00",
                     "GL account 19 (Sales): balance 0.00, its lines give 100.00",
                     "Customer 1 (Customer 1): balance 0.00, its lines give 100.00"}));
}

// AppendLine adds one line per call, in call order. Two debits to the same account stay separate
// lines, each with its own payment method, reference and cleared flag.
TEST_F(Posting, DirectLinesAreWrittenAsGiven) {
    // As a receipt posts: one line per amount, nothing netted.
    TboTrans trans;
    trans.StartAppend();
    trans.Table.FieldByName("Date_").setValue(QDate(2026, 3, 12));
    trans.Table.FieldByName("SourceKind").setValue(SourceKind::CashReceipt);
    trans.AppendLine(AcctKind::GeneralLedger, 12, 0, "Receipt", M("60"), Money(), 1, "chq 1001");
    trans.AppendLine(AcctKind::GeneralLedger, 12, 0, "Receipt", M("40"), Money(), 0, {}, true);
    trans.AppendLine(AcctKind::Customer, 13, 2, "Receipt", Money(), M("100"));
    // Save writes the rows and updates balances. The new Id can be read only after it.
    trans.Save();
    const int id = trans.Table.FieldByName("Id").asInteger();
    EXPECT_EQ(storedLines(id),
              (QStringList{"1:1:12/0:D 60.00", "2:1:12/0:D 40.00", "3:1:13/2:C 100.00"}));
    EXPECT_EQ(
        scalar("select PmtRef from TransLine where MasterId = :Id and LineNo_ = 1", {{"Id", id}})
            .toString(),
        "chq 1001");
    EXPECT_EQ(
        scalar("select Cleared from TransLine where MasterId = :Id and LineNo_ = 2", {{"Id", id}})
            .toString(),
        "T");
    EXPECT_EQ(gl(12), M("100"));
    // The credit of 100 gives customer 2, and control account 13, a balance of -100.
    EXPECT_EQ(cust(2), M("-100"));
    EXPECT_EQ(gl(13), M("-100"));
}

} // namespace
