// The records of the general ledger the import command reads: GL accounts
// and general-journal entries, each typed into its business object as its
// window does.
#include "framework/DocumentFamily.h"
#include "framework/ImportKind.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "ledger/GJBO.h"
#include "ledger/GLAcctBO.h"
#include "ledger/LedgerImportKinds.h"
#include "util/Money.h"
#include "util/Rounding.h"

#include <QDate>
#include <QDateTime>

#include <optional>

using namespace importing;

namespace {

// This column groups CSV rows into one entry; GroupField returns it as well.
const QString kEntry = QStringLiteral("Entry");

// ---- general-journal entries ----

class GJKind : public ImportKind {
public:
    QString Name() const override { return QStringLiteral("gj"); }
    QString Summary() const override {
        return QStringLiteral("general-journal entries, posted with their tax records");
    }
    QString Collection() const override { return QStringLiteral("entries"); }
    // The fields marked true are exactly the ones typeLine reads from each line. Of the rest,
    // typeAndSave reads all but Entry once per entry.
    QList<ImportField> Fields() const override {
        return {
            {kEntry, QStringLiteral("any text that tells the entries apart (CSV)")},
            {QStringLiteral("Date"), QStringLiteral("yyyy-MM-dd; empty: today")},
            {QStringLiteral("Ref"),
             QStringLiteral("the GJ No; empty: the next number"),
             {QStringLiteral("GJNo")}},
            {QStringLiteral("Description"), QStringLiteral("the entry's text")},
            {QStringLiteral("Kind"), QStringLiteral("0 ordinary entry (default), 1 closing entry")},
            {QStringLiteral("AccountType"),
             QStringLiteral("0 or GL, 1 or Customer, 2 or Vendor"),
             {QStringLiteral("AccountKind")},
             true},
            {QStringLiteral("Account"),
             QStringLiteral("the Id of the GL account, customer or vendor"),
             {},
             true},
            {QStringLiteral("LineDescription"),
             QStringLiteral("the line's text"),
             {QStringLiteral("Description")},
             true},
            {QStringLiteral("Debit"), QStringLiteral("an amount such as 1234.56"), {}, true},
            {QStringLiteral("Credit"), QStringLiteral("an amount on the other side"), {}, true},
            {QStringLiteral("Tax"),
             QStringLiteral("the Id of a tax item; the amount is the tax"),
             {QStringLiteral("TaxId")},
             true},
            {QStringLiteral("TaxType"),
             QStringLiteral("S sales tax, P purchase tax (S when a tax item is given)"),
             {QStringLiteral("TaxKind")},
             true},
        };
    }
    QString GroupField() const override { return kEntry; }
    QStringList RequiredColumns() const override {
        return {kEntry, QStringLiteral("AccountType"), QStringLiteral("Account"),
                QStringLiteral("Debit|Credit")};
    }
    QString Details() const override {
        return QStringLiteral(
            "    CSV: one row per journal line; rows with the same Entry (or a blank one)\n"
            "    continue the entry above, whose Date, Ref, Description and Kind come from\n"
            "    its first row. JSON: {\"entries\": [{\"date\": ..., \"lines\": "
            "[{\"accountType\":\n"
            "    \"GL\", \"account\": 29, \"debit\": \"1000.00\"}, ...]}]}\n"
            "    Opening balances of customers and vendors are journal lines on them,\n"
            "    balanced against an opening-balance GL account, e.g. (customer 3 owes\n"
            "    250.00, the business owes vendor 5 80.00, GL account 29 takes the rest):\n"
            "      Entry,Date,Description,AccountType,Account,Debit,Credit\n"
            "      1,2026-01-01,Opening balances,Customer,3,250.00,\n"
            "      1,,,Vendor,5,,80.00\n"
            "      1,,,GL,29,,170.00\n");
    }
    QString ExistsKey() const override { return QStringLiteral("its Ref is posted already"); }
    QString SkipNeeds() const override { return QStringLiteral("Ref"); }
    // An entry counts as present when a GJ row carries its Ref exactly as given.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from GJ where Ref = :Value"),
                           r.value(QStringLiteral("Ref")));
    }

    bool KeepsDocuments() const override { return true; }
    int StoredId(const QString& ref, const QString&) override {
        return storedIdWhere(QStringLiteral("select Id from GJ where Ref = :Value"), ref);
    }
    // Post and Replace share typeAndSave; an Id of 0 means a new entry.
    QString Post(const ImportRecord& entry) override { return typeAndSave(entry, 0); }
    QString Replace(const ImportRecord& entry, int id) override { return typeAndSave(entry, id); }
    QString Delete(int id) override {
        TboGJ& gj = loaded(id);
        // Ref is read before the delete so it can be returned as the label of what was deleted.
        const QString label = gj.Table.FieldByName(QStringLiteral("Ref")).asString();
        gj.Delete();
        return label;
    }

