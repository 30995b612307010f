// Schedules that repeat a stored journal entry or sales invoice, and the
// run that posts what is due through the documents' own saves.
#include "TradeInvFixture.h"

#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "ledger/GJBO.h"
#include "recurring/RecurringDocBO.h"
#include "recurring/RecurringPoster.h"

namespace {

using namespace tradeinv;
using Poster = TRecurringPoster;

QDate D(int y, int m, int d) {
    return QDate(y, m, d);
}

// Occurrence n is counted from the start date, not from the previous occurrence: from 31 January,
// n = 1 clamps to 28 February but n = 2 gives 31 March again, in the leap year 2028 n = 1 gives 29
// February, and n = 0 is the start date itself.
TEST(RecurringDates, OccurrencesKeepTheStartDayOrTakeTheMonthEnd) {
    struct Case {
        QDate start;
        int frequency, every, n;
        QDate expected;
    };
    // MonthEnd lands on the last day of the target month whatever the start day, while Weeks and
    // Days add whole days, so two weeks from 28 December 2026 cross into 11 January 2027 and three
    // days from 27 February reach 2 March.
    const Case cases[] = {
        {D(2026, 1, 31), TboRecurringDoc::Months, 1, 1, D(2026, 2, 28)},
        {D(2026, 1, 31), TboRecurringDoc::Months, 1, 2, D(2026, 3, 31)},
        {D(2028, 1, 31), TboRecurringDoc::Months, 1, 1, D(2028, 2, 29)},
        {D(2026, 1, 15), TboRecurringDoc::Months, 3, 2, D(2026, 7, 15)},
        {D(2026, 4, 30), TboRecurringDoc::MonthEnd, 1, 1, D(2026, 5, 31)},
        {D(2026, 1, 10), TboRecurringDoc::MonthEnd, 1, 1, D(2026, 2, 28)},
        {D(2026, 12, 28), TboRecurringDoc::Weeks, 2, 1, D(2027, 1, 11)},
        {D(2026, 2, 27), TboRecurringDoc::Days, 3, 1, D(2026, 3, 2)},
        {D(2026, 2, 27), TboRecurringDoc::Days, 3, 0, D(2026, 2, 27)},
    };
    // On a failure the stream names the start date, frequency and n of the case.
    for (const Case& c : cases)
        EXPECT_EQ(TboRecurringDoc::Occurrence(c.start, c.frequency, c.every, c.n), c.expected)
            << c.start.toString(Qt::ISODate) << " f" << c.frequency << " n" << c.n;
    // The end date and the count stop the schedule.
    EXPECT_FALSE(
        TboRecurringDoc::NextAfter(D(2026, 1, 31), 0, 2, 1, 2, D(2026, 3, 30), 0).isValid());
    // Read from these cases, NextAfter takes the start date, the count at which the dates
    // restarted, the frequency, the every step, the occurrences done, the end date and the maximum
    // count, with 0 and an invalid date putting no limit; the end date is inclusive, so 31 March
    // passes an end of 31 March but not one of 30 March.
    EXPECT_EQ(TboRecurringDoc::NextAfter(D(2026, 1, 31), 0, 2, 1, 2, D(2026, 3, 31), 0),
              D(2026, 3, 31));
    // With three occurrences done against a maximum of three, no date is left.
    EXPECT_FALSE(TboRecurringDoc::NextAfter(D(2026, 1, 31), 0, 2, 1, 3, {}, 3).isValid());
    // Dates started afresh at occurrence 3 count from there; the count
    // still takes every occurrence done.
    EXPECT_EQ(TboRecurringDoc::NextAfter(D(2026, 5, 15), 3, 2, 1, 4, {}, 0), D(2026, 6, 15));
    // Occurrence 4 is one step after the restart at 3, so 15 May gives 15 June; with five done
    // against a maximum of five the schedule has ended.
    EXPECT_FALSE(TboRecurringDoc::NextAfter(D(2026, 5, 15), 3, 2, 1, 5, {}, 5).isValid());
}

// Builds model documents and schedules through their business objects' Save, so every record goes
// through the same checks a document save runs.
class RecurringTest : public TradeInvTest {
protected:
    // A journal entry: general expenses 100.00 against the owner's capital.
    int journalModel() {
        TboGJ gj;
        gj.StartAppend();
        gj.Table.FieldByName("Date_").setValue(D(2025, 12, 31));
        gj.Table.FieldByName("Description").setValue("Rent accrual");
        // Each pair is an account id and whether its 100.00 goes to Debit or to Credit, so the
        // entry balances with 27 debited and 18 credited.
        for (auto [account, debit] : {std::pair{27, true}, std::pair{18, false}}) {
            DataSet& t = gj.tblLine;
            t.Append();
            t.FieldByName("AccountKind").setValue(0);
            t.FieldByName("GLAcctId").setValue(account);
            t.FieldByName(debit ? "Debit" : "Credit")
                .setValue(QVariant::fromValue(Money::fromDouble(100)));
            t.Post();
        }
        // The model is itself saved and posted, as GJ-00001 dated 31 December 2025, which is why
        // the copies start at GJ-00002.
        gj.Save();
        // The new record's Id is what the schedule stores as ModelId.
        return gj.Table.FieldByName("Id").asInteger();
    }
    // A sales invoice to Acme: two hours of repair at 50.00 with 10 % tax.
    int invoiceModel() {
        // start fills the fixture's sales invoice with two units of the Service item; once saved
        // the model is INV-00001 and already counts in the customer's balance.
        start(*sales_, {{Service, 2}});
        sales_->Table.FieldByName("Date_").setValue(D(2025, 12, 31));
        sales_->Save();
        return sales_->Table.FieldByName("Id").asInteger();
    }
    // Every is left at its default, which the monthly results show steps by one; StartDate is set
    // as a date-time at midnight, matching the date-times the dumps show.
    int schedule(const QString& name, const QString& kind, int modelId, QDate startDate,
                 int frequency = TboRecurringDoc::Months) {
        TboRecurringDoc s;
        s.StartAppend();
        s.Table.FieldByName("Name").setValue(name);
        s.Table.FieldByName("DocKind").setValue(kind);
        s.Table.FieldByName("ModelId").setValue(modelId);
        s.Table.FieldByName("Frequency").setValue(frequency);
        s.Table.FieldByName("StartDate").setValue(startDate.startOfDay());
        // Save runs the schedule's checks, so a bad or duplicate schedule throws here, which
        // ScheduleRefusals relies on.
        s.Save();
        return s.Table.FieldByName("Id").asInteger();
    }
    // One line per result, giving schedule name, ISO due date, then the posted document's
    // reference or the refusal reason; lines are joined without a trailing newline, so a run that
    // returns nothing reports an empty string.
    static QString report(const QList<Poster::TResult>& results) {
        QStringList out;
        for (const auto& r : results)
            out << QStringLiteral("%1 %2 %3")
                       .arg(r.schedule, r.dueDate.toString(Qt::ISODate),
                            r.posted ? r.document : "refused: " + r.reason);
        return out.join('\n');
    }
};

// PostDue posts every occurrence due on or before the given date, schedule after schedule in the
// order they were created, each copy taking the next document number.
TEST_F(RecurringTest, MonthlyEntryAndInvoicePostThreeMonthsWithTheirLedger) {
    schedule("Rent accrual", "GJ", journalModel(), D(2026, 1, 31));
    schedule("Service contract", "SalesInv", invoiceModel(), D(2026, 1, 31));

    // Each copied invoice gets its due date 30 days after its own date, so 31 January gives 2
    // March instead of the model's 30 January.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 3, 31))), "Rent accrual 2026-01-31 GJ-00002\n"
                                                       "Rent accrual 2026-02-28 GJ-00003\n"
                                                       "Rent accrual 2026-03-31 GJ-00004\n"
                                                       "Service contract 2026-01-31 INV-00002\n"
                                                       "Service contract 2026-02-28 INV-00003\n"
                                                       "Service contract 2026-03-31 INV-00004");
    // Each copy dated on its occurrence, with its due date from the new date.
    EXPECT_EQ(dump("select Ref, Date_, DueDate, Total, Tax from SalesInv order by Id"),
              "INV-00001|2025-12-31T00:00:00.000|2026-01-30T00:00:00.000|110.0000|10.0000\n"
              "INV-00002|2026-01-31T00:00:00.000|2026-03-02T00:00:00.000|110.0000|10.0000\n"
              "INV-00003|2026-02-28T00:00:00.000|2026-03-30T00:00:00.000|110.0000|10.0000\n"
              "INV-00004|2026-03-31T00:00:00.000|2026-04-30T00:00:00.000|110.0000|10.0000\n");
    // Journal copies keep the model's description and take the occurrence's date.
    EXPECT_EQ(dump("select Ref, Date_, Description from GJ order by Id"),
              "GJ-00001|2025-12-31T00:00:00.000|Rent accrual\n"
              "GJ-00002|2026-01-31T00:00:00.000|Rent accrual\n"
              "GJ-00003|2026-02-28T00:00:00.000|Rent accrual\n"
              "GJ-00004|2026-03-31T00:00:00.000|Rent accrual\n");
    // Model and three copies of each: 4 x 110.00 receivable, 4 x 100.00 expense.
    EXPECT_EQ(dump("select Id, Balance from GLAcct where Id in (13, 16, 18, 19, 27) order by Id"),
              "13|440.0000\n16|40.0000\n18|400.0000\n19|400.0000\n27|400.0000\n");
    // Every copy's ledger lines dated on its own day.
    EXPECT_EQ(dump("select t.Date_, sum(l.Debit), sum(l.Credit) from TransLine l join Trans t "
                   "on t.Id = l.MasterId group by t.Date_ order by t.Date_"),
              "2025-12-31T00:00:00.000|210.0000|210.0000\n"
              "2026-01-31T00:00:00.000|210.0000|210.0000\n"
              "2026-02-28T00:00:00.000|210.0000|210.0000\n"
              "2026-03-31T00:00:00.000|210.0000|210.0000\n");
    // Acme owes the model and three copies, 4 x 110.00; in the ledger above each day carries
    // 210.00 on each side, 110.00 from the invoice and 100.00 from the entry.
    EXPECT_EQ(dump("select Balance from CustAcct"), "440.0000\n");
    // After three occurrences NextDate is occurrence 3 from 31 January, clamped to 30 April.
    EXPECT_EQ(dump("select Name, PostedCount, NextDate from RecurringDoc order by Id"),
              "Rent accrual|3|2026-04-30T00:00:00.000\n"
              "Service contract|3|2026-04-30T00:00:00.000\n");
    // allVerifiersClean is the fixture's consistency check over all the data written.
    allVerifiersClean();

