#pragma once

#include "orders/OrderNoteBO.h"

// Receives goods against one purchase order (TboOrderNote); its number is
// the one the user types. Goods beyond the order are taken in.
class TboGRN : public TboOrderNote {
public:
    TboGRN();
};