private:
    TboGJ& loaded(int id) {
        TboGJ& gj = journal();
        gj.Load(id);
        // One journal object serves every record. Load on an Id with no row leaves it empty, which
        // is reported as ERecordNotFound.
        if (gj.IsEmpty())
            throw ERecordNotFound();
        return gj;
    }
    // The entry typed into a new journal entry, or into the stored entry
    // `id` whose lines it replaces, then saved.
    QString typeAndSave(const ImportRecord& entry, int id) {
        TboGJ& gj = journal();
        if (id > 0) {
            // A replaced entry keeps its header fields unless the record sets them, but it loses
            // every line; all of its lines come from the record.
            loaded(id).EnsureEditing();
            deleteAllLines(gj.Lines);
        } else {
            gj.StartAppend();
        }
        try {
            DataSet& h = gj.Table;
            // Date, Ref and Kind are written whenever the record has them, even blank. Description
            // is written only when not blank, so a blank one keeps a replaced entry's text.
            if (entry.has(QStringLiteral("Date")))
                setText(h, QStringLiteral("Date_"), QStringLiteral("Date"),
                        entry.value(QStringLiteral("Date")));
            if (entry.has(QStringLiteral("Ref")))
                h.FieldByName(QStringLiteral("Ref"))
                    .setValue(entry.value(QStringLiteral("Ref")).trimmed());
            if (!entry.value(QStringLiteral("Description")).isEmpty())
                h.FieldByName(QStringLiteral("Description"))
                    .setValue(entry.value(QStringLiteral("Description")));
            if (entry.has(QStringLiteral("Kind")))
                h.FieldByName(QStringLiteral("Kind"))
                    .setValue(IdOf(entry.value(QStringLiteral("Kind")), "kind"));
        } catch (...) {
            // Header errors are reported at the entry's own line in the file.
            RethrowAt(entry.fileLine);
        }
        for (const ImportRecord& l : entry.lines) {
            try {
                typeLine(gj, l);
            } catch (...) {
                // The half-typed line is cancelled so it is not left open in the lines table. The
                // error is then reported at that journal line's place in the file.
                if (gj.tblLine.Editing())
                    gj.tblLine.Cancel();
                RethrowAt(l.fileLine);
            }
        }
        try {
            // Errors from the journal's own save checks are reported at the entry's line.
            gj.Save();
        } catch (...) {
            RethrowAt(entry.fileLine);
        }
        // Read after the save, so a new entry returns the Ref it was saved under.
        return gj.Table.FieldByName(QStringLiteral("Ref")).asString();
    }

    TboGJ& journal() {
        // Created on first use and kept for every later record of this kind.
        if (!gj_)
            gj_ = std::make_unique<TboGJ>();
        return *gj_;
    }

    static int accountTypeOf(const QString& text) {
        const QString t = Normalized(text);
        if (t == u"0" || t == u"gl" || t == u"generalledger")
            return 0;
        if (t == u"1" || t == u"customer")
            return 1;
        if (t == u"2" || t == u"vendor")
            return 2;
        // Numbers other than 0 to 2 are returned as they are, so "3" gives 3 and the journal's own
        // field check decides. Text that is neither a known name nor a number is refused here.
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok)
            return n; // other numbers: the journal refuses them itself
        throw Exception(
            QStringLiteral("invalid account type '%1' (0 or GL, 1 or Customer, 2 or Vendor)")
                .arg(ValueExcerpt(text)));
    }

    static std::optional<Money> amountOf(const QString& text) {
        // Blank means no amount on that side, not zero.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const auto m = ParseMoneyEntry(text.trimmed());
        // Text that ParseMoneyEntry cannot read is refused with a short excerpt of it.
        if (!m)
            throw Exception(QStringLiteral("invalid amount '%1'").arg(ValueExcerpt(text)));
        return m;
    }

    static void typeLine(TboGJ& gj, const ImportRecord& l) {
        DataSet& t = gj.tblLine;
        std::optional<Money> debit = amountOf(l.value(QStringLiteral("Debit")));
        std::optional<Money> credit = amountOf(l.value(QStringLiteral("Credit")));
        // Spreadsheets fill the unused side with 0.
        if (debit && credit && debit->isZero() && !credit->isZero())
            debit.reset();
        else if (debit && credit && credit->isZero())
            credit.reset();
        // After the zero rules, "0" and "80.00" keep just the credit, "250.00" and "0" keep just
        // the debit, and "0" and "0" keep a zero debit. Two non-zero amounts are refused before
        // any line is appended.
        if (debit && credit)
            throw Exception(QStringLiteral("a line has a debit or a credit, not both"));
        // Appended only after the amounts parse, so a bad amount leaves no open line.
        t.Append();
        // An account type error here leaves the appended line open; typeAndSave cancels it.
        const int type = accountTypeOf(l.value(QStringLiteral("AccountType")));
        // AccountKind is set before the account Id, which then goes into the customer, vendor or
        // GL account field by that kind. Any other number goes to GLAcctId.
        t.FieldByName(QStringLiteral("AccountKind")).setValue(type);
        // Wraps a field error with the column and its trimmed value, so the message reads "Account
        // 29: " followed by the field's own message.
        const auto set = [&](const char* field, const QString& column, const QVariant& value) {
            try {
                t.FieldByName(QString::fromLatin1(field)).setValue(value);
            } catch (const Exception& e) {
                throw Exception(QStringLiteral("%1 %2: %3")
                                    .arg(column, l.value(column).trimmed(), e.message()));
            }
        };
        const QString account = l.value(QStringLiteral("Account"));
        if (!account.trimmed().isEmpty())
            set(type == 1   ? "CustAcctId"
                : type == 2 ? "VendAcctId"
                            : "GLAcctId",
                QStringLiteral("Account"), IdOf(account, "account"));
        // Tax and TaxType are set only when the record has those columns. The tax kind is trimmed
        // and upper-cased first, so " s " becomes "S".
        if (l.has(QStringLiteral("Tax")))
            set("TaxId", QStringLiteral("Tax"), IdOf(l.value(QStringLiteral("Tax")), "tax item"));
        if (l.has(QStringLiteral("TaxType")))
            set("TaxKind", QStringLiteral("TaxType"),
                l.value(QStringLiteral("TaxType")).trimmed().toUpper());
        if (!l.value(QStringLiteral("LineDescription")).isEmpty())
            t.FieldByName(QStringLiteral("Description"))
                .setValue(l.value(QStringLiteral("LineDescription")));
        // With neither amount given, no side is written and the journal's own line checks decide.
        if (debit)
            t.FieldByName(QStringLiteral("Debit")).setValue(QVariant::fromValue(*debit));
        if (credit)
            t.FieldByName(QStringLiteral("Credit")).setValue(QVariant::fromValue(*credit));
        // Each line is posted as soon as it is typed; the entry itself is saved once, after all
        // its lines.
        t.Post();
    }

    std::unique_ptr<TboGJ> gj_;
};

