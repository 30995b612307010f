/*
 * Fills an open data file with a generated trading history: master records, an opening balance, a
 * quarter of trading, a year-end closing, then a full year of trading, staff, a recurring rent
 * entry and, when a path is given, a bank statement CSV. TDemoWriter draws every choice from one
 * seeded generator, so a seed gives the same sequence of choices. Most documents are posted
 * through import kinds looked up by name; purchase orders, goods received notes, quotes and
 * deliveries go through business objects and document conversion. A calendar of deferred jobs
 * carries work forward by days. In-memory copies of stock, open invoices and open bills steer each
 * day's choices. WriteDemoCompany installs an always-OK prompt and a private lookup for the run,
 * and restores the previous lookup however the run ends.
 */
#include "demo/DemoCompany.h"

#include "admin/EmployeeBO.h"
#include "admin/UserGroupBO.h"
#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/UserPrompt.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "framework/DocumentFamily.h"
#include "framework/ImportKind.h"
#include "orders/DeliveryOrderBO.h"
#include "orders/GRNBO.h"
#include "orders/OrderConversion.h"
#include "orders/PurcOrderBO.h"
#include "orders/QuoteBO.h"
#include "orders/SalesOrderBO.h"
#include "periodend/dmClosing.h"
#include "recurring/RecurringDocBO.h"
#include "util/Money.h"
#include "util/Rounding.h"

#include <QFile>
#include <QTextStream>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// A run of the demo answers every question a save asks with OK: the credit
// limit passed, an order beyond the stock on hand.
class TAnswerOk : public UserPrompt {
public:
    // The constructor registers this object as the prompt and the destructor clears it, so the
    // answering prompt lasts exactly as long as the local instance in WriteDemoCompany.
    TAnswerOk() { setUserPrompt(this); }
    ~TAnswerOk() override { setUserPrompt(nullptr); }
    void inform(const QString&) override {}
    void error(const QString&) override {}
    Answer ask(const QString&, Buttons buttons) override {
        // OK/Cancel questions get Ok and every other button set gets Yes, so any check that asks
        // lets the save go on.
        return buttons == OkCancel ? Ok : Yes;
    }
    // Returning -1 picks no entry from any list offered.
    int pickFromList(const QString&, const QStringList&) override { return -1; }
};

// The chart of a new data file.
enum Account {
    // General ledger account ids, written as the Account, SalesAcct, PurchaseAcct and AdjustAcct
    // values of the records below.
    CashOnHand = 11,
    Bank = 12,
    Inventory = 14,
    SalesTaxPayable = 16,
    OwnersCapital = 18,
    InventoryAdjustments = 26,
    GeneralExpenses = 27,
    Wages = 28,
    Rent = 29,
    Utilities = 30,
    BankCharges = 31,
};
enum { PayByCash = 1, PayByCheque = 2 };
// Codes written into records as plain numbers. customerTerms_ keeps each customer's terms code,
// which sell uses to set the due day and collect uses to grant the early-payment discount.
enum { TermsCod = 1, TermsNet30 = 2, Terms2Net30 = 3 };

const char* const kFirstNames[] = {"Acme",     "Bright",   "Cedar",    "Delta",    "Evergreen",
                                   "Fairway",  "Granite",  "Harbor",   "Ivory",    "Juniper",
                                   "Keystone", "Lakeside", "Maple",    "Northwind", "Oakridge",
                                   "Pioneer",  "Quarry",   "Riverside", "Summit",  "Timber",
                                   "Union",    "Valley",   "Willow",   "Yardley",  "Zenith"};
const char* const kTrades[] = {"Bakery", "Builders", "Cafe",   "Clinic", "Garage",  "Hardware",
                               "Hotel",  "Market",   "Motors", "Studio", "Traders", "Works"};
const char* const kStreets[] = {"High Street", "Station Road", "Mill Lane", "Church Road",
                                "Park Avenue", "Market Square", "Bridge Street", "Harbour Road"};
const char* const kTowns[] = {"Ashford", "Brampton", "Carlow", "Dunmore", "Elmstead", "Farley"};

struct Product {
    const char* name;
    double price;
    const char* vendor; // the vendor it is bought from
};
// Each product names its vendor with the same text as kVendors, because masterRecords finds the
// vendor id with vendorIds_.at, and std::map::at throws for a name it does not hold.
const Product kProducts[] = {
    {"Claw Hammer", 18.50, "Hardware Wholesale"},  {"Screwdriver Set", 24.00, "Hardware Wholesale"},
    {"Cordless Drill", 129.00, "Power Tools Direct"}, {"Circular Saw", 159.00, "Power Tools Direct"},
    {"Wall Paint 5L", 42.00, "Paint Supplies"},     {"Paint Brush 50mm", 6.50, "Paint Supplies"},
    {"Paint Roller", 11.00, "Paint Supplies"},     {"Masking Tape", 4.20, "Paint Supplies"},
    {"Wood Screws (100)", 7.80, "Hardware Wholesale"}, {"Wall Plugs (50)", 3.90, "Hardware Wholesale"},
    {"Measuring Tape", 9.90, "Hardware Wholesale"}, {"Safety Gloves", 5.50, "Safety First"},
    {"Work Boots", 64.00, "Safety First"},          {"Safety Goggles", 8.40, "Safety First"},
    {"Extension Cord 10m", 19.00, "Power Tools Direct"}, {"LED Bulb", 4.80, "Power Tools Direct"},
    {"Padlock", 12.50, "Hardware Wholesale"},       {"Hinge Pair", 6.20, "Hardware Wholesale"},
    {"Garden Hose 25m", 34.00, "Garden Goods"},     {"Wheelbarrow", 89.00, "Garden Goods"},
    {"Potting Soil 40L", 9.50, "Garden Goods"},     {"Pruning Shears", 21.00, "Garden Goods"},
    {"Step Ladder", 72.00, "Hardware Wholesale"},   {"Sandpaper Pack", 6.90, "Paint Supplies"},
};
// Office Needs supplies no product; monthly buys stationery from it for cash.
const char* const kVendors[] = {"Hardware Wholesale", "Power Tools Direct", "Paint Supplies",
                                "Garden Goods",       "Safety First",       "Office Needs"};

// Dates are written as yyyy-MM-dd, and num always gives two decimals, e.g. num(42.0 * 0.9) is
// "37.80".
QString day(const QDate& d) {
    return d.toString(Qt::ISODate);
}
QString num(double v) {
    return QString::number(v, 'f', 2);
}

