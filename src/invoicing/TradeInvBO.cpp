#include "invoicing/TradeInvBO.h"
#include "invoicing/TradeInvBOL.h"

#include "core/EndTransactionEvent.h"
#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "inventory/ItemKinds.h"
#include "inventory/dmItemAcct.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/dmCustAcct.h"
#include "ledger/LedgerKinds.h"

#include <QDate>
#include <QDateTime>

namespace {
const QString kId = QStringLiteral("Id");
const QString kRef = QStringLiteral("Ref");
const QString kKind = QStringLiteral("Kind");
const QString kDate = QStringLiteral("Date_");
const QString kDueDate = QStringLiteral("DueDate");
const QString kTermsId = QStringLiteral("TermsId");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTax = QStringLiteral("Tax");
const QString kTotal = QStringLiteral("Total");
const QString kOldTotal = QStringLiteral("OldTotal");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");
const QString kAmountPaid = QStringLiteral("AmountPaid");
const QString kDiscount = QStringLiteral("Discount");
const QString kDeposit = QStringLiteral("Deposit");
const QString kCogs = QStringLiteral("Cogs");
const QString kIsClosed = QStringLiteral("IsClosed");
const QString kItemTransId = QStringLiteral("ItemTransId");
const QString kOldItemTransId = QStringLiteral("OldItemTransId");
const QString kItemId = QStringLiteral("ItemId");
const QString kQty = QStringLiteral("Qty");
const QString kAmount = QStringLiteral("Amount");

const QString kNotAllowedKind = QStringLiteral("Kind not allowed!");

const QStringList kLineColumns{
    QStringLiteral("MasterId"),    QStringLiteral("LineNo_"),     QStringLiteral("Version"),
    QStringLiteral("Pos"),         QStringLiteral("Kind"),        QStringLiteral("SN"),
    QStringLiteral("ItemId"),      QStringLiteral("Description"), QStringLiteral("Qty"),
    QStringLiteral("UnitPrice"),   QStringLiteral("Amount"),      QStringLiteral("Taxable"),
    QStringLiteral("TaxableTotal")};

Money moneyOf(const Field& f) {
    return TboInvoice::MoneyOf(f.value());
}

QVariant nameLookup(TBusinessObject& bo, const QString& table, const QVariant& id) {
    if (id.isNull())
        return {};
    const db::Row row = bo.LookupRow(table, QStringLiteral("Name"), id);
    return row.isEmpty() ? QVariant() : row.value(u"Name");
}

} // namespace

// ---- the shared invoice ----

