#pragma once

#include "util/Money.h"

#include <QString>

// The amount in English words as a cheque shows it, e.g. "One Thousand Two
// Hundred Thirty Four and 56/100 Dollars". Empty for amounts that are not
// positive or are 1,000,000.00 or more.
QString AmountInWords(Money amount);