class TDemoWriter {
public:
    TDemoWriter(const TDemoOptions& o, const std::function<void(const QString&)>& progress)
        : o_(o), rng_(o.seed), progress_(progress) {
        // Takes every import kind, sets answerOk on it and stores it under its Name, the key post
        // uses to find it.
        for (auto& kind : DocumentFamilies::ImportKinds()) {
            kind->answerOk = true;
            const QString name = kind->Name();
            kinds_[name] = std::move(kind);
        }
        // A zero year in the options means the year before today's. The run trades that year in
        // full and the last quarter of the year before it.
        year_ = o.year ? o.year : QDate::currentDate().year() - 1;
    }

    TDemoResult Run();

private:
    // Deterministic for a seed, whatever the standard library.
    int between(int low, int high) { return low + int(rng_() % std::uint64_t(high - low + 1)); }
    // between takes the 64-bit output modulo the width of the range and adds low, e.g. between(6,
    // 14) gives 6 + (n % 9), a value from 6 to 14. chance(25) is true when between(1, 100) lands
    // on 1 to 25.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T, std::size_t N>
    const T& pick(const T (&list)[N]) {
        // Draws an index from 0 to N-1, so every entry of the array can come up.
        return list[between(0, int(N) - 1)];
    }
    template <typename T>
    const T& pick(const std::vector<T>& list) {
        return list[std::size_t(between(0, int(list.size()) - 1))];
    }

    QString post(const QString& kind, ImportRecord r) {
        // Every posted record gets the next number of one sequence shared by all kinds over the
        // whole run.
        r.number = ++records_;
        // at throws for a kind name not in kinds_. The returned label is what sell keeps as the
        // invoice ref.
        const QString label = kinds_.at(kind)->Post(r);
        return label;
    }
    static ImportRecord rec(std::initializer_list<std::pair<const char*, QString>> values) {
        ImportRecord r;
        for (const auto& [k, v] : values)
            r.values.insert(QString::fromLatin1(k), v);
        return r;
    }
    int idOf(const QString& table, const QString& name) {
        const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                         QStringLiteral("select Id from %1 where Name = :N").arg(table),
                                         {{QStringLiteral("N"), name}});
        // Matches on Name alone and takes the first row, so the generated names are kept unique
        // per table. No row gives 0.
        return rows.isEmpty() ? 0 : rows.first().value(u"Id").toInt();
    }
    Money totalOf(const QString& table, const QString& ref, const QString& partyCondition = {}) {
        const auto rows = db::selectRows(
            dmApp->Db(), dmApp->Tr(),
            QStringLiteral("select Total from %1 where Ref = :R %2").arg(table, partyCondition),
            {{QStringLiteral("R"), ref}});
        // partyCondition is pasted into the SQL after the Ref test. No row gives zero Money.
        return rows.isEmpty() ? Money() : MoneyOf(rows.first().value(u"Total"));
    }
    void tell(const QString& what) {
        // The progress callback may be empty, in which case messages are dropped.
        if (progress_)
            progress_(what);
    }

    void masterRecords();
    void openingBalance();
    void trade(const QDate& from, const QDate& to, int pace);
    void tradeDay(const QDate& d, int pace);
    void buyStock(const QDate& d);
    void sell(const QDate& d);
    void sellCash(const QDate& d);
    void quote(const QDate& d);
    void collect(const QDate& d);
    void payBills(const QDate& d);
    void monthly(const QDate& d);
    void countStock(const QDate& d);
    void writeStatement();
    void staffAndSchedules();

    // Stocked items with room to sell: their quantity on hand as written.
    std::vector<int> inStock(double atLeast) {
        std::vector<int> out;
        // onHand_ is a std::map, so the ids come back in ascending order.
        for (const auto& [id, qty] : onHand_)
            if (qty >= atLeast)
                out.push_back(id);
        return out;
    }
    QVector<ImportRecord> saleLines(int maxLines, int maxQty);

    // An open invoice or bill. party is the customer or vendor id; payOn is the first day collect
    // or payBills settles it.
    struct Open {
        QString ref;
        int party = 0;
        QDate date, payOn;
        Money total;
    };

    TDemoOptions o_;
    std::mt19937_64 rng_;
    std::function<void(const QString&)> progress_;
    std::map<QString, std::unique_ptr<ImportKind>> kinds_;
    int year_ = 0;
    int records_ = 0;
    int documents_ = 0;
    int billNo_ = 0;

    std::vector<int> customers_, cashCustomers_, services_;
    std::map<int, int> customerTerms_;
    std::map<int, double> onHand_;         // stocked items
    std::map<int, double> reorder_;        // the level below which they are bought
    std::map<int, int> itemVendor_;        // stocked item -> vendor Id
    std::map<int, double> itemCost_;
    std::map<QString, int> vendorIds_;
    // Ids of special items, filled in after they are posted. freight_ is added to sales and
    // quotes; stationery_ is bought every month.
    int tax_ = 0, freight_ = 0, surcharge_ = 0, note_ = 0, stationery_ = 0;
    int toolkit_ = 0;
    std::vector<std::pair<int, double>> toolkitParts_;
    std::deque<Open> invoices_, bills_;
    // Deferred work keyed by the day it falls due. tradeDay runs every entry dated on or before
    // the current day, and several entries may share a date.
    std::multimap<QDate, std::function<void()>> later_;
};

