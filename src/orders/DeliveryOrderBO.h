#pragma once

#include "orders/OrderNoteBO.h"

// Ships lines of one sales order (TboOrderNote): never more than ordered.
class TboDeliveryOrder : public TboOrderNote {
public:
    TboDeliveryOrder();
};
