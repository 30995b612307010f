/*
 * Defines the fields of the single Preference record, sets what happens after a save commits, and
 * opens the buffers. Small helpers add integer id fields, boolean flags and required currency
 * limits, each with its display label. The constructor adds every field before calling
 * OpenBuffers, so the buffers open with the full field list.
 */
#include "admin/PreferenceBO.h"

#include "core/dmApp.h"
#include "core/dmLookup.h"

namespace {

// Adds an optional integer field with a display label; every field ending in Id goes through here.
void addId(DataSet& t, const char* name, const char* label) {
    t.AddField(FieldDef(QString::fromLatin1(name), FieldType::Integer)
                   .setDisplayLabel(QString::fromLatin1(label)));
}

// required goes straight to setRequired: AllowNegativeQty passes false, the other three flags pass
// true.
void addFlag(DataSet& t, const char* name, const char* label, bool required) {
    t.AddField(FieldDef(QString::fromLatin1(name), FieldType::Boolean)
                   .setDisplayLabel(QString::fromLatin1(label))
                   .setRequired(required));
}

// Both credit limits share the label Credit Limit and are required.
void addLimit(DataSet& t, const char* name) {
    t.AddField(FieldDef(QString::fromLatin1(name), FieldType::Currency)
                   .setDisplayLabel(QStringLiteral("Credit Limit"))
                   .setRequired());
}

} // namespace

TboPreference::TboPreference()
    : TSingleRecordBusinessObject(QStringLiteral("TboPreference"), QStringLiteral("Preference")) {
    DataSet& t = Table;
    addId(t, "RetainedEarningsAcctId", "Retained Earnings Account");
    addFlag(t, "AllowNegativeQty", "Allow Inventory To Go Negative", false);
    addId(t, "SalesPriceId", "Sales Price Table");
    addId(t, "PaymentMethodId", "Payment Method");
    addId(t, "SalesDiscountAcctId", "Early Payment Discount Account For Sales");
    addId(t, "PurcDiscountAcctId", "Early Payment Discount Account For Purchase");
    addFlag(t, "UseAuditTrail", "Use Audit Trail", true);
    addId(t, "ItemSalesAcctId", "Sales Account");
    addId(t, "ItemSalesReturnAcctId", "Sales Return Account");
    addId(t, "ItemPurcAcctId", "Purchase Account");
    addId(t, "ItemControlAcctId", "Control Account");
    addId(t, "ItemCogsAcctId", "Cost of Goods Sold Account");
    // The cost method is a small integer kind rather than an id, so it is the one field added
    // without a helper.
    t.AddField(FieldDef(QStringLiteral("ItemCostMethodKind"), FieldType::SmallInt)
                   .setDisplayLabel(QStringLiteral("Cost Method")));
    addId(t, "CustControlAcctId", "Control Account");
    addId(t, "CustTermsId", "Terms");
    addLimit(t, "CustCreditLimit");
    addId(t, "CustTaxItemId", "Tax Item");
    addFlag(t, "CustTaxAfterDisc", "Calc. Tax After Disc", true);
    addId(t, "VendControlAcctId", "Control Account");
    addId(t, "VendTermsId", "Terms");
    addLimit(t, "VendCreditLimit");
    addId(t, "VendTaxItemId", "Tax Item");
    addFlag(t, "VendTaxAfterDisc", "Calc. Tax After Disc", true);

    // Runs after a save commits: the shared tables are refreshed, and the price lookup is
    // retargeted only when dmLookup is not null.
    AfterCommit = [] {
        dmApp->RefreshSharedTables();
        if (dmLookup)
            dmLookup->RetargetPriceTable();
    };
    OpenBuffers();
}
