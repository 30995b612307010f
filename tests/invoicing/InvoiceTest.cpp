// A small invoice-like document over its own tables, built on the invoice
// base exactly as the product's documents are: its line amounts and totals,
// and the due and discount dates its terms give.

#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/dmLookup.h"
#include "framework/TableSql.h"
#include "invoicing/CreditInvBO.h"
#include "util/Money.h"

#include <QDate>

#include <optional>

namespace {

// Header and line tables, plus a LastId row so that new TestInv documents can be numbered. Lines
// are keyed by MasterId and LineNo_.
const char* const kSchema[] = {
    "create table TestInv (Id integer not null primary key, Version integer not null, "
    "Ref varchar(20), Date_ timestamp, CreationDate timestamp, LastModifiedDate timestamp, "
    "CustAcctId integer, TermsId integer, DiscountPerc double precision, TaxAfterDisc char(1), "
    "DueDate timestamp, DiscountDate timestamp, TaxId integer, TaxRate double precision, "
    "SubTotal numeric(18,4), TaxableTotal numeric(18,4), Tax numeric(18,4), "
    "Total numeric(18,4))",
    "create table TestInvLine (MasterId integer not null, LineNo_ smallint not null, "
    "Version integer, Pos smallint, Kind smallint, SN integer, ItemId integer, "
    "Description varchar(80), Qty double precision, UnitPrice double precision, "
    "Amount numeric(18,4), Taxable char(1), TaxableTotal numeric(18,4), "
    "primary key (MasterId, LineNo_))",
    "insert into LastId (Name, LastId) values ('TestInv', 0)",
};

// Ids of the ItemAcct rows inserted in SetUp. The comments give each row's kind, price or
// percentage as the inserted rows have them.
enum Item {
    Widget = 101,   // kind 0, 100.00, taxable
    Bolt = 102,     // kind 0, 50.00, not taxable
    Sub = 103,      // subtotal
    Discount = 104, // -10 %, taxable
    TaxLine = 105,  // tax line at 5 %
    Text = 106,     // two-line description
    Fixed = 107,    // kind 7, 0.3333
    Vat = 108,      // document tax at 7.5 %
};

// Hangs the TboCreditInv behaviour on the test tables. TableSql maps the header and its lines, and
// the overrides route load, post and delete through those two mappings.
class TboTestInvoice : public TboCreditInv {
public:
    TboTestInvoice()
        : TboCreditInv(QStringLiteral("TboTestInv")),
          header_(TableSql::ForRecord("TestInv",
                                      {"Id", "Version", "Ref", "Date_", "CreationDate",
                                       "LastModifiedDate", "CustAcctId", "TermsId", "DiscountPerc",
                                       "TaxAfterDisc", "DueDate", "DiscountDate", "TaxId",
                                       "TaxRate", "SubTotal", "TaxableTotal", "Tax", "Total"})),
          lines_(
              TableSql::ForLines("TestInvLine", {"MasterId", "LineNo_", "Version", "Pos", "Kind",
                                                 "SN", "ItemId", "Description", "Qty", "UnitPrice",
                                                 "Amount", "Taxable", "TaxableTotal"})) {
        // Every AddField here must come before OpenBuffers, which is the constructor's last step.
        Table.AddField(FieldDef("Ref", FieldType::String, 20));
        Table.AddField(FieldDef("CreationDate", FieldType::DateTime));
        Table.AddField(FieldDef("LastModifiedDate", FieldType::DateTime));
        Table.AddField(FieldDef("CustAcctId", FieldType::Integer));
        Table.AddField(FieldDef("DueDate", FieldType::DateTime));
        Table.AddField(FieldDef("DiscountDate", FieldType::DateTime));
        tblLine.AddField(FieldDef("MasterId", FieldType::Integer));
        OpenBuffers();
    }

protected:
    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    TableSql header_, lines_;
};

// Dereferences the parse result unchecked, so the text must be a valid amount, as every literal
// passed here is.
Money M(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// A currency field as text with two decimals; "" for NULL.
QString money(const Field& f) {
    // NULL becomes "", as on description lines. Any other value is shown rounded to two decimals,
    // e.g. 0.9999 as 1.00.
    return f.isNull() ? QString() : TboInvoice::MoneyOf(f.value()).toString(2);
}

// One line typed by the user: the item, then optionally quantity, price, the
// base of a tax line or its amount.
struct LineInput {
    // Only the members that are set are written to the line, so unset ones keep whatever the
    // document derived from the item.
    int item;
    std::optional<double> qty = std::nullopt;
    std::optional<double> price = std::nullopt;
    const char* base = nullptr;
    const char* amount = nullptr;
};

class InvoiceTest : public testsupport::DataFileTest {
protected:
    // Points the global dmLookup at the fixture's lookup before any document exists, then creates
    // the tables and items and opens one new document.
    void SetUp() override {
        DataFileTest::SetUp();
        dmLookup = &lookup_;
        for (const char* sql : kSchema)
            execSql(sql);
        struct ItemRow {
            int id, kind;
            const char* name;
            const char* description;
            const char* taxable;
            double sales, cost, perc;
        };
        // Columns in order: id, kind, name, description, taxable flag, sales price, cost price,
        // percentage. Discount's -10 and the tax lines' 5 and 7.5 sit in the percentage.
        const ItemRow items[] = {
            {Widget, 0, "Widget", "Widget", "T", 100, 60, 0},
            {Bolt, 0, "Bolt", "Bolt", "F", 50, 30, 0},
            {Sub, 4, "Subtotal", "Subtotal", "F", 0, 0, 0},
            {Discount, 5, "Discount", "Discount", "T", 0, 0, -10},
            {TaxLine, 6, "Tax 5", "Tax 5%", "F", 0, 0, 5},
            {Text, 8, "Note", "first\r\nsecond", "F", 0, 0, 0},
            {Fixed, 7, "Fee", "Fee", "T", 0.3333, 0.2, 0},
            {Vat, 6, "VAT", "VAT", "F", 0, 0, 7.5},
        };
        for (const ItemRow& i : items)
            execSql(
                "insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                "SalesPrice, CostPrice, Perc) values (:Id, 1, :Kind, :Name, :D, :T, :S, :C, :P)",
                {{"Id", i.id},
                 {"Kind", i.kind},
                 {"Name", i.name},
                 {"D", i.description},
                 {"T", i.taxable},
                 {"S", i.sales},
                 {"C", i.cost},
                 {"P", i.perc}});
        doc_ = std::make_unique<TboTestInvoice>();
        doc_->AddNew();
    }
    // Releases the document while dmLookup still points at lookup_, then clears the pointer,
    // undoing SetUp in reverse order.
    void TearDown() override {
        doc_.reset();
        dmLookup = nullptr;
        DataFileTest::TearDown();
    }

    // Sets the item first so that the document can fill in its price and kind, then writes the
    // typed values over them. Post recalculates the header, which callers read straight after.
    void addLine(const LineInput& in) {
        DataSet& l = doc_->tblLine;
        l.Append();
        l.FieldByName("ItemId").setValue(in.item);
        if (in.qty)
            l.FieldByName("Qty").setValue(*in.qty);
        if (in.price)
            l.FieldByName("UnitPrice").setValue(*in.price);
        if (in.base)
            l.FieldByName("TaxableTotal").setValue(QVariant::fromValue(M(in.base)));
        if (in.amount)
            l.FieldByName("Amount").setValue(QVariant::fromValue(M(in.amount)));
        l.Post();
    }
    // One entry per line, in line order. Description lines give "".
    QStringList amounts() {
        QStringList out;
        doc_->Lines.ForEachLine([&out](DataSet& c) { out << money(c.FieldByName("Amount")); });
        return out;
    }
    QString header(const char* field) { return money(doc_->Table.FieldByName(field)); }

    TdmLookup lookup_;
    std::unique_ptr<TboTestInvoice> doc_;
};

struct ArithmeticCase {
    const char* name;
    std::vector<LineInput> lines;
    QStringList amounts;
    const char* subTotal;
    const char* taxableTotal;
};

// No TaxId is set, so Total must equal SubTotal in every case. Subtotal lines show the running sum
// but are not added again. Discount below the subtotal: 100, subtotal 100, -10 % of 100 = -10,
// then 50, giving SubTotal 140. Only Widget and Discount are taxable, so TaxableTotal is 90. The
// tax line on a 300 base is 15 and is not itself taxable.
TEST_F(InvoiceTest, LineAmountsAndTotals) {
    const ArithmeticCase cases[] = {
        {"quantity x price rounded to cents", {{Widget, 3, 0.3333}}, {"1.00"}, "1.00", "1.00"},
        {"fixed-price line", {{Fixed, 3}}, {"1.00"}, "1.00", "1.00"},
        {"zero quantity", {{Widget, 0}}, {"0.00"}, "0.00", "0.00"},
        {"discount below a subtotal",
         {{Widget}, {Sub}, {Discount}, {Bolt}},
         {"100.00", "100.00", "-10.00", "50.00"},
         "140.00",
         "90.00"},
        {"percentage looks through description lines",
         {{Widget}, {Text}, {Discount}},
         {"100.00", "", "", "-10.00"},
         "90.00",
         "90.00"},
        {"two subtotals are not added twice",
         {{Widget}, {Sub}, {Sub}, {Bolt}},
         {"100.00", "100.00", "100.00", "50.00"},
         "150.00",
         "100.00"},
        {"percentage as the first line",
         {{Discount}, {Widget}},
         {"0.00", "100.00"},
         "100.00",
         "100.00"},
        {"tax line from its base raises the subtotal only",
         {{Widget}, {TaxLine, std::nullopt, std::nullopt, "300.00"}},
         {"100.00", "15.00"},
         "115.00",
         "100.00"},
    };
    for (const ArithmeticCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear and AddNew give each case an empty document.
        doc_->Clear();
        doc_->AddNew();
        for (const LineInput& in : c.lines)
            addLine(in);
        EXPECT_EQ(amounts(), c.amounts);
        EXPECT_EQ(header("SubTotal"), c.subTotal);
        EXPECT_EQ(header("TaxableTotal"), c.taxableTotal);
        EXPECT_EQ(header("Total"), c.subTotal);
    }
}

// Works backwards from the amount: 15.00 at 5 % gives a base of 300.00. The tax line is the only
// line and is not taxable, so TaxableTotal stays 0.
TEST_F(InvoiceTest, TaxLineAmountGivesItsBase) {
    addLine({TaxLine, std::nullopt, std::nullopt, nullptr, "15.00"});
    DataSet& l = doc_->tblLine;
    EXPECT_EQ(money(l.FieldByName("TaxableTotal")), "300.00");
    EXPECT_EQ(header("SubTotal"), "15.00");
    EXPECT_EQ(header("TaxableTotal"), "0.00");
}

// A new tax line takes as its base the taxable quantity lines above it back
// to the previous tax or subtotal line, with the percentage lines that apply
// to them; a typed base or amount still decides.
TEST_F(InvoiceTest, NewTaxLineProposesTheTaxableTotalAboveIt) {
    // A tax line with nothing typed, so its base and amount are proposed.
    const LineInput tax{TaxLine};
    const struct {
        const char* name;
        std::vector<LineInput> lines;
        const char* base;
        const char* amount;
    } cases[] = {
        {"taxable lines only", {{Widget, 2}, {Bolt}, {Fixed, 3}, tax}, "201.00", "10.05"},
        {"a discount applies", {{Widget}, {Text}, {Discount}, tax}, "90.00", "4.50"},
        {"back to the previous tax line", {{Widget}, tax, {Widget, 3}, tax}, "300.00", "15.00"},
        {"back to the previous subtotal", {{Widget}, {Sub}, {Widget, 2}, tax}, "200.00", "10.00"},
        {"a discount of the subtotal is not in it",
         {{Widget}, {Sub}, {Discount}, tax},
         "0.00",
         "0.00"},
        {"nothing above", {tax}, "0.00", "0.00"},
        {"typed base", {{Widget}, {TaxLine, std::nullopt, std::nullopt, "40.00"}}, "40.00", "2.00"},
        {"typed amount",
         {{Widget}, {TaxLine, std::nullopt, std::nullopt, nullptr, "7.00"}},
         "140.00",
         "7.00"},
    };
    // Taxable lines only: 2 × 100 plus 3 × 0.3333 (1.00) = 201, with the Bolt left out, and 5 % of
    // that is 10.05. Back to the previous tax line: the second tax covers only 3 × 100. A typed
    // amount of 7.00 gives a base of 140.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc_->Clear();
        doc_->AddNew();
        for (const LineInput& in : c.lines)
            addLine(in);
        DataSet& l = doc_->tblLine;
        l.Last();
        EXPECT_EQ(money(l.FieldByName("TaxableTotal")), c.base);
        EXPECT_EQ(money(l.FieldByName("Amount")), c.amount);
        EXPECT_EQ(amounts().last(), c.amount);
    }
    // Inserted between lines, it looks only above itself.
    doc_->Clear();
    doc_->AddNew();
    addLine({Widget});
    addLine({Widget, 4});
    DataSet& l = doc_->tblLine;
    l.Last();
    l.Insert();
    l.FieldByName("ItemId").setValue(int(TaxLine));
    l.Post();
    EXPECT_EQ(amounts(), (QStringList{"100.00", "5.00", "400.00"}));
    EXPECT_EQ(header("SubTotal"), "505.00");
}