TboTradeInv::TboTradeInv(const QString& className, const TradeSide& side)
    : TboCreditInv(className), posting_(*this), stock_(*this), side_(side) {
    DataSet& t = Table;
    t.AddField(FieldDef(kRef, FieldType::String, 20)
                   .setRequired(side.purchase)
                   .setDisplayLabel(QStringLiteral("Invoice No")));
    t.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    t.AddField(FieldDef(kKind, FieldType::SmallInt).setRequired());
    t.AddField(FieldDef(side.partyField, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(side.purchase ? QStringLiteral("Vendor")
                                                  : QStringLiteral("Customer")));
    t.AddField(FieldDef(side.partyTable + QStringLiteral("Name"), FieldType::String, 50)
                   .setLookup(side.partyField, [this](const QVariant& id) {
                       return nameLookup(*this, side_.partyTable, id);
                   }));
    t.AddField(FieldDef(side.printedName, FieldType::String, 50));
    t.AddField(FieldDef(kDueDate, FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("DiscountDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("ShipTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Ship To")));
    t.AddField(FieldDef(QStringLiteral("OurRef"), FieldType::String, 20));
    t.AddField(FieldDef(QStringLiteral("ShipDate"), FieldType::DateTime));
    t.AddField(FieldDef(QStringLiteral("Via"), FieldType::String, 15));
    t.AddField(FieldDef(QStringLiteral("FOB"), FieldType::String, 15));
    t.AddField(FieldDef(kAmountPaid, FieldType::Currency).setRequired().setReadOnly());
    t.AddField(FieldDef(kDiscount, FieldType::Currency).setReadOnly());
    t.AddField(FieldDef(kIsClosed, FieldType::String, 1).setRequired(!side.purchase));
    t.AddField(FieldDef(QStringLiteral("TransId"), FieldType::Integer));
    t.AddField(FieldDef(kItemTransId, FieldType::Integer));
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
    // Buffer only: the values as loaded.
    t.AddField(FieldDef(QStringLiteral("Old") + side.partyField, FieldType::Integer));
    t.AddField(FieldDef(kOldTotal, FieldType::Currency));
    t.AddField(FieldDef(QStringLiteral("OldIsClosed"), FieldType::String, 1));
    t.AddField(FieldDef(kOldItemTransId, FieldType::Integer));

    tblLine.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));

    DataSet& h = qryPaymentHistory;
    h.SetName(QStringLiteral("qryPaymentHistory"));
    const auto column = [&h](const QString& name, FieldType type, int size, const QString& label) {
        h.AddField(FieldDef(name, type, size).setDisplayLabel(label).setReadOnly());
    };
    column(kDate, FieldType::DateTime, 0, QStringLiteral("Date"));
    column(kRef, FieldType::String, 20,
           side.purchase ? QStringLiteral("Disbursement") : QStringLiteral("Receipt"));
    column(kDiscount, FieldType::Currency, 0, QStringLiteral("Discount"));
    column(QStringLiteral("Payment"), FieldType::Currency, 0, QStringLiteral("Payment"));
    column(kAmount, FieldType::Currency, 0, QStringLiteral("Disc + Pmt"));
    column(QStringLiteral("Name"), FieldType::String, 50, QStringLiteral("Payment Method"));
    column(QStringLiteral("PaymentRef"), FieldType::String, 20, QStringLiteral("Payment Ref"));
    h.Open();

    SetAutoRef(!side.purchase);
    SetTypedRefUnique(side.purchase);
    // The number drawn at the end of a save also goes into the tax records.
    OnRefDrawn.push_back([this](const QString& ref) {
        if (taxable_.LineNo() > 0)
            taxable_.SetSourceRef(side_.sourceKind, Table.FieldByName(kId).asInteger(), ref);
    });
}

TboTradeInv::~TboTradeInv() = default;

void TboTradeInv::DeclareStatements(const QStringList& columns) {
    header_ = TableSql::ForRecord(side_.table, columns, QStringLiteral(" and Kind = 0"));
    // Amount paid and discount belong to the settling documents.
    QStringList updated = columns;
    updated.removeAll(kAmountPaid);
    updated.removeAll(kDiscount);
    header_.update = TableSql::ForRecord(side_.table, updated).update;
    QStringList lineColumns = kLineColumns;
    if (tblLine.FindField(kCogs))
        lineColumns << kCogs;
    lines_ = TableSql::ForLines(side_.table + QStringLiteral("Line"), lineColumns);
}

void TboTradeInv::OpenBufferTables() {
    TboCreditInv::OpenBufferTables();
    DataSet& t = Table;
    t.FieldByName(side_.partyField).events().OnChange = [this](const Field&) {
        if (!Loading())
            PartyChanged();
    };
    auto termsChanged = t.FieldByName(kTermsId).events().OnChange;
    t.FieldByName(kTermsId).events().OnChange = [this, termsChanged](const Field& f) {
        if (termsChanged)
            termsChanged(f);
        if (!Loading())
            CalcDueDates();
    };
    t.FieldByName(kDate).events().OnChange = [this](const Field&) {
        if (!Loading())
            CalcDueDates();
    };
    t.FieldByName(kKind).events().OnValidate = [](const Field& f) {
        if (f.asInteger() == 1)
            throw Exception(kNotAllowedKind);
    };
    auto totalChanged = t.FieldByName(kTotal).events().OnChange;
    t.FieldByName(kTotal).events().OnChange = [this, totalChanged](const Field& f) {
        if (totalChanged)
            totalChanged(f);
        if (Loading())
            return;
        LoadingBracket loading(*this);
        if (Table.State() == DataSetState::Edit &&
            moneyOf(f) != moneyOf(Table.FieldByName(kOldTotal)))
            Table.FieldByName(kIsClosed).setValue(QStringLiteral("F"));
    };
}

void TboTradeInv::TableNewRecord(DataSet& t) {
    TboCreditInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    t.FieldByName(kDate).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    t.FieldByName(kKind).setValue(0);
    t.FieldByName(kDueDate).setValue(t.FieldByName(kDate).value());
    t.FieldByName(kAmountPaid).setValueForce(MoneyValue(Money()));
    t.FieldByName(kDiscount).setValueForce(MoneyValue(Money()));
    t.FieldByName(kIsClosed).setValue(QStringLiteral("F"));
}

void TboTradeInv::LoadRecord(int id) {
    LoadWith(Sql.get(header_.load), id);
    Lines.LoadFrom(Sql.get(lines_.load), id);
}

void TboTradeInv::RefreshBuffers() {
    TboCreditInv::RefreshBuffers();
    historyId_ = QVariant();
    EmptyDataSet(qryPaymentHistory);
}

void TboTradeInv::OpenPaymentHistory() {
    const QVariant id = Table.FieldByName(kId).value();
    if (IsEmpty() || Table.State() == DataSetState::Insert || id.isNull()) {
        historyId_ = QVariant();
        EmptyDataSet(qryPaymentHistory);
        return;
    }
    if (historyId_ == id)
        return;
    const QString doc =
        side_.purchase ? QStringLiteral("CashDisburse") : QStringLiteral("CashReceipt");
    db::Statement& s = Sql.get(
        QStringLiteral("SELECT %1.Date_ , %1.Ref , %1Line.Discount , %1Line.Payment , "
                       "( %1Line.Discount + %1Line.Payment ) as Amount, PaymentMethod.Name, "
                       "%1.PaymentRef FROM %1Line , %1, PaymentMethod WHERE ( %1Line.SourceKind "
                       "= %2 ) and ( %1Line.SourceId = :SourceId ) and ( %1Line.MasterId = %1.Id "
                       ") and ( PaymentMethod.Id = %1.PaymentMethodId) order by %1.Date_, %1.Id")
            .arg(doc)
            .arg(side_.sourceKind));
    s.setParam(u"SourceId", id);
    EmptyDataSet(qryPaymentHistory);
    s.open(dmApp->Tr());
    AppendAllFromQuery(qryPaymentHistory, s);
    s.close();
    qryPaymentHistory.First();
    historyId_ = id;
}

Money TboTradeInv::AmountApplied() {
    return moneyOf(Table.FieldByName(kAmountPaid)) + moneyOf(Table.FieldByName(kDiscount));
}

Money TboTradeInv::AmountDue() {
    return moneyOf(Table.FieldByName(kTotal)) - AmountApplied();
}

QString TboTradeInv::PostingText() {
    const QString party = Table.FieldByName(side_.printedName).asString().trimmed();
    return party.isEmpty() ? side_.caption : side_.caption + QStringLiteral(" - ") + party;
}

void TboTradeInv::ValidateRules() {
    if (Table.State() != DataSetState::Edit)
        return;
    if (moneyOf(Table.FieldByName(kTotal)) < AmountApplied())
        throw Exception(QStringLiteral("Total less than amount already applied!"));
}

void TboTradeInv::ValidateForSave() {
    TboCreditInv::ValidateForSave();
    if (Table.FieldByName(kKind).asInteger() != 0)
        throw Exception(kNotAllowedKind);
    // An inactive party keeps its stored invoices but takes no new ones.
    const Field party = Table.FieldByName(side_.partyField);
    if (Table.State() == DataSetState::Insert ||
        party.value() != Table.FieldByName(QStringLiteral("Old") + side_.partyField).value())
        TboPartyAcct::CheckUsable(
            side_.purchase ? PartyKind::Vendor() : PartyKind::Customer(),
            LookupRow(side_.partyTable, QStringLiteral("Name, IsActive"), party.value()));
    text_ = PostingText();
    const QVariant date = Table.FieldByName(kDate).value();
    posting_.BeginSave(date, text_, side_.sourceKind);
    readItemAccounts();
    AddPostingLines();
    moveStock_ = HasStockLines() || !Table.FieldByName(kOldItemTransId).isNull();
    if (moveStock_)
        stock_.BeginSave(date, text_, side_.sourceKind);
}

namespace {
// A sales save writes the cost it issued into each stock line and the
// header. When the save rolls back, those costs were never stored: the
// values from before the save come back, so that saving again costs the
// lines from the stock records as they are.
class TRestoreCostsEvent : public TEndTransactionEvent {
public:
    explicit TRestoreCostsEvent(TboTradeInv& invoice) : invoice_(invoice) {
        invoice_.Lines.ForEachLine(
            [this](DataSet& line) { lines_ << line.FieldByName(kCogs).value(); });
        header_ = invoice_.Table.FieldByName(kCogs).value();
    }
    void EndTransaction(bool rolledBack) override {
        if (!rolledBack || !invoice_.Table.Editing())
            return;
        int i = 0;
        invoice_.Lines.ForEachLine([this, &i](DataSet& line) {
            if (i >= lines_.size())
                return;
            const QVariant old = lines_[i++];
            Field cogs = line.FieldByName(kCogs);
            if (cogs.isNull() == old.isNull() &&
                (old.isNull() || TboInvoice::MoneyOf(old) == moneyOf(cogs)))
                return;
            line.Edit();
            cogs.setValue(old);
            line.Post();
        });
        invoice_.Table.FieldByName(kCogs).setValueForce(header_);
    }

private:
    TboTradeInv& invoice_;
    QVariantList lines_;
    QVariant header_;
};
} // namespace

void TboTradeInv::PrepareForPost() {
    TboCreditInv::PrepareForPost();
    if (Table.FindField(kCogs) && tblLine.FindField(kCogs))
        dmApp->AddEndTransactionEvent(std::make_unique<TRestoreCostsEvent>(*this));
    CheckBeforeMoves();
    Money cogs;
    if (moveStock_) {
        const auto moves = [this](const std::function<void(DataSet&, int, double)>& fn) {
            Lines.ForEachLine([&fn](DataSet& line) {
                // A stock line without a quantity is priced as one unit, and
                // one unit is what leaves (or enters) stock for it.
                const Field q = line.FieldByName(kQty);
                const double qty = q.isNull() ? 1.0 : q.asFloat();
                if (IsStockKind(line.FieldByName(kKind).asInteger()) && qty != 0)
                    fn(line, line.FieldByName(kItemId).asInteger(), qty);
            });
        };
        std::vector<int> items;
        moves([&items](DataSet&, int item, double) { items.push_back(item); });
        stock_.StartMoves(items);
        moves([&](DataSet& line, int item, double qty) { cogs += MoveStockLine(line, item, qty); });
        stock_.FinishMoves();
    }
    MovesDone(cogs);
    posting_.PrepareForPost(GroupCount());
}

int TboTradeInv::PartyControlAccount() {
    return LookupInt(side_.partyTable, QStringLiteral("ControlAccountId"),
                     Table.FieldByName(side_.partyField).value());
}

int TboTradeInv::ItemAccount(const QVariant& itemId, const QString& column) {
    if (!itemId.isNull())
        if (const auto known = itemAccounts_.constFind(itemId.toInt());
            known != itemAccounts_.constEnd())
            return known->value(column).toInt();
    return LookupInt(QStringLiteral("ItemAcct"), column, itemId);
}

// One read of the accounts of every item the invoice names (its lines and its
// tax), in groups of a few sizes so that few statements are prepared.
void TboTradeInv::readItemAccounts() {
    itemAccounts_.clear();
    QList<int> ids;
    const auto note = [&ids](const Field& f) {
        if (!f.isNull() && !ids.contains(f.asInteger()))
            ids << f.asInteger();
    };
    Lines.ForEachLine([&](DataSet& line) { note(line.FieldByName(kItemId)); });
    note(Table.FieldByName(kTaxId));
    constexpr int kMost = 16;
    for (qsizetype from = 0; from < ids.size(); from += kMost) {
        const QList<int> part = ids.mid(from, kMost);
        int size = 1;
        while (size < part.size())
            size *= 2;
        QStringList markers;
        for (int i = 0; i < size; ++i)
            markers << QStringLiteral(":I%1").arg(i);
        db::Statement& q = Sql.get(
            QStringLiteral("select Id, SalesAcctId, PurcAcctId, ControlAccountId from ItemAcct "
                           "where Id in (%1)")
                .arg(markers.join(QStringLiteral(", "))));
        for (int i = 0; i < size; ++i)
            q.setParam(QStringLiteral("I%1").arg(i), part.value(i, part.first()));
        q.open(dmApp->Tr());
        while (q.fetch()) {
            const db::Row row(q);
            itemAccounts_.insert(row.value(u"Id").toInt(), row);
        }
        q.close();
    }
}

void TboTradeInv::AddAmount(int group, int accountKind, int accountId, Money amount,
                            bool normalDebit, int subAccountId) {
    if (amount.isZero())
        return;
    const bool debit = (amount > Money()) == normalDebit;
    const Money value = amount > Money() ? amount : -amount;
    posting_.Lines.AddLine(accountKind, accountId, group, {}, 0, debit ? value : Money(),
                           debit ? Money() : value, subAccountId);
}

void TboTradeInv::DoPost() {
    const bool isNew = Table.State() == DataSetState::Insert;
    PostWith(Sql.get(header_.insert), Sql.get(header_.update));
    const int id = Table.FieldByName(kId).asInteger();
    Lines.Write(isNew, id, Sql.get(lines_.insert), Sql.get(lines_.update), Sql.get(lines_.remove));
    if (isNew) {
        taxable_.ResetLineNo();
    } else {
        taxable_.GetLastLineNo(side_.sourceKind, id);
        taxable_.DeleteTaxable(side_.sourceKind, id);
    }
    writeTaxRecords(id);
    if (moveStock_)
        stock_.Post();
    posting_.Post();
}

// One record per tax line with a base, then one for the document's tax.
void TboTradeInv::writeTaxRecords(int id) {
    const QVariant date = Table.FieldByName(kDate).value();
    const QString ref = Table.FieldByName(kRef).asString();
    Lines.ForEachLine([&](DataSet& line) {
        const Money taxable = moneyOf(line.FieldByName(kTaxableTotal));
        if (line.FieldByName(kKind).asInteger() != 6 || taxable.isZero())
            return;
        taxable_.AddTaxable(side_.sourceKind, id, moneyOf(line.FieldByName(kAmount)),
                            side_.purchase, line.FieldByName(kItemId).asInteger(), taxable, text_,
                            date, ref);
    });
    const Field tax = Table.FieldByName(kTax);
    const Field taxId = Table.FieldByName(kTaxId);
    const Money taxable = moneyOf(Table.FieldByName(kTaxableTotal));
    if (!tax.isNull() && !taxId.isNull() && !taxable.isZero())
        taxable_.AddTaxable(side_.sourceKind, id, moneyOf(tax), side_.purchase, taxId.asInteger(),
                            taxable, text_, date, ref);
}

void TboTradeInv::ValidateForDelete() {
    TboCreditInv::ValidateForDelete();
    posting_.BeginDelete();
    stock_.BeginDelete();
}

void TboTradeInv::BeforeDeleteRecord() {
    if (moneyOf(Table.FieldByName(kAmountPaid)) > Money() ||
        moneyOf(Table.FieldByName(kDiscount)) > Money())
        throw Exception(QStringLiteral(
            "There are payament records for this invoice, deletion is not allowed!"));
}

void TboTradeInv::DeleteRecord() {
    DeleteWith(Sql.get(header_.remove));
    const int id = Table.FieldByName(kId).asInteger();
    Lines.DeleteAll(id, Sql.get(lines_.remove));
    taxable_.DeleteTaxable(side_.sourceKind, id);
    stock_.Delete();
    posting_.Delete();
}

// ---- sales ----

namespace {
const TradeSide kSalesSide{QStringLiteral("SalesInv"),
                           QStringLiteral("CustAcctId"),
                           QStringLiteral("CustAcct"),
                           QStringLiteral("Customer"),
                           QStringLiteral("Sales Invoice"),
                           SourceKind::SalesInvoice,
                           false};
const TradeSide kPurcSide{QStringLiteral("PurcInv"),
                          QStringLiteral("VendAcctId"),
                          QStringLiteral("VendAcct"),
                          QStringLiteral("Vendor"),
                          QStringLiteral("Purchase Invoice"),
                          SourceKind::PurchaseInvoice,
                          true};
} // namespace

TboSalesInv::TboSalesInv() : TboTradeInv(QStringLiteral("TboSalesInv"), kSalesSide) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("SalesRepId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("SalesRepIni"), FieldType::String, 10)
                   .setLookup(QStringLiteral("SalesRepId"), [this](const QVariant& id) -> QVariant {
                       if (id.isNull())
                           return {};
                       return LookupRow(QStringLiteral("Employee"), QStringLiteral("Initial"), id)
                           .value(u"Initial");
                   }));
    t.AddField(FieldDef(QStringLiteral("SalesRepName"), FieldType::String, 50)
                   .setLookup(QStringLiteral("SalesRepId"), [this](const QVariant& id) {
                       return nameLookup(*this, QStringLiteral("Employee"), id);
                   }));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("YourRef"), FieldType::String, 20));
    t.AddField(FieldDef(kDeposit, FieldType::Currency).setRequired());
    t.AddField(FieldDef(kCogs, FieldType::Currency).setRequired().setReadOnly());
    t.AddField(FieldDef(QStringLiteral("Balance"), FieldType::Currency).setCalculated());
    tblLine.AddField(FieldDef(kCogs, FieldType::Currency));

    DeclareStatements(
        {"Id",          "Version",      "Ref",          "CreationDate", "LastModifiedDate",
         "Date_",       "Kind",         "CustAcctId",   "Customer",     "Attn",
         "TermsId",     "DiscountPerc", "TaxAfterDisc", "DueDate",      "DiscountDate",
         "TaxId",       "TaxRate",      "SalesRepId",   "BillTo",       "ShipTo",
         "YourRef",     "OurRef",       "ShipDate",     "Via",          "FOB",
         "SubTotal",    "TaxableTotal", "Tax",          "Deposit",      "Total",
         "AmountPaid",  "Discount",     "Cogs",         "IsClosed",     "TransId",
         "ItemTransId", "Field1",       "Field2",       "Field3",       "Field4",
         "Field5"});
    OpenBuffers();
}

