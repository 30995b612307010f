#pragma once

#include "util/Money.h"

#include <QStringView>

#include <optional>

// Halves away from zero, worked out on the fraction alone so that the whole
// part is never disturbed.
Money RoundMoney(Money value);  // to cents
Money RoundMoney3(Money value); // to three decimals
double RoundFloat2(double value);

// An amount as a user types it or a file gives it, rounded to cents: the one
// rule for money entered in a window, a grid cell or an import. Nothing when
// the text is no amount.
std::optional<Money> ParseMoneyEntry(QStringView text);
