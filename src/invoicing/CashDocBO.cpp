/*
 * Keeps the cash receipt and the cash disbursement records: one TboCashDoc class, set up by a
 * CashSide value, with subclasses that give only the applied total and the ledger lines. A record
 * has a header and two line sets. The application lines settle the party's open invoices and
 * memos, one line per document. The distribution lines post amounts, with tax, to ledger accounts.
 * OpenBufferTables installs field events that keep line amounts, header totals, IsClosed and
 * required fields in step; Loading() and lineGuard_ stop those events from re-entering. Saving
 * runs the validation methods, then BuildPosting (stored applications released, current ones
 * applied, tax recorded), then DoPost's SQL writes.
 */
#include "invoicing/CashDocBO.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BoRoutines.h"
#include "framework/DocumentFamily.h"
#include "invoicing/PartyAcctBO.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace {
// Field names used in more than one place. Each names a field of the header, line or query buffers
// built in the constructor.
const QString kKind = QStringLiteral("Kind");
const QString kDate = QStringLiteral("Date_");
const QString kAmount = QStringLiteral("Amount");
const QString kDiscount = QStringLiteral("Discount");
const QString kPayment = QStringLiteral("Payment");
const QString kExchGLAcctId = QStringLiteral("ExchGLAcctId");
const QString kExchGLAmount = QStringLiteral("ExchGLAmount");
const QString kIsClosed = QStringLiteral("IsClosed");
const QString kCustAcctId = QStringLiteral("CustAcctId");
const QString kVendAcctId = QStringLiteral("VendAcctId");
const QString kDiscountAcctId = QStringLiteral("DiscountAcctId");
const QString kPaymentMethodId = QStringLiteral("PaymentMethodId");
const QString kPaymentRef = QStringLiteral("PaymentRef");
const QString kDescription = QStringLiteral("Description");
const QString kSourceKind = QStringLiteral("SourceKind");
const QString kSourceId = QStringLiteral("SourceId");
const QString kAmountDue = QStringLiteral("AmountDue");
const QString kDiscountPerc = QStringLiteral("DiscountPerc");
const QString kUpdateStatus = QStringLiteral("UpdateStatus");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTaxKind = QStringLiteral("TaxKind");
const QString kTaxRate = QStringLiteral("TaxRate");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");

// The flag values written to the header's IsClosed and to the application lines' D and P ticks.
const QString kT = QStringLiteral("T");
const QString kF = QStringLiteral("F");

// Wraps a Money value in a QVariant, as every setValue of a money field here needs.
QVariant money(Money m) { return QVariant::fromValue(m); }

// Raises a counter for as long as it is in scope, and lowers it again even when an exception
// leaves the scope. Used on lineGuard_: while it is above zero, the line events return at once, so
// values set by lineRule or addLine do not run the rules again.
struct Counter {
    int& count;
    explicit Counter(int& c) : count(c) { ++count; }
    ~Counter() { --count; }
};
} // namespace