void TDemoWriter::masterRecords() {
    tell(QStringLiteral("Customers, vendors and items ..."));
    // The tax item is posted first because every vendor and customer below names it by id.
    post(QStringLiteral("items"), rec({{"Kind", QStringLiteral("6")},
                                       {"Name", QStringLiteral("Sales Tax")},
                                       {"Description", QStringLiteral("Sales tax 7%")},
                                       {"Percentage", QStringLiteral("7")},
                                       {"SalesAcct", QString::number(SalesTaxPayable)},
                                       {"PurchaseAcct", QString::number(SalesTaxPayable)}}));
    tax_ = idOf(QStringLiteral("ItemAcct"), QStringLiteral("Sales Tax"));

    post(QStringLiteral("price-groups"), rec({{"Name", QStringLiteral("Trade")},
                                              {"Description", QStringLiteral("Builders and trade accounts")}}));
    // The Trade price group id is needed both for the customers placed in it and for the price
    // breaks below.
    const int trade = idOf(QStringLiteral("SalesPriceGroup"), QStringLiteral("Trade"));

    for (const char* v : kVendors) {
        post(QStringLiteral("vendors"),
             rec({{"Name", QString::fromLatin1(v)},
                  {"PrintedName", QString::fromLatin1(v) + QStringLiteral(" Ltd")},
                  {"Terms", QString::number(TermsNet30)},
                  {"Tax", QString::number(tax_)},
                  {"CreditLimit", QStringLiteral("50000")},
                  {"Contact", QStringLiteral("Accounts")},
                  {"Phone", QStringLiteral("555-01%1").arg(between(10, 99))}}));
        // Vendor ids are kept by name for each product's preferred vendor and for the Office Needs
        // cash purchases.
        vendorIds_[QString::fromLatin1(v)] = idOf(QStringLiteral("VendAcct"), QString::fromLatin1(v));
    }

    const int customerCount = o_.large ? 5000 : 25;
    for (int i = 0; i < customerCount; ++i) {
        // Large mode cycles the first names, then the trades, then adds a number. For example, i =
        // 330 gives kFirstNames[5], kTrades[13 % 12 = 1] and 330 / 300 + 1 = 2: "Fairway Builders
        // 2". Small mode pairs kFirstNames[i] with kTrades[i % 12], e.g. i = 7 gives "Harbor
        // Market".
        const QString name =
            o_.large ? QStringLiteral("%1 %2 %3")
                           .arg(QLatin1String(kFirstNames[i % 25]), QLatin1String(kTrades[(i / 25) % 12]))
                           .arg(i / 300 + 1)
                     : QStringLiteral("%1 %2").arg(QLatin1String(kFirstNames[i]),
                                                   QLatin1String(kTrades[i % 12]));
        // Multiples of 5 are COD, other multiples of 3 get 2/Net30, and the rest get Net30. For
        // example, i = 15 is COD, i = 9 is 2/Net30 and i = 7 is Net30.
        const int terms = i % 5 == 0 ? TermsCod : i % 3 == 0 ? Terms2Net30 : TermsNet30;
        const QString address = QStringLiteral("%1 %2\n%3")
                                    .arg(between(1, 200))
                                    .arg(QLatin1String(pick(kStreets)), QLatin1String(pick(kTowns)));
        ImportRecord r = rec({{"Name", name},
                              {"PrintedName", name},
                              {"Terms", QString::number(terms)},
                              {"Tax", QString::number(tax_)},
                              {"CreditLimit", QString::number(between(5, 40) * 1000)},
                              {"BillToAddress", address},
                              {"ShipToAddress", address},
                              {"Contact", QStringLiteral("Purchasing")}});
        // Every third customer from the second on (i = 1, 4, 7, ...) is placed in the Trade group.
        if (i % 3 == 1)
            r.values.insert(QStringLiteral("PriceGroup"), QString::number(trade));
        post(QStringLiteral("customers"), r);
        const int id = idOf(QStringLiteral("CustAcct"), name);
        customers_.push_back(id);
        customerTerms_[id] = terms;
    }

    // Stocked products under the three cost methods.
    const int productCount = o_.large ? 1960 : int(std::size(kProducts));
    for (int i = 0; i < productCount; ++i) {
        const Product& p = kProducts[i % std::size(kProducts)];
        // The first 24 items keep the plain names. Later ones add their index, e.g. i = 25 reuses
        // Screwdriver Set as "Screwdriver Set #25".
        const QString name = o_.large && i >= int(std::size(kProducts))
                                 ? QStringLiteral("%1 #%2").arg(QLatin1String(p.name)).arg(i)
                                 : QString::fromLatin1(p.name);
        // In large mode the price moves with i % 20 and the cost is 55% to 69% of it, by i % 15.
        // For i = 25: price 24.00 * (0.8 + 0.02 * 5) = 21.60 and cost 21.60 * (0.55 + 0.01 * 10) =
        // 14.04.
        const double price = o_.large ? p.price * (0.8 + 0.02 * (i % 20)) : p.price;
        const double cost = RoundMoney(Money::fromDouble(price * (0.55 + 0.01 * (i % 15)))).toDouble();
        const int vendor = vendorIds_.at(QString::fromLatin1(p.vendor));
        post(QStringLiteral("items"), rec({{"Kind", QStringLiteral("2")},
                                           {"Name", name},
                                           {"Description", name},
                                           {"Taxable", QStringLiteral("T")},
                                           {"SalesPrice", num(price)},
                                           {"CostPrice", num(cost)},
                                           {"CostMethod", QString::number(i % 3)},
                                           {"PreferredVendor", QString::number(vendor)},
                                           {"MinimumQty", QStringLiteral("10")},
                                           {"ReorderQty", QStringLiteral("40")},
                                           {"Category", QLatin1String(p.vendor)}}));
        const int id = idOf(QStringLiteral("ItemAcct"), name);
        onHand_[id] = 0;
        // buyStock orders an item once its on-hand quantity drops below this level.
        reorder_[id] = o_.large ? 30 : 12;
        itemVendor_[id] = vendor;
        itemCost_[id] = cost;
        // Trade prices: a tenth off, more from ten on.
        if (i % 4 == 0) {
            post(QStringLiteral("prices"), rec({{"Item", QString::number(id)},
                                                {"PriceGroup", QString::number(trade)},
                                                {"MinQty", QStringLiteral("0")},
                                                {"Price", num(price * 0.9)}}));
            post(QStringLiteral("prices"), rec({{"Item", QString::number(id)},
                                                {"PriceGroup", QString::number(trade)},
                                                {"MinQty", QStringLiteral("10")},
                                                {"Price", num(price * 0.85)}}));
        }
    }

    // An assembly built from stock, and the items of the other kinds.
    ImportRecord kit = rec({{"Kind", QStringLiteral("3")},
                            {"Name", QStringLiteral("Starter Toolkit")},
                            {"Description", QStringLiteral("Hammer, screwdrivers and tape in a case")},
                            {"Taxable", QStringLiteral("T")},
                            {"SalesPrice", QStringLiteral("59.00")},
                            {"CostMethod", QStringLiteral("0")}});
    // The parts are found by their plain names, which exist in both modes. Each kit takes one of
    // each part.
    for (const char* part : {"Claw Hammer", "Screwdriver Set", "Measuring Tape"}) {
        const int id = idOf(QStringLiteral("ItemAcct"), QString::fromLatin1(part));
        ImportRecord line;
        line.values.insert(QStringLiteral("Part"), QString::number(id));
        line.values.insert(QStringLiteral("PartQty"), QStringLiteral("1"));
        kit.lines << line;
        toolkitParts_.push_back({id, 1});
    }
    post(QStringLiteral("items"), kit);
    toolkit_ = idOf(QStringLiteral("ItemAcct"), QStringLiteral("Starter Toolkit"));
    // The toolkit enters onHand_ at zero so sales can draw it once kits are built. buyStock never
    // reorders it.
    onHand_[toolkit_] = 0;

    // Only entries with an id pointer keep their id in a member. Entries of kind "0" are also
    // collected in services_, which sell draws from.
    const struct {
        const char* kind;
        const char* name;
        const char* price;
        int* id;
    } others[] = {{"0", "Installation", "45.00", nullptr},
                  {"0", "Repair Service", "60.00", nullptr},
                  {"1", "Gift Wrapping", "3.50", nullptr},
                  {"7", "Delivery Charge", "15.00", &freight_},
                  {"5", "Small Order Surcharge", nullptr, &surcharge_},
                  {"4", "Subtotal", nullptr, nullptr},
                  {"8", "Note", nullptr, &note_},
                  {"1", "Stationery", "25.00", &stationery_}};
    for (const auto& item : others) {
        ImportRecord r = rec({{"Kind", QString::fromLatin1(item.kind)},
                              {"Name", QString::fromLatin1(item.name)},
                              {"Description", QString::fromLatin1(item.name)}});
        if (item.price)
            r.values.insert(QStringLiteral("SalesPrice"), QString::fromLatin1(item.price));
        if (QLatin1String(item.kind) == QLatin1String("5"))
            r.values.insert(QStringLiteral("Percentage"), QStringLiteral("3"));
        // Only Stationery gets a purchase account and a cost price; monthly buys it for cash.
        if (QLatin1String(item.name) == QLatin1String("Stationery")) {
            r.values.insert(QStringLiteral("PurchaseAcct"), QString::number(GeneralExpenses));
            r.values.insert(QStringLiteral("CostPrice"), QStringLiteral("25.00"));
        }
        post(QStringLiteral("items"), r);
        const int id = idOf(QStringLiteral("ItemAcct"), QString::fromLatin1(item.name));
        if (item.id)
            *item.id = id;
        if (QLatin1String(item.kind) == QLatin1String("0"))
            services_.push_back(id);
    }
}