class AccountsKind : public FieldImportKind {
public:
    QString Name() const override { return QStringLiteral("accounts"); }
    QString Summary() const override { return QStringLiteral("GL accounts of the chart"); }
    QStringList RequiredColumns() const override {
        return {QStringLiteral("Name"), QStringLiteral("Parent")};
    }
    QString ExistsKey() const override { return QStringLiteral("an account of its Name exists"); }
    // Matches the name exactly, while TboGLAcct refuses a name that is equal ignoring case and
    // outer spaces. A record this check misses can therefore still fail at save with the
    // duplicate-name error.
    bool Exists(const ImportRecord& r) override {
        return existsWhere(QStringLiteral("select 1 from GLAcct where Name = :Value"),
                           r.value(QStringLiteral("Name")));
    }

protected:
    // Each column pairs its import help with the TboGLAcct field it fills. Kind also names the
    // GLAcctKind table, and its help says a name may be given instead of a number.
    QList<Column> Columns() const override {
        QList<Column> c = {
            {{QStringLiteral("Name"), QStringLiteral("the account's name (required)")},
             QStringLiteral("Name")},
            {{QStringLiteral("Description"), QStringLiteral("free text")},
             QStringLiteral("Description")},
            {{QStringLiteral("IsGroup"),
              QStringLiteral("T for a group account (default F)"),
              {QStringLiteral("Group")}},
             QStringLiteral("IsGroup")},
            {{QStringLiteral("Parent"),
              QStringLiteral("the Id of its group account (required)"),
              {QStringLiteral("ParentId")}},
             QStringLiteral("ParentId")},
            {{QStringLiteral("Kind"),
              QStringLiteral("account type, number or name (default: the parent's)"),
              {QStringLiteral("Type")}},
             QStringLiteral("Kind"),
             QStringLiteral("GLAcctKind")},
            {{QStringLiteral("Position"),
              QStringLiteral("1 to 99 among its siblings (default 1)"),
              {QStringLiteral("Pos")}},
             QStringLiteral("Pos")},
        };
        return c;
    }
    TBusinessObject& object() override {
        // Created on first use and reused for every account record.
        if (!account_)
            account_ = std::make_unique<TboGLAcct>();
        return *account_;
    }

private:
    std::unique_ptr<TboGLAcct> account_;
};

} // namespace

void RegisterLedgerImportKinds() {
    // Registered under the same names the kinds return from Name.
    DocumentFamilies::RegisterImportKind(QStringLiteral("accounts"),
                                         [] { return std::make_unique<AccountsKind>(); });
    DocumentFamilies::RegisterImportKind(QStringLiteral("gj"),
                                         [] { return std::make_unique<GJKind>(); });
}
