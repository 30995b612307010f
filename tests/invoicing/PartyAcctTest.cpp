// Customers and vendors: the defaults of a new record, the rules that keep
// one with a balance or with history, and the check documents make before
// they name one.
#include "GJFixture.h"

#include "invoicing/PartyAcctBO.h"

namespace {

using namespace gjtest;

// Fixture for the customer and vendor tests; custRow reads back what a save actually stored.
class PartyAcct : public GJTest {
protected:
    // Renders the chosen CustAcct columns as NAME=value pairs, in select order and joined by
    // single spaces. The expected strings show the names come back upper-cased. Version is
    // included so a test can check what a first save leaves.
    QString custRow(int id) {
        const db::Row r = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                         "select Name, PrintedName, ControlAccountId, Balance, "
                                         "CreditLimit, TermsId, TaxAfterDisc, IsActive, Version "
                                         "from CustAcct where Id = :Id",
                                         {{"Id", id}})
                              .value(0);
        QStringList out;
        for (const QString& n : r.names())
            out << n + '=' + r.value(n).toString();
        return out.join(' ');
    }
};

TEST_F(PartyAcct, NewCustomerTakesThePreferencesAndKeepsItsBalanceAndControlAccount) {
    // Raw SQL sets the customer defaults a new record should take: control account 13, terms 2,
    // credit limit 500 and tax after discount.
    execSql("update Preference set CustControlAcctId = 13, CustTermsId = 2, "
            "CustCreditLimit = 500, CustTaxAfterDisc = 'T' where Id = 1");
    execSql("alter sequence ID_CUSTACCT restart with 3"); // past the fixture's customers
    // Reloads the shared tables after the raw update to Preference, so that the new record reads
    // the values just written.
    dmApp->RefreshSharedTables();
    TboCustAcct c;
    c.StartAppend();
    c.Table.FieldByName("Name").setValue("Acme Ltd");
    c.Table.FieldByName("Balance").setValueForce(MV("9.00")); // never written by a save
    c.Save();
    const int id = c.Table.FieldByName("Id").asInteger();
    // PrintedName is filled from Name and IsActive defaults to T. Balance stays 0.00 despite the
    // forced 9.00 above.
    EXPECT_EQ(custRow(id), "NAME=Acme Ltd PRINTEDNAME=Acme Ltd CONTROLACCOUNTID=13 BALANCE=0.00 "
                           "CREDITLIMIT=500.00 TERMSID=2 TAXAFTERDISC=T ISACTIVE=T VERSION=1");

    c.Load(id);
    // The record must be in edit mode for the control-account guard on an update to run.
    c.EnsureEditing();
    EXPECT_EQ(messageOf([&] { c.Table.FieldByName("ControlAccountId").setValue(15); }),
              "Changing of control account is not allowed during update!");
    // An account of another kind is refused on a new customer too.
    TboCustAcct other;
    other.StartAppend();
    // Here the refusal is the generic invalid-value check, not the update-only message seen above.
    EXPECT_EQ(messageOf([&] { other.Table.FieldByName("ControlAccountId").setValue(15); }),
              "Invalid value!");
}

// Documents and statements are sent to the address: one that could not be
// one (or that a mail program would read as an option) is refused as typed.
TEST_F(PartyAcct, TheEmailAddressIsCheckedAndKept) {
    // Runs the same checks for both kinds through the base class. The casts give the braced list
    // one element type, and each object is owned by the unique_ptr below and freed at the end of
    // its pass.
    for (TboPartyAcct* party : {static_cast<TboPartyAcct*>(new TboCustAcct),
                                static_cast<TboPartyAcct*>(new TboVendAcct)}) {
        std::unique_ptr<TboPartyAcct> p(party);
        p->Load(1);
        p->EnsureEditing();
        // Each of these is refused when assigned, and the message quotes the text exactly as
        // typed.
        for (const char* bad : {"accounts at acme", "-oQ@acme.test", "a@b", "a b@acme.test"})
            EXPECT_EQ(messageOf([&] { p->Table.FieldByName("Email").setValue(bad); }),
                      QString("'%1' is not an e-mail address!").arg(bad));
        p->Table.FieldByName("Email").setValue("accounts@acme.test");
        p->Save();
        // ContactOf reads by kind and id, so this confirms that the saved address reached the
        // stored record.
        EXPECT_EQ(TboPartyAcct::ContactOf(p->Kind(), 1).email, "accounts@acme.test");
        p->Load(1);
        p->EnsureEditing();
        p->Table.FieldByName("Email").setValue(""); // no address is allowed
        p->Save();
        EXPECT_EQ(TboPartyAcct::ContactOf(p->Kind(), 1).email, "");
    }
    // An unknown id yields an empty contact rather than an error.
    EXPECT_TRUE(TboPartyAcct::ContactOf(PartyKind::Customer(), 99).name.isEmpty());
}