void TDemoWriter::openingBalance() {
    // The owner pays 80000.00 into Bank against capital, dated 1 January of the first trading
    // year, ahead of trading that starts in October.
    ImportRecord gj = rec({{"Date", day(QDate(year_ - 1, 1, 1))},
                           {"Description", QStringLiteral("Owner's capital paid in")}});
    ImportRecord dr, cr;
    dr.values = {{QStringLiteral("AccountType"), QStringLiteral("GL")},
                 {QStringLiteral("Account"), QString::number(Bank)},
                 {QStringLiteral("Debit"), QStringLiteral("80000.00")}};
    cr.values = {{QStringLiteral("AccountType"), QStringLiteral("GL")},
                 {QStringLiteral("Account"), QString::number(OwnersCapital)},
                 {QStringLiteral("Credit"), QStringLiteral("80000.00")}};
    gj.lines << dr << cr;
    post(QStringLiteral("gj"), gj);
    ++documents_;
}

QVector<ImportRecord> TDemoWriter::saleLines(int maxLines, int maxQty) {
    QVector<ImportRecord> lines;
    const std::vector<int> stock = inStock(1);
    // count is the number of draws. An item drawn twice is skipped rather than redrawn, so an
    // invoice can have fewer lines than count.
    const int count = between(1, maxLines);
    std::map<int, bool> used;
    for (int i = 0; i < count && !stock.empty(); ++i) {
        const int item = pick(stock);
        if (used[item])
            continue;
        used[item] = true;
        // The quantity is capped at whole units on hand, e.g. a draw of 5 against 2.0 on hand
        // gives 2. onHand_ is lowered at once, so later sales that day see the reduced stock.
        const int qty = std::min(between(1, maxQty), int(onHand_[item]));
        if (qty < 1)
            continue;
        onHand_[item] -= qty;
        ImportRecord l;
        l.values = {{QStringLiteral("Item"), QString::number(item)},
                    {QStringLiteral("Qty"), QString::number(qty)}};
        lines << l;
    }
    return lines;
}