// 10.01 × 7.5 % = 0.75075, shown as 0.75, for a Total of 10.76. Clearing TaxId drops the tax and
// Total back to the line sum.
TEST_F(InvoiceTest, DocumentTaxRoundsHalfAwayFromZero) {
    addLine({Widget, 1, 10.01});
    doc_->Table.FieldByName("TaxId").setValue(int(Vat));
    EXPECT_DOUBLE_EQ(doc_->Table.FieldByName("TaxRate").asFloat(), 7.5);
    EXPECT_EQ(doc_->Table.FieldByName("TaxRate").displayText(), "7.5%");
    EXPECT_EQ(header("Tax"), "0.75");
    EXPECT_EQ(header("Total"), "10.76");
    doc_->Table.FieldByName("TaxId").clear();
    EXPECT_EQ(header("Tax"), "0.00");
    EXPECT_EQ(header("Total"), "10.01");
}

// With the 2 % discount, TaxAfterDisc "T" taxes 98.00 and gives 7.35, while "F" taxes 100.00 and
// gives 7.50. In both cases Total is the undiscounted SubTotal plus the tax.
TEST_F(InvoiceTest, TaxAfterDiscount) {
    struct {
        const char* afterDisc;
        const char* taxable;
        const char* tax;
    } cases[] = {{"F", "100.00", "7.50"}, {"T", "98.00", "7.35"}};
    addLine({Widget});
    doc_->Table.FieldByName("TaxId").setValue(int(Vat));
    doc_->Table.FieldByName("DiscountPerc").setValue(2.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterDisc);
        doc_->Table.FieldByName("TaxAfterDisc").setValue(c.afterDisc);
        EXPECT_EQ(header("SubTotal"), "100.00");
        EXPECT_EQ(header("TaxableTotal"), c.taxable);
        EXPECT_EQ(header("Tax"), c.tax);
        EXPECT_EQ(header("Total"), (M("100") + M(c.tax)).toString(2));
    }
}