void TboSalesInv::OpenBufferTables() {
    TboTradeInv::OpenBufferTables();
    auto calc = Table.OnCalcFields;
    Table.OnCalcFields = [calc](DataSet& t) {
        if (calc)
            calc(t);
        t.FieldByName(QStringLiteral("Balance"))
            .setValue(
                MoneyValue(moneyOf(t.FieldByName(kTotal)) - moneyOf(t.FieldByName(kDeposit))));
    };
    // Another item or quantity takes its cost from the stock records again.
    for (const QString& name : {kItemId, kQty}) {
        auto changed = tblLine.FieldByName(name).events().OnChange;
        tblLine.FieldByName(name).events().OnChange = [this, changed](const Field& f) {
            if (changed)
                changed(f);
            if (!Loading())
                tblLine.FieldByName(kCogs).setValue(QVariant());
        };
    }
}

void TboSalesInv::TableNewRecord(DataSet& t) {
    TboTradeInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    t.FieldByName(kDeposit).setValue(MoneyValue(Money()));
    t.FieldByName(kCogs).setValueForce(MoneyValue(Money()));
}

void TboSalesInv::RefreshBuffers() {
    SkipCreditCheck = false;
    TboTradeInv::RefreshBuffers();
}

void TboSalesInv::PartyChanged() {
    const db::Row row = LookupRow(QStringLiteral("CustAcct"),
                                  QStringLiteral("PrintedName, BillToAddress, ShipToAddress, "
                                                 "TermsId, TaxId, TaxAfterDisc, SalesRepId"),
                                  Table.FieldByName("CustAcctId").value());
    if (row.isEmpty())
        return;
    DataSet& t = Table;
    t.FieldByName(QStringLiteral("Customer")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("BillTo")).setValue(row.value(u"BillToAddress"));
    t.FieldByName(QStringLiteral("ShipTo")).setValue(row.value(u"ShipToAddress"));
    t.FieldByName(kTermsId).setValue(row.value(u"TermsId"));
    t.FieldByName(kTaxId).setValue(row.value(u"TaxId"));
    if (!row.value(u"TaxAfterDisc").isNull())
        t.FieldByName(QStringLiteral("TaxAfterDisc")).setValue(row.value(u"TaxAfterDisc"));
    t.FieldByName(QStringLiteral("SalesRepId")).setValue(row.value(u"SalesRepId"));
    RepriceLines();
}