// Bought when they run low: one purchase order per vendor, received in one
// or two goods received notes, each billed by the vendor.
void TDemoWriter::buyStock(const QDate& d) {
    std::map<int, std::vector<std::pair<int, double>>> byVendor;
    for (const auto& [item, qty] : onHand_) {
        if (item == toolkit_ || qty >= reorder_[item])
            continue;
        // Precedence makes this 120 in large mode and otherwise 30 + (0 to 3) * 10, so 30, 40, 50
        // or 60 units.
        byVendor[itemVendor_[item]].push_back({item, double(o_.large ? 120 : 30 + between(0, 3) * 10)});
    }
    // One purchase order per vendor, priced at the cost kept in itemCost_.
    for (const auto& [vendor, lines] : byVendor) {
        TboPurcOrder po;
        po.StartAppend();
        po.Table.FieldByName(QStringLiteral("Date_")).setValue(d.startOfDay());
        po.Table.FieldByName(QStringLiteral("VendAcctId")).setValue(vendor);
        for (const auto& [item, qty] : lines) {
            po.tblLine.Append();
            po.tblLine.FieldByName(QStringLiteral("ItemId")).setValue(item);
            po.tblLine.FieldByName(QStringLiteral("Qty")).setValue(qty);
            po.tblLine.FieldByName(QStringLiteral("UnitPrice")).setValue(itemCost_[item]);
            po.tblLine.Post();
        }
        po.Save();
        ++documents_;
        // The Id is read after Save and captured by receive, which builds each receipt from that
        // order.
        const int poId = po.Table.FieldByName(QStringLiteral("Id")).asInteger();
        const bool split = chance(30);
        // Received two days on; a split delivery brings the rest a week later.
        const auto receive = [this, poId, vendor, lines](const QDate& on, bool part) {
            TboGRN grn;
            // When NewFromOrder returns 0, no receipt or bill is written.
            if (grn.NewFromOrder(poId) == 0)
                return;
            grn.Table.FieldByName(QStringLiteral("Date_")).setValue(on.startOfDay());
            // billNo_ is raised here and reused for the bill ref below, so GRN-00007 pairs with
            // VB-00007 (numbers padded to five digits).
            grn.Table.FieldByName(QStringLiteral("Ref")).setValue(QStringLiteral("GRN-%1").arg(++billNo_, 5, 10, QLatin1Char('0')));
            grn.Table.FieldByName(QStringLiteral("Status")).setValue(1);
            grn.Table.FieldByName(QStringLiteral("ReceivedBy")).setValue(QStringLiteral("Stores"));
            // A partial receipt takes 60% of each line, rounded down, e.g. 30 ordered gives 18
            // received.
            if (part)
                for (grn.tblLine.First(); !grn.tblLine.Eof(); grn.tblLine.Next()) {
                    grn.tblLine.Edit();
                    grn.tblLine.FieldByName(QStringLiteral("Qty"))
                        .setValue(std::floor(grn.tblLine.FieldByName(QStringLiteral("Qty")).asFloat() * 0.6));
                    grn.tblLine.Post();
                }
            grn.Save();
            const int grnId = grn.Table.FieldByName(QStringLiteral("Id")).asInteger();
            const QString billRef = QStringLiteral("VB-%1").arg(billNo_, 5, 10, QLatin1Char('0'));
            const int bill = ConvertDocument({SourceKind::GoodsReceivedNote, grnId,
                                              SourceKind::PurchaseInvoice, billRef, on, {}});
            documents_ += 2;
            // Stock rises only after the receipt is saved, and only by the quantities it received.
            for (grn.tblLine.First(); !grn.tblLine.Eof(); grn.tblLine.Next())
                onHand_[grn.tblLine.FieldByName(QStringLiteral("ItemId")).asInteger()] +=
                    grn.tblLine.FieldByName(QStringLiteral("Qty")).asFloat();
            // The bill's total is read back from PurcInv and kept with a due date 30 days on, for
            // payBills.
            const auto total = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                              QStringLiteral("select Total from PurcInv where Id = :Id"),
                                              {{QStringLiteral("Id"), bill}});
            bills_.push_back({billRef, vendor, on, on.addDays(30), MoneyOf(total.first().value(u"Total"))});
        };
        // Copies of receive go into later_, so they run after this call returns. The first receipt
        // comes two days on, partial when split; a split order gets a second receipt nine days on.
        later_.emplace(d.addDays(2), [receive, d, split] { receive(d.addDays(2), split); });
        if (split)
            later_.emplace(d.addDays(9), [receive, d] { receive(d.addDays(9), false); });
    }
}

void TDemoWriter::sell(const QDate& d) {
    // Large mode allows up to 20 lines of 1 to 3 units each; small mode allows up to 4 lines of 1
    // to 5.
    QVector<ImportRecord> lines = saleLines(o_.large ? 20 : 4, o_.large ? 3 : 5);
    // With nothing in stock, no invoice is written, and none of the extra lines below are added.
    if (lines.isEmpty())
        return;
    if (!services_.empty() && chance(20)) {
        ImportRecord l;
        l.values = {{QStringLiteral("Item"), QString::number(pick(services_))},
                    {QStringLiteral("Qty"), QString::number(between(1, 3))}};
        lines << l;
    }
    if (chance(25)) {
        ImportRecord l;
        l.values = {{QStringLiteral("Item"), QString::number(freight_)},
                    {QStringLiteral("Qty"), QStringLiteral("1")}};
        lines << l;
    }
    const int customer = pick(customers_);
    ImportRecord inv = rec({{"Date", day(d)}, {"Customer", QString::number(customer)}});
    inv.lines = lines;
    const QString ref = post(QStringLiteral("sales-invoices"), inv);
    ++documents_;
    const int terms = customerTerms_[customer];
    // COD is due the same day, 2/Net30 in 6 to 14 days, and other terms in 20 to 45 days, e.g. a
    // Net30 invoice on the 3rd drawn at 25 days is settled on the 28th.
    const QDate payOn = d.addDays(terms == TermsCod ? 0 : terms == Terms2Net30 ? between(6, 14) : between(20, 45));
    // The total is read from the saved invoice rather than summed here. collect later pays exactly
    // this amount.
    invoices_.push_back({ref, customer, d, payOn, totalOf(QStringLiteral("SalesInv"), ref)});
}

void TDemoWriter::sellCash(const QDate& d) {
    // Up to three lines of one or two units each. Cash sales are never added to invoices_.
    QVector<ImportRecord> lines = saleLines(3, 2);
    if (lines.isEmpty())
        return;
    ImportRecord sale = rec({{"Date", day(d)}, {"PaymentMethod", QString::number(PayByCash)}});
    sale.lines = lines;
    post(QStringLiteral("cash-sales"), sale);
    ++documents_;
}

