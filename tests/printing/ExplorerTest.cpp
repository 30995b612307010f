// The report explorer's store and users' own reports over a real data file:
// the folder tree, the explorer's right, searches that only ever run the
// dictionary's names with bound values in a read-only transaction, and the
// criteria a layout prints.
#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "framework/WhereDef.h"
#include "printing/ReportFolders.h"
#include "printing/TemplateDesignerModel.h"
#include "printing/UserReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using testsupport::messageOf;
namespace rf = ReportFolders;

namespace {

// Every test starts from the fixture's data file with two customer accounts, Acme (Id 1) and Bolt
// (Id 2). Searches and counts below use that pair to tell a matching row from a missed one.
class Explorer : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        // Both rows share control account 13, terms 2 and a zero balance, so only Id and Name set
        // them apart; the Name conditions in the tests depend on that.
        execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc) values (1, 1, 'Acme', 13, 0, 0, 2, 'F')");
        execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc) values (2, 1, 'Bolt', 13, 0, 0, 2, 'F')");
    }

    // Closing and opening the same file_ makes later checks read what a fresh open of the file
    // finds, rather than what the current session last wrote.
    void reopen() {
        app_->CloseDataFile();
        app_->OpenDataFile(file_);
    }

    // Every folder as its path, and every report as path/name, sorted.
    QStringList tree() {
        // Folders are keyed by Id so path() can climb from any folder to the root through
        // ParentId.
        QMap<int, rf::TFolder> byId;
        for (const rf::TFolder& f : rf::Folders())
            byId.insert(f.Id, f);
        // path() recurses up the parents, and Id 0, the root, gives an empty string. So Old under
        // Monthly under Sales reads "/Sales/Monthly/Old".
        std::function<QString(int)> path = [&](int id) -> QString {
            if (id == 0)
                return {};
            const rf::TFolder f = byId.value(id);
            return path(f.ParentId) + u'/' + f.Name;
        };
        QStringList out;
        for (const rf::TFolder& f : byId)
            out << path(f.Id);
        // Id 0 is added so reports at the root are listed too. They come out as "/:Everything"
        // because path(0) is empty, and the ':' keeps report entries apart from folder entries.
        for (int id : QList<int>{0} + byId.keys())
            for (const rf::TItem& i : rf::Items(id))
                out << path(id) + QStringLiteral("/:") + i.Name;
        // Sorting makes the result independent of the order Folders() and Items() return. With
        // code-unit order, "/:Everything" sorts before "/Archive" since ':' comes before 'A'.
        out.sort();
        return out;
    }

    // The text is appended after "from", so callers may pass a where clause with the table, as the
    // designer test does for ReportTemplate.
    int count(const QString& table) {
        return scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // The base search lists both accounts' Name and Balance ordered by Name. Tests copy it and add
    // conditions, joins or bad names.
    static TUserSearch customers() {
        TUserSearch s;
        s.Table = "CustAcct";
        s.Fields = {"CustAcct.Name", "CustAcct.Balance"};
        s.OrderBy = {"CustAcct.Name"};
        return s;
    }
};

