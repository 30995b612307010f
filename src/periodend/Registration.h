#pragma once

class TdmContext;

// Registers the business objects of period-end maintenance by item name:
// the single record Protect.
void RegisterPeriodEnd(TdmContext& context);