// A quotation, half of them ordered a few days on; an order ships in one or
// two deliveries, each invoiced, or is invoiced whole.
void TDemoWriter::quote(const QDate& d) {
    const std::vector<int> stock = inStock(4);
    // A quote needs at least three items with four or more units on hand.
    if (stock.size() < 3)
        return;
    const int customer = pick(customers_);
    TboQuote q;
    q.StartAppend();
    q.Table.FieldByName(QStringLiteral("Date_")).setValue(d.startOfDay());
    q.Table.FieldByName(QStringLiteral("CustAcctId")).setValue(customer);
    q.Table.FieldByName(QStringLiteral("GoodThrough")).setValue(d.addDays(30).startOfDay());
    std::map<int, bool> used;
    // Three draws with repeats skipped give one to three item lines. onHand_ is not touched until
    // a delivery ships.
    for (int i = 0; i < 3; ++i) {
        const int item = pick(stock);
        if (used[item])
            continue;
        used[item] = true;
        q.tblLine.Append();
        q.tblLine.FieldByName(QStringLiteral("ItemId")).setValue(item);
        q.tblLine.FieldByName(QStringLiteral("Qty")).setValue(double(between(2, 6)));
        q.tblLine.Post();
    }
    // A freight line is added with no quantity set.
    q.tblLine.Append();
    q.tblLine.FieldByName(QStringLiteral("ItemId")).setValue(freight_);
    q.tblLine.Post();
    q.Save();
    ++documents_;
    if (!chance(60))
        return;
    const int quoteId = q.Table.FieldByName(QStringLiteral("Id")).asInteger();
    const QDate ordered = d.addDays(between(2, 5));
    // The order is made two to five days later, when tradeDay runs this job from later_.
    later_.emplace(ordered, [this, quoteId, ordered, customer] {
        const int order = ConvertDocument(
            {SourceKind::SalesQuotation, quoteId, SourceKind::SalesOrder, {}, ordered, {}});
        ++documents_;
        const auto ship = [this, order, customer](const QDate& on, bool part) {
            TboDeliveryOrder delivery;
            if (delivery.NewFromOrder(order) == 0)
                return;
            delivery.Table.FieldByName(QStringLiteral("Date_")).setValue(on.startOfDay());
            delivery.Table.FieldByName(QStringLiteral("Status")).setValue(1);
            bool any = false;
            for (delivery.tblLine.First(); !delivery.tblLine.Eof(); delivery.tblLine.Next()) {
                const int item = delivery.tblLine.FieldByName(QStringLiteral("ItemId")).asInteger();
                double qty = delivery.tblLine.FieldByName(QStringLiteral("Qty")).asFloat();
                if (part)
                    qty = std::ceil(qty / 2);
                // A partial delivery ships half of each line, rounded up, then caps it at stock
                // and never below zero. For example, an order line of 5 gives ceil(2.5) = 3, and
                // with 2 on hand it ships 2.
                qty = std::min(qty, std::max(0.0, onHand_[item]));
                onHand_[item] -= qty;
                any = any || qty > 0;
                delivery.tblLine.Edit();
                delivery.tblLine.FieldByName(QStringLiteral("Qty")).setValue(qty);
                delivery.tblLine.Post();
            }
            // If no line ships anything, the delivery is not saved and no invoice is made.
            if (!any)
                return;
            delivery.Save();
            const int id = delivery.Table.FieldByName(QStringLiteral("Id")).asInteger();
            const int invoice = ConvertDocument(
                {SourceKind::DeliveryOrder, id, SourceKind::SalesInvoice, {}, on, {}});
            documents_ += 2;
            const auto row = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                            QStringLiteral("select Ref, Total from SalesInv where Id = :Id"),
                                            {{QStringLiteral("Id"), invoice}});
            // The invoice is kept as open with a due date 20 to 40 days on, whatever the
            // customer's terms.
            invoices_.push_back({row.first().value(u"Ref").toString(), customer, on,
                                 on.addDays(between(20, 40)), MoneyOf(row.first().value(u"Total"))});
        };
        // The first ship call runs inside this job, dated two days past the order day. The rest of
        // a split order is queued for nine days after the order; an unsplit order ships whole,
        // dated three days on.
        if (chance(50)) {
            ship(ordered.addDays(2), true);
            later_.emplace(ordered.addDays(9), [ship, ordered] { ship(ordered.addDays(9), false); });
        } else {
            ship(ordered.addDays(3), false);
        }
    });
}

// Customers pay what fell due, all of a customer's invoices in one receipt;
// those on early-payment terms take the discount.
void TDemoWriter::collect(const QDate& d) {
    std::map<int, std::vector<Open>> due;
    std::deque<Open> still;
    for (const Open& i : invoices_)
        (i.payOn <= d ? due[i.party].push_back(i), void() : still.push_back(i));
    // After the swap, invoices_ holds only what is not yet due, so no invoice is paid twice.
    invoices_.swap(still);
    for (const auto& [customer, list] : due) {
        ImportRecord receipt = rec({{"Date", day(d)},
                                    {"Kind", QStringLiteral("0")},
                                    {"Customer", QString::number(customer)},
                                    {"PaymentMethod", QString::number(PayByCheque)},
                                    {"PaymentRef", QStringLiteral("CHQ %1").arg(between(100000, 999999))}});
        for (const Open& i : list) {
            Money discount;
            // 2/Net30 customers paying within 10 days of the invoice get 2% off. For example, a
            // 250.00 invoice pays 245.00 with a 5.00 discount line.
            if (customerTerms_[customer] == Terms2Net30 && i.date.daysTo(d) <= 10)
                discount = RoundMoney(i.total * 0.02);
            ImportRecord l;
            l.values = {{QStringLiteral("Invoice"), i.ref},
                        {QStringLiteral("Payment"), (i.total - discount).toString(2)}};
            if (!discount.isZero())
                l.values.insert(QStringLiteral("Discount"), discount.toString(2));
            receipt.lines << l;
        }
        post(QStringLiteral("cash-receipts"), receipt);
        ++documents_;
    }
}

void TDemoWriter::payBills(const QDate& d) {
    std::map<int, std::vector<Open>> due;
    std::deque<Open> still;
    // The same split as collect. Bills are always paid in full, with no discount.
    for (const Open& b : bills_)
        (b.payOn <= d ? due[b.party].push_back(b), void() : still.push_back(b));
    bills_.swap(still);
    for (const auto& [vendor, list] : due) {
        ImportRecord payment = rec({{"Date", day(d)},
                                    {"Kind", QStringLiteral("1")},
                                    {"Vendor", QString::number(vendor)},
                                    {"PaymentMethod", QString::number(PayByCheque)},
                                    {"PaymentRef", QStringLiteral("%1").arg(between(1000, 9999))}});
        for (const Open& b : list) {
            ImportRecord l;
            l.values = {{QStringLiteral("Invoice"), b.ref}, {QStringLiteral("Payment"), b.total.toString(2)}};
            payment.lines << l;
        }
        post(QStringLiteral("cash-disbursements"), payment);
        ++documents_;
    }
}

