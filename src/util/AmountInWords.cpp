/*
 * Spells a positive amount below one million as cheque text. Helpers each split off one word group
 * (thousands, hundreds, tens, ones) and join the pieces, then the cents follow as two digits over
 * 100. The helpers can leave a trailing blank, which AmountInWords trims once at the end.
 */
#include "AmountInWords.h"

#include "util/Rounding.h"

namespace {

// Index 0 of the tables stands for "no word".
constexpr const char* Teens[] = {"",        "One",     "Two",       "Three",    "Four",
                                 "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                 "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                 "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr const char* Tens[] = {"",       "",       "Twenty ",  "Thirty ", "Forty ",
                                "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety "};

QString ones(qint64 n) {
    return QString::fromLatin1(Teens[n]);
}

// 0 to 99; "Forty " keeps its blank when no ones word follows.
QString underHundred(qint64 n) {
    if (n < 20)
        return QString::fromLatin1(Teens[n]);
    return QString::fromLatin1(Tens[n / 10]) + ones(n % 10);
}

// 0 to 999.
QString hundreds(qint64 n) {
    if (n < 100)
        return underHundred(n);
    return ones(n / 100) + QStringLiteral(" Hundred ") + underHundred(n % 100);
}

// 1 to 999,999.
QString wholeWords(qint64 n) {
    if (n < 1000)
        return hundreds(n);
    // 5,000 gives "Five Thousand " plus an empty hundreds(0), so the result ends in a blank until
    // the caller trims it.
    return hundreds(n / 1000) + QStringLiteral(" Thousand ") + hundreds(n % 1000);
}

} // namespace

QString AmountInWords(Money amount) {
    // The upper bound keeps dollars at or below 999,999, the range wholeWords covers.
    if (amount.raw() <= 0 || amount >= Money::fromRaw(1'000'000 * Money::Scale))
        return QString();
    const qint64 dollars = amount.raw() / Money::Scale;
    // The fraction rounds to cents on its own, so .995 reads "100/100".
    const qint64 cents = RoundMoney(Money::fromRaw(amount.raw() % Money::Scale)).raw() / 100;
    // Amounts under one dollar read as e.g. "Zero and 50/100 Dollars".
    const QString words = dollars > 0 ? wholeWords(dollars).trimmed() : QStringLiteral("Zero");
    return words + QStringLiteral(" and ") + QStringLiteral("%1").arg(cents, 2, 10, QChar(u'0')) +
           QStringLiteral("/100 Dollars");
}