    // A second run the same day finds nothing due and writes nothing.
    const QString before = everything();
    EXPECT_EQ(report(Poster::PostDue(D(2026, 3, 31))), "");
    EXPECT_EQ(everything(), before);
}

// The invoice schedule is created first here, so it is tried first, and its refusal does not stop
// the journal schedule after it.
TEST_F(RecurringTest, RefusedOccurrenceIsReportedWrittenNowhereAndStaysDue) {
    const int invoice = schedule("Service contract", "SalesInv", invoiceModel(), D(2026, 1, 31));
    schedule("Rent accrual", "GJ", journalModel(), D(2026, 1, 31));
    // The invoice's own save refuses an inactive customer, and the reason comes back prefixed with
    // the document's title, new Sales Invoice.
    execSql("update CustAcct set IsActive = 'F' where Id = 1");
    dmApp->RefreshSharedTables();
    // These snapshots show that the refusal wrote no invoice and moved no balance.
    const QString invoices = dump("select * from SalesInv");
    const QString ledgerOfAcme = dump("select Balance from CustAcct");

    const auto results = Poster::PostDue(D(2026, 1, 31));
    EXPECT_EQ(report(results),
              "Service contract 2026-01-31 refused: new Sales Invoice: Customer 'Acme' is "
              "inactive!\n"
              "Rent accrual 2026-01-31 GJ-00002");
    EXPECT_EQ(dump("select * from SalesInv"), invoices);
    EXPECT_EQ(dump("select Balance from CustAcct"), ledgerOfAcme);
    EXPECT_EQ(
        scalar("select count(*) from RecurringPosted where RecurringDocId = :Id", {{"Id", invoice}})
            .toInt(),
        0);
    // Due still lists the refused occurrence, since nothing recorded it as posted.
    EXPECT_EQ(Poster::Due(D(2026, 1, 31)).size(), 1);
    verifiersClean();

    // Once the customer is active again the occurrence goes through.
    execSql("update CustAcct set IsActive = 'T' where Id = 1");
    dmApp->RefreshSharedTables();
    // The retry posts the same 31 January occurrence as INV-00002, so the refusal used up no
    // number.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 1, 31))), "Service contract 2026-01-31 INV-00002");
}

