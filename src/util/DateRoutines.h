#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <stdexcept>

// Text that cannot be read as a date.
class DateConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Day numbers count days from 30 December 1899 (day 0); a time of day is the
// fraction, taken away from the day for dates before day 0 (-1.25 is
// 29 December 1899, 06:00). A null date is day 0.
double ToDayNumber(QDate date);
double ToDayNumber(const QDateTime& dateTime);
// The date of the day number (fraction ignored); null when not finite.
QDate FromDayNumber(double dayNumber);
QDateTime DateTimeFromDayNumber(double dayNumber);

// A date of day number 2 or less (on or before 1 January 1900), or a null date,
// stands for "no date": the first-day routines give 1 January 1900 and the
// last-day routines 31 December 1900.
QDate FirstDayOfYear(QDate date);
QDate LastDayOfYear(QDate date);
QDate FirstDayOfMonth(QDate date);
QDate LastDayOfMonth(QDate date);

// Reads a date typed by the user: yyyy-MM-dd, or the locale's short date
// format; where that format names the month, its parts may also be typed as
// numbers in its order ("14/12/2026" for "d MMM yyyy"). A one- or two-digit
// year falls within 50 years before to 49 years after `today`'s year. Throws
// DateConvertError: "'text' is not a valid date".
QDate ParseUserDate(const QString& text, const QLocale& locale = QLocale::system(),
                    QDate today = QDate::currentDate());

// The date macros TODAY, YESTERDAY, BMONTH, EMONTH, BPMONTH, EPMONTH, BYEAR,
// EYEAR, BPYEAR and EPYEAR (any case, blanks around ignored) relative to
// `today`; any other text goes to ParseUserDate as it stands.
QDate ParseDateMacro(const QString& text, QDate today = QDate::currentDate(),
                     const QLocale& locale = QLocale::system());

// A date as typed into a date field: a day alone ("14") is that day of
// `today`'s month, a day and a month ("14/12", in the locale's order) are of
// `today`'s year; anything else as ParseDateMacro reads it.
QDate ParseTypedDate(const QString& text, const QLocale& locale = QLocale(),
                     QDate today = QDate::currentDate());

// The locale's short date format with its month as a number and a
// four-digit year: "dd/MM/yyyy" for "dd/MM/yy" and for "d MMM yyyy".
QString NumericDateFormat(const QLocale& locale = QLocale());