void TboSalesInv::AddPostingLines() {
    const Money total = moneyOf(Table.FieldByName(kTotal));
    const int control = PartyControlAccount();
    if (total < Money())
        throw Exception(QStringLiteral("Total is negative!"));
    if (total > Money())
        posting_.Lines.AddLine(AcctKind::Customer, control, 1, {}, 0, total, Money(),
                               Table.FieldByName("CustAcctId").asInteger());
    Lines.ForEachLine([this](DataSet& line) {
        const Money amount = moneyOf(line.FieldByName(kAmount));
        if (!IsPostedLineKind(line.FieldByName(kKind).asInteger()) || amount.isZero())
            return;
        AddAmount(2, AcctKind::GeneralLedger,
                  ItemAccount(line.FieldByName(kItemId).value(), QStringLiteral("SalesAcctId")),
                  amount, false);
    });
    const Money tax = moneyOf(Table.FieldByName(kTax));
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), QStringLiteral("SalesAcctId")),
                  tax, false);
}

// The same customer is checked for the increase only; a new invoice or
// another customer for the whole total.
void TboSalesInv::CheckBeforeMoves() {
    if (SkipCreditCheck)
        return;
    const QVariant customer = Table.FieldByName("CustAcctId").value();
    TdmCustAcct row;
    row.LockRecord(customer.toInt(), false);
    const Money available = row.GetCreditLimit() - row.GetBalance();
    row.ReleaseRecord();
    Money increase = moneyOf(Table.FieldByName(kTotal));
    if (Table.State() == DataSetState::Edit &&
        customer == Table.FieldByName("OldCustAcctId").value())
        increase -= moneyOf(Table.FieldByName(kOldTotal));
    if (increase > available)
        throw ECreditLimitExceeded();
}