// Each refused value throws from setValue and leaves Qty 2, price 100 and amount 200. The large
// cases fail on the product: 1e13 × 100 and 2 × 1e15.
TEST_F(InvoiceTest, RefusedInputLeavesTheLineAsItWas) {
    addLine({Widget, 2});
    DataSet& l = doc_->tblLine;
    l.Edit();
    struct {
        const char* field;
        double value;
        const char* message;
    } cases[] = {
        {"Qty", -1, "Qty must be greate then 0!"},
        {"UnitPrice", -5, "Unit Price must be greate then 0!"},
        {"Qty", 1e13, "Amount is too large!"},
        {"UnitPrice", 1e15, "Amount is too large!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            l.FieldByName(c.field).setValue(c.value);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_DOUBLE_EQ(l.FieldByName("Qty").asFloat(), 2);
        EXPECT_DOUBLE_EQ(l.FieldByName("UnitPrice").asFloat(), 100);
        EXPECT_EQ(money(l.FieldByName("Amount")), "200.00");
    }
}

// Deleting the Bolt line (2 × 50) takes SubTotal from 200 to 100. Save and reload then show the
// amounts were stored. SN is numbered only on the item line, not on the subtotal.
TEST_F(InvoiceTest, DeletingALineRecomputesAndSaveKeepsTheAmounts) {
    doc_->Table.FieldByName("Date_").setValue(QDateTime(QDate(2024, 3, 1), QTime()));
    addLine({Widget});
    addLine({Sub});
    addLine({Bolt, 2});
    EXPECT_EQ(header("SubTotal"), "200.00");
    doc_->tblLine.Last();
    doc_->Lines.DeleteCurrent();
    EXPECT_EQ(header("SubTotal"), "100.00");
    doc_->Save();
    const int id = doc_->Table.FieldByName("Id").asInteger();
    doc_->Load(id);
    EXPECT_EQ(amounts(), QStringList({"100.00", "100.00"}));
    EXPECT_EQ(header("Total"), "100.00");
    QStringList sn;
    doc_->Lines.ForEachLine([&sn](DataSet& c) { sn << c.FieldByName("SN").asString(); });
    EXPECT_EQ(sn, QStringList({"1", ""}));
}

// On the purchase side the Widget is priced at its cost of 60, so 2 × 60 = 120.
TEST_F(InvoiceTest, PurchaseSideTakesTheCostPrice) {
    doc_->PriceSide = TboInvoice::PurchaseSide;
    addLine({Widget, 2});
    EXPECT_EQ(amounts(), QStringList({"120.00"}));
}

struct DatesCase {
    int kind, dueDay, discountDay;
    QDate date, due, discount;
};

// Kind 0 keeps the date. Kind 1 adds days: 15 Jan plus 30 is 14 Feb, plus 10 is 25 Jan. Kind 2
// uses a day of the date's month, so day 5 from 20 Mar gives 5 Mar, and 31 in April gives 30 Apr.
// Kind 3 uses a day of the next month: 15 from 20 Dec gives 15 Jan, and 30 in Feb 2023 gives 28
// Feb. Kind 4 is refused.
TEST(TermsDatesTest, EveryKindIncludingMonthEnds) {
    const DatesCase cases[] = {
        {0, 30, 10, {2024, 5, 7}, {2024, 5, 7}, {2024, 5, 7}},
        {1, 30, 10, {2024, 1, 15}, {2024, 2, 14}, {2024, 1, 25}},
        {2, 0, 0, {2024, 2, 10}, {2024, 2, 29}, {2024, 1, 31}},
        {2, 5, 3, {2024, 3, 20}, {2024, 3, 5}, {2024, 3, 3}},
        {2, 31, 31, {2023, 4, 2}, {2023, 4, 30}, {2023, 4, 30}},
        {3, 15, 0, {2023, 12, 20}, {2024, 1, 15}, {2023, 12, 31}},
        {3, 0, 5, {2023, 12, 20}, {2024, 1, 31}, {2024, 1, 5}},
        {3, 10, 0, {2024, 1, 31}, {2024, 2, 10}, {2024, 1, 31}},
        {3, 30, 30, {2023, 1, 31}, {2023, 2, 28}, {2023, 2, 28}},
    };
    for (const DatesCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const TermsDates d = CalcTermsDates(c.kind, c.dueDay, c.discountDay, c.date);
        EXPECT_EQ(d.dueDate, c.due);
        EXPECT_EQ(d.discountDate, c.discount);
    }
    EXPECT_THROW(CalcTermsDates(4, 0, 0, QDate(2024, 1, 1)), Exception);
}

// Terms 501 is kind 1 with due day 30, discount day 10 and 2 %. Choosing it copies the percentage
// and name at once, while the dates wait for CalcDueDates. The unknown terms 999 is accepted by
// setValue and only fails in CalcDueDates.
TEST_F(InvoiceTest, TermsGiveTheDiscountAndTheDates) {
    execSql("insert into Terms (Id, Version, Name, Kind, DueDay, DiscountDay, DiscountPerc) "
            "values (501, 1, '2/10 net 30', 1, 30, 10, 2)");
    DataSet& t = doc_->Table;
    t.FieldByName("Date_").setValue(QDateTime(QDate(2024, 1, 15), QTime()));
    t.FieldByName("TermsId").setValue(501);
    EXPECT_DOUBLE_EQ(t.FieldByName("DiscountPerc").asFloat(), 2);
    EXPECT_EQ(t.FieldByName("TermsName").asString(), "2/10 net 30");
    doc_->CalcDueDates();
    EXPECT_EQ(t.FieldByName("DueDate").asDateTime().date(), QDate(2024, 2, 14));
    EXPECT_EQ(t.FieldByName("DiscountDate").asDateTime().date(), QDate(2024, 1, 25));
    t.FieldByName("TermsId").setValue(999);
    EXPECT_THROW(doc_->CalcDueDates(), ERecordNotFound);
}

} // namespace
