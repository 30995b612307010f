/*
 * Lists the items by name through the filtering list base, and narrows the list to active items
 * whenever no named filter is in use.
 */
#include "inventory/ItemAcctBOL.h"

TbolItemAcct::TbolItemAcct()
    : TbolWithFilter(QStringLiteral("TbolItemAcct"), QStringLiteral("Select * from ItemAcct"),
                     QStringLiteral("Name")) {}

void TbolItemAcct::activeOnly() {
    if (WhereDef && WhereDef->IndexOf(u"IsActive") >= 0)
        WhereDef->SetRow(u"IsActive", true, TWhereDef::cEqual, QStringLiteral("T"));
}

void TbolItemAcct::Initialize() {
    TbolWithFilter::Initialize();
    // An empty filter name means no saved filter was loaded, so the active-only default applies.
    if (WhereDef->FilterName().isEmpty())
        activeOnly();
}

void TbolItemAcct::ResetFilter() {
    TbolWithFilter::ResetFilter();
    activeOnly();
}