Money TboSalesInv::MoveStockLine(DataSet& line, int itemId, double qty) {
    const Field given = line.FieldByName(kCogs);
    std::optional<Money> cost;
    if (!given.isNull())
        cost = moneyOf(given);
    const Money cog = stock_.Move(MoveKind::StockOut, itemId, qty, cost);
    if (cog < Money())
        throw Exception(QStringLiteral("Cost of goods is negative!"));
    if (cog > Money()) {
        // The item's row, read under its lock by the issue, names its accounts.
        const TdmItemAcct& item = stock_.Stock();
        posting_.Lines.AddLine(AcctKind::GeneralLedger, item.GetCogsAcctId(), 4, {}, 0, cog,
                               Money());
        posting_.Lines.AddLine(AcctKind::Item, item.GetControlAccountId(), 5, {}, 0, Money(), cog,
                               itemId);
    }
    if (given.isNull() || moneyOf(given) != cog) {
        line.Edit();
        line.FieldByName(kCogs).setValue(MoneyValue(cog));
        line.Post();
    }
    return cog;
}

void TboSalesInv::MovesDone(Money cogs) {
    Table.FieldByName(kCogs).setValueForce(MoneyValue(cogs));
}

void TboSalesInv::SaveWithCreditCheck(bool inTransaction) {
    try {
        Save(inTransaction);
    } catch (const ECreditLimitExceeded&) {
        if (userPrompt().ask(QStringLiteral("Credit limit exceeded! Proceed anyway?"),
                             UserPrompt::OkCancel) != UserPrompt::Ok)
            throw EAbort();
        SkipCreditCheck = true;
        Save(inTransaction);
    }
}

