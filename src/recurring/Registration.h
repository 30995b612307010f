#pragma once

class TdmContext;

// Registers the recurring documents' business object and list.
void RegisterRecurring(TdmContext& context);