// The model already puts 110.00 on Acme's account, so a copy would bring it to 220.00, over the
// 150.00 limit, and the run takes the credit-limit question as a refusal.
TEST_F(RecurringTest, CreditQuestionRefusesTheOccurrence) {
    const int model = invoiceModel();
    schedule("Service contract", "SalesInv", model, D(2026, 1, 31));
    execSql("update CustAcct set CreditLimit = 150 where Id = 1");
    dmApp->RefreshSharedTables();
    const auto results = Poster::PostDue(D(2026, 1, 31));
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].posted);
    EXPECT_TRUE(results[0].reason.startsWith("Credit limit exceeded!")) << results[0].reason;
    // Only the model is left in SalesInv.
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 1);
}

// An occurrence dated on the freeze date itself is refused, as the journal's 31 January shows.
TEST_F(RecurringTest, AnOccurrenceOnAFrozenDateIsRefusedAndTheOthersPost) {
    schedule("Rent accrual", "GJ", journalModel(), D(2026, 1, 31));
    schedule("Service contract", "SalesInv", invoiceModel(), D(2026, 2, 28));
    execSql("update Protect set FreezeDate = '2026-01-31', Version = Version + 1 where Id = 1");

    // After its refusal the journal schedule is not tried again for 28 February in the same run,
    // so only one line reports it, while the invoice schedule, starting 28 February, still posts.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 2, 28))),
              "Rent accrual 2026-01-31 refused: new Journal Entry: Cannot update data that are "
              "before the freeze date!\n"
              "Service contract 2026-02-28 INV-00002");
    // The refused schedule keeps its count and next date, and the posted one moves to 28 March,
    // keeping its start day.
    EXPECT_EQ(dump("select Name, PostedCount, NextDate from RecurringDoc order by Id"),
              "Rent accrual|0|2026-01-31T00:00:00.000\n"
              "Service contract|1|2026-03-28T00:00:00.000\n");
}