void TbolSalesInv::SaveCurrent() {
    static_cast<TboSalesInv*>(BusinessObject)->SaveWithCreditCheck(true);
}

void TboSalesInv::VoidInvoice() {
    if (IsEmpty())
        return;
    EnsureEditing();
    tblLine.CheckBrowseMode();
    for (tblLine.First(); !tblLine.Eof(); tblLine.Next()) {
        // A priced line without a quantity counts as one unit: it is a
        // quantity line too.
        const int kind = tblLine.FieldByName(kKind).asInteger();
        if (tblLine.FieldByName(kQty).isNull() && !IsPricedItemKind(kind) && kind != 7)
            continue;
        tblLine.Edit();
        tblLine.FieldByName(kQty).setValue(0.0);
        tblLine.Post();
    }
    Recalc();
    Table.FieldByName(kIsClosed).setValue(QStringLiteral("T"));
}

// ---- purchase ----

TboPurcInv::TboPurcInv() : TboTradeInv(QStringLiteral("TboPurcInv"), kPurcSide) {
    PriceSide = PurchaseSide;
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                   .setDisplayLabel(QStringLiteral("Tax Reg. No")));
    t.AddField(FieldDef(QStringLiteral("RemitTo"), FieldType::String, 150));
    DeclareStatements(
        {"Id",       "Version",      "Ref",          "CreationDate", "LastModifiedDate",
         "Date_",    "Kind",         "VendAcctId",   "Vendor",       "TaxRegistrationNo",
         "TermsId",  "DiscountPerc", "TaxAfterDisc", "DueDate",      "DiscountDate",
         "TaxId",    "TaxRate",      "RemitTo",      "ShipTo",       "OurRef",
         "ShipDate", "Via",          "FOB",          "SubTotal",     "TaxableTotal",
         "Tax",      "Total",        "AmountPaid",   "Discount",     "IsClosed",
         "TransId",  "ItemTransId",  "Field1",       "Field2",       "Field3",
         "Field4",   "Field5"});
    OpenBuffers();
}