TEST_F(Explorer, FolderTreeRoundTripsThroughTheDataFile) {
    const int sales = rf::CreateFolder("Sales");
    const int monthly = rf::CreateFolder("Monthly", sales);
    const int archive = rf::CreateFolder("Archive");
    // Old starts two levels down, under Monthly, so moving it to Archive later also shows that its
    // report moves with it.
    const int old = rf::CreateFolder("Old", monthly);
    // One definition serves all three reports. Only its bytes and size are compared later, so the
    // "x" inside it is never checked.
    const QByteArray definition = TUserReport{"x", customers(), {}}.ToJson();
    const int top = rf::CreateItem(sales, "Top customers", definition);
    rf::CreateItem(0, "Everything", definition);
    rf::CreateItem(old, "2025", definition);
    EXPECT_NE(sales, monthly);
    // Item(top) reads the report back by the Id CreateItem returned; a nonzero Id shows the lookup
    // found it.
    EXPECT_NE(rf::Item(top).Id, 0);

    // All four edits happen before reopen, so the expected tree proves they were stored: Monthly
    // shows as "By month", Old sits under Archive with its report, and Top customers is renamed
    // and inside the renamed folder.
    rf::RenameFolder(monthly, "By month");
    rf::MoveFolder(old, archive);
    rf::RenameItem(top, "Best customers");
    rf::MoveItem(top, monthly);
    reopen();
    EXPECT_EQ(tree(),
              QStringList({"/:Everything", "/Archive", "/Archive/Old", "/Archive/Old/:2025",
                           "/Sales", "/Sales/By month", "/Sales/By month/:Best customers"}));
    // The stored definition comes back byte for byte, and the listed Size equals its length.
    EXPECT_EQ(rf::LoadItem(top), definition);
    EXPECT_EQ(rf::Item(top).Size, definition.size());

    // Refusals change nothing.
    const QStringList before = tree();
    // Moving Sales into its own child and into itself both get the same refusal.
    EXPECT_EQ(messageOf([&] { rf::MoveFolder(sales, monthly); }),
              "A folder cannot be moved into itself or its own folders!");
    EXPECT_EQ(messageOf([&] { rf::MoveFolder(sales, sales); }),
              "A folder cannot be moved into itself or its own folders!");
    // Names clash regardless of case: "sales" at the root meets "Sales", and "best CUSTOMERS"
    // meets the report now in By month.
    EXPECT_EQ(messageOf([&] { rf::CreateFolder("sales"); }),
              "A folder named \"sales\" already exists there!");
    EXPECT_EQ(messageOf([&] { rf::CreateItem(monthly, "best CUSTOMERS", definition); }),
              "A report named \"best CUSTOMERS\" already exists there!");
    // A name of only spaces gets the length message instead of making a folder.
    EXPECT_EQ(messageOf([&] { rf::CreateFolder("  "); }),
              "A folder name must have 1 to 50 characters!");
    EXPECT_EQ(messageOf([&] { rf::CreateItem(9999, "Lost", definition); }),
              "Report folder 9999 not found!");
    // After six refusals the tree is exactly as before, and no transaction is left open by a
    // refused call.
    EXPECT_EQ(tree(), before);
    EXPECT_FALSE(dmApp->InTransaction());

    // A folder goes with everything under it.
    rf::DeleteFolder(sales);
    EXPECT_EQ(tree(),
              QStringList({"/:Everything", "/Archive", "/Archive/Old", "/Archive/Old/:2025"}));
}

// The rights function gets an item name and a right number. Refusing only right 5 of
// "ReportExplorer" shows that CheckRunRight asks for that exact pair.
TEST_F(Explorer, RunRightOnTheExplorer) {
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportExplorer" && right == 5); });
    EXPECT_EQ(messageOf([] { rf::CheckRunRight(); }), "Run right required!");
    // Once every right is granted the call returns normally, which messageOf reports as "(no
    // error)".
    dmApp->SetRightsFunction([](const QString&, int) { return true; });
    EXPECT_EQ(messageOf([] { rf::CheckRunRight(); }), "(no error)");
}