// Every case fails in Save with its message and leaves no schedule row behind.
TEST_F(RecurringTest, ScheduleRefusals) {
    const int gj = journalModel();
    struct Case {
        const char* kind;
        int model;
        int every;
        QDate end;
        const char* message;
    };
    // gj + 100 names no journal, so the model lookup fails, and CashReceipt is refused in the same
    // way as an unknown kind.
    const Case cases[] = {
        {"Nothing", gj, 1, {}, "Documents of kind Nothing cannot be repeated!"},
        {"CashReceipt", gj, 1, {}, "Documents of kind CashReceipt cannot be repeated!"},
        {"GJ", gj + 100, 1, {}, "Record not found!"},
        {"GJ", gj, 0, {}, "Every must be 1 or more!"},
        {"GJ", gj, 1, D(2026, 1, 30), "End date is before the start date!"},
    };
    for (const Case& c : cases) {
        TboRecurringDoc s;
        s.StartAppend();
        s.Table.FieldByName("Name").setValue("Bad");
        s.Table.FieldByName("DocKind").setValue(c.kind);
        s.Table.FieldByName("ModelId").setValue(c.model);
        s.Table.FieldByName("Every").setValue(c.every);
        s.Table.FieldByName("StartDate").setValue(D(2026, 1, 31).startOfDay());
        if (c.end.isValid())
            s.Table.FieldByName("EndDate").setValue(c.end.startOfDay());
        // messageOf runs the save and returns the message it throws; on a failure the save is run
        // once more only to print that message.
        EXPECT_TRUE(messageOf([&] { s.Save(); }).contains(c.message))
            << c.message << " / " << messageOf([&] { s.Save(); }).toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from RecurringDoc").toInt(), 0);
    // Schedule names are unique, so a second schedule called Rent is refused at its save.
    schedule("Rent", "GJ", gj, D(2026, 1, 31));
    EXPECT_EQ(messageOf([&] { schedule("Rent", "GJ", gj, D(2026, 1, 31)); }),
              "Name Rent already exists!");
}

TEST_F(RecurringTest, ACountEndsTheScheduleAndAnInactiveOneWaits) {
    const int model = journalModel();
    const int counted = schedule("Twice", "GJ", model, D(2026, 1, 31));
    const int paused = schedule("Paused", "GJ", model, D(2026, 1, 31), TboRecurringDoc::Weeks);
    // MaxCount and IsActive are written straight in SQL, past the business object.
    execSql("update RecurringDoc set MaxCount = 2 where Id = :Id", {{"Id", counted}});
    execSql("update RecurringDoc set IsActive = 'F' where Id = :Id", {{"Id", paused}});

    // A run up to the year end posts only two occurrences of the counted schedule and none of the
    // paused weekly one, though many weeks are due.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 12, 31))),
              "Twice 2026-01-31 GJ-00002\nTwice 2026-02-28 GJ-00003");
    // Reaching MaxCount leaves NextDate empty, and the paused schedule keeps its start date as its
    // next date.
    EXPECT_EQ(dump("select Name, PostedCount, NextDate from RecurringDoc order by Id"),
              "Twice|2|\nPaused|0|2026-01-31T00:00:00.000\n");
    // RecurringPosted keeps one row per posted occurrence, numbered from 0, with its due date.
    EXPECT_EQ(dump("select RecurringDocId, Occurrence, DueDate from RecurringPosted "
                   "order by Occurrence"),
              QString("%1|0|2026-01-31T00:00:00.000\n%1|1|2026-02-28T00:00:00.000\n").arg(counted));
}