// The CashSide chooses the table names, the cash account field, the party name and address fields
// and the kinds that may be settled. Everything else is the same for receipts and disbursements.
TboCashDoc::TboCashDoc(const QString& className, const CashSide& side)
    : TComposite2BusinessObject(className), settlement_(*this),
      taxable_(*this, side.sourceKind), posting_(*this), paid_(*this, posting_, side.cashAcctField),
      side_(side) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20).setDisplayLabel(side.refLabel));
    t.AddField(FieldDef(kKind, FieldType::SmallInt).setRequired());
    for (const char* f : {"CreationDate", "LastModifiedDate", "Date_"})
        t.AddField(FieldDef(QLatin1String(f), FieldType::DateTime));
    t.AddField(FieldDef(kDescription, FieldType::String, 100));
    t.AddField(FieldDef(kPaymentMethodId, FieldType::Integer)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Payment Method")));
    t.AddField(FieldDef(kPaymentRef, FieldType::String, 20)
                   .setDisplayLabel(QStringLiteral("Payment Ref")));
    t.AddField(FieldDef(kAmount, FieldType::Currency).setRequired());
    t.AddField(FieldDef(side.cashAcctField, FieldType::Integer).setRequired());
    t.AddField(FieldDef(kDiscountAcctId, FieldType::Integer)
                   .setDisplayLabel(QStringLiteral("Discount Account")));
    t.AddField(FieldDef(kCustAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("Customer")));
    t.AddField(FieldDef(kVendAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("Vendor")));
    t.AddField(FieldDef(side.nameField, FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(side.addressField, FieldType::String, 150));
    t.AddField(FieldDef(kDiscount, FieldType::Currency).setRequired());
    t.AddField(FieldDef(kPayment, FieldType::Currency).setRequired());
    t.AddField(FieldDef(kExchGLAcctId, FieldType::Integer));
    t.AddField(FieldDef(kExchGLAmount, FieldType::Currency).setRequired());
    t.AddField(FieldDef(kIsClosed, FieldType::String, 1));
    t.AddField(FieldDef(QStringLiteral("TransId"), FieldType::Integer));
    // Five free text fields, Field1 to Field5.
    for (int i = 1; i <= 5; ++i)
        t.AddField(FieldDef(QStringLiteral("Field%1").arg(i), FieldType::String, 30));
    // The kind as loaded; the Kind field's OnValidate compares against it to refuse a change of
    // kind on a stored record.
    t.AddField(FieldDef(QStringLiteral("OldKind"), FieldType::SmallInt));

    // An application line is identified by the settled document's SourceKind and SourceId. The
    // Old* fields keep the values as stored, so that what this record had applied can be given
    // back (releaseStored) and counted back into what is due.
    DataSet& l = tblLine;
    for (const char* f : {"MasterId", "SourceId", "OldSourceId"})
        l.AddField(FieldDef(QLatin1String(f), FieldType::Integer));
    l.AddField(FieldDef(kSourceKind, FieldType::SmallInt).setRequired());
    l.AddField(FieldDef(QStringLiteral("OldSourceKind"), FieldType::SmallInt));
    for (const char* f : {"Discount", "Payment", "OldDiscount", "OldPayment"})
        l.AddField(FieldDef(QLatin1String(f), FieldType::Currency));
    // Shown with the line, read from the settled document.
    const auto shown = [&l](FieldDef def) { l.AddField(def.setBufferOnly()); };
    shown(FieldDef(QStringLiteral("SourceKindName"), FieldType::String, 30)
              .setDisplayLabel(QStringLiteral("Type")));
    shown(FieldDef(QStringLiteral("SourceRef"), FieldType::String, 20)
              .setDisplayLabel(QStringLiteral("Ref")));
    shown(FieldDef(QStringLiteral("SourceDate"), FieldType::DateTime)
              .setDisplayLabel(QStringLiteral("Date")));
    shown(FieldDef(QStringLiteral("Total"), FieldType::Currency));
    shown(FieldDef(QStringLiteral("DueDate"), FieldType::DateTime)
              .setDisplayLabel(QStringLiteral("Due Date")));
    shown(FieldDef(kAmountDue, FieldType::Currency).setDisplayLabel(QStringLiteral("Amt. Due")));
    shown(FieldDef(QStringLiteral("DiscountDate"), FieldType::DateTime)
              .setDisplayLabel(QStringLiteral("Disc. Date")));
    shown(FieldDef(kDiscountPerc, FieldType::Float).setDisplayLabel(QStringLiteral("Disc. %")));
    // Ticks for discount and payment, 'T' or 'F'; lineRule sets the amounts from them and the
    // ticks from the amounts.
    shown(FieldDef(QStringLiteral("D"), FieldType::String, 1));
    shown(FieldDef(QStringLiteral("P"), FieldType::String, 1));

    // Distribution lines: an account, an amount, and an optional tax with its kind, rate and
    // taxable base.
    DataSet& l2 = tblLine2;
    for (const char* f : {"MasterId", "LineNo_", "TaxId"})
        l2.AddField(FieldDef(QLatin1String(f), FieldType::Integer));
    l2.AddField(FieldDef(QStringLiteral("GLAcctId"), FieldType::Integer)
                    .setRequired()
                    .setDisplayLabel(QStringLiteral("Account")));
    l2.AddField(FieldDef(QStringLiteral("Pos"), FieldType::SmallInt));
    l2.AddField(FieldDef(kDescription, FieldType::String, 100));
    l2.AddField(FieldDef(kAmount, FieldType::Currency).setRequired());
    l2.AddField(FieldDef(kTaxKind, FieldType::String, 1).setDisplayLabel(QStringLiteral("Tax Type")));
    // Copied from the chosen tax's Perc when TaxId changes; the taxable event recomputes
    // TaxableTotal from it.
    l2.AddField(FieldDef(kTaxRate, FieldType::Float));
    l2.AddField(FieldDef(kTaxableTotal, FieldType::Currency)
                   .setDisplayLabel(QStringLiteral("Taxable Total")));
    // Buffer only: the names the distribution grid shows.
    l2.AddField(FieldDef(QStringLiteral("AccountName"), FieldType::String, 50)
                    .setDisplayLabel(QStringLiteral("Account"))
                    .setLookup(QStringLiteral("GLAcctId"), [this](const QVariant& id) {
                        return QVariant(NameOf(QStringLiteral("GLAcct"), id));
                    }));
    l2.AddField(FieldDef(QStringLiteral("TaxKindName"), FieldType::String, 10)
                    .setDisplayLabel(QStringLiteral("Tax Type"))
                    .setLookup(kTaxKind, [](const QVariant& kind) {
                        // "S" and "P" get a name; any other value is shown as it is.
                        const QString k = kind.toString();
                        return QVariant(k == QLatin1String("S")   ? QStringLiteral("Sales")
                                        : k == QLatin1String("P") ? QStringLiteral("Purchase")
                                                                  : k);
                    }));
    l2.AddField(FieldDef(QStringLiteral("TaxName"), FieldType::String, 50)
                    .setDisplayLabel(QStringLiteral("Tax"))
                    .setLookup(kTaxId, [this](const QVariant& id) {
                        // The tax's name is looked up in the ItemAcct table, the same table its
                        // rate is read from.
                        return QVariant(NameOf(QStringLiteral("ItemAcct"), id));
                    }));

    // The SQL for each buffer is built from its stored columns. The application lines also name
    // SourceKind, SourceId, the same pair that Lines.KeyFieldNames uses below.
    header_ = TableSql::ForRecord(side.table, TableSql::StoredColumns(t));
    lines_ = TableSql::ForLines(side.table + QStringLiteral("Line"), TableSql::StoredColumns(l),
                                QStringLiteral("SourceKind, SourceId"), {kSourceKind, kSourceId});
    lines2_ = TableSql::ForLines(side.table + QStringLiteral("Line2"),
                                 TableSql::StoredColumns(l2));

    // One application line per settled document; addLine refuses a second line with the same pair.
    Lines.KeyFieldNames = {kSourceKind, kSourceId};
    // The distribution lines are numbered and their positions renumbered by the line set, through
    // the LineNo_ and Pos fields.
    Lines2.NumberLines = true;
    Lines2.RenumberPositions = true;
    SetDated(true);
    SetAutoRef(true);
    // The party's row as typing and the save read it.
    ReadOnce(QStringLiteral("CustAcct"),
             {QStringLiteral("Name"), QStringLiteral("PrintedName"),
              QStringLiteral("BillToAddress"), QStringLiteral("ControlAccountId")});
    // A vendor's address comes from Address where a customer's comes from BillToAddress;
    // partyChanged reads the same columns.
    ReadOnce(QStringLiteral("VendAcct"),
             {QStringLiteral("Name"), QStringLiteral("PrintedName"), QStringLiteral("Address"),
              QStringLiteral("ControlAccountId")});

    // Lists of open documents to pick from, filled by openOpen. They are opened empty here. The
    // memo SQL selects no DueDate, DiscountDate or DiscountPerc, so those fields stay null in
    // qryOpenMemos.
    for (DataSet* q : {&qryOpenInvoices, &qryOpenMemos}) {
        q->AddField(FieldDef(QStringLiteral("Id"), FieldType::Integer));
        q->AddField(FieldDef(QStringLiteral("Ref"), FieldType::String, 20));
        for (const char* f : {"Date_", "DueDate", "DiscountDate"})
            q->AddField(FieldDef(QLatin1String(f), FieldType::DateTime));
        q->AddField(FieldDef(kDiscountPerc, FieldType::Float));
        q->AddField(FieldDef(QStringLiteral("Total"), FieldType::Currency));
        q->AddField(FieldDef(kAmountDue, FieldType::Currency)
                        .setDisplayLabel(QStringLiteral("Amount Due")));
        q->Open();
    }
}

TboCashDoc::~TboCashDoc() = default;

// Runs after the base has opened the buffers. OnNewRecord, AfterPost and AfterDelete wrap any
// handler already set, so the base's handlers still run first.
void TboCashDoc::OpenBufferTables() {
    TComposite2BusinessObject::OpenBufferTables();
    DataSet& t = Table;
    // Defaults of a new record: today at midnight, the settling kind (a receipt's customer, a
    // disbursement's vendor), zero amounts, IsClosed 'T' (nothing received, nothing applied), the
    // discount account from the preferences. They are set inside LoadingBracket so that
    // kindChanged and the other field events do not fire on them.
    t.OnNewRecord = [this, newRecord = t.OnNewRecord](DataSet& h) {
        if (newRecord)
            newRecord(h);
        // A record being loaded keeps its stored values.
        if (Loading())
            return;
        LoadingBracket loading(*this);
        h.FieldByName(kDate).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        h.FieldByName(kKind).setValue(side_.settleKind);
        for (const QString& f : {kAmount, kDiscount, kPayment, kExchGLAmount})
            h.FieldByName(f).setValue(money(Money()));
        h.FieldByName(kIsClosed).setValue(kT);
        h.FieldByName(kDiscountAcctId).setValue(dmApp->Preference().value(side_.discountPreference));
        paid_.TakeDefaultMethod();
        // The required fields follow the default kind.
        setKindRequired();
    };
    // The kind may be set freely on a new record; in Edit state a value other than OldKind is
    // refused.
    t.FieldByName(kKind).events().OnValidate = [this](const Field& f) {
        if (!Loading() && Table.State() == DataSetState::Edit &&
            f.asInteger() != Table.FieldByName(QStringLiteral("OldKind")).asInteger())
            throw Exception(QStringLiteral("Change of '%1' value is not allowed!").arg(f.label()));
    };
    t.FieldByName(kKind).events().OnChange = [this](const Field&) { kindChanged(); };
    t.FieldByName(kCustAcctId).events().OnChange = [this](const Field&) { partyChanged(true); };
    t.FieldByName(kVendAcctId).events().OnChange = [this](const Field&) { partyChanged(false); };
    paid_.InstallRules();
    // Zero passes this check; checkNotEmpty decides whether a zero amount may be saved.
    t.FieldByName(kAmount).events().OnValidate = [](const Field& f) {
        if (f.asMoney() < Money())
            throw Exception(f.label() + QStringLiteral(" must be greate then 0!"));
    };
    // The typed amount is rounded inside a bracket so that setting the rounded value does not run
    // this handler again; IsClosed then follows the new amount.
    t.FieldByName(kAmount).events().OnChange = [this](const Field& f) {
        if (Loading())
            return;
        const Money rounded = RoundMoney(f.asMoney());
        if (rounded != f.asMoney()) {
            LoadingBracket loading(*this);
            f.setValue(money(rounded));
        }
        updateIsClosed();
    };
    t.FieldByName(kPayment).events().OnChange = [this](const Field&) {
        if (!Loading())
            updateIsClosed();
    };
    // An exchange amount without an exchange account is set back to zero.
    t.FieldByName(kExchGLAmount).events().OnChange = [this](const Field& f) {
        if (Loading())
            return;
        if (Table.FieldByName(kExchGLAcctId).isNull() && !f.asMoney().isZero()) {
            LoadingBracket loading(*this);
            f.setValue(money(Money()));
        }
        updateIsClosed();
    };
    // Clearing the account sets the amount to zero outside any bracket, so the ExchGLAmount
    // handler runs and recomputes IsClosed.
    t.FieldByName(kExchGLAcctId).events().OnChange = [this](const Field& f) {
        if (!Loading() && f.isNull())
            Table.FieldByName(kExchGLAmount).setValue(money(Money()));
    };
    // The discount account is required only while the header's discount is above zero, the same
    // rule setKindRequired keeps.
    t.FieldByName(kDiscount).events().OnChange = [this](const Field& f) {
        if (!Loading())
            Table.SetRequired(kDiscountAcctId, f.asMoney() > Money());
    };
    // Setting 'F' by hand is refused silently while Amount <= Applied(); setting 'T' is never
    // refused here.
    t.FieldByName(kIsClosed).events().OnValidate = [this](const Field& f) {
        if (!Loading() && f.asString() == kF && (Header("Amount") <= Applied()))
            throw EAbort(); // nothing is left open: it cannot be reopened by hand
    };

    // Application lines come only from AddApplicationLine.
    tblLine.BeforeInsert = [this](DataSet&) {
        // addingLine_ is true only around the Append in addLine, which serves AddApplicationLine
        // and ApplyInFull; loading also passes.
        if (!Loading() && !addingLine_)
            throw EAbort();
    };
    DataSet& l = tblLine;
    // Each handler passes the name of its own field, so lineRule knows which of the four changed.
    for (const QString& f : {QStringLiteral("D"), QStringLiteral("P"), kDiscount, kPayment})
        l.FieldByName(f).events().OnChange = [this, f](const Field&) { lineRule(f); };
    // Invoice lines take zero or positive amounts, memo lines zero or negative. The check is
    // skipped under lineGuard_, so amounts set by addLine or lineRule are checked only at save, by
    // checkApplication.
    for (const QString& f : {kDiscount, kPayment})
        l.FieldByName(f).events().OnValidate = [this](const Field& v) {
            if (Loading() || lineGuard_ > 0)
                return;
            const bool memo = isMemo(tblLine.FieldByName(kSourceKind).asInteger());
            if (!memo && v.asMoney() < Money())
                throw Exception(v.label() + QStringLiteral(" must be a positive value!"));
            if (memo && v.asMoney() > Money())
                throw Exception(v.label() + QStringLiteral(" must be a negative value!"));
        };
    // The header's totals follow every posted or deleted line.
    for (DataSet::Event* event : {&l.AfterPost, &l.AfterDelete})
        *event = [this, after = *event](DataSet& d) {
            if (after)
                after(d);
            // Skipped under lineGuard_; addLine releases the guard before its Post, so its line is
            // summed here too.
            if (!Loading() && lineGuard_ == 0)
                sumLines();
        };

    DataSet& l2 = tblLine2;
    // A chosen tax brings its rate from ItemAcct and defaults the kind to "S". Setting them fires
    // the taxable event, which recomputes the base. Clearing the tax clears rate, base and kind.
    l2.FieldByName(kTaxId).events().OnChange = [this](const Field& f) {
        if (Loading())
            return;
        DataSet& line = tblLine2;
        if (f.isNull()) {
            for (const QString& n : {kTaxRate, kTaxableTotal, kTaxKind})
                line.FieldByName(n).setValue(QVariant());
            return;
        }
        line.FieldByName(kTaxRate)
            .setValue(LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Perc"), f.value())
                          .value(u"Perc"));
        if (line.FieldByName(kTaxKind).asString().isEmpty())
            line.FieldByName(kTaxKind).setValue(QStringLiteral("S"));
    };
    // Recomputes the taxable base from a line's tax amount; lines without a tax are left alone. A
    // zero rate gives a zero base, since LineTaxableTotal divides by the rate.
    const auto taxable = [this](const Field&) {
        if (Loading() || tblLine2.FieldByName(kTaxId).isNull())
            return;
        DataSet& line = tblLine2;
        const Money amount = RoundMoney(line.FieldByName(kAmount).asMoney());
        const double rate = line.FieldByName(kTaxRate).asFloat();
        LoadingBracket loading(*this);
        if (line.FieldByName(kAmount).asMoney() != amount)
            line.FieldByName(kAmount).setValue(money(amount));
        line.FieldByName(kTaxableTotal)
            .setValue(money(rate == 0 ? Money()
                                      : LineTaxableTotal(amount, rate,
                                                         line.FieldByName(kTaxKind).asString())));
    };
    for (const QString& f : {kAmount, kTaxRate, kTaxKind})
        l2.FieldByName(f).events().OnChange = taxable;
    // Only "S", "P" or empty is accepted, and empty only while no tax is chosen.
    l2.FieldByName(kTaxKind).events().OnValidate = [this](const Field& f) {
        if (Loading())
            return;
        const QString kind = f.asString();
        if (!kind.isEmpty() && kind != QLatin1String("S") && kind != QLatin1String("P"))
            throw Exception(QStringLiteral("Invalid value!"));
        if (kind.isEmpty() && !tblLine2.FieldByName(kTaxId).isNull())
            throw Exception(f.label() + QStringLiteral(" is required!"));
    };
}

// ---- header rules ----

void TboCashDoc::setKindRequired() {
    // IsClosed is required only on the settling kind. The customer is required on kind 0, the
    // vendor on kind 1. The discount account is required only while the header discount is above
    // zero.
    const int kind = Kind();
    Table.SetRequired(kIsClosed, kind == side_.settleKind);
    Table.SetRequired(kCustAcctId, kind == 0);
    Table.SetRequired(kVendAcctId, kind == 1);
    Table.SetRequired(kDiscountAcctId, Header("Discount") > Money());
}

// Both parties are cleared inside the bracket, so partyChanged does not run and the lines are not
// touched here. Any kind other than the settling one has its payment, discount and exchange
// amounts zeroed and its accounts and IsClosed cleared. The settling kind gets the preferred
// discount account if none is set, and a fresh IsClosed.
void TboCashDoc::kindChanged() {
    if (Loading())
        return;
    LoadingBracket loading(*this);
    DataSet& t = Table;
    t.FieldByName(kCustAcctId).setValue(QVariant());
    t.FieldByName(kVendAcctId).setValue(QVariant());
    if (Kind() != side_.settleKind) {
        t.FieldByName(kIsClosed).setValue(QVariant());
        for (const QString& f : {kPayment, kDiscount, kExchGLAmount})
            t.FieldByName(f).setValue(money(Money()));
        t.FieldByName(kDiscountAcctId).setValue(QVariant());
        t.FieldByName(kExchGLAcctId).setValue(QVariant());
    } else {
        if (t.FieldByName(kDiscountAcctId).isNull())
            t.FieldByName(kDiscountAcctId)
                .setValue(dmApp->Preference().value(side_.discountPreference));
        updateIsClosed();
    }
    setKindRequired();
}

// Example: a receipt of 100.00 with Payment 80.00 and no exchange amount has Applied() 80.00, so
// 'F' (20.00 left open). With Payment 100.00 it becomes 'T'.
void TboCashDoc::updateIsClosed() {
    if (Kind() != side_.settleKind)
        return;
    LoadingBracket loading(*this);
    Table.FieldByName(kIsClosed).setValue((Header("Amount") <= Applied()) ? kT : kF);
}

// A new party: its names and balance, the posting text; the lines applied
// to the former party's documents go.
void TboCashDoc::partyChanged(bool customer) {
    // A cleared party, or one not found, changes nothing. Otherwise the description becomes the
    // side's caption, " - ", and the trimmed name.
    if (Loading())
        return;
    const Field party = Table.FieldByName(customer ? kCustAcctId : kVendAcctId);
    if (party.isNull())
        return;
    const db::Row row = LookupRow(customer ? QStringLiteral("CustAcct") : QStringLiteral("VendAcct"),
                                  customer ? QStringLiteral("Name, PrintedName, BillToAddress")
                                           : QStringLiteral("Name, PrintedName, Address"),
                                  party.value());
    if (row.isEmpty())
        return;
    DataSet& t = Table;
    t.FieldByName(side_.nameField).setValue(row.value(u"PrintedName"));
    t.FieldByName(side_.addressField)
        .setValue(row.value(customer ? QStringLiteral("BillToAddress") : QStringLiteral("Address")));
    t.FieldByName(kDescription)
        .setValue(side_.caption + QStringLiteral(" - ") + row.value(u"Name").toString().trimmed());
    // A line being edited is cancelled before the lines are deleted one by one from the first.
    // sumLines then sets the header's discount and payment back to zero.
    if (tblLine.Editing())
        tblLine.Cancel();
    while (!tblLine.IsEmpty()) {
        tblLine.First();
        Lines.DeleteCurrent();
    }
    sumLines();
}

// ---- application lines ----

void TboCashDoc::openOpen(DataSet& query, int sourceKind) {
    // Only the settling kind lists open documents; its party field (customer for a receipt, vendor
    // for a disbursement) gives the :Party parameter.
    if (Kind() != side_.settleKind)
        throw Exception(Msg::KindNotSupported);
    const bool memo = isMemo(sourceKind);
    const QString table = TSettlementPosting::TableOf(sourceKind);
    const QString party = side_.settleKind == 0 ? kCustAcctId : kVendAcctId;
    // The amount due is computed in the SQL as Total less what was paid or applied and less the
    // discount. Only documents with IsClosed 'F' are read, oldest date first, then by Id. Memos of
    // Kind 1 are left out.
    const QString sql =
        memo ? QStringLiteral("select Id, Ref, Date_, Total, Total - AmountApplied - Discount as "
                              "AmountDue from %1 where %2 = :Party and Kind <> 1 and IsClosed = "
                              "'F' order by Date_, Id")
                   .arg(table, party)
             : QStringLiteral("select Id, Ref, Date_, DueDate, DiscountDate, DiscountPerc, Total, "
                              "Total - AmountPaid - Discount as AmountDue from %1 where %2 = "
                              ":Party and IsClosed = 'F' order by Date_, Id")
                   .arg(table, party);
    db::Statement& q = Sql.get(sql);
    q.setParam(u"Party", Table.FieldByName(party).value());
    // The list is emptied and refilled each time, leaving out every document that already has a
    // line of this kind.
    EmptyDataSet(query);
    QSet<int> present;
    Lines.ForEachLine([&](DataSet& l) {
        if (l.FieldByName(kSourceKind).asInteger() == sourceKind)
            present.insert(l.FieldByName(kSourceId).asInteger());
    });
    q.open(dmApp->Tr());
    while (q.fetch()) {
        const db::Row row(q);
        if (present.contains(row.value(u"Id").toInt()))
            continue;
        query.Append();
        // Fields are copied by name, only where the row has the column.
        for (int i = 0; i < query.FieldCount(); ++i) {
            const Field f = query.FieldAt(i);
            if (row.contains(f.name()))
                f.setValue(row.value(f.name()));
        }
        query.Post();
    }
    q.close();
    // The list is left on its first row.
    query.First();
}

void TboCashDoc::OpenOpenInvoices() { openOpen(qryOpenInvoices, side_.invoiceKind); }

void TboCashDoc::OpenOpenMemos() { openOpen(qryOpenMemos, side_.memoKind); }

// The settled document's figures; a stored application adds back what it
// had applied, so the line shows what it may apply in all.
void TboCashDoc::fillLineFromSource(DataSet& line, bool addStored) {
    // Memo amounts are shown negated, since a memo line carries the credit it uses as a negative
    // amount. Example: a memo with Total 50.00, Applied 20.00 and no discount has 30.00 open,
    // shown as AmountDue -30.00 and Total -50.00. With addStored and OldPayment -10.00, stored is
    // -10.00, open becomes 40.00 and the line shows -40.00.
    const int kind = line.FieldByName(kSourceKind).asInteger();
    const bool memo = isMemo(kind);
    const QString table = TSettlementPosting::TableOf(kind);
    const db::Row row =
        LookupRow(table,
                  memo ? QStringLiteral("Ref, Date_, Total, AmountApplied as Applied, Discount")
                       : QStringLiteral("Ref, Date_, Total, AmountPaid as Applied, Discount, "
                                        "DueDate, DiscountDate, DiscountPerc"),
                  line.FieldByName(kSourceId).value());
    line.FieldByName(QStringLiteral("SourceKindName")).setValue(SourceKind::LongName(kind));
    // A document no longer found leaves the line with its kind name and "Not Found", and no
    // amounts.
    if (row.isEmpty()) {
        line.FieldByName(QStringLiteral("SourceRef")).setValue(QStringLiteral("Not Found"));
        return;
    }
    const Money total = MoneyOf(row.value(u"Total"));
    Money open = total - MoneyOf(row.value(u"Applied")) - MoneyOf(row.value(u"Discount"));
    if (addStored) {
        const Money stored = line.FieldByName(QStringLiteral("OldDiscount")).asMoney() +
                             line.FieldByName(QStringLiteral("OldPayment")).asMoney();
        open += memo ? -stored : stored;
    }
    line.FieldByName(QStringLiteral("SourceRef")).setValue(row.value(u"Ref"));
    line.FieldByName(QStringLiteral("SourceDate")).setValue(row.value(u"Date_"));
    line.FieldByName(QStringLiteral("Total")).setValue(money(memo ? -total : total));
    line.FieldByName(kAmountDue).setValue(money(memo ? -open : open));
    if (!memo) {
        line.FieldByName(QStringLiteral("DueDate")).setValue(row.value(u"DueDate"));
        line.FieldByName(QStringLiteral("DiscountDate")).setValue(row.value(u"DiscountDate"));
        line.FieldByName(kDiscountPerc).setValue(row.value(u"DiscountPerc"));
    }
}

void TboCashDoc::AddApplicationLine(int sourceKind, int sourceId, Money discount, Money payment) {
    addLine(sourceKind, sourceId, [&](DataSet&) {
        // The given amounts are rounded; the line's own figures are not used.
        return std::pair{RoundMoney(discount), RoundMoney(payment)};
    });
}

// The line's values come from `amounts`, called when the line shows what its
// document has open (as stored, before what this document had applied to it
// is counted back).
void TboCashDoc::addLine(int sourceKind, int sourceId,
                         const std::function<std::pair<Money, Money>(DataSet&)>& amounts) {
    // Only the invoice and memo kinds of this side can be settled.
    if (sourceKind != side_.invoiceKind && sourceKind != side_.memoKind)
        throw Exception(QStringLiteral("Source kind not supported!"));
    tblLine.CheckBrowseMode();
    // One line per document: its key in the stored lines.
    bool present = false;
    // Scans the current lines; the error names the document's kind and trimmed ref and whether
    // this is a receipt or a disbursement.
    Lines.ForEachLine([&](DataSet& c) {
        present = present || (c.FieldByName(kSourceKind).asInteger() == sourceKind &&
                              c.FieldByName(kSourceId).asInteger() == sourceId);
    });
    if (present)
        throw Exception(
            QStringLiteral("%1 %2 is on this %3 twice")
                .arg(isMemo(sourceKind) ? QStringLiteral("Memo") : QStringLiteral("Invoice"),
                     LookupRow(TSettlementPosting::TableOf(sourceKind), QStringLiteral("Ref"),
                               sourceId)
                         .value(u"Ref")
                         .toString()
                         .trimmed(),
                     side_.settleKind == 0 ? QStringLiteral("receipt")
                                           : QStringLiteral("disbursement")));
    DataSet& l = tblLine;
    // addingLine_ lets this Append through BeforeInsert. It is lowered again whether or not Append
    // throws.
    addingLine_ = true;
    try {
        l.Append();
    } catch (...) {
        addingLine_ = false;
        throw;
    }
    addingLine_ = false;
    {
        // Under the guard, the line events skip lineRule and the sign checks, so the amounts are
        // stored as `amounts` returns them.
        Counter guard(lineGuard_);
        l.FieldByName(kSourceKind).setValue(sourceKind);
        l.FieldByName(kSourceId).setValue(sourceId);
        // Read without counting back, so `amounts` sees only what the document has open now.
        fillLineFromSource(l, false);
        const auto [discount, payment] = amounts(l);
        // A document this receipt had applied when it was loaded (its line
        // since deleted from view) shows what it had applied as due again.
        Money back;
        // Only lines that were stored count, changed or deleted, whose stored key is this
        // document. Example: the record was loaded with 40.00 paid on an invoice, that line was
        // deleted, and the invoice is added again. The database shows 40.00 open, and 40.00 is
        // added back, so AmountDue is 80.00.
        Lines.ForEachLineAndDeleted([&](DataSet& c, int status) {
            if (status != TLineSet::New &&
                c.FieldByName(QStringLiteral("OldSourceKind")).asInteger() == sourceKind &&
                c.FieldByName(QStringLiteral("OldSourceId")).asInteger() == sourceId)
                back += c.FieldByName(QStringLiteral("OldDiscount")).asMoney() +
                        c.FieldByName(QStringLiteral("OldPayment")).asMoney();
        });
        if (!back.isZero())
            l.FieldByName(kAmountDue).setValue(money(l.FieldByName(kAmountDue).asMoney() + back));
        l.FieldByName(kDiscount).setValue(money(discount));
        l.FieldByName(kPayment).setValue(money(payment));
        // The ticks follow the amounts: a non-zero amount ticks.
        l.FieldByName(QStringLiteral("D")).setValue(discount.isZero() ? kF : kT);
        l.FieldByName(QStringLiteral("P")).setValue(payment.isZero() ? kF : kT);
    }
    // The Post's AfterPost handler already sums the lines; the explicit sumLines repeats it.
    l.Post();
    sumLines();
}

QVariant TboCashDoc::PartyBalance() {
    // An empty record, a kind other than 0 or 1, or no party gives a null value.
    if (IsEmpty())
        return {};
    const int kind = Kind();
    if (kind != 0 && kind != 1)
        return {};
    const QVariant party = Table.FieldByName(kind == 0 ? kCustAcctId : kVendAcctId).value();
    if (party.isNull())
        return {};
    return LookupRow(kind == 0 ? QStringLiteral("CustAcct") : QStringLiteral("VendAcct"),
                     QStringLiteral("Balance"), party)
        .value(u"Balance");
}

// What the document has open, as the line just read it: a memo's whole open
// credit (the line shows it negative); an invoice's open amount, less the
// terms' discount up to the discount date.
void TboCashDoc::ApplyInFull(int sourceKind, int sourceId) {
    // A memo gets no discount and its whole open credit as payment. An invoice's payment is what
    // is open less the discount: if EarlyPaymentDiscount gives 4.00 on 200.00 open, the payment is
    // 196.00.
    addLine(sourceKind, sourceId, [&](DataSet& l) {
        const Money open = l.FieldByName(kAmountDue).asMoney();
        if (isMemo(sourceKind))
            return std::pair{Money(), open};
        const Money discount =
            EarlyPaymentDiscount(open, l.FieldByName(kDiscountPerc).asFloat(),
                                 l.FieldByName(QStringLiteral("DiscountDate")).value().toDate(),
                                 Table.FieldByName(kDate).value().toDate());
        return std::pair{discount, open - discount};
    });
}

// Ticking and typing on an application line, then the header's totals.
void TboCashDoc::lineRule(const QString& field) {
    // Re-entry from its own setValue calls ends at the guard.
    if (Loading() || lineGuard_ > 0)
        return;
    Counter guard(lineGuard_);
    DataSet& l = tblLine;
    const bool memo = isMemo(l.FieldByName(kSourceKind).asInteger());
    const Money due = l.FieldByName(kAmountDue).asMoney();
    Field discount = l.FieldByName(kDiscount);
    Field payment = l.FieldByName(kPayment);
    // Lowers only the payment so that payment plus discount does not pass what is due. Example
    // (invoice): due 500.00, discount 10.00, payment 495.00 gives an excess of 5.00, so the
    // payment becomes 490.00. For a memo with due -30.00 and payment -40.00 the excess is -10.00,
    // so the payment becomes -30.00.
    const auto clamp = [&] {
        const Money excess = payment.asMoney() + discount.asMoney() - due;
        if (!memo && excess > Money())
            payment.setValue(money(RoundMoney(payment.asMoney() - excess)));
        if (memo && excess < Money())
            payment.setValue(money(RoundMoney(payment.asMoney() - excess)));
    };
    if (field == QLatin1String("D")) {
        // Ticking D on an invoice line sets the discount to due times DiscountPerc percent,
        // rounded: due 500.00 at 2 gives 10.00. The payment is then clamped.
        if (l.FieldByName(field).asString() == kT) {
            if (!memo) { // a memo's D computes nothing
                discount.setValue(
                    money(RoundMoney(due.times(l.FieldByName(kDiscountPerc).asFloat() / 100))));
                clamp();
            }
        } else {
            // Unticking D zeroes the discount and leaves the payment as it was.
            discount.setValue(money(Money()));
        }
    } else if (field == QLatin1String("P")) {
        // Ticking P pays what is due less the discount; unticking zeroes the payment.
        payment.setValue(money(l.FieldByName(field).asString() == kT
                                   ? RoundMoney(due - discount.asMoney())
                                   : Money()));
    } else {
        // A typed amount is rounded, and its tick set from whether it is zero, before the clamp.
        const Field typed = l.FieldByName(field);
        typed.setValue(money(RoundMoney(typed.asMoney())));
        l.FieldByName(field == kDiscount ? QStringLiteral("D") : QStringLiteral("P"))
            .setValue(typed.asMoney().isZero() ? kF : kT);
        clamp();
    }
    // The clamp can change the payment, so the P tick is set again from the result.
    l.FieldByName(QStringLiteral("P")).setValue(payment.asMoney().isZero() ? kF : kT);
    sumLines();
}

// Payment and Discount := the sums of the posted lines.
void TboCashDoc::sumLines() {
    // Memo lines carry negative amounts and reduce the sums: an invoice paid 100.00 and a memo
    // line of -30.00 give a header Payment of 70.00. These header setValue calls fire the Payment
    // and Discount events, so IsClosed and the discount account requirement follow.
    if (Loading())
        return;
    Money discount, payment;
    Lines.ForEachLine([&](DataSet& c) {
        discount += c.FieldByName(kDiscount).asMoney();
        payment += c.FieldByName(kPayment).asMoney();
    });
    EnsureEditing();
    Table.FieldByName(kDiscount).setValue(money(discount));
    Table.FieldByName(kPayment).setValue(money(payment));
}

// Every distribution line gets the header's description, each by its own Edit and Post.
void TboCashDoc::CopyDescriptionToLines2() {
    if (IsEmpty())
        return;
    const QVariant text = Table.FieldByName(kDescription).value();
    tblLine2.CheckBrowseMode();
    Lines2.ForEachLine([&](DataSet& l) {
        l.Edit();
        l.FieldByName(kDescription).setValue(text);
        l.Post();
    });
}

// ---- load, refresh, checks ----

void TboCashDoc::LoadRecord(int id) {
    // Header first, then both line sets, all by the record's id.
    LoadWith(Sql.get(header_.load), id);
    Lines.LoadFrom(Sql.get(lines_.load), id);
    Lines2.LoadFrom(Sql.get(lines2_.load), id);
}

void TboCashDoc::RefreshBuffers() {
    // Reset so that the next save asks again about applying more than the amount.
    SkipAmountCheck = false;
    TComposite2BusinessObject::RefreshBuffers();
    if (IsEmpty())
        return;
    // Required fields and line displays are recomputed for the loaded record.
    setKindRequired();
    refreshLineDisplays();
}

void TboCashDoc::refreshLineDisplays() {
    // Inside the bracket the line events do nothing. Each line counts back what it had applied as
    // stored and sets its ticks from its stored amounts.
    LoadingBracket loading(*this);
    Lines.ForEachLine([this](DataSet& l) {
        l.Edit();
        fillLineFromSource(l, true);
        l.FieldByName(QStringLiteral("D")).setValue(l.FieldByName(kDiscount).asMoney().isZero() ? kF : kT);
        l.FieldByName(QStringLiteral("P")).setValue(l.FieldByName(kPayment).asMoney().isZero() ? kF : kT);
        l.Post();
    });
    tblLine.First();
}

// A new document that pays nothing and applies nothing would only take a
// number. A receipt of nothing that sets a memo's credit against an invoice
// applies something, and stays.
void TboCashDoc::checkNotEmpty() {
    // Only a new record with a zero amount is checked; a non-zero distribution line amount also
    // counts as applying something.
    if (Table.State() != DataSetState::Insert || !Header("Amount").isZero())
        return;
    bool applies = false;
    Lines.ForEachLine([&](DataSet& l) {
        applies = applies || !l.FieldByName(kDiscount).asMoney().isZero() ||
                  !l.FieldByName(kPayment).asMoney().isZero();
    });
    Lines2.ForEachLine(
        [&](DataSet& l) { applies = applies || !l.FieldByName(kAmount).asMoney().isZero(); });
    if (!applies)
        throw Exception(QStringLiteral("Amount must be greater than 0!"));
}

// The sign rules are checked again with the document's name, since the field events skip them
// under lineGuard_.
void TboCashDoc::checkApplication(DataSet& l, Money oldDiscount, Money oldPayment) {
    const int kind = l.FieldByName(kSourceKind).asInteger();
    const bool memo = isMemo(kind);
    const QString document = l.FieldByName(QStringLiteral("SourceKindName")).asString() +
                             QStringLiteral(" ") +
                             l.FieldByName(QStringLiteral("SourceRef")).asString().trimmed();
    for (const QString& name : {kDiscount, kPayment}) {
        const Field f = l.FieldByName(name);
        if (!memo && f.asMoney() < Money())
            throw Exception(document + QStringLiteral(": ") + f.label() +
                            QStringLiteral(" must be a positive value!"));
        if (memo && f.asMoney() > Money())
            throw Exception(document + QStringLiteral(": ") + f.label() +
                            QStringLiteral(" must be a negative value!"));
    }
    // As typed, the line takes no more than its document had open when the
    // line read it (the rules keep it so): the document is not read again
    // here, the save's own change of it refuses under its lock whatever was
    // applied to it since. Only a line that takes more is checked on what
    // the document holds now, so what was freed since is counted.
    const Money excess =
        RoundMoney(l.FieldByName(kPayment).asMoney() + l.FieldByName(kDiscount).asMoney() -
                   l.FieldByName(kAmountDue).asMoney());
    // Memo amounts are negative, so a memo line is within what is due when the excess is zero or
    // above.
    if (memo ? excess >= Money() : excess <= Money())
        return;
    // What the document would hold with this line in place of what this
    // document had applied to it when loaded.
    const db::Row row =
        LookupRow(TSettlementPosting::TableOf(kind),
                  memo ? QStringLiteral("Ref, Total, AmountApplied as Applied, Discount")
                       : QStringLiteral("Ref, Total, AmountPaid as Applied, Discount"),
                  l.FieldByName(kSourceId).value());
    if (row.isEmpty())
        return; // the save's own refusal names it
    // Memo lines carry the credit consumed negative.
    const auto consumed = [memo](Money m) { return memo ? -m : m; };
    const Money total = MoneyOf(row.value(u"Total"));
    const Money applied =
        MoneyOf(row.value(u"Applied")) + consumed(l.FieldByName(kPayment).asMoney() - oldPayment);
    const Money discount = MoneyOf(row.value(u"Discount")) +
                           consumed(l.FieldByName(kDiscount).asMoney() - oldDiscount);
    if (RoundMoney(total - applied - discount) >= Money())
        return;
    const QString refusal = TSettlementPosting::OverApplied(
        kind, row.value(u"Ref").toString(), total, applied, discount);
    // Only a memo's refusal is prefixed with the line's document name.
    throw Exception(memo ? document + QStringLiteral(": ") + refusal : refusal);
}

void TboCashDoc::CheckApplications() {
    // Only the settling kind has application lines to check.
    if (IsEmpty() || Kind() != side_.settleKind)
        return;
    tblLine.CheckBrowseMode();
    // What each document had from this one as loaded (a line deleted since
    // gives it back too).
    QHash<QPair<int, int>, std::pair<Money, Money>> stored;
    Lines.ForEachLineAndDeleted([&](DataSet& c, int status) {
        if (status == TLineSet::New)
            return;
        auto& [discount, payment] =
            stored[{c.FieldByName(QStringLiteral("OldSourceKind")).asInteger(),
                    c.FieldByName(QStringLiteral("OldSourceId")).asInteger()}];
        discount += c.FieldByName(QStringLiteral("OldDiscount")).asMoney();
        payment += c.FieldByName(QStringLiteral("OldPayment")).asMoney();
    });
    Lines.ForEachLine([&](DataSet& l) {
        const auto [discount, payment] = stored.value(
            {l.FieldByName(kSourceKind).asInteger(), l.FieldByName(kSourceId).asInteger()});
        checkApplication(l, discount, payment);
    });
}

namespace {

// A stored record (not being inserted, Id above zero) with no TransId is refused. Both save and
// delete call this first.
void refuseCarriedForward(DataSet& header) {
    if (header.State() != DataSetState::Insert &&
        header.FieldByName(QStringLiteral("Id")).asInteger() > 0 &&
        header.FieldByName(QStringLiteral("TransId")).isNull())
        throw Exception(QStringLiteral("This document was carried forward by condensing data and "
                                       "cannot be changed or deleted!"));
}

} // namespace

void TboCashDoc::ValidateForDelete() {
    refuseCarriedForward(Table);
    TComposite2BusinessObject::ValidateForDelete();
}

void TboCashDoc::ValidateRules() {
    refuseCarriedForward(Table);
    checkNotEmpty();
    CheckApplications();
    // A distribution record (kind 2) must have line amounts that add up to exactly the header
    // amount. Example: 150.00 against lines of 100.00 and 40.00 is refused.
    if (Kind() != 2)
        return;
    Money sum;
    Lines2.ForEachLine([&](DataSet& l) { sum += l.FieldByName(kAmount).asMoney(); });
    if (sum != Header("Amount"))
        throw Exception(QStringLiteral("Amounts not equal!"));
}

// Applying more than the document holds is the user's choice, asked before
// the save.
void TboCashDoc::AskBeforeSave() {
    // Only when Amount < Applied() on the settling kind: a receipt of 100.00 with Payment 120.00
    // asks. Cancel aborts the save silently. OK sets SkipAmountCheck, so the question is not asked
    // again until RefreshBuffers clears it.
    if (Kind() != side_.settleKind || SkipAmountCheck || Header("Amount") >= Applied())
        return;
    if (userPrompt().ask(QStringLiteral("Amount < Payment !\nProceed anyway?"),
                         UserPrompt::OkCancel) != UserPrompt::Ok)
        throw EAbort();
    SkipAmountCheck = true;
}

// Lines that apply nothing are not kept: a stored one is deleted.
void TboCashDoc::dropEmptyLines() {
    // Keys are collected first and the lines deleted in a second pass, so the walk over the lines
    // is not changed while it runs.
    QList<std::pair<int, int>> empty;
    Lines.ForEachLine([&](DataSet& l) {
        if (l.FieldByName(kDiscount).asMoney().isZero() && l.FieldByName(kPayment).asMoney().isZero())
            empty << std::pair{l.FieldByName(kSourceKind).asInteger(), l.FieldByName(kSourceId).asInteger()};
    });
    for (const auto& [kind, id] : empty)
        for (tblLine.First(); !tblLine.Eof(); tblLine.Next())
            if (tblLine.FieldByName(kSourceKind).asInteger() == kind &&
                tblLine.FieldByName(kSourceId).asInteger() == id) {
                Lines.DeleteCurrent();
                break;
            }
}

void TboCashDoc::PrepareForPost() {
    // Empty lines go before IsClosed is recomputed and before the base prepares the post.
    dropEmptyLines();
    if (Kind() == side_.settleKind)
        updateIsClosed();
    TComposite2BusinessObject::PrepareForPost();
}

void TboCashDoc::releaseStored(DataSet& line) {
    // Gives back to the settled document what this line had applied as stored, by its stored kind
    // and id.
    settlement_.Release(line.FieldByName(QStringLiteral("OldSourceKind")).asInteger(),
                        line.FieldByName(QStringLiteral("OldSourceId")).asInteger(),
                        line.FieldByName(QStringLiteral("OldDiscount")).asMoney(),
                        line.FieldByName(QStringLiteral("OldPayment")).asMoney());
}

// ---- posting ----

// Sales tax ("S") on money received counts as sales, purchase tax ("P") as
// purchases taken back; money paid out the other way round. No kind chosen
// yet: no base.
Money TboCashDoc::LineTaxableTotal(Money amount, double rate, const QString& taxKind) {
    if (taxKind.isEmpty())
        return Money();
    // The tax amount is grossed up to its base: a tax of 7.00 at rate 7 gives a base of 100.00. On
    // a receipt "S" keeps it positive and "P" makes it -100.00; on a disbursement the signs are
    // the other way round.
    const Money base = RoundMoney(amount.times(100.0 / rate));
    if (taxKind == QLatin1String("S"))
        return side_.moneyIn ? base : -base;
    if (taxKind == QLatin1String("P"))
        return side_.moneyIn ? -base : base;
    throw Exception(Msg::KindNotSupported);
}

// The tax record of a distribution line: (tax, purchase?).
std::pair<Money, bool> TboCashDoc::LineTax(Money amount, const QString& taxKind) {
    const bool purchase = taxKind == QLatin1String("P");
    // The tax is negated when the purchase flag equals moneyIn. On a receipt "S" keeps its sign
    // and "P" is negated; on a disbursement "S" is negated and "P" keeps its sign.
    return {purchase == side_.moneyIn ? -amount : amount, purchase};
}

int TboCashDoc::ControlAccountOf(bool customer) {
    // The control account of the customer or the vendor chosen on the header.
    return LookupInt(customer ? QStringLiteral("CustAcct") : QStringLiteral("VendAcct"),
                     QStringLiteral("ControlAccountId"),
                     Table.FieldByName(customer ? kCustAcctId : kVendAcctId).value());
}

void TboCashDoc::Post(int accountKind, int accountId, int subAccountId, Money debit, Money credit,
                      bool withPayment) {
    // A negative side moves to the other side as a positive amount: a debit of -5.00 becomes a
    // credit of 5.00. A line with nothing on either side is not posted.
    if (debit < Money()) {
        credit = -debit;
        debit = Money();
    } else if (credit < Money()) {
        debit = -credit;
        credit = Money();
    }
    if (debit.isZero() && credit.isZero())
        return;
    // Only lines posted withPayment carry the payment method and ref.
    posting_.AppendLine(accountKind, accountId, subAccountId,
                        Table.FieldByName(kDescription).asString(), debit, credit,
                        withPayment ? Table.FieldByName(kPaymentMethodId).asInteger() : 0,
                        withPayment ? Table.FieldByName(kPaymentRef).asString() : QString());
}

void TboCashDoc::BuildPosting() {
    // A negative header amount cannot be posted.
    if (Header("Amount") < Money())
        throw Exception(QStringLiteral("Amount is negative!"));
    posting_.BeginSave(Table.FieldByName(kDate).value(), Table.FieldByName(kDescription).asString(),
                       side_.sourceKind);
    AddPostingLines();
    // Release comes before apply, so a changed line gives back its stored amounts before taking
    // its current ones. New lines only apply; deleted lines only release.
    if (Kind() == side_.settleKind)
        Lines.ForEachLineAndDeleted([this](DataSet& l, int status) {
            if (status == TLineSet::Changed || status == TLineSet::Deleted)
                releaseStored(l);
            if (status == TLineSet::Changed || status == TLineSet::New)
                settlement_.Apply(l.FieldByName(kSourceKind).asInteger(),
                                  l.FieldByName(kSourceId).asInteger(),
                                  l.FieldByName(kDiscount).asMoney(),
                                  l.FieldByName(kPayment).asMoney());
        });
    taxable_.BeginSave(Table.FieldByName(kDescription).asString());
    // Only distribution lines with a tax and a non-zero base make tax records.
    if (Kind() == 2)
        Lines2.ForEachLine([this](DataSet& l) {
            const Money base = l.FieldByName(kTaxableTotal).asMoney();
            if (l.FieldByName(kTaxId).isNull() || base.isZero())
                return;
            const auto [tax, purchase] =
                LineTax(l.FieldByName(kAmount).asMoney(), l.FieldByName(kTaxKind).asString());
            taxable_.Add(tax, purchase, l.FieldByName(kTaxId).asInteger(), base);
        });
}

void TboCashDoc::BuildDeletion() {
    // Every stored line, current or deleted, gives back what it had applied; new lines had applied
    // nothing.
    Lines.ForEachLineAndDeleted([this](DataSet& l, int status) {
        if (status != TLineSet::New)
            releaseStored(l);
    });
}

void TboCashDoc::DoPost() {
    // The state is read before PostWith writes the header. The Id read after it is the one the
    // lines are written under.
    const bool isNew = Table.State() == DataSetState::Insert;
    PostWith(Sql.get(header_.insert), Sql.get(header_.update));
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    Lines.Write(isNew, id, Sql.get(lines_.insert), Sql.get(lines_.update), Sql.get(lines_.remove));
    Lines2.Write(isNew, id, Sql.get(lines2_.insert), Sql.get(lines2_.update),
                 Sql.get(lines2_.remove));
}

void TboCashDoc::DeleteRecord() {
    // The header is deleted first, then both line sets by the same id.
    DeleteWith(Sql.get(header_.remove));
    const int id = Table.FieldByName(QStringLiteral("Id")).asInteger();
    Lines.DeleteAll(id, Sql.get(lines_.remove));
    Lines2.DeleteAll(id, Sql.get(lines2_.remove));
}

// ---- receipt ----

namespace {
CashSide receiptSide() {
    CashSide s;
    s.table = QStringLiteral("CashReceipt");
    s.caption = QStringLiteral("Cash Receipt");
    s.refLabel = QStringLiteral("Receipt No");
    s.sourceKind = SourceKind::CashReceipt;
    s.cashAcctField = QStringLiteral("ReceiptAcctId");
    s.moneyIn = true;
    s.nameField = QStringLiteral("ReceivedFrom");
    s.addressField = QStringLiteral("ReceivedFromAddress");
    // On a receipt, kind 0 (customer) is the kind that settles sales invoices and credit memos.
    s.settleKind = 0;
    s.invoiceKind = SourceKind::SalesInvoice;
    s.memoKind = SourceKind::CreditMemo;
    s.discountPreference = QStringLiteral("SalesDiscountAcctId");
    return s;
}

CashSide disburseSide() {
    CashSide s;
    s.table = QStringLiteral("CashDisburse");
    s.caption = QStringLiteral("Cash Disbursement");
    s.refLabel = QStringLiteral("Disbursement No");
    s.sourceKind = SourceKind::CashDisbursement;
    s.cashAcctField = QStringLiteral("DisburseAcctId");
    s.nameField = QStringLiteral("PayTo");
    s.addressField = QStringLiteral("PayToAddress");
    // On a disbursement, kind 1 (vendor) is the kind that settles purchase invoices and debit
    // memos.
    s.settleKind = 1;
    s.invoiceKind = SourceKind::PurchaseInvoice;
    s.memoKind = SourceKind::DebitMemo;
    s.discountPreference = QStringLiteral("PurcDiscountAcctId");
    return s;
}
} // namespace

TboCashReceipt::TboCashReceipt() : TboCashDoc(QStringLiteral("TboCashReceipt"), receiptSide()) {
    // The buffers open only after the side has set up the fields.
    OpenBuffers();
}

// The exchange amount counts as applied on a receipt: Payment 95.00 with 5.00 exchange closes a
// receipt of 100.00.
Money TboCashReceipt::Applied() { return Header("Payment") + Header("ExchGLAmount"); }

// The money in the deposit account; what it settles (or the party's refund,
// or the distribution lines) on the other side.
void TboCashReceipt::AddPostingLines() {
    const Money amount = Header("Amount");
    Post(AcctKind::GeneralLedger, paid_.CashAccount(), 0, amount,
         Money(), true);
    switch (Kind()) {
    // The debits are the amount and the discount; the credits are the exchange amount and the
    // customer's amount + discount - exchange, so the two sides balance. Example: 100.00 received
    // with 2.00 discount credits the customer 102.00.
    case 0: {
        Post(AcctKind::GeneralLedger, Table.FieldByName(kDiscountAcctId).asInteger(), 0,
             Header("Discount"), Money());
        Post(AcctKind::GeneralLedger, Table.FieldByName(kExchGLAcctId).asInteger(), 0, Money(),
             Header("ExchGLAmount"));
        Post(AcctKind::Customer, ControlAccountOf(true), Table.FieldByName(kCustAcctId).asInteger(),
             Money(), amount + Header("Discount") - Header("ExchGLAmount"));
        break;
    }
    // Kind 1 on a receipt is money from a vendor, credited to the vendor's account.
    case 1:
        Post(AcctKind::Vendor, ControlAccountOf(false), Table.FieldByName(kVendAcctId).asInteger(),
             Money(), amount);
        break;
    case 2:
        // Each distribution line is credited. The lines balance the cash debit because
        // ValidateRules requires their sum to equal the amount.
        Lines2.ForEachLine([this](DataSet& l) {
            Post(AcctKind::GeneralLedger, l.FieldByName(QStringLiteral("GLAcctId")).asInteger(), 0,
                 Money(), l.FieldByName(kAmount).asMoney());
        });
        break;
    default:
        throw Exception(Msg::KindNotSupported);
    }
}

// ---- disbursement ----

TboCashDisburse::TboCashDisburse()
    : TboCashDoc(QStringLiteral("TboCashDisburse"), disburseSide()) {
    OpenBuffers();
}

// On a disbursement the exchange amount is taken off the payment.
Money TboCashDisburse::Applied() { return Header("Payment") - Header("ExchGLAmount"); }

void TboCashDisburse::AddPostingLines() {
    // The cash account is credited with the amount, the discount and exchange accounts are
    // credited too, and the vendor is debited with all three together, which balances the credits.
    const Money amount = Header("Amount");
    Post(AcctKind::GeneralLedger, paid_.CashAccount(), 0, Money(),
         amount, true);
    switch (Kind()) {
    case 1:
        Post(AcctKind::GeneralLedger, Table.FieldByName(kDiscountAcctId).asInteger(), 0, Money(),
             Header("Discount"));
        Post(AcctKind::GeneralLedger, Table.FieldByName(kExchGLAcctId).asInteger(), 0, Money(),
             Header("ExchGLAmount"));
        Post(AcctKind::Vendor, ControlAccountOf(false), Table.FieldByName(kVendAcctId).asInteger(),
             amount + Header("Discount") + Header("ExchGLAmount"), Money());
        break;
    // Kind 0 on a disbursement is money paid to a customer, debited to the customer's account.
    case 0:
        Post(AcctKind::Customer, ControlAccountOf(true), Table.FieldByName(kCustAcctId).asInteger(),
             amount, Money());
        break;
    case 2:
        // Each distribution line is debited against the cash credit; ValidateRules keeps their sum
        // equal to the amount.
        Lines2.ForEachLine([this](DataSet& l) {
            Post(AcctKind::GeneralLedger, l.FieldByName(QStringLiteral("GLAcctId")).asInteger(), 0,
                 l.FieldByName(kAmount).asMoney(), Money());
        });
        break;
    default:
        throw Exception(Msg::KindNotSupported);
    }
}