// On a new file Load fills the dictionary itself. Column types map to filter types: Name is a
// string, Balance currency, Date_ a date, IsActive boolean.
TEST_F(Explorer, DictionaryIsFilledFromTheCatalogueWhenEmpty) {
    const TDataDictionary d = TDataDictionary::Load();
    ASSERT_NE(d.Table("CustAcct"), nullptr);
    ASSERT_NE(d.Field("CustAcct.Name"), nullptr);
    EXPECT_EQ(d.Field("CustAcct.Name")->FilterType(), TWhereDef::ftString);
    EXPECT_EQ(d.Field("CustAcct.Balance")->FilterType(), TWhereDef::ftCurrency);
    EXPECT_EQ(d.Field("SalesInv.Date_")->FilterType(), TWhereDef::ftDate);
    EXPECT_EQ(d.Field("CustAcct.IsActive")->FilterType(), TWhereDef::ftBoolean);
    // Memo1 is offered but cannot be searched, while Version is left out altogether.
    EXPECT_FALSE(d.Field("CustAcct.Memo1")->Searchable);
    EXPECT_EQ(d.Field("CustAcct.Version"), nullptr); // bookkeeping columns are not offered
    // The orders and their notes, for reports of what is open.
    ASSERT_NE(d.Table("GRNLine"), nullptr);
    ASSERT_NE(d.Field("SalesOrderLine.QtyShipped"), nullptr);
    // A readable alias is built from the column name: QtyShipped becomes "Quantity Shipped".
    EXPECT_EQ(d.Field("SalesOrderLine.QtyShipped")->Alias, "Quantity Shipped");
    EXPECT_EQ(d.Field("DeliveryOrderLine.OrderLineNo_")->FilterType(), TWhereDef::ftSmallInt);

    // A dictionary someone trimmed stays as it is.
    execSql("delete from ReportField where TableName <> 'CustAcct'");
    execSql("delete from ReportTable where TableName <> 'CustAcct'");
    reopen();
    EXPECT_EQ(TDataDictionary::Load().Tables().size(), 1);
}

TEST_F(Explorer, AliasesAreReadableInNewFilesAndOldOnesKeepWhatTheAdministratorSet) {
    const struct {
        const char* field;
        // The expected aliases split words at capitals and digits (Memo1 to "Memo 1") and drop the
        // trailing underscore (Date_ to "Date"). They also spell out short forms (TaxAfterDisc to
        // "Tax After Discount", CustAcctId to "Customer Account ID").
        const char* alias;
    } cases[] = {{"CustAcct.Name", "Name"},
                 {"CustAcct.CreditLimit", "Credit Limit"},
                 {"CustAcct.TaxAfterDisc", "Tax After Discount"},
                 {"CustAcct.Memo1", "Memo 1"},
                 {"SalesInv.Date_", "Date"},
                 {"SalesInv.CustAcctId", "Customer Account ID"},
                 {"GLAcct.Id", "ID"}};
    // Each lookup is traced with the file kind and field, so a failing alias names both.
    auto check = [&](const char* file) {
        const TDataDictionary d = TDataDictionary::Load();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.field);
            ASSERT_NE(d.Field(c.field), nullptr);
            EXPECT_EQ(d.Field(c.field)->Alias, c.alias);
        }
    };
    check("new");

    // A file whose dictionary was filled before: every alias the field's
    // name in capitals, one set by the administrator since, and a table of
    // the administrator's own.
    execSql("update ReportField set FieldAlias = FieldName");
    execSql("update ReportField set FieldAlias = 'Limit (USD)' "
            "where TableName = 'CustAcct' and FieldName = 'CREDITLIMIT'");
    // Mine is a table of the administrator's own; its one field's alias is also its name in
    // capitals.
    execSql("insert into ReportTable (TableName, TableAlias) values ('Mine', 'Mine')");
    execSql("insert into ReportField (TableName, FieldName, FieldAlias, DataType) "
            "values ('Mine', 'CREDITLIMIT', 'CREDITLIMIT', 'Currency')");
    // After reopen, aliases equal to the capitalised name are replaced by readable ones, while
    // 'Limit (USD)' is kept. Mine keeps "CREDITLIMIT", and Mine.CreditLimit still finds the field
    // stored as CREDITLIMIT.
    reopen();
    const TDataDictionary d = TDataDictionary::Load();
    EXPECT_EQ(d.Field("CustAcct.Name")->Alias, "Name");
    EXPECT_EQ(d.Field("SalesInv.CustAcctId")->Alias, "Customer Account ID");
    EXPECT_EQ(d.Field("CustAcct.CreditLimit")->Alias, "Limit (USD)");
    EXPECT_EQ(d.Field("Mine.CreditLimit")->Alias, "CREDITLIMIT");
}