void TboPurcInv::TableNewRecord(DataSet& t) {
    TboTradeInv::TableNewRecord(t);
    LoadingBracket loading(*this);
    t.FieldByName(QStringLiteral("ShipTo"))
        .setValue(LookupRow(QStringLiteral("Company"), QStringLiteral("ShipToAddress"), 1)
                      .value(u"ShipToAddress"));
}

void TboPurcInv::PartyChanged() {
    const db::Row row = LookupRow(
        QStringLiteral("VendAcct"),
        QStringLiteral("PrintedName, Address, TermsId, TaxId, TaxAfterDisc, TaxRegistrationNo"),
        Table.FieldByName("VendAcctId").value());
    if (row.isEmpty())
        return;
    DataSet& t = Table;
    t.FieldByName(QStringLiteral("Vendor")).setValue(row.value(u"PrintedName"));
    t.FieldByName(QStringLiteral("RemitTo")).setValue(row.value(u"Address"));
    t.FieldByName(kTermsId).setValue(row.value(u"TermsId"));
    t.FieldByName(kTaxId).setValue(row.value(u"TaxId"));
    if (!row.value(u"TaxAfterDisc").isNull())
        t.FieldByName(QStringLiteral("TaxAfterDisc")).setValue(row.value(u"TaxAfterDisc"));
    t.FieldByName(QStringLiteral("TaxRegistrationNo")).setValue(row.value(u"TaxRegistrationNo"));
}

