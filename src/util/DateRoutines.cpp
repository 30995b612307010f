/*
 * Converts between QDate/QDateTime and day numbers counted from 30 December 1899, gives month and
 * year boundaries with fixed dates for "no date", and reads typed dates. Typed text flows
 * ParseTypedDate, then ParseDateMacro, then ParseUserDate. Short day or day/month forms are filled
 * in from today, and macros name relative dates. The rest is read as numbers in the order
 * numericOrder takes from the locale's short format, or by QLocale when that format spells the
 * month. Two-digit years are placed by windowedYear, and unreadable text throws DateConvertError.
 */
#include "DateRoutines.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <utility>

namespace {

QDate dayZero() {
    return QDate(1899, 12, 30);
}
constexpr double MsecsPerDay = 86400000.0;

bool isNoDate(QDate date) {
    return !date.isValid() || date <= QDate(1900, 1, 1);
}

[[noreturn]] void throwInvalid(const QString& text) {
    throw DateConvertError(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
}

// Positions of day, month and year in a numeric date format such as
// "dd.MM.yy"; false when the format lacks a part, or names the month unless
// `namedMonth` allows it ("d MMM yyyy" gives the order of its numeric twin).
bool numericOrder(const QString& format, int order[3], bool namedMonth = false) {
    // Each entry is the index where that letter first appears; -1 means the format lacks the part.
    qsizetype first[3] = {-1, -1, -1}; // d, M, y
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Quoted literal text in a Qt format is skipped, so letters inside quotes count as no
        // part.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const int part = c == u'd' ? 0 : c == u'M' ? 1 : c == u'y' ? 2 : -1;
        if (part < 0)
            continue;
        // y is exempt because "yyyy" begins with "yyy".
        if (format.mid(i, 3) == QString(3, c) && c != u'y' && !(namedMonth && c == u'M'))
            return false; // day or month name
        if (first[part] < 0)
            first[part] = i;
    }
    for (qsizetype p : first) {
        if (p < 0)
            return false;
    }
    // order[part] counts the parts that appear before it: "M/d/yy" has first indexes d=2, M=0,
    // y=4, giving order d=1, M=0, y=2.
    for (int part = 0; part < 3; ++part) {
        order[part] = 0;
        for (int other = 0; other < 3; ++other)
            order[part] += first[other] < first[part] ? 1 : 0;
    }
    return true;
}

// With today in 2026, earliest is 1976 and the base is 1900 plus the digits: 76 gives 1976, and 75
// gives 1975, below earliest, so 2075.
int windowedYear(int twoDigits, QDate today) {
    const int earliest = today.year() - 50;
    int year = earliest - earliest % 100 + twoDigits;
    if (year < earliest)
        year += 100;
    return year;
}

} // namespace

double ToDayNumber(QDate date) {
    return date.isValid() ? double(dayZero().daysTo(date)) : 0.0;
}

double ToDayNumber(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0.0;
    const double day = ToDayNumber(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / MsecsPerDay;
    // Taking the fraction away keeps the whole part equal to the day, so FromDayNumber's
    // truncation toward zero recovers it (trunc(-1.25) is -1).
    return day < 0 ? day - fraction : day + fraction;
}

QDate FromDayNumber(double dayNumber) {
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 1e9)
        return QDate();
    return dayZero().addDays(qint64(std::trunc(dayNumber)));
}

