#pragma once

class TdmContext;

// The print forms, by the item name of what they print.
void RegisterPrinting(TdmContext& context);