// The schedule's step is written in the document's own transaction: when it
// fails (here an occurrence already recorded), the document goes too and
// its number is given back.
TEST_F(RecurringTest, AFailedStepTakesItsDocumentWithIt) {
    // The row written beforehand claims occurrence 0, so the run's attempt to record that
    // occurrence again fails.
    const int id = schedule("Rent accrual", "GJ", journalModel(), D(2026, 1, 31));
    execSql("insert into RecurringPosted (RecurringDocId, Occurrence, DueDate, DocId) "
            "values (:Id, 0, '2026-01-31', 1)",
            {{"Id", id}});
    // The snapshot also covers the journals and the schedules, so the comparison shows the copy
    // undone and the schedule's count untouched.
    const QString before =
        everything() + dump("select * from GJ") + dump("select * from RecurringDoc");

    const auto results = Poster::PostDue(D(2026, 1, 31));
    ASSERT_EQ(results.size(), 1);
    EXPECT_FALSE(results[0].posted);
    EXPECT_EQ(results[0].reason,
              "new Journal Entry: This occurrence of the schedule was posted meanwhile!");
    EXPECT_EQ(everything() + dump("select * from GJ") + dump("select * from RecurringDoc"), before);
}

// A vendor's bill carries the vendor's number: each copy takes the model's
// with its due date.
TEST_F(RecurringTest, AMonthlyBillTakesTheModelsReferenceWithItsDate) {
    // The third argument to start gives the vendor's reference.
    start(*purc_, {{Service, 1}}, "LEASE-2025-ABCDEFGH");
    purc_->Table.FieldByName("Date_").setValue(D(2025, 12, 31));
    purc_->Save();
    schedule("Lease", "PurcInv", purc_->Table.FieldByName("Id").asInteger(), D(2026, 1, 31));

    // Each copy's reference is the model's cut to its first 11 characters, then a dash and the due
    // date as yyyyMMdd, so LEASE-2025- and -20260131 join into 20 characters.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 2, 28))),
              "Lease 2026-01-31 LEASE-2025--20260131\nLease 2026-02-28 LEASE-2025--20260228");
    EXPECT_EQ(dump("select Ref, Date_, Total from PurcInv order by Id"),
              "LEASE-2025-ABCDEFGH|2025-12-31T00:00:00.000|22.0000\n"
              "LEASE-2025--20260131|2026-01-31T00:00:00.000|22.0000\n"
              "LEASE-2025--20260228|2026-02-28T00:00:00.000|22.0000\n");
    verifiersClean();
}

