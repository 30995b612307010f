/*
 * Maps each source kind number to its long name, short code and business object name through one
 * table indexed by that number; any number outside the table gives empty strings.
 */
#include "core/SourceKinds.h"

#include <array>

namespace {

struct SourceKindInfo {
    const char* longName;
    const char* code;
    const char* businessObject;
};

// Row i describes the SourceKind enumerator of value i, so rows keep their order; a new kind goes
// at the end, with the element count in the type raised to match.
constexpr std::array<SourceKindInfo, 16> kSourceKinds{{
    {"General Journal", "GJ", "GJ"},
    {"Sales Invoice", "SI", "SalesInv"},
    {"Purchase Invoice", "PI", "PurcInv"},
    {"Cash Receipt", "RE", "CashReceipt"},
    {"Cash Disbursement", "DI", "CashDisburse"},
    {"Cash Sales", "CS", "CashSales"},
    {"Credit Memo", "CM", "CreditMemo"},
    {"Cash Purchase", "CP", "CashPurc"},
    {"Debit Memo", "DM", "DebitMemo"},
    {"Sales Order", "SO", "SalesOrder"},
    {"Purchase Order", "PO", "PurcOrder"},
    {"Inventory Adjustment", "IA", "InvAdj"},
    {"Build Assembly", "BA", "Build"},
    {"Sales Quotation", "SQ", "Quote"},
    {"Delivery Order", "DO", "DeliveryOrder"},
    {"Goods Received Note", "GRN", "GRN"},
}};

// A negative or too-large number gives nullptr, which each getter turns into an empty QString.
const SourceKindInfo* sourceKind(int kind) {
    if (kind < 0 || kind >= int(kSourceKinds.size()))
        return nullptr;
    return &kSourceKinds[size_t(kind)];
}

} // namespace

namespace SourceKind {

QString LongName(int sourceKind) {
    // The leading :: reaches the helper in the anonymous namespace, which the parameter of the
    // same name hides.
    const auto* k = ::sourceKind(sourceKind);
    return k ? QString::fromLatin1(k->longName) : QString();
}

QString Code(int sourceKind) {
    const auto* k = ::sourceKind(sourceKind);
    return k ? QString::fromLatin1(k->code) : QString();
}

QString BusinessObjectName(int sourceKind) {
    const auto* k = ::sourceKind(sourceKind);
    return k ? QString::fromLatin1(k->businessObject) : QString();
}

} // namespace SourceKind
