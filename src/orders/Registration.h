#pragma once

class TdmContext;

// Registers the document families of orders (sales orders and delivery
// orders), after those of invoicing they stand on; given a context, their
// business objects there too.
void RegisterOrderFamilies(TdmContext* context = nullptr);
