/*
 * Tests the date helpers. These cover day numbers counted from 30 December 1899, with the time of
 * day as a fraction, and the first and last days of a year or month. They also cover named date
 * macros resolved against a given today and the parsing of typed dates in a locale's short format.
 * Each test walks a table of cases, so adding a case means adding a row. The expected results for
 * each locale depend on the short formats Qt gives that locale.
 */
#include "util/DateRoutines.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QDate D(int y, int m, int d) {
    return QDate(y, m, d);
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2. 1900-03-01 is 2 + 31 + 28 = 61 because QDate counts
// no 29 February 1900.
TEST(DayNumbers, CountFromTheLastDaysOf1899) {
    const struct {
        QDate date;
        double day;
    } cases[] = {
        {D(1899, 12, 30), 0}, {D(1899, 12, 31), 1},   {D(1900, 1, 1), 2},
        {D(1900, 3, 1), 61},  {D(2024, 1, 5), 45296}, {D(1899, 12, 29), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToDayNumber(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(FromDayNumber(c.day), c.date);
    }
    // An invalid date counts as day 0.
    EXPECT_EQ(ToDayNumber(QDate()), 0);
    EXPECT_EQ(FromDayNumber(45296.99), D(2024, 1, 5));
    // The fraction is cut toward zero: -1.5 gives 1899-12-29 (day -1), not day -2.
    EXPECT_EQ(FromDayNumber(-1.5), D(1899, 12, 29));
    EXPECT_FALSE(FromDayNumber(std::numeric_limits<double>::quiet_NaN()).isValid());
}

TEST(DayNumbers, TimeIsTheFractionAwayFromDayZero) {
    const QDateTime noon(D(2024, 1, 5), QTime(12, 0));
    const QDateTime early(D(1899, 12, 29), QTime(6, 0));
    EXPECT_EQ(ToDayNumber(noon), 45296.5);
    // For days before day zero the time is subtracted: 29 December at 06:00 is -1 - 0.25 = -1.25,
    // not -0.75.
    EXPECT_EQ(ToDayNumber(early), -1.25);
    EXPECT_EQ(DateTimeFromDayNumber(45296.5), noon);
    EXPECT_EQ(DateTimeFromDayNumber(-1.25), early);
}

TEST(DateRoutines, FirstAndLastDays) {
    const struct {
        QDate date, firstOfYear, lastOfYear, firstOfMonth, lastOfMonth;
    } cases[] = {
        {D(2024, 2, 10), D(2024, 1, 1), D(2024, 12, 31), D(2024, 2, 1), D(2024, 2, 29)},
        {D(2023, 2, 10), D(2023, 1, 1), D(2023, 12, 31), D(2023, 2, 1), D(2023, 2, 28)},
        {D(2000, 2, 29), D(2000, 1, 1), D(2000, 12, 31), D(2000, 2, 1), D(2000, 2, 29)},
        {D(2024, 12, 31), D(2024, 1, 1), D(2024, 12, 31), D(2024, 12, 1), D(2024, 12, 31)},
        {D(2024, 4, 1), D(2024, 1, 1), D(2024, 12, 31), D(2024, 4, 1), D(2024, 4, 30)},
        // Day 3 is the first real date; day 2 and before, or no date, is "no date".
        {D(1900, 1, 2), D(1900, 1, 1), D(1900, 12, 31), D(1900, 1, 1), D(1900, 1, 31)},
        {D(1900, 1, 1), D(1900, 1, 1), D(1900, 12, 31), D(1900, 1, 1), D(1900, 12, 31)},
        {D(1899, 12, 30), D(1900, 1, 1), D(1900, 12, 31), D(1900, 1, 1), D(1900, 12, 31)},
        {D(1850, 6, 15), D(1900, 1, 1), D(1900, 12, 31), D(1900, 1, 1), D(1900, 12, 31)},
        {QDate(), D(1900, 1, 1), D(1900, 12, 31), D(1900, 1, 1), D(1900, 12, 31)},
    };
    // A date at or before day 2, or no date, is treated as no date and gives the 1900 year bounds.
    // Its last day of month is then 31 December 1900, not the end of January.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FirstDayOfYear(c.date), c.firstOfYear);
        EXPECT_EQ(LastDayOfYear(c.date), c.lastOfYear);
        EXPECT_EQ(FirstDayOfMonth(c.date), c.firstOfMonth);
        EXPECT_EQ(LastDayOfMonth(c.date), c.lastOfMonth);
    }
}

struct MacroCase {
    QDate today;
    const char* text;
    QDate date;
};

// Today is passed in explicitly, so the results do not depend on the clock. Macro names ignore
// case and surrounding blanks, and EPMONTH from 31 March 2023 lands on 28 February.
TEST(DateRoutines, MacrosCountFromToday) {
    const QDate jan = D(2024, 1, 15);
    const QDate mar = D(2024, 3, 1);
    const MacroCase cases[] = {
        {jan, "TODAY", jan},
        {jan, "YESTERDAY", D(2024, 1, 14)},
        {jan, "BMONTH", D(2024, 1, 1)},
        {jan, "EMONTH", D(2024, 1, 31)},
        {jan, "BPMONTH", D(2023, 12, 1)},
        {jan, "EPMONTH", D(2023, 12, 31)},
        {jan, "BYEAR", D(2024, 1, 1)},
        {jan, "EYEAR", D(2024, 12, 31)},
        {jan, "BPYEAR", D(2023, 1, 1)},
        {jan, "EPYEAR", D(2023, 12, 31)},
        {mar, "YESTERDAY", D(2024, 2, 29)},
        {mar, "BPMONTH", D(2024, 2, 1)},
        {mar, "EPMONTH", D(2024, 2, 29)},
        {D(2023, 3, 31), "EPMONTH", D(2023, 2, 28)},
        {D(2024, 2, 10), "EMONTH", D(2024, 2, 29)},
        {jan, "  bpMonth\t", D(2023, 12, 1)},
        {jan, "2024-02-29", D(2024, 2, 29)},
        {jan, "1999-12-31", D(1999, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateMacro(QString::fromUtf8(c.text), c.today), c.date) << c.text;
}

TEST(DateRoutines, UnreadableTextIsRefusedWithItsText) {
    // Blanks, a time part or an extra letter around a date or macro make the text refused. The
    // message quotes the text exactly as given.
    for (const char* text : {"xyz", "", "2023-02-29", "2024-13-01", " 2024-01-05", "2024-01-05 ",
                             "2024-01-05\n", "BMONTHS", "2024-01-05T10:00"}) {
        try {
            ParseDateMacro(QString::fromUtf8(text), D(2024, 1, 15));
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const DateConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid date");
        }
    }
    // The call without a today argument also refuses, and the refusal can be caught as
    // std::invalid_argument.
    EXPECT_THROW(ParseDateMacro(QStringLiteral("xyz")), std::invalid_argument);
}

struct LocaleCase {
    QLocale locale;
    const char* text;
    QDate date; // null: refused
};

TEST(DateRoutines, UserDatesFollowTheLocaleShortFormat) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);  // M/d/yy
    const QLocale de(QLocale::German, QLocale::Germany);        // dd.MM.yy
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom); // dd/MM/yyyy
    const QLocale c = QLocale::c();                             // d MMM yyyy
    const QDate today = D(2024, 6, 1);
    const LocaleCase cases[] = {
        {us, "1/5/24", D(2024, 1, 5)},
        {us, "1/5/2024", D(2024, 1, 5)},
        {us, "2/29/00", D(2000, 2, 29)},
        {us, "1/5/74", D(1974, 1, 5)}, // two-digit years: 1974 to 2073
        {us, "1/5/73", D(2073, 1, 5)},
        {us, "13/5/24", QDate()},
        {us, "2/30/24", QDate()},
        {us, "1/5/024", QDate()},
        {de, "05.01.24", D(2024, 1, 5)},
        {de, "5.1.2024", D(2024, 1, 5)},
        {gb, "05/01/2024", D(2024, 1, 5)},
        {gb, "2024-01-05", D(2024, 1, 5)},
        {c, "5 Jan 2024", D(2024, 1, 5)},
        {c, "2024-01-05", D(2024, 1, 5)},
        // Numbers in the order of a format that names the month.
        {c, "5/1/2024", D(2024, 1, 5)},
        {c, "14/12/2026", D(2026, 12, 14)},
        {c, "12/14/2026", QDate()},
    };
    // Two-digit years map into 1974 to 2073, while four-digit years and ISO dates are also
    // accepted. In the C locale, whose format names the month, numbers are read as day/month/year,
    // so "12/14/2026" fails.
    for (const auto& lc : cases) {
        SCOPED_TRACE(lc.locale.name().toStdString() + " " + lc.text);
        if (lc.date.isValid())
            EXPECT_EQ(ParseUserDate(QString::fromUtf8(lc.text), lc.locale, today), lc.date);
        else
            EXPECT_THROW(ParseUserDate(QString::fromUtf8(lc.text), lc.locale, today),
                         DateConvertError);
    }
}