// Rent on the first, wages on the 25th, the utilities bill and stationery
// bought for cash, a return each way and a batch of toolkits built.
void TDemoWriter::monthly(const QDate& d) {
    // Each journal debits the given account and credits Bank for the same amount.
    const auto journal = [&](const char* text, int debit, const QString& amount) {
        ImportRecord gj = rec({{"Date", day(d)}, {"Description", QString::fromLatin1(text)}});
        ImportRecord dr, cr;
        dr.values = {{QStringLiteral("AccountType"), QStringLiteral("GL")},
                     {QStringLiteral("Account"), QString::number(debit)},
                     {QStringLiteral("Debit"), amount}};
        cr.values = {{QStringLiteral("AccountType"), QStringLiteral("GL")},
                     {QStringLiteral("Account"), QString::number(Bank)},
                     {QStringLiteral("Credit"), amount}};
        gj.lines << dr << cr;
        post(QStringLiteral("gj"), gj);
        ++documents_;
    };
    // True once a month, on the first weekday: the 1st, or Monday the 2nd or 3rd when the 1st
    // falls on a weekend.
    if (d.day() == 1 || (d.day() <= 3 && d.dayOfWeek() == 1)) {
        journal("Shop rent", Rent, o_.large ? QStringLiteral("12000.00") : QStringLiteral("1500.00"));
        // The utilities bill is 180.00 to 330.00.
        journal("Electricity and water", Utilities, num(180 + between(0, 150)));

        ImportRecord cash = rec({{"Date", day(d)},
                                 {"Vendor", QString::number(vendorIds_.at(QStringLiteral("Office Needs")))},
                                 {"PaymentMethod", QString::number(PayByCash)},
                                 {"Ref", QStringLiteral("ON-%1-%2").arg(d.year()).arg(d.month())}});
        ImportRecord l;
        l.values = {{QStringLiteral("Item"), QString::number(stationery_)},
                    {QStringLiteral("Qty"), QString::number(between(1, 3))}};
        cash.lines << l;
        post(QStringLiteral("cash-purchases"), cash);
        ++documents_;

        // A customer brings one item back.
        if (!invoices_.empty()) {
            const std::vector<int> stock = inStock(0);
            const int item = pick(stock);
            ImportRecord memo = rec({{"Date", day(d)},
                                     {"Customer", QString::number(pick(customers_))},
                                     {"MemoKind", QStringLiteral("0")}});
            ImportRecord ml;
            ml.values = {{QStringLiteral("Item"), QString::number(item)}, {QStringLiteral("Qty"), QStringLiteral("1")}};
            memo.lines << ml;
            post(QStringLiteral("credit-memos"), memo);
            onHand_[item] += 1;
            ++documents_;
        }
        // One damaged item goes back to its vendor.
        const std::vector<int> stock = inStock(2);
        if (!stock.empty()) {
            const int item = pick(stock);
            ImportRecord memo = rec({{"Date", day(d)},
                                     {"Vendor", QString::number(itemVendor_[item])},
                                     {"MemoKind", QStringLiteral("0")},
                                     {"Ref", QStringLiteral("RET-%1-%2").arg(d.year()).arg(d.month())}});
            ImportRecord ml;
            ml.values = {{QStringLiteral("Item"), QString::number(item)},
                         {QStringLiteral("Qty"), QStringLiteral("1")},
                         {QStringLiteral("UnitPrice"), num(itemCost_[item])}};
            memo.lines << ml;
            post(QStringLiteral("debit-memos"), memo);
            onHand_[item] -= 1;
            ++documents_;
        }
        // Toolkits built from what is on the shelf.
        double kits = 5;
        for (const auto& [part, qty] : toolkitParts_)
            kits = std::min(kits, std::floor((onHand_[part] - 2) / qty));
        if (kits >= 1) {
            post(QStringLiteral("builds"), rec({{"Date", day(d)},
                                                {"Item", QString::number(toolkit_)},
                                                {"Qty", QString::number(kits)}}));
            for (const auto& [part, qty] : toolkitParts_)
                onHand_[part] -= qty * kits;
            onHand_[toolkit_] += kits;
            ++documents_;
        }
    }
    // True once a month: the 25th, or Monday the 26th or 27th when the 25th falls on a weekend.
    if (d.day() >= 25 && d.day() <= 27 && (d.day() == 25 || d.dayOfWeek() == 1))
        journal("Wages", Wages, o_.large ? QStringLiteral("42000.00") : QStringLiteral("3600.00"));
    // The till's takings go to the bank on Fridays.
    if (d.dayOfWeek() == 5) {
        // The whole Cash on Hand balance is moved to Bank, read from GLAcct at the time of the
        // move.
        const auto cash = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                         QStringLiteral("select Balance from GLAcct where Id = :Id"),
                                         {{QStringLiteral("Id"), int(CashOnHand)}});
        const Money takings = cash.isEmpty() ? Money() : MoneyOf(cash.first().value(u"Balance"));
        if (takings > Money()) {
            ImportRecord gj = rec({{"Date", day(d)}, {"Description", QStringLiteral("Takings banked")}});
            ImportRecord dr, cr;
            dr.values = {{QStringLiteral("AccountType"), QStringLiteral("GL")},
                         {QStringLiteral("Account"), QString::number(Bank)},
                         {QStringLiteral("Debit"), takings.toString(2)}};
            cr.values = {{QStringLiteral("AccountType"), QStringLiteral("GL")},
                         {QStringLiteral("Account"), QString::number(CashOnHand)},
                         {QStringLiteral("Credit"), takings.toString(2)}};
            gj.lines << dr << cr;
            post(QStringLiteral("gj"), gj);
            ++documents_;
        }
    }
}

// At each quarter's end a stock count finds a few items short.
void TDemoWriter::countStock(const QDate& d) {
    ImportRecord count = rec({{"Date", day(d)},
                              {"Description", QStringLiteral("Quarterly stock count")},
                              {"AdjustAcct", QString::number(InventoryAdjustments)}});
    // Up to three distinct items with at least three on hand are each counted one short, and
    // onHand_ is lowered to match. The difference goes to InventoryAdjustments.
    const std::vector<int> stock = inStock(3);
    std::map<int, bool> used;
    for (int i = 0; i < 3 && !stock.empty(); ++i) {
        const int item = pick(stock);
        if (used[item])
            continue;
        used[item] = true;
        ImportRecord l;
        l.values = {{QStringLiteral("Item"), QString::number(item)},
                    {QStringLiteral("Counted"), QString::number(onHand_[item] - 1)}};
        count.lines << l;
        onHand_[item] -= 1;
    }
    if (count.lines.isEmpty())
        return;
    post(QStringLiteral("adjustments"), count);
    ++documents_;
}