// Skipping passes over one occurrence and counts it; a typed next date and
// a new frequency start the dates afresh without posting anything again.
TEST_F(RecurringTest, SkipAndRescheduleMoveTheDatesAndNeverPostTwice) {
    const int id = schedule("Rent accrual", "GJ", journalModel(), D(2026, 1, 31));
    // A count of four lets the test reach the end of the schedule.
    execSql("update RecurringDoc set MaxCount = 4 where Id = :Id", {{"Id", id}});
    TboRecurringDoc s;
    s.Load(id);
    // Skip passes over occurrence 0: PostedCount becomes 1 and NextDate moves to occurrence 1, 28
    // February, with no journal posted.
    s.Skip();
    EXPECT_EQ(dump("select PostedCount, NextDate from RecurringDoc"),
              "1|2026-02-28T00:00:00.000\n");
    // That occurrence then posts as GJ-00002, the next number after the model.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 2, 28))), "Rent accrual 2026-02-28 GJ-00002");

    // From the next one on, every two weeks from 10 March.
    s.Load(id);
    // Saving a typed NextDate with a new frequency and step restarts the dates: StartDate becomes
    // the typed date and StartCount the occurrences done, 2, while PostedCount is kept.
    s.EnsureEditing();
    s.Table.FieldByName("NextDate").setValue(D(2026, 3, 10).startOfDay());
    s.Table.FieldByName("Frequency").setValue(int(TboRecurringDoc::Weeks));
    s.Table.FieldByName("Every").setValue(2);
    s.Save();
    EXPECT_EQ(dump("select StartDate, StartCount, PostedCount, NextDate from RecurringDoc"),
              "2026-03-10T00:00:00.000|2|2|2026-03-10T00:00:00.000\n");
    // The count of four ends it after two more.
    EXPECT_EQ(report(Poster::PostDue(D(2026, 12, 31))),
              "Rent accrual 2026-03-10 GJ-00003\nRent accrual 2026-03-24 GJ-00004");
    // Skipped occurrence 0 has no row; 2 and 3 fall two weeks apart from the new start, and a
    // fifth occurrence would pass the count of four.
    EXPECT_EQ(dump("select Occurrence, DueDate from RecurringPosted order by Occurrence"),
              "1|2026-02-28T00:00:00.000\n2|2026-03-10T00:00:00.000\n"
              "3|2026-03-24T00:00:00.000\n");
    // All four occurrences are done, so Skip has nothing left.
    s.Load(id);
    EXPECT_TRUE(messageOf([&] { s.Skip(); }).contains("there is no occurrence to skip"));

    // A skip that lost the race to a run is refused by the version test and
    // changes nothing.
    const int other = schedule("Other", "GJ", journalModel(), D(2026, 1, 31));
    // s is loaded before Version is raised behind its back, as a run would raise it, so its Skip
    // carries a stale version.
    s.Load(other);
    const QString before = dump("select * from RecurringDoc order by Id");
    execSql("update RecurringDoc set Version = Version + 1 where Id = :Id", {{"Id", other}});
    // Only the fact of a refusal is checked, not its text.
    EXPECT_FALSE(messageOf([&] { s.Skip(); }).isEmpty());
    EXPECT_EQ(
        scalar("select PostedCount from RecurringDoc where Id = :Id", {{"Id", other}}).toInt(), 0);
}

