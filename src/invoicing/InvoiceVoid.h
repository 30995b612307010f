#pragma once

class TboInvoice;

// Whether the loaded invoice is a voided one. Voiding closes an invoice and
// sets the quantity of each of its quantity lines to nought (item lines,
// priced by the unit, and kind 7 lines; a priced line without a quantity
// counts as one unit); the other lines keep what they hold. So an invoice is
// void when it is closed, has at least one quantity line, and every quantity
// line has quantity nought. A closed invoice without quantity lines, or one
// settled by payment, is not void. Reads the buffers without moving them.
bool IsVoidedInvoice(TboInvoice& invoice);
