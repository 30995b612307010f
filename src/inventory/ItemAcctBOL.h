#pragma once

#include "framework/BusinessObjectList.h"

// The items by name; the user can filter them. Without a saved default
// filter the list shows the active items.
class TbolItemAcct : public TbolWithFilter {
public:
    TbolItemAcct();

    void Initialize() override;
    void ResetFilter() override;

private:
    void activeOnly();
};
