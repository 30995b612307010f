/*
 * Classifies item kinds by ranges of their numeric codes, so the order of the ItemKind values
 * matters.
 */
#include "inventory/ItemKinds.h"

bool IsStockedKind(int kind) {
    return kind == ItemKind::InventoryProduct || kind == ItemKind::Assembly;
}

bool IsQuantityKind(int kind) {
    return kind >= ItemKind::Service && kind <= ItemKind::Assembly;
}

bool IsPostingKind(int kind) {
    // Subtotal (4) and Text (8) fall outside both ranges.
    return IsQuantityKind(kind) || (kind >= ItemKind::Percentage && kind <= ItemKind::FixedPrice);
}

bool IsPercentageKind(int kind) {
    return kind == ItemKind::Percentage || kind == ItemKind::Tax;
}

bool HasPrice(int kind) {
    return kind != ItemKind::Subtotal && kind != ItemKind::Text;
}