void TboPurcInv::AddPostingLines() {
    const Money total = moneyOf(Table.FieldByName(kTotal));
    const int control = PartyControlAccount();
    if (total < Money())
        throw Exception(QStringLiteral("Total is negative!"));
    if (total > Money())
        posting_.Lines.AddLine(AcctKind::Vendor, control, 1, {}, 0, Money(), total,
                               Table.FieldByName("VendAcctId").asInteger());
    Lines.ForEachLine([this](DataSet& line) {
        const Money amount = moneyOf(line.FieldByName(kAmount));
        const int kind = line.FieldByName(kKind).asInteger();
        if (IsStockKind(kind) || !IsPostedLineKind(kind) || amount.isZero())
            return;
        AddAmount(2, AcctKind::GeneralLedger,
                  ItemAccount(line.FieldByName(kItemId).value(), QStringLiteral("PurcAcctId")),
                  amount, true);
    });
    Lines.ForEachLine([this](DataSet& line) {
        const Money amount = moneyOf(line.FieldByName(kAmount));
        if (!IsStockKind(line.FieldByName(kKind).asInteger()) || amount.isZero())
            return;
        if (amount < Money())
            throw Exception(QStringLiteral("Amount is negative!"));
        const QVariant item = line.FieldByName(kItemId).value();
        posting_.Lines.AddLine(AcctKind::Item,
                               ItemAccount(item, QStringLiteral("ControlAccountId")), 2, {}, 0,
                               amount, Money(), item.toInt());
    });
    const Money tax = moneyOf(Table.FieldByName(kTax));
    if (!tax.isZero())
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName(kTaxId).value(), QStringLiteral("PurcAcctId")), tax,
                  true);
}

Money TboPurcInv::MoveStockLine(DataSet& line, int itemId, double qty) {
    const Money amount = moneyOf(line.FieldByName(kAmount));
    return stock_.Move(MoveKind::StockIn, itemId, qty, amount);
}