TEST(DateRoutines, TypedShortFormsTakeTheMissingPartsFromToday) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale c = QLocale::c();
    const QDate today = D(2026, 2, 10);
    const LocaleCase cases[] = {
        {gb, "14", D(2026, 2, 14)},
        {gb, " 3 ", D(2026, 2, 3)},
        {gb, "14/12", D(2026, 12, 14)},
        {us, "12/14", D(2026, 12, 14)},
        {c, "14/12", D(2026, 12, 14)},
        {c, "14.12.", D(2026, 12, 14)},
        {gb, "30", QDate()},
        {gb, "14/13", QDate()},
        {gb, "0", QDate()},
        {gb, "14/12/2026", D(2026, 12, 14)},
        {gb, "2026-12-14", D(2026, 12, 14)},
        {gb, "today", today},
        {gb, "x14", QDate()},
    };
    // A bare day takes its month and year from today, and a day/month takes the year. In February
    // 2026, "30" is refused because that month has 28 days. Blanks around a number are trimmed,
    // and the us locale reads "12/14" month first.
    for (const auto& lc : cases) {
        SCOPED_TRACE(lc.locale.name().toStdString() + " " + lc.text);
        const QString text = QString::fromUtf8(lc.text);
        if (lc.date.isValid()) {
            EXPECT_EQ(ParseTypedDate(text, lc.locale, today), lc.date);
        } else {
            try {
                ParseTypedDate(text, lc.locale, today);
                ADD_FAILURE() << "accepted";
            } catch (const DateConvertError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), "'" + text + "' is not a valid date");
            }
        }
    }
}

TEST(DateRoutines, NumericDateFormatsSpellTheMonthAsANumberAndTheWholeYear) {
    // In each locale the month is written as a number and the year as four digits. The C locale
    // falls back to day/month/year.
    EXPECT_EQ(NumericDateFormat(QLocale::c()), "dd/MM/yyyy");
    EXPECT_EQ(NumericDateFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "M/d/yyyy");
    EXPECT_EQ(NumericDateFormat(QLocale(QLocale::German, QLocale::Germany)), "dd.MM.yyyy");
}

} // namespace