QDateTime DateTimeFromDayNumber(double dayNumber) {
    const QDate date = FromDayNumber(dayNumber);
    if (!date.isValid())
        return QDateTime();
    const double fraction = std::fabs(dayNumber - std::trunc(dayNumber));
    // A fraction just below 1 can round to 86,400,000 ms, which is no valid time, so it is clamped
    // to the last millisecond.
    const int msecs = qBound(0, int(std::lround(fraction * MsecsPerDay)), 86399999);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

QDate FirstDayOfYear(QDate date) {
    return isNoDate(date) ? QDate(1900, 1, 1) : QDate(date.year(), 1, 1);
}

QDate LastDayOfYear(QDate date) {
    return isNoDate(date) ? QDate(1900, 12, 31) : QDate(date.year(), 12, 31);
}

QDate FirstDayOfMonth(QDate date) {
    return isNoDate(date) ? QDate(1900, 1, 1) : QDate(date.year(), date.month(), 1);
}

QDate LastDayOfMonth(QDate date) {
    return isNoDate(date) ? QDate(1900, 12, 31)
                          : QDate(date.year(), date.month(), date.daysInMonth());
}

QDate ParseUserDate(const QString& text, const QLocale& locale, QDate today) {
    static const QRegularExpression numeric(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,4})[-/.]([0-9]{1,2})[-/.]([0-9]{1,4})")));
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const QRegularExpressionMatch m = numeric.match(text);
    int order[3]; // positions of day, month and year in the text
    if (m.hasMatch()) {
        // A four-digit first group is read as year, month, day whatever the locale; captured
        // groups are indexed position + 1.
        if (m.capturedLength(1) == 4) {
            order[0] = 2, order[1] = 1, order[2] = 0; // year first, as yyyy-MM-dd
        } else if (!numericOrder(format, order, true)) {
            throwInvalid(text);
        }
        const QString yearText = m.captured(order[2] + 1);
        // A day or month of more than two digits, or a three-digit year, is rejected.
        if (m.capturedLength(order[0] + 1) > 2 || m.capturedLength(order[1] + 1) > 2 ||
            yearText.size() == 3)
            throwInvalid(text);
        int year = yearText.toInt();
        if (yearText.size() <= 2)
            year = windowedYear(year, today.isValid() ? today : QDate::currentDate());
        // An impossible day such as 31/02 gives a null QDate and throws below.
        const QDate date(year, m.captured(order[1] + 1).toInt(), m.captured(order[0] + 1).toInt());
        if (!date.isValid())
            throwInvalid(text);
        return date;
    }
    // Formats that spell the month ("5 Jan 2024").
    if (!numericOrder(format, order)) {
        const QDate date = locale.toDate(text, format);
        if (date.isValid())
            return date;
    }
    throwInvalid(text);
}

QDate ParseDateMacro(const QString& text, QDate today, const QLocale& locale) {
    const QString macro = text.trimmed().toUpper();
    if (macro == u"TODAY")
        return today;
    if (macro == u"YESTERDAY")
        return today.addDays(-1);
    if (macro == u"BMONTH")
        return FirstDayOfMonth(today);
    if (macro == u"EMONTH")
        return LastDayOfMonth(today);
    if (macro == u"BPMONTH")
        return FirstDayOfMonth(FirstDayOfMonth(today).addDays(-1));
    if (macro == u"EPMONTH")
        return FirstDayOfMonth(today).addDays(-1);
    if (macro == u"BYEAR")
        return QDate(today.year(), 1, 1);
    if (macro == u"EYEAR")
        return QDate(today.year(), 12, 31);
    if (macro == u"BPYEAR")
        return QDate(today.year() - 1, 1, 1);
    if (macro == u"EPYEAR")
        return QDate(today.year() - 1, 12, 31);
    return ParseUserDate(text, locale, today);
}

QString NumericDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    int order[3];
    if (numericOrder(format, order)) {
        // Widens a two-digit year; a format already holding "yyyy" is left alone, because the
        // replacement would make it longer.
        if (!format.contains(QLatin1String("yyyy")))
            format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return format;
    }
    // A format that names the month: its parts in its order, as numbers.
    if (!numericOrder(format, order, true))
        order[0] = 0, order[1] = 1, order[2] = 2;
    const QString parts[3] = {QStringLiteral("dd"), QStringLiteral("MM"), QStringLiteral("yyyy")};
    QStringList inOrder(3);
    // Each part goes to the slot of its position, so "d MMM yyyy" with order {0,1,2} gives
    // "dd/MM/yyyy".
    for (int part = 0; part < 3; ++part)
        inOrder[order[part]] = parts[part];
    return inOrder.join(u'/');
}

QDate ParseTypedDate(const QString& text, const QLocale& locale, QDate today) {
    static const QRegularExpression shortForm(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{1,2})(?:[-/.]([0-9]{1,2}))?[-/.]?")));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = shortForm.match(t);
    if (!m.hasMatch())
        return ParseDateMacro(text, today, locale);
    int day = m.captured(1).toInt(), month = today.month();
    if (!m.captured(2).isEmpty()) {
        month = m.captured(2).toInt();
        int order[3];
        // The locale's order of day and month ("12/14" in M/d/yy).
        if (numericOrder(locale.dateFormat(QLocale::ShortFormat), order, true) &&
            order[1] < order[0])
            std::swap(day, month);
    }
    // A day the month lacks, such as "31" in a 30-day month, gives a null date and throws.
    const QDate date(today.year(), month, day);
    if (!date.isValid())
        throwInvalid(text);
    return date;
}