void TDemoWriter::tradeDay(const QDate& d, int pace) {
    // Deferred jobs run first, weekends included. Each is moved out and erased before it runs, and
    // jobs it adds with a later date wait for their own day.
    for (auto it = later_.begin(); it != later_.end() && it->first <= d;) {
        auto work = std::move(it->second);
        it = later_.erase(it);
        work();
    }
    // No trading on Saturday or Sunday, so monthly, sales, collections and payments all wait for a
    // weekday.
    if (d.dayOfWeek() > 5)
        return;
    // Stock is bought on Mondays only.
    if (d.dayOfWeek() == 1)
        buyStock(d);
    monthly(d);
    // The large books reach their 100,000 invoices in the year itself; the
    // year before only sets up the closing.
    const int sales = o_.large && pace > 1 ? 380 + between(0, 40) : between(0, pace);
    for (int i = 0; i < sales; ++i)
        sell(d);
    // Large mode makes cash sales on about half the days; small mode on every weekday.
    if (!o_.large || chance(50))
        for (int i = between(0, 2); i > 0; --i)
            sellCash(d);
    if (d.dayOfWeek() == 2 || d.dayOfWeek() == 4)
        quote(d);
    collect(d);
    payBills(d);
    // The stock count falls on the last weekday of March, June, September and December. For
    // example, Friday 28 June leads to Monday 1 July, a new month.
    const QDate next = d.addDays(d.dayOfWeek() == 5 ? 3 : 1);
    if (next.month() != d.month() && d.month() % 3 == 0)
        countStock(d);
}

void TDemoWriter::trade(const QDate& from, const QDate& to, int pace) {
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        // Progress is reported on the 1st of each month, with the document count so far.
        if (d.day() == 1)
            tell(QStringLiteral("Trading %1 ... (%2 documents)").arg(d.toString(QStringLiteral("MMMM yyyy"))).arg(documents_));
        tradeDay(d, pace);
    }
}

// The bank's statement of the year's last month: every movement of the bank
// account then, and a charge the books do not have yet.
void TDemoWriter::writeStatement() {
    // An empty path writes no statement.
    if (o_.statementFile.isEmpty())
        return;
    QFile f(o_.statementFile);
    // A file that cannot be opened stops the run with the path and the reason.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(o_.statementFile, f.errorString()));
    QTextStream s(&f);
    s << "Date,Description,Amount\n";
    // Takes every December line on the bank account, ordered by date, entry and line. Debit minus
    // credit makes deposits positive. The ref is the payment ref, else the source ref, else empty.
    const auto lines = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select t.Date_, coalesce(l.PmtRef, t.SourceRef, '') as Ref, "
                       "coalesce(l.Debit, 0) - coalesce(l.Credit, 0) as Amount from TransLine l "
                       "join Trans t on t.Id = l.MasterId where l.AccountKind = 0 and l.AccountId = "
                       ":Bank and t.Date_ >= :From and t.Date_ < :To order by t.Date_, t.Id, l.LineNo_"),
        {{QStringLiteral("Bank"), int(Bank)},
         {QStringLiteral("From"), QDate(year_, 12, 1).startOfDay()},
         {QStringLiteral("To"), QDate(year_ + 1, 1, 1).startOfDay()}});
    for (const db::Row& l : lines)
        s << l.value(u"Date_").toDate().toString(Qt::ISODate) << ","
          << l.value(u"Ref").toString().trimmed().remove(u',') << ","
          << MoneyOf(l.value(u"Amount")).toString(2) << "\n";
    // Written after the query rows, so it is always the file's last line.
    s << QDate(year_, 12, 31).toString(Qt::ISODate) << ",Account fee,-12.50\n";
}

// The shop's staff, a user group for the counter, and the monthly rent as
// a recurring journal entry from the year's last one.
void TDemoWriter::staffAndSchedules() {
    tell(QStringLiteral("Staff and schedules ..."));
    for (const auto& [name, initial] :
         {std::pair{"Anna Hart", "AH"}, std::pair{"Ben Ortiz", "BO"}}) {
        TboEmployee employee;
        employee.StartAppend();
        employee.Table.FieldByName(QStringLiteral("Name")).setValue(QString::fromLatin1(name));
        employee.Table.FieldByName(QStringLiteral("Initial"))
            .setValue(QString::fromLatin1(initial));
        employee.Save();
    }
    TboUserGroup group;
    group.StartAppend();
    group.Table.FieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Counter"));
    group.Table.FieldByName(QStringLiteral("Description"))
        .setValue(QStringLiteral("Sales at the counter"));
    group.Save();

    // The newest Shop rent journal is the one with the latest date, ties going to the highest Id.
    const auto rent = db::selectRows(dmApp->Db(), dmApp->Tr(),
                                     QStringLiteral("select first 1 Id from GJ where Description = "
                                                    "'Shop rent' order by Date_ desc, Id desc"));
    // With no rent journal, no schedule is made.
    if (rent.isEmpty())
        return;
    TboRecurringDoc schedule;
    schedule.StartAppend();
    schedule.FillFromModel(QStringLiteral("GJ"), rent.first().value(u"Id").toInt());
    schedule.Save();
}

TDemoResult TDemoWriter::Run() {
    masterRecords();
    openingBalance();
    tell(QStringLiteral("The year %1 ...").arg(year_ - 1));
    // The earlier year trades only October to December, at pace 1.
    trade(QDate(year_ - 1, 10, 1), QDate(year_ - 1, 12, 31), 1);
    // Settle what is due by the year's end before closing it.
    tell(QStringLiteral("Closing the year %1 ...").arg(year_ - 1));
    // The closing is dated 31 December of the earlier year. Jobs still in later_ carry over into
    // the next year's trading.
    TdmClosing().GenerateClosing({}, QDate(year_ - 1, 12, 31));
    ++documents_;
    trade(QDate(year_, 1, 1), QDate(year_, 12, 31), 3);
    staffAndSchedules();
    writeStatement();
    // The result holds the count of documents written and the trading year.
    return {documents_, year_};
}

} // namespace

TDemoResult WriteDemoCompany(const TDemoOptions& options,
                             const std::function<void(const QString&)>& progress) {
    // Answers every prompt for the whole run. Its destructor removes it whether the run returns or
    // throws.
    TAnswerOk ok;
    TdmLookup lookup;
    TdmLookup* was = dmLookup;
    // The global lookup points to this local one during the run. Both exits below put the previous
    // pointer back before the local goes away.
    dmLookup = &lookup;
    lookup.RetargetPriceTable();
    try {
        TDemoWriter writer(options, progress);
        const TDemoResult result = writer.Run();
        dmLookup = was;
        return result;
    } catch (...) {
        dmLookup = was;
        throw;
    }
}
