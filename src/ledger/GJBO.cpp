/*
 * Defines the general-journal business object: the constructor declares the header and line fields
 * and the SQL for the GJ and GJLine tables, and wireLineRules attaches the handlers that act on
 * each line as it is typed. Those handlers round amounts, clear the opposite side, derive the
 * line's TaxableTotal and keep the header's TotalDebit and TotalCredit current through
 * ComputeTotals. They share counters: quiet_ silences change rules while the code itself sets a
 * field, rulesLifted_ suspends the required-field check while ComputeTotals posts a half-typed
 * line, and chosenTaxRate_ carries a tax item's rate from validateTax to taxChosen. On save,
 * ValidateRules demands at least two balanced lines, then BuildPosting writes one ledger line per
 * journal line and addTaxRecords one tax record per taxed line.
 */
#include "ledger/GJBO.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/BalanceChanges.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

#include <QDate>
#include <QDateTime>

namespace {

const QString kId = QStringLiteral("Id");
const QString kKind = QStringLiteral("Kind");
const QString kRef = QStringLiteral("Ref");
const QString kDate = QStringLiteral("Date_");
const QString kDescription = QStringLiteral("Description");
const QString kTotalDebit = QStringLiteral("TotalDebit");
const QString kTotalCredit = QStringLiteral("TotalCredit");

const QString kUpdateStatus = QStringLiteral("UpdateStatus");
const QString kAccountKind = QStringLiteral("AccountKind");
const QString kGLAcctId = QStringLiteral("GLAcctId");
const QString kCustAcctId = QStringLiteral("CustAcctId");
const QString kVendAcctId = QStringLiteral("VendAcctId");
const QString kDebit = QStringLiteral("Debit");
const QString kCredit = QStringLiteral("Credit");
const QString kTaxId = QStringLiteral("TaxId");
const QString kTaxKind = QStringLiteral("TaxKind");
const QString kTaxRate = QStringLiteral("TaxRate");
const QString kTaxableTotal = QStringLiteral("TaxableTotal");
const QString kDirty = QStringLiteral("Dirty");

// TaxKind values: "S" for sales tax, normally credited, and "P" for purchase tax, normally
// debited; the TaxKind validator accepts only these or an empty value.
const QString kSalesTax = QStringLiteral("S");
const QString kPurchaseTax = QStringLiteral("P");
const QString kInvalidValue = QStringLiteral("Invalid value!");

// Tax items are items of this kind.
constexpr int kTaxItemKind = 6;

// A zero number counts as filled, so an AccountKind of 0 or an account id of 0 passes the
// required-field check; only null and the empty string are empty.
bool isEmptyValue(const Field& f) {
    const QVariant v = f.value();
    return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// Sets the flag for a scope and clears it on exit, even when an exception leaves the scope; it
// does not nest, since an inner Flag would clear the outer one's flag.
struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
};

// Unlike Flag this nests: each scope adds one and takes it back on exit, so the count is zero only
// when no scope is open.
struct Counter {
    int& count;
    explicit Counter(int& c) : count(c) { ++count; }
    ~Counter() { --count; }
};

} // namespace