TEST_F(Explorer, HostileValuesAreBoundAndChangeNothing) {
    TUserSearchRunner runner(TDataDictionary::Load());
    // The text closes a quote and appends a delete statement. If it were pasted into the SQL
    // rather than bound, it would end the statement early.
    const QString hostile = "x'; delete from CustAcct; --";
    struct Case {
        const char* field;
        int condition;
        QString value, value2;
    } cases[] = {
        {"CustAcct.Name", TWhereDef::cEqual, hostile, {}},
        {"CustAcct.Name", TWhereDef::cLike, hostile, {}},
        {"CustAcct.Name", TWhereDef::cBetween, hostile, hostile + "z"},
        {"CustAcct.Contact", TWhereDef::cNotEqual, "' or 1=1 --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TUserSearch s = customers();
        s.Conditions = {{c.field, c.condition, c.value, c.value2, false}};
        const TSearchQuery q = runner.Build(s);
        // Build returns the SQL without running it. A pasted value would show "delete" or "1=1" in
        // that text; a bound one leaves only a placeholder.
        EXPECT_FALSE(q.Sql.contains("delete", Qt::CaseInsensitive)) << q.Sql.toStdString();
        EXPECT_FALSE(q.Sql.contains("1=1")) << q.Sql.toStdString();
        // The search itself runs, and both accounts must still be there afterwards.
        const TSearchResult r = runner.Run(s);
        EXPECT_EQ(count("CustAcct"), 2);
        // No name equals, is like, or lies between the quoted strings, so those three return no
        // rows. The not-equal case on Contact has its row count left unchecked.
        if (c.condition != TWhereDef::cNotEqual) {
            EXPECT_EQ(r.Rows.RowCount(), 0);
        }
    }
    // A value that is not of the field's type is refused before anything runs.
    TUserSearch s = customers();
    s.Conditions = {
        {"CustAcct.Balance", TWhereDef::cGreater, "0; delete from CustAcct", {}, false}};
    EXPECT_EQ(messageOf([&] { runner.Run(s); }),
              "'0; delete from CustAcct' is not a valid number for Balance");
    // Date_ belongs to SalesInv, which this CustAcct search does not reach. The field is refused
    // before its date value is considered.
    s.Conditions = {{"SalesInv.Date_", TWhereDef::cEqual, "BMONTH", {}, false}};
    EXPECT_EQ(messageOf([&] { runner.Run(s); }),
              "Field \"SalesInv.Date_\" is not offered for this search!");
}

TEST_F(Explorer, OnlyDictionaryNamesReachTheSelect) {
    // A dictionary row edited by hand to carry SQL is not used either.
    execSql("insert into ReportField (TableName, FieldName, FieldAlias, DataType, Selectable, "
            "Searchable, Sortable) values ('CustAcct', 'Id; delete from CustAcct', 'Evil', "
            "'Integer', 'T', 'T', 'T')");
    // This row and the ReportField row above put SQL into dictionary names. The first two and the
    // third cases show that such names are refused even though the dictionary now holds them.
    execSql("insert into ReportTable (TableName, TableAlias) values ('CustAcct c, VendAcct', 'E')");
    TUserSearchRunner runner(TDataDictionary::Load());
    struct Case {
        std::function<void(TUserSearch&)> change;
        const char* message;
    } cases[] = {
        {[](TUserSearch& s) { s.Fields << "CustAcct.Name from CustAcct; delete from CustAcct --"; },
         "Field \"CustAcct.Name from CustAcct; delete from CustAcct --\" is not offered for this "
         "search!"},
        {[](TUserSearch& s) { s.Fields << "CustAcct.Id; delete from CustAcct"; },
         "Field \"CustAcct.Id; delete from CustAcct\" is not offered for this search!"},
        {[](TUserSearch& s) { s.Table = "CustAcct c, VendAcct"; },
         "Table \"CustAcct c, VendAcct\" is not offered for searches!"},
        {[](TUserSearch& s) { s.Table = "User_"; }, "Table \"User_\" is not offered for searches!"},
        {[](TUserSearch& s) { s.OrderBy = {"1; delete from CustAcct"}; },
         "Field \"1; delete from CustAcct\" is not offered for this search!"},
        {[](TUserSearch& s) {
             // A join's link sides are field names and are checked like any other.
             s.Joins = {{"VendAcct", false, "CustAcct.Id = 1 or 1", "VendAcct.Id"}};
         },
         "Field \"CustAcct.Id = 1 or 1\" is not offered for this search!"},
        {[](TUserSearch& s) {
             // Memo1 is in the dictionary but not searchable; the message uses its alias "Memo 1".
             s.Conditions = {{"CustAcct.Memo1", TWhereDef::cLike, "a", {}, false}};
         },
         "Field \"Memo 1\" cannot be used to search!"},
        {[](TUserSearch& s) {
             // With the last flag set and an empty value, Run requires a value and names the field
             // by alias.
             s.Conditions = {{"CustAcct.Name", TWhereDef::cEqual, "", {}, true}};
         },
         "A value is required for Name!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TUserSearch s = customers();
        c.change(s);
        EXPECT_EQ(messageOf([&] { runner.Run(s); }), c.message);
    }
    // None of the eight refusals touched the table.
    EXPECT_EQ(count("CustAcct"), 2);
}

TEST_F(Explorer, SearchRunsReadOnlySoAWriteInsideItIsRefused) {
    // A selectable procedure that writes, offered as a dictionary "table"
    // (dictionary names are not checked against the database).
    execSql("create procedure WriteProbe returns (Id integer) as begin "
            "insert into ReportFolder (FolderId, Name, ParentId) values (999, 'Probe', 0); "
            "Id = 1; suspend; end");
    // WriteProbe is registered as a table with one Id field, so the runner selects from the
    // procedure.
    execSql("insert into ReportTable (TableName, TableAlias) values ('WriteProbe', 'Probe')");
    execSql("insert into ReportField (TableName, FieldName, FieldAlias, DataType, Selectable, "
            "Searchable, Sortable) values ('WriteProbe', 'Id', 'Id', 'Integer', 'T', 'T', 'T')");
    TUserSearchRunner runner(TDataDictionary::Load());
    TUserSearch s;
    s.Table = "WriteProbe";
    s.Fields = {"WriteProbe.Id"};
    QString message;
    // The exception text comes from the database, so only the "read-only transaction" part of it
    // is checked.
    try {
        runner.Run(s);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.contains("read-only transaction")) << message.toStdString();
    // The procedure's insert did not reach ReportFolder, and the refused run leaves no transaction
    // open.
    EXPECT_EQ(count("ReportFolder"), 0);
    EXPECT_FALSE(dmApp->InTransaction());
}

TEST_F(Explorer, JoinsConditionsAndDateMacrosFindTheRows) {
    // The invoice is dated the first of the current month at 15:30. On the 17th, for example,
    // addDays(-17 + 1) goes back 16 days to the 1st.
    execSql("insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, Total) "
            "values (1, 1, 'INV-1', 1, 1, :D, 10)",
            {{"D", QDateTime(QDate::currentDate().addDays(-QDate::currentDate().day() + 1),
                             QTime(15, 30))}});
    TUserSearchRunner runner(TDataDictionary::Load());
    TUserSearch s;
    s.Table = "SalesInv";
    s.Joins = {{"CustAcct", false, "SalesInv.CustAcctId", "CustAcct.Id"}};
    s.Fields = {"SalesInv.Ref", "CustAcct.Name", "SalesInv.Total"};
    // Between BMONTH and EMONTH takes in the 1st even at 15:30, and like "Ac" matches Acme but not
    // Bolt, so exactly one row remains.
    s.Conditions = {{"SalesInv.Date_", TWhereDef::cBetween, "BMONTH", "EMONTH", false},
                    {"CustAcct.Name", TWhereDef::cLike, "Ac", {}, false}};
    const TSearchResult r = runner.Run(s);
    ASSERT_EQ(r.Rows.RowCount(), 1);
    // Result columns come back by field name in capitals, without the table prefix.
    EXPECT_EQ(r.Rows.Fields(), QStringList({"REF", "NAME", "TOTAL"}));
    EXPECT_EQ(r.Rows.Value(0, 1).toString(), "Acme");
    EXPECT_EQ(UserReportCsv(r).section('\n', 1, 1), "INV-1,Acme,10.0000");
    // Less than BMONTH excludes an invoice dated on the first day itself.
    s.Conditions[0] = {"SalesInv.Date_", TWhereDef::cLess, "BMONTH", {}, false};
    EXPECT_EQ(runner.Run(s).Rows.RowCount(), 0);
    // A value that is neither a date nor a macro is refused, naming the field by its alias Date.
    s.Conditions[0].Value = "tomorrow-ish";
    EXPECT_EQ(messageOf([&] { runner.Run(s); }), "'tomorrow-ish' is not a valid date for Date");
}

TEST_F(Explorer, CriteriaKeepTheirFieldNumbersAndPrint) {
    const QVector<TSearchCondition> conditions{
        {"CustAcct.Name", TWhereDef::cEqual, "ACME", {}, false},
        {"SalesInv.Date_", TWhereDef::cBetween, "1/1/2003", "31/1/2003", false},
        {"SalesInv.Date_", TWhereDef::cBetween, {}, {}, false},
        {"CustAcct.Contact", TWhereDef::cEqual, "Jo", {}, false}};
    // Each condition adds its value, and a between adds its second value as well. Four conditions
    // make six entries, and an empty between keeps its two empty places, so Jo stays sixth and
    // keeps its field number.
    EXPECT_EQ(CriteriaValues(conditions),
              QStringList({"ACME", "1/1/2003", "31/1/2003", "", "", "Jo"}));

    // A layout of the engine over the rows and the criteria, one field past
    // the values printing empty.
    TUserReport r{"Customers", customers(), {}};
    r.Search.Conditions = {{"CustAcct.Name", TWhereDef::cLike, "A", {}, false}};
    // Each field item is 40 wide and 5 high at the given x on the band's top edge.
    auto item = [](const QString& pipeline, const QString& field, double x) {
        return QJsonObject{{"type", "field"}, {"pipeline", pipeline},
                           {"field", field},  {"x", x},
                           {"y", 0},          {"w", 40},
                           {"h", 5}};
    };
    r.Layout =
        QJsonObject{{"title", QJsonObject{{"height", 6},
                                          {"items", QJsonArray{item("Criteria", "Field1", 0),
                                                               item("Criteria", "Field2", 50)}}}},
                    {"detail", QJsonObject{{"pipeline", "Search"},
                                           {"height", 6},
                                           {"items", QJsonArray{item("Search", "Name", 0)}}}}};
    // The report is stored and parsed back, so the print uses the layout as it would be saved.
    const TUserReport stored = TUserReport::Parse("Customers", r.ToJson());
    TUserSearchRunner runner(TDataDictionary::Load());
    const report::TReportDocument doc = LayOutUserReport(stored, runner.Run(stored.Search));
    EXPECT_EQ(doc.PageText(0), "A\n\nAcme");

    // Without a layout the rows print as a listing under the criteria.
    const report::TReportDocument list =
        LayOutUserReport({"Customers", r.Search, {}}, runner.Run(r.Search));
    // With no layout, the listing prints each condition as text, such as "Name like A", above the
    // matching rows only.
    EXPECT_TRUE(list.PageText(0).contains("Name like A")) << list.PageText(0).toStdString();
    EXPECT_TRUE(list.PageText(0).contains("Acme"));
    EXPECT_FALSE(list.PageText(0).contains("Bolt"));

    // A detail that is a number is refused. The first 22 characters of the message name the
    // template: Report template "Bad":.
    EXPECT_EQ(
        messageOf([] { TUserReport::Parse("Bad", "{\"layout\": {\"detail\": 3}}"); }).left(22),
        "Report template \"Bad\":");
}

TEST_F(Explorer, DesignedLayoutReadsOnlyWhatTheSearchSelectsAndIsSavedWithTheSearch) {
    TUserReport r{"Customers", customers(), {}};
    // The stored condition has no value but the flag set. The layout owner gets its value, "A", as
    // the run-time condition.
    r.Search.Conditions = {{"CustAcct.Name", TWhereDef::cLike, "", {}, true}};
    const int id = rf::CreateItem(0, "Customers", r.ToJson());
    TUserSearchRunner runner(TDataDictionary::Load());
    TUserReportLayout owner(id, r, runner, {{"CustAcct.Name", TWhereDef::cLike, "A", {}, true}});
    report::TTemplateDesign design(owner.LayoutName(), owner.LayoutText(), owner.PipelineFields());

    // The starting layout prints the listing's rows, captions and criteria.
    EXPECT_TRUE(design.MissingFields().isEmpty());
    const QString start =
        owner.MakeDocument(report::TReportTemplate::Parse("x", design.ToJson())).PageText(0);
    // Page lines are compared whole, so "A" must be a line of its own, the criteria value, and not
    // just a part of "Acme".
    for (const char* text : {"Customers", "Name like", "A", "Name", "Balance", "Acme"})
        EXPECT_TRUE(start.split('\n').contains(text)) << text << " in\n" << start.toStdString();
    EXPECT_FALSE(start.contains("Bolt"));

    // Fields the search does not select, or criteria past its values, are
    // flagged; those it has are not.
    const struct {
        const char* pipeline;
        const char* field;
        bool missing;
    } cases[] = {{"Search", "Phone", true},    {"Search", "Balance", false},
                 {"Criteria", "Field2", true}, {"Criteria", "Field1", false},
                 {"Company", "Name", false},   {"Sales", "Ref", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        report::TItem it;
        it.type = report::ItemType::Field;
        it.pipeline = c.pipeline;
        it.field = c.field;
        it.rect = QRectF(0, 0, 20, 5);
        const report::TItemRef ref = design.AddItem(report::TBandRef{report::TBandRef::Detail}, it);
        EXPECT_EQ(design.IsMissing(ref), c.missing);
        EXPECT_EQ(design.MissingFields().size(), c.missing ? 1 : 0);
        // Undoing each added item returns the design to its start, so each case sees 0 or 1
        // missing field of its own.
        design.UndoStack().undo();
    }

    // Saving needs the designer right; it changes only the layout.
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportDesigner" && right == 5); });
    const QByteArray before = rf::LoadItem(id);
    EXPECT_EQ(messageOf([&] { owner.Save("Customers", design.ToJson()); }),
              "Access right required!");
    EXPECT_EQ(rf::LoadItem(id), before);
    // An empty rights function lets the save through.
    dmApp->SetRightsFunction({});
    owner.Save("Customers", design.ToJson());
    const TUserReport saved = TUserReport::Parse("Customers", rf::LoadItem(id));
    // The save keeps the search unchanged and stores the layout inside the report item. Reparsed,
    // that layout gives the design's text, and nothing is written under the name in
    // ReportTemplate.
    EXPECT_EQ(saved.Search.ToJson(), r.Search.ToJson());
    EXPECT_EQ(report::TemplateToText(
                  report::TReportTemplate::Parse("x", QJsonDocument(saved.Layout).toJson())),
              design.ToJson());
    EXPECT_EQ(count("ReportTemplate where Name = 'Customers'"), 0);

    // A search changed so that the layout reads what it no longer gives is
    // named before it is stored; a report without a layout has nothing to lose.
    TUserReport changed = saved;
    EXPECT_EQ(LayoutFieldsMissing(changed, runner), QStringList());
    changed.Search.Fields = {"CustAcct.Name"};
    // Narrowing the fields to Name leaves the layout's Balance unread. The missing field is named
    // as pipeline and capitalised field, "Search.BALANCE"; a report without a layout lists
    // nothing.
    EXPECT_EQ(LayoutFieldsMissing(changed, runner), QStringList{"Search.BALANCE"});
    EXPECT_EQ(LayoutFieldsMissing({"Customers", changed.Search, {}}, runner), QStringList());
}

} // namespace