// Data files made before the schedules, before their rights, or before
// their dates could start afresh get what they lack at their next opening.
TEST_F(RecurringTest, AnOlderDataFileGetsTheSchedulesAtItsNextOpening) {
    // Releases the fixture's business objects and closes the data file, applies each statement in
    // its own committed transaction on a separate connection, then reopens the file so the opening
    // meets the older shape.
    const auto reopenAfter = [this](std::initializer_list<const char*> statements) {
        sales_.reset();
        purc_.reset();
        app_->CloseDataFile();
        {
            db::Database db;
            db.attach(file_, {}, {});
            for (const char* sql : statements) {
                db::Transaction tr(db);
                tr.start();
                db::exec(db, tr, sql);
                tr.commit();
            }
            db.detach();
        }
        app_->OpenDataFile(file_);
        sales_ = std::make_unique<TboSalesInv>();
        purc_ = std::make_unique<TboPurcInv>();
    };
    // First the whole feature is taken away: both tables, the RecurringDoc entry in LastId, and
    // access items 31 and 114 with their rights.
    reopenAfter({"drop table RecurringPosted", "drop table RecurringDoc",
                 "delete from LastId where Name = 'RecurringDoc'",
                 "delete from AccessRight where MasterId in (31, 114)",
                 "delete from AccessItem where Id in (31, 114)"});
    // The opening gives RecurringDoc four rights and PostRecurring one again.
    EXPECT_EQ(dump("select i.ClassName, r.Id from AccessItem i join AccessRight r on r.MasterId "
                   "= i.Id where i.ClassName in ('RecurringDoc', 'PostRecurring') order by 1, 2"),
              "PostRecurring|5\nRecurringDoc|1\nRecurringDoc|2\nRecurringDoc|3\nRecurringDoc|4\n");
    // The recreated tables work: the first occurrence posts once and a rerun posts nothing.
    const int id = schedule("Rent accrual", "GJ", journalModel(), D(2026, 1, 31));
    EXPECT_EQ(report(Poster::PostDue(D(2026, 1, 31))), "Rent accrual 2026-01-31 GJ-00002");
    EXPECT_EQ(report(Poster::PostDue(D(2026, 1, 31))), "");

    // Only StartCount is missing this time, and the opening adds it back as 0, as the dump below
    // shows.
    reopenAfter({"alter table RecurringDoc drop StartCount"});
    EXPECT_EQ(report(Poster::PostDue(D(2026, 2, 28))), "Rent accrual 2026-02-28 GJ-00003");
    TboRecurringDoc s;
    s.Load(id);
    // PostedCount goes from 2 to 3, and NextDate is occurrence 3 from 31 January with StartCount
    // 0, that is 30 April.
    s.Skip();
    EXPECT_EQ(dump("select StartCount, PostedCount, NextDate from RecurringDoc"),
              "0|3|2026-04-30T00:00:00.000\n");
}

} // namespace