TEST_F(PartyAcct, CustomerWithABalanceIsNeitherDeletedNorDeactivated) {
    // Gives customer 1 a 100.00 balance against GL account 12. The journalState snapshot lets the
    // test show that both refusals below changed nothing.
    postEntry({{1, 1, "100.00"}, GLCr(12, "100.00")});
    const QString before = journalState();
    TboCustAcct c;
    c.Load(1);
    EXPECT_EQ(messageOf([&] { c.Delete(); }), "Cannot delete record because balance is not zero!");
    EXPECT_EQ(messageOf([&] { c.Table.FieldByName("IsActive").setValue("F"); }),
              "Customer's balance is not zero!  Cannot set to inactive!");
    EXPECT_EQ(journalState(), before);

    // A negative balance counts as well (vendor side).
    postEntry({{2, 1, "30.00"}, GLCr(12, "30.00")});
    TboVendAcct v;
    v.Load(1);
    EXPECT_EQ(messageOf([&] { v.Delete(); }), "Cannot delete record because balance is not zero!");
    EXPECT_EQ(messageOf([&] { v.Table.FieldByName("IsActive").setValue("F"); }),
              "Vendor's balance is not zero!  Cannot set to inactive!");
}

// Posts 40.00 to customer 2 and then the matching reversal. The balance nets to zero, but ledger
// lines that name the customer remain.
TEST_F(PartyAcct, CustomerWithHistoryIsKeptOnceItsBalanceIsZero) {
    postEntry({{1, 2, "40.00"}, GLCr(12, "40.00")});
    postEntry({GLDr(12, "40.00"), {1, 2, nullptr, "40.00"}});
    const QString before = journalState();
    TboCustAcct c;
    c.Load(2);
    EXPECT_EQ(c.Table.FieldByName("Balance").value().value<Money>(), Money());
    EXPECT_EQ(messageOf([&] { c.Delete(); }),
              "Cannot delete record: the customer is used by ledger lines!");
    EXPECT_EQ(journalState(), before);

    // A document row alone is enough; a customer nothing names goes.
    execSql("insert into CreditMemo (Id, Version, CreationDate, LastModifiedDate, Kind, "
            "CustAcctId) values (1, 1, current_timestamp, current_timestamp, 0, 3)");
    c.Load(3);
    EXPECT_EQ(messageOf([&] { c.Delete(); }), "Cannot delete record: the customer is used by "
                                              "credit memos!");
    // Once the only document naming customer 3 is gone, the delete succeeds and the row is
    // removed.
    execSql("delete from CreditMemo");
    c.Load(3);
    c.Delete();
    EXPECT_EQ(scalar("select count(*) from CustAcct where Id = 3").toInt(), 0);
}

TEST_F(PartyAcct, InactiveOrMissingPartyCannotBeUsedOnANewDocument) {
    execSql("update CustAcct set IsActive = 'F' where Id = 3");
    // Feeds CheckUsable the Name and IsActive row for the given kind and id. An id with no row
    // gives the not-found message, and a call that does not throw yields "(no error)".
    const auto usable = [](const PartyKind& kind, int id) {
        return messageOf([&] {
            TboPartyAcct::CheckUsable(
                kind, db::selectRows(dmApp->Db(), dmApp->Tr(),
                                     QStringLiteral("select Name, IsActive from %1 where Id = %2")
                                         .arg(kind.table)
                                         .arg(id))
                          .value(0));
        });
    };
    EXPECT_EQ(usable(PartyKind::Customer(), 1), "(no error)");
    EXPECT_EQ(usable(PartyKind::Customer(), 3), "Customer 'Customer 3' is inactive!");
    EXPECT_EQ(usable(PartyKind::Vendor(), 99), "Vendor not found!");
}

} // namespace
