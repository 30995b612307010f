#pragma once

#include "util/Money.h"

// Halves away from zero, worked out on the fraction alone so that the whole
// part is never disturbed.
Money RoundMoney(Money value);  // to cents
Money RoundMoney3(Money value); // to three decimals
double RoundFloat2(double value);