TboGJ::TboGJ()
    : TCompositeBusinessObject(QStringLiteral("TboGJ")),
      taxable_(*this, SourceKind::GeneralJournal), posting_(*this) {
    // A party is checked as it is typed and posts to its control account.
    for (const QString& party : {QStringLiteral("CustAcct"), QStringLiteral("VendAcct")})
        ReadOnce(party, {QStringLiteral("IsActive"), QStringLiteral("ControlAccountId")});
    ReadOnce(QStringLiteral("ItemAcct"),
             {QStringLiteral("Kind"), QStringLiteral("Perc"), QStringLiteral("IsActive")});
    Table.AddField(FieldDef(kKind, FieldType::SmallInt));
    Table.AddField(FieldDef(kRef, FieldType::String, 20).setDisplayLabel(QStringLiteral("GJ No")));
    Table.AddField(FieldDef(QStringLiteral("CreationDate"), FieldType::DateTime));
    Table.AddField(FieldDef(QStringLiteral("LastModifiedDate"), FieldType::DateTime));
    Table.AddField(
        FieldDef(kDate, FieldType::DateTime).setRequired().setDisplayLabel(QStringLiteral("Date")));
    Table.AddField(FieldDef(kDescription, FieldType::String, 100));
    Table.AddField(FieldDef(QStringLiteral("TransId"), FieldType::Integer));
    // The totals are buffer-only and read-only: nothing the user types reaches them, and
    // ComputeTotals refills them with setValueForce after every load and line change.
    Table.AddField(FieldDef(kTotalDebit, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Total Debit"))
                       .setReadOnly()
                       .setBufferOnly());
    Table.AddField(FieldDef(kTotalCredit, FieldType::Currency)
                       .setDisplayLabel(QStringLiteral("Total Credit"))
                       .setReadOnly()
                       .setBufferOnly());

    DataSet& t = tblLine;
    t.AddField(FieldDef(QStringLiteral("MasterId"), FieldType::Integer));
    t.AddField(FieldDef(QStringLiteral("LineNo_"), FieldType::SmallInt));
    t.AddField(FieldDef(QStringLiteral("Pos"), FieldType::SmallInt));
    t.AddField(FieldDef(kAccountKind, FieldType::SmallInt)
                   .setRequired()
                   .setDisplayLabel(QStringLiteral("Account Type")));
    t.AddField(
        FieldDef(kGLAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("GL Account")));
    t.AddField(
        FieldDef(kCustAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("Customer")));
    t.AddField(FieldDef(kVendAcctId, FieldType::Integer).setDisplayLabel(QStringLiteral("Vendor")));
    t.AddField(FieldDef(kDescription, FieldType::String, 100));
    t.AddField(FieldDef(kDebit, FieldType::Currency));
    t.AddField(FieldDef(kCredit, FieldType::Currency));
    t.AddField(FieldDef(kTaxId, FieldType::Integer).setDisplayLabel(QStringLiteral("Tax")));
    t.AddField(
        FieldDef(kTaxKind, FieldType::String, 1).setDisplayLabel(QStringLiteral("Tax Type")));
    t.AddField(FieldDef(kTaxRate, FieldType::Float).setDisplayLabel(QStringLiteral("Tax Rate")));
    t.AddField(FieldDef(kTaxableTotal, FieldType::Currency));
    // Buffer only.
    t.AddField(FieldDef(QStringLiteral("AccountKindName"), FieldType::String, 30)
                   .setDisplayLabel(QStringLiteral("Account Type"))
                   .setLookup(kAccountKind,
                              [](const QVariant& kind) { return AcctKindName(kind.toInt()); }));
    t.AddField(FieldDef(QStringLiteral("AccountName"), FieldType::String, 50)
                   .setDisplayLabel(QStringLiteral("Account"))
                   .setCalculated());
    t.AddField(FieldDef(QStringLiteral("AcctId"), FieldType::Integer).setCalculated());
    t.AddField(FieldDef(QStringLiteral("TaxName"), FieldType::String, 50)
                   .setDisplayLabel(QStringLiteral("Tax"))
                   .setLookup(kTaxId, [this](const QVariant& id) {
                       return QVariant(NameOf(QStringLiteral("ItemAcct"), id));
                   }));
    // amountEntered raises this by one after ComputeTotals has posted the line, so the reopened
    // line carries a pending change.
    t.AddField(FieldDef(kDirty, FieldType::Integer).setBufferOnly());
    // The SQL is built from the field lists, so it must follow every AddField above; a field added
    // after this point would not be read or written.
    header_ = TableSql::ForRecord(QStringLiteral("GJ"), TableSql::StoredColumns(Table));
    lines_ = TableSql::ForLines(QStringLiteral("GJLine"), TableSql::StoredColumns(tblLine));

    SetDated(true);
    SetAutoRef(true);
    Lines.NumberLines = true;
    Lines.RenumberPositions = true;

    // The previous handler runs first so the base class's own new-record setup is kept; the
    // defaults below are skipped while loading, so stored values are not overwritten.
    auto newHeader = Table.OnNewRecord;
    Table.OnNewRecord = [this, newHeader](DataSet& h) {
        newHeader(h);
        if (Loading())
            return;
        h.FieldByName(kDate).setValueForce(QDateTime(QDate::currentDate(), QTime(0, 0)));
        h.FieldByName(kKind).setValueForce(0);
        h.FieldByName(kTotalDebit).setValueForce(QVariant::fromValue(Money()));
        h.FieldByName(kTotalCredit).setValueForce(QVariant::fromValue(Money()));
    };

    OpenBuffers();
    wireLineRules();
}

TboGJ::~TboGJ() = default;

void TboGJ::SetCondenseMode(bool on) {
    condenseMode_ = on;
    posting_.SetSkipBalanceUpdate(on);
}

// ---- field rules ----

void TboGJ::wireLineRules() {
    DataSet& t = tblLine;

    auto newLine = t.OnNewRecord;
    // A new line starts as a GL line; the value is set quietly so accountKindChanged does not run
    // its clearing on a fresh line.
    t.OnNewRecord = [this, newLine](DataSet& line) {
        newLine(line);
        if (!Loading())
            setQuietly(line, kAccountKind, AcctKind::GeneralLedger);
    };
    auto beforePost = t.BeforePost;
    // The check is skipped while loading and while ComputeTotals posts a half-typed line
    // (rulesLifted_ above zero); ValidateRules checks those lines again at save.
    t.BeforePost = [this, beforePost](DataSet& line) {
        if (!Loading() && rulesLifted_ == 0)
            checkRequired(line);
        beforePost(line);
    };
    // A stored line is only marked deleted, through this same handler.
    auto afterDelete = t.AfterDelete;
    // Recomputing after a delete keeps TotalDebit and TotalCredit equal to the lines still shown.
    t.AfterDelete = [this, afterDelete](DataSet& line) {
        if (afterDelete)
            afterDelete(line);
        if (!Loading())
            ComputeTotals();
    };

    // Builds one validator per side: a null amount passes, zero passes, and only a negative amount
    // throws the given message.
    const auto notNegative = [](const char* message) {
        return [message](const Field& f) {
            if (!f.isNull() && f.asMoney() < Money())
                throw Exception(QString::fromLatin1(message));
        };
    };
    t.FieldByName(kDebit).events().OnValidate = notNegative("Debit value must be > 0");
    t.FieldByName(kCredit).events().OnValidate = notNegative("Credit value must be > 0");
    // Each side names the other, so entering a debit clears the credit and entering a credit
    // clears the debit.
    t.FieldByName(kDebit).events().OnChange = [this](const Field& f) { amountEntered(f, kCredit); };
    t.FieldByName(kCredit).events().OnChange = [this](const Field& f) { amountEntered(f, kDebit); };

    t.FieldByName(kAccountKind).events().OnChange = [this](const Field&) { accountKindChanged(); };
    t.FieldByName(kGLAcctId).events().OnValidate = [this](const Field& f) { validateGLAcct(f); };
    t.FieldByName(kCustAcctId).events().OnValidate = [this](const Field& f) {
        validateParty(f, QStringLiteral("CustAcct"));
    };
    t.FieldByName(kVendAcctId).events().OnValidate = [this](const Field& f) {
        validateParty(f, QStringLiteral("VendAcct"));
    };

    t.FieldByName(kTaxId).events().OnValidate = [this](const Field& f) { validateTax(f); };
    t.FieldByName(kTaxId).events().OnChange = [this](const Field&) { taxChosen(); };
    t.FieldByName(kTaxKind).events().OnValidate = [](const Field& f) {
        const QString kind = f.asString();
        if (!kind.isEmpty() && kind != kSalesTax && kind != kPurchaseTax)
            throw Exception(kInvalidValue);
    };
    // Shared by TaxKind and TaxRate; silent while quiet_ is raised, so the quiet sets in taxChosen
    // do not each recompute, and taxChosen recomputes once at its end instead.
    const auto taxInputChanged = [this](const Field& f) {
        if (!Loading() && quiet_ == 0)
            updateTaxableTotal(f.dataSet());
    };
    t.FieldByName(kTaxKind).events().OnChange = taxInputChanged;
    t.FieldByName(kTaxRate).events().OnChange = taxInputChanged;

    // Chooses the lookup table and id from the account type; for an unknown type both AcctId and
    // AccountName are left null.
    t.OnCalcFields = [this](DataSet& line) {
        QString table;
        QVariant id;
        switch (line.FieldByName(kAccountKind).asInteger()) {
        case AcctKind::GeneralLedger:
            table = QStringLiteral("GLAcct");
            id = line.FieldByName(kGLAcctId).value();
            break;
        case AcctKind::Customer:
            table = QStringLiteral("CustAcct");
            id = line.FieldByName(kCustAcctId).value();
            break;
        case AcctKind::Vendor:
            table = QStringLiteral("VendAcct");
            id = line.FieldByName(kVendAcctId).value();
            break;
        default:
            break;
        }
        line.FieldByName(QStringLiteral("AcctId")).setValue(id);
        line.FieldByName(QStringLiteral("AccountName"))
            .setValue(table.isEmpty() ? QVariant() : QVariant(NameOf(table, id)));
    };
}

// While the counter is raised, every OnChange rule that checks quiet_ returns at once, so setting
// one field from inside a rule starts no chain of further rules; OnValidate handlers still run.
void TboGJ::setQuietly(DataSet& t, const QString& field, const QVariant& value) {
    Counter quiet(quiet_);
    t.FieldByName(field).setValue(value);
}

// Rounds the amount to cents and clears the other side; then the line's
// TaxableTotal and the entry's totals follow. The line stays in edit state.
void TboGJ::amountEntered(const Field& amount, const QString& otherSide) {
    // inAmountRule_ stops re-entry from the line's own post and edit below. Example: a line holds
    // credit 50.00 and the user types debit 20.00: the credit is cleared, TaxableTotal and the
    // totals are recomputed, and the line is reopened for edit.
    if (Loading() || quiet_ > 0 || inAmountRule_)
        return;
    Flag busy(inAmountRule_);
    DataSet& t = amount.dataSet();
    if (!amount.isNull()) {
        const Money entered = amount.asMoney();
        const Money rounded = RoundMoney(entered);
        if (rounded != entered)
            setQuietly(t, amount.name(), QVariant::fromValue(rounded));
        if (!t.FieldByName(otherSide).isNull())
            setQuietly(t, otherSide, QVariant());
    }
    updateTaxableTotal(t);
    ComputeTotals();
    // ComputeTotals has just posted the line, so it is put back in edit state, where the user left
    // it.
    if (!t.Editing())
        t.Edit();
    setQuietly(t, kDirty, t.FieldByName(kDirty).asInteger() + 1);
}

void TboGJ::accountKindChanged() {
    if (Loading() || quiet_ > 0)
        return;
    // All three account ids are cleared, not just the old type's, so a line never keeps an id of a
    // type it no longer has.
    for (const QString& name : {kGLAcctId, kCustAcctId, kVendAcctId})
        if (!tblLine.FieldByName(name).isNull())
            setQuietly(tblLine, name, QVariant());
}

// Copies the rate validateTax last stored for the chosen item; clearing the item also clears the
// rate, TaxableTotal and tax type, so no stale tax data stays on the line.
void TboGJ::taxChosen() {
    if (Loading() || quiet_ > 0)
        return;
    DataSet& t = tblLine;
    if (t.FieldByName(kTaxId).isNull()) {
        setQuietly(t, kTaxRate, QVariant());
        setQuietly(t, kTaxableTotal, QVariant());
        setQuietly(t, kTaxKind, QVariant());
        return;
    }
    setQuietly(t, kTaxRate, chosenTaxRate_);
    // An empty tax type defaults to sales tax; a type already chosen is kept.
    if (isEmptyValue(t.FieldByName(kTaxKind)))
        setQuietly(t, kTaxKind, kSalesTax);
    updateTaxableTotal(t);
}

// The line's amount is the tax; TaxableTotal is the base it was charged on,
// negative when the amount stands on the reversing side.
void TboGJ::updateTaxableTotal(DataSet& line) {
    // Without a tax item TaxableTotal is left as it is; taxChosen has already cleared it when the
    // item was removed.
    if (line.FieldByName(kTaxId).isNull())
        return;
    const double rate = line.FieldByName(kTaxRate).asFloat();
    const Money debit = line.FieldByName(kDebit).asMoney();
    const Money credit = line.FieldByName(kCredit).asMoney();
    const QString kind = line.FieldByName(kTaxKind).asString();
    // The line's amount is the tax, so the base is amount * 100 / rate. Example: rate 10 and
    // credit 5.00 on an "S" line give 50.00, while debit 5.00 on the same line gives -50.00.
    const auto base = [rate](Money amount) { return RoundMoney(amount.times(100.0) / rate); };
    Money total;
    // A zero rate gives a total of zero and avoids dividing by zero; so do a line without amounts
    // and a type that is neither "S" nor "P".
    if (rate != 0) {
        if (debit > Money() && kind == kPurchaseTax)
            total = base(debit);
        else if (credit > Money() && kind == kSalesTax)
            total = base(credit);
        else if (debit > Money() && kind == kSalesTax)
            total = -base(debit);
        else if (credit > Money() && kind == kPurchaseTax)
            total = -base(credit);
    }
    // Written only when it differs, so an unchanged line gets no needless change.
    const Field f = line.FieldByName(kTaxableTotal);
    if (f.isNull() || f.asMoney() != total)
        setQuietly(line, kTaxableTotal, QVariant::fromValue(total));
}

// The account lists offer posting accounts only: no groups, and no control
// accounts, whose lines go through their customers and vendors (the condense
// carries whatever the ledger holds).
void TboGJ::validateGLAcct(const Field& f) {
    if (Loading() || f.isNull())
        return;
    // The lambda decides whether a GL account kind is allowed: customer, vendor and item control
    // accounts pass only in condense mode.
    CheckPostingAccount(f.asInteger(), [this](int kind) {
        const bool control = kind == GLKind::CustomerControl || kind == GLKind::VendorControl ||
                             kind == GLKind::ItemControl;
        return !control || condenseMode_;
    });
}

// Customers and vendors: the lists offer active ones.
void TboGJ::validateParty(const Field& f, const QString& table) {
    if (Loading() || f.isNull())
        return;
    // Only an IsActive of "F" marks a party inactive; any other value, empty included, counts as
    // active. A missing party throws NotFound before activity is checked.
    const db::Row row = LookupRow(table, QStringLiteral("IsActive"), f.value());
    const bool found = !row.isEmpty();
    const bool active = found && row.value(u"IsActive").toString() != QLatin1String("F");
    if (!found)
        throw NotFound(table, f.value().toString());
    // In condense mode inactive parties are allowed.
    if (!active && !condenseMode_)
        throw Exception(kInvalidValue);
}

// Tax items: active items of the tax kind. Remembers the item's rate for
// taxChosen.
void TboGJ::validateTax(const Field& f) {
    if (Loading() || f.isNull())
        return;
    // The item must be found, of the tax kind and active. The rate is stored only after both
    // checks pass, so a refused item leaves the previous rate in place.
    const db::Row row = LookupRow(QStringLiteral("ItemAcct"), QStringLiteral("Kind, Perc, IsActive"),
                                  f.value());
    const bool found = !row.isEmpty();
    const bool isTax = found && row.value(u"Kind").toInt() == kTaxItemKind &&
                       row.value(u"IsActive").toString() != QLatin1String("F");
    const double rate = found ? row.value(u"Perc").toDouble() : 0;
    if (!found)
        throw NotFound(QStringLiteral("ItemAcct"), f.value().toString());
    if (!isTax)
        throw Exception(kInvalidValue);
    chosenTaxRate_ = rate;
}

QStringList TboGJ::requiredLineFields(DataSet& line) {
    // AccountKind is always required; the account field that goes with it follows, and an unknown
    // account type requires nothing more.
    QStringList fields{kAccountKind};
    switch (line.FieldByName(kAccountKind).asInteger()) {
    case AcctKind::GeneralLedger:
        fields << kGLAcctId;
        break;
    case AcctKind::Customer:
        fields << kCustAcctId;
        break;
    case AcctKind::Vendor:
        fields << kVendAcctId;
        break;
    default:
        break;
    }
    // A taxed line also needs its tax type and TaxableTotal, which taxChosen and
    // updateTaxableTotal normally fill.
    if (!line.FieldByName(kTaxId).isNull())
        fields << kTaxKind << kTaxableTotal;
    return fields;
}

void TboGJ::checkRequired(DataSet& line) {
    // Lines marked deleted stay in the set but are not checked.
    if (line.FieldByName(kUpdateStatus).asInteger() == TLineSet::Deleted)
        return;
    for (const QString& name : requiredLineFields(line)) {
        const Field f = line.FieldByName(name);
        if (isEmptyValue(f))
            throw Exception(f.label() + QStringLiteral(" is required!"));
    }
}

// ---- totals ----

void TboGJ::ComputeTotals() {
    // A line in edit state must be posted before the sums can include it; the raised rulesLifted_
    // lets a line with an account still missing post without throwing.
    if (tblLine.Editing()) {
        Counter lifted(rulesLifted_);
        tblLine.Post();
    }
    Money debit, credit;
    Lines.ForEachLine([&](DataSet& line) {
        debit += line.FieldByName(kDebit).asMoney();
        credit += line.FieldByName(kCredit).asMoney();
    });
    setTotals(debit, credit);
}

// Leaves the header in the state it found it: a header in browse state is opened, written and
// posted again, and with no header record nothing is done. setValueForce is needed because both
// fields are read-only.
void TboGJ::setTotals(Money debit, Money credit) {
    const bool editing = Table.Editing();
    if (!editing) {
        if (Table.IsEmpty())
            return;
        Table.Edit();
    }
    Table.FieldByName(kTotalDebit).setValueForce(QVariant::fromValue(debit));
    Table.FieldByName(kTotalCredit).setValueForce(QVariant::fromValue(credit));
    if (!editing)
        Table.Post();
}

void TboGJ::SetAllDescriptions() {
    if (Table.IsEmpty())
        return;
    // Pending header edits are pushed to the record first, so the description just typed is the
    // one copied.
    if (Table.Editing())
        Table.UpdateRecord();
    tblLine.CheckBrowseMode();
    const QVariant text = Table.FieldByName(kDescription).value();
    Lines.ForEachLine([&](DataSet& line) {
        line.Edit();
        line.FieldByName(kDescription).setValue(text);
        line.Post();
    });
    tblLine.Refresh();
}

// ---- load, save, delete ----

void TboGJ::LoadRecord(int id) { LoadWithLines(header_, lines_, id); }

void TboGJ::RefreshBuffers() {
    // The totals are buffer-only, so they are rebuilt from the lines after the buffers reload.
    TCompositeBusinessObject::RefreshBuffers();
    ComputeTotals();
}

void TboGJ::ValidateRules() {
    int count = 0;
    Money debit, credit;
    Lines.ForEachLine([&](DataSet& line) {
        ++count;
        debit += line.FieldByName(kDebit).asMoney();
        credit += line.FieldByName(kCredit).asMoney();
    });
    // Example: debit 100.00 against credits 60.00 and 40.00 passes; one line, or debits of 100.00
    // against credits of 99.99, is refused.
    if (count < 2)
        throw Exception(
            QStringLiteral("General journal entry must have at least two line entries!"));
    if (debit != credit)
        throw Exception(QStringLiteral("Line entries' credits and debits are not balance!"));
    // Lines posted while their rules were lifted are checked here.
    Lines.ForEachLine([this](DataSet& line) { checkRequired(line); });
}

// One ledger line per journal line, in position order, without netting, and
// a tax record for every line that carries tax.
void TboGJ::BuildPosting() {
    // Only kinds 0 and 1 are posted; a new header is given kind 0.
    const int kind = Table.FieldByName(kKind).asInteger();
    if (kind != 0 && kind != 1)
        throw Exception(QStringLiteral("GJ Kind not supported!"));
    posting_.BeginSave(Table.FieldByName(kDate).value(), Table.FieldByName(kDescription).asString(),
                       SourceKind::GeneralJournal, kind);
    int lineNo = 0;
    Lines.ForEachLine([&](DataSet& line) {
        TLineContext context(*this, ++lineNo, line, QStringLiteral("AccountName"));
        const int accountKind = line.FieldByName(kAccountKind).asInteger();
        int accountId = 0;
        int subAccountId = 0;
        switch (accountKind) {
        case AcctKind::GeneralLedger:
            accountId = line.FieldByName(kGLAcctId).asInteger();
            break;
        case AcctKind::Customer:
            subAccountId = line.FieldByName(kCustAcctId).asInteger();
            accountId = controlAccountOf(QStringLiteral("CustAcct"), subAccountId);
            break;
        case AcctKind::Vendor:
            subAccountId = line.FieldByName(kVendAcctId).asInteger();
            accountId = controlAccountOf(QStringLiteral("VendAcct"), subAccountId);
            break;
        default:
            throw Exception(Msg::KindNotSupported);
        }
        // A non-null Debit wins and Credit is then ignored; the amount rules keep only one side
        // filled, so a line normally has one.
        const Field debitField = line.FieldByName(kDebit);
        Money debit, credit;
        if (debitField.isNull())
            credit = line.FieldByName(kCredit).asMoney();
        else
            debit = debitField.asMoney();
        bool cleared = false;
        // In condense mode a GL line on a Bank-kind account is written cleared; the account kind
        // is read with one query per such line.
        if (condenseMode_ && accountKind == AcctKind::GeneralLedger) {
            db::Statement& q = Sql.get(QStringLiteral("select Kind from GLAcct where Id = :Id"));
            q.setParam(u"Id", accountId);
            q.open(dmApp->Tr());
            cleared = q.fetch() && q.value(0).toInt() == GLKind::Bank;
            q.close();
        }
        posting_.AppendLine(accountKind, accountId, subAccountId,
                            line.FieldByName(kDescription).asString(), debit, credit, 0, {},
                            cleared);
    });
    // Tax records follow the ledger lines, after the loop over all journal lines.
    addTaxRecords();
}

int TboGJ::controlAccountOf(const QString& table, const QVariant& id) {
    return LookupInt(table, QStringLiteral("ControlAccountId"), id);
}

void TboGJ::DoPost() {
    const DataSetState state = Table.State();
    // Posting is only meaningful while the header is being inserted or edited; any other state is
    // refused before anything is written.
    if (state != DataSetState::Insert && state != DataSetState::Edit)
        throw Exception(QStringLiteral("Error in DoPost!"));
    PostWithLines(header_, lines_);
}

// Sales tax is credited and purchase tax debited; an amount on the other
// side is a reversal and is recorded negative.
void TboGJ::addTaxRecords() {
    // Example: an "S" line with credit 5.00 and TaxableTotal 50.00 records tax 5.00; with debit
    // 5.00 and TaxableTotal -50.00 it records -5.00. Lines with a zero TaxableTotal, such as those
    // with a zero rate, and lines whose type is neither "S" nor "P" are skipped.
    taxable_.BeginSave(Table.FieldByName(kDescription).asString());
    Lines.ForEachLine([&](DataSet& line) {
        const Field taxId = line.FieldByName(kTaxId);
        const Money taxable = line.FieldByName(kTaxableTotal).asMoney();
        if (taxId.isNull() || taxable.isZero())
            return;
        const QString kind = line.FieldByName(kTaxKind).asString();
        const Money debit = line.FieldByName(kDebit).asMoney();
        const Money credit = line.FieldByName(kCredit).asMoney();
        Money tax;
        if (kind == kSalesTax)
            tax = debit > Money() ? -debit : credit;
        else if (kind == kPurchaseTax)
            tax = credit > Money() ? -credit : debit;
        else
            return;
        // The flag is true for purchase tax and false for sales tax; the item id and the signed
        // base go with the signed tax.
        taxable_.Add(tax, kind == kPurchaseTax, taxId.asInteger(), taxable);
    });
}

void TboGJ::DeleteRecord() { DeleteWithLines(header_, lines_); }
