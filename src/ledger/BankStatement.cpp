/*
 * Turns a bank statement file into statement lines with a date, a description and an amount kept
 * both exactly and in cents. ReadStatementFile picks the reader by suffix and by the file's first
 * bytes. OFX is walked tag by tag over the decoded text, and CAMT.053 by an XML stream reader.
 * Anything else is read as CSV, laid out by a TStatementMapping that is read from and written to
 * JSON. All readers share the text decoding, the amount and date parsing, and the errors that give
 * the file name and line. PickStatement then chooses one statement when a file holds several
 * accounts.
 */
#include "ledger/BankStatement.h"

#include "core/Exceptions.h"
#include "util/Csv.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// Every file error goes through this so messages read "name line N: what".
Exception lineError(const QString& name, int line, const QString& what) {
    return Exception(QStringLiteral("%1 line %2: %3").arg(name).arg(line).arg(what));
}

// ---- text ----

// windows-1252's characters 0x80..0x9F (the rest is ISO-8859-1); five codes
// it leaves undefined keep their value, as browsers read them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(QByteArrayView bytes) {
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (const char b : bytes) {
        // Each byte maps to exactly one UTF-16 unit, so this decoder never fails; that makes it
        // the fallback for bytes that are not UTF-8.
        const auto c = static_cast<unsigned char>(b);
        *out++ = c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return s;
}

// ISO-8859-15: ISO-8859-1 with the euro sign and seven letters in place.
QString fromLatin9(QByteArrayView bytes) {
    // Reads Latin-1 first, which maps each byte to the character of the same value, and then swaps
    // the eight positions where ISO-8859-15 differs.
    QString s = QString::fromLatin1(bytes.data(), bytes.size());
    for (QChar& c : s) {
        switch (c.unicode()) {
        case 0xA4:
            c = QChar(0x20AC);
            break;
        case 0xA6:
            c = QChar(0x0160);
            break;
        case 0xA8:
            c = QChar(0x0161);
            break;
        case 0xB4:
            c = QChar(0x017D);
            break;
        case 0xB8:
            c = QChar(0x017E);
            break;
        case 0xBC:
            c = QChar(0x0152);
            break;
        case 0xBD:
            c = QChar(0x0153);
            break;
        case 0xBE:
            c = QChar(0x0178);
            break;
        default:
            break;
        }
    }
    return s;
}

// Lets the spellings of one encoding compare equal: "ISO-8859-1", "iso_8859_1" and "ISO88591" all
// become "iso88591".
QString normalEncoding(const QString& encoding) {
    QString e = encoding.trimmed().toLower();
    e.remove(u'-');
    e.remove(u'_');
    return e;
}

// Blanks of other widths become blanks and every dash a minus sign.
QString plainSigns(QString t) {
    // Runs before any amount is split, so a typographic minus, a dash or a no-break blank cannot
    // make a valid amount fail.
    for (QChar& c : t) {
        switch (c.unicode()) {
        case 0x2212:
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0xFE58:
        case 0xFE63:
        case 0xFF0D:
            c = u'-';
            break;
        case 0x00A0:
        case 0x2007:
        case 0x2009:
        case 0x202F:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return t;
}

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; anything else stays.
QString decodeEntities(const QString& t) {
    // The common case with no ampersand returns the text unchanged.
    if (!t.contains(u'&'))
        return t;
    static const QHash<QString, QChar> named{
        {QStringLiteral("amp"), u'&'},   {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},    {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''}, {QStringLiteral("nbsp"), QChar(0xA0)}};
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Only an ampersand followed by a semicolon within ten characters is treated as an entity.
        // A stray "&" in a long description cannot swallow the text up to some distant semicolon.
        const qsizetype semi = t[i] == u'&' ? t.indexOf(u';', i + 1) : -1;
        if (semi < 0 || semi - i > 10) {
            out += t[i];
            continue;
        }
        const QString entity = t.mid(i + 1, semi - i - 1);
        bool ok = false;
        uint code = 0;
        if (entity.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = entity.mid(2).toUInt(&ok, 16);
        else if (entity.startsWith(u'#'))
            code = entity.mid(1).toUInt(&ok, 10);
        // A numeric reference must name a Unicode code point above zero; "&#65;" becomes "A".
        // After a match i jumps to the semicolon and the loop's ++i moves past it.
        if (ok && code > 0 && code <= 0x10FFFF) {
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            i = semi;
        } else if (named.contains(entity.toLower())) {
            out += named.value(entity.toLower());
            i = semi;
        } else {
            out += t[i];
        }
    }
    return out;
}

// ---- amounts ----

// The decimal separator an amount shows on its own: the last separator,
// unless it is the only one with three digits after it (a thousands
// separator or three decimals: the text does not say). Null when it shows none.
QChar decimalShown(const QString& digits) {
    // Examples: "1.234,56" gives ',' because both kinds appear and the comma comes last; "12,5"
    // gives ','; "1,234" gives null because it is ambiguous; "1,234,567" gives null.
    const qsizetype dot = digits.lastIndexOf(u'.');
    const qsizetype comma = digits.lastIndexOf(u',');
    const qsizetype last = std::max(dot, comma);
    if (last < 0)
        return {};
    const QChar sep = digits[last];
    const QChar other = sep == u'.' ? u',' : u'.';
    // With both kinds present, the last separator must be the decimal one and the other groups
    // thousands.
    if (digits.contains(other))
        return sep;
    if (digits.count(sep) > 1)
        return {}; // several of one kind and none of the other: they group thousands
    // One separator with exactly three digits after it is undecided, so the caller either settles
    // it from the rest of the file or reads the text as a whole number.
    return digits.size() - last - 1 == 3 ? QChar() : sep;
}

// Splits "(€ -1.234,56)" into its sign and its digits with separators.
bool splitAmount(const QString& text, bool* negative, QString* digits) {
    // At most one sign is allowed, whether it is a leading or trailing minus or plus, or a pair of
    // parentheses. So "€ -1.234,56" gives negative and "1.234,56", "(12.50)" gives negative and
    // "12.50", and "(-12.50)" is refused.
    QString t = plainSigns(text).trimmed();
    int signs = 0;
    bool paren = false;
    qsizetype b = 0, e = t.size();
    // Strips leading text that is not a digit or separator. Letters, blanks and currency signs are
    // allowed there, so "EUR 12" and "12 EUR" read; any other mark refuses the amount.
    for (; b < e && !t[b].isDigit() && t[b] != u'.' && t[b] != u','; ++b) {
        if (t[b] == u'-' || t[b] == u'+') {
            ++signs;
            *negative = t[b] == u'-';
        } else if (t[b] == u'(') {
            paren = true;
        } else if (!t[b].isLetter() && !t[b].isSpace() &&
                   t[b].category() != QChar::Symbol_Currency) {
            return false;
        }
    }
    bool closed = false;
    // Trims from the end down to the last digit, so an amount that ends in a separator, such as
    // "12,", keeps it, and the later parse then refuses it because no decimals follow.
    for (; e > b && !t[e - 1].isDigit(); --e) {
        const QChar c = t[e - 1];
        if (c == u'-' || c == u'+') {
            ++signs;
            *negative = c == u'-';
        } else if (c == u')') {
            closed = true;
        } else if (!c.isLetter() && !c.isSpace() && c.category() != QChar::Symbol_Currency) {
            return false;
        }
    }
    // Refuses an unmatched parenthesis, more than one sign, and text with no digits left between
    // the stripped ends.
    if (paren != closed || signs + (paren ? 1 : 0) > 1 || b >= e)
        return false;
    if (paren)
        *negative = true;
    QString d = t.mid(b, e - b);
    // Blanks and apostrophes group thousands too.
    for (qsizetype i = 0; i < d.size(); ++i) {
        const QChar c = d[i];
        // A blank or apostrophe counts as a thousands separator only between two digits, as in
        // "1'234.50" or "1 234,50"; it is removed so that only dots and commas remain to be read.
        if (c == u' ' || c == u'\'' || c == QChar(0x2019)) {
            if (i == 0 || !d[i - 1].isDigit() || i + 1 >= d.size() || !d[i + 1].isDigit())
                return false;
            d.remove(i--, 1);
        } else if (!c.isDigit() && c != u'.' && c != u',') {
            return false;
        }
    }
    *digits = d;
    return true;
}

// Whole and decimal digits to ten-thousandths, halves away from zero.
bool toMoney(const QString& whole, const QString& decimals, bool negative, Money* amount) {
    // At most 14 whole digits plus the four decimal digits make 18 digits. Even with the rounding
    // step this stays at most 10^18, below the qint64 limit.
    if (whole.size() > 14 || (whole.isEmpty() && decimals.isEmpty()))
        return false;
    qint64 raw = 0;
    for (const QChar c : whole)
        raw = raw * 10 + c.digitValue();
    // Always appends exactly four decimal digits, padding short ones: "12" with "5" gives the raw
    // value 125000.
    for (int i = 0; i < 4; ++i)
        raw = raw * 10 + (i < decimals.size() ? decimals[i].digitValue() : 0);
    // Only the fifth decimal digit decides the rounding: "1" with "23456" gives 12346. Further
    // digits are ignored, and negative amounts round by their size, so halves go away from zero.
    if (decimals.size() > 4 && decimals[4].digitValue() >= 5)
        ++raw;
    *amount = Money::fromRaw(negative ? -raw : raw);
    return true;
}

// Rounds the exact amount to whole cents. With a unit of 100 raw, 12350 gives (12350 + 50) / 100 *
// 100 = 12400, and -12350 gives -12400, because integer division truncates toward zero after the
// signed half is added.
Money toCents(Money exact) {
    const qint64 unit = Money::Scale / 100;
    const qint64 raw = exact.raw();
    const qint64 half = raw < 0 ? -unit / 2 : unit / 2;
    return Money::fromRaw((raw + half) / unit * unit);
}

// An amount in an OFX or CAMT file: a plain decimal, no thousands separators.
bool parsePlainAmount(const QString& text, Money* amount) {
    // OFX and CAMT amounts are machine written, so a single '.' or ',' is always taken as the
    // decimal point and no grouping is accepted: "1,234.50" is refused.
    QString t = plainSigns(text).trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t[0] == u'-';
        t.remove(0, 1);
    }
    qsizetype sep = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'.' || t[i] == u',') {
            if (sep >= 0)
                return false;
            sep = i;
        } else if (!t[i].isDigit() || t[i].unicode() > 127) {
            return false;
        }
    }
    return sep < 0 ? toMoney(t, {}, negative, amount)
                   : toMoney(t.left(sep), t.mid(sep + 1), negative, amount);
}

// Every reader stores the amount through this, so the exact and rounded figures always stay
// paired.
void setAmount(TStatementLine& l, Money exact) {
    l.Exact = exact;
    l.Amount = toCents(exact);
}

// ---- dates ----

// A date by a numeric format of d, dd, M, MM, yy, yyyy and literal
// characters; other formats go to Qt. Two-digit years fall into 1970..2069.
QDate parseDate(const QString& text, const QString& format) {
    // Walks the format in runs of one letter. A d or M run of one reads one or two digits, and dd,
    // MM, yy and yyyy read exactly that many digits. Any other character in the format must appear
    // literally in the text.
    const QString t = text.trimmed();
    int day = -1, month = -1, year = -1;
    qsizetype p = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar f = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == f)
            ++run;
        if (f == u'd' || f == u'M' || f == u'y') {
            // Runs such as MMM, ddd or a three-digit year are handed to Qt as they stand. Qt reads
            // yy as a year of the 1900s, so a year before 1970 is moved on a century to keep the
            // 1970..2069 window.
            if ((f != u'y' && run > 2) || (f == u'y' && run != 2 && run != 4)) {
                // Month and day names, and other year forms: Qt reads them.
                QDate d = QDate::fromString(t, format);
                if (d.isValid() && format.contains(QLatin1String("yy")) &&
                    !format.contains(QLatin1String("yyyy")) && d.year() < 1970)
                    d = d.addYears(100);
                return d;
            }
            // With a run of one, "5" and "05" both read; with a run of two, the text must give two
            // digits.
            const qsizetype least = run == 1 ? 1 : run;
            const qsizetype most = run == 1 ? 2 : run;
            qsizetype n = 0;
            while (n < most && p + n < t.size() && t[p + n].isDigit() && t[p + n].unicode() < 128)
                ++n;
            if (n < least)
                return {};
            // Two-digit years follow the window: 24 gives 2024 and 70 gives 1970.
            const int value = t.mid(p, n).toInt();
            p += n;
            if (f == u'd')
                day = value;
            else if (f == u'M')
                month = value;
            else
                year = run == 2 ? (value < 70 ? 2000 + value : 1900 + value) : value;
            i += run;
        } else {
            // Each literal in the format must match the text character by character; a different
            // separator makes the reading fail.
            for (qsizetype k = 0; k < run; ++k, ++p)
                if (p >= t.size() || t[p] != f)
                    return {};
            i += run;
        }
    }
    // The whole text must be used up and day, month and year must all be read. QDate then rejects
    // impossible combinations, such as month 13 or day 31 in a 30-day month, by being invalid.
    if (p != t.size() || day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day);
}

// The readings tried when the mapping gives no date format.
const QStringList& dateReadings() {
    // Year-first forms come first, then day-first and month-first ones. The order only decides
    // which error line is reported, because every reading that fits is compared with the others.
    static const QStringList readings{
        QStringLiteral("yyyy-M-d"),   QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/M/d"),
        QStringLiteral("yyyy.M.d"),   QStringLiteral("d/M/yyyy"), QStringLiteral("M/d/yyyy"),
        QStringLiteral("d.M.yyyy"),   QStringLiteral("d-M-yyyy"), QStringLiteral("M-d-yyyy"),
        QStringLiteral("d/M/yy"),     QStringLiteral("M/d/yy"),   QStringLiteral("d.M.yy"),
        QStringLiteral("d-M-yy"),     QStringLiteral("M-d-yy"),   QStringLiteral("d MMM yyyy"),
        QStringLiteral("d-MMM-yyyy"), QStringLiteral("d-MMM-yy"), QStringLiteral("d MMM yy")};
    return readings;
}

struct DateText {
    int line;
    QString text;
};

// The dates of a file by one reading: the mapping's format, or else the one
// reading that fits every line. Refuses a line no reading fits, a file no
// one reading fits, and one that two readings fit with different dates.
QList<QDate> readDates(const QList<DateText>& dates, const QString& format, const QString& name) {
    QList<QDate> out;
    out.reserve(dates.size());
    // With a mapping format, the first line it does not read stops the import, and no guessing
    // takes place.
    if (!format.isEmpty()) {
        for (const DateText& d : dates) {
            out << parseDate(d.text, format);
            if (!out.last().isValid())
                throw lineError(name, d.line, QStringLiteral("\"%1\" is no date").arg(d.text));
        }
        return out;
    }
    // Without one, every reading is tried over the whole file, stopping at its first failing line,
    // so a reading survives only if it fits every line.
    const QStringList& readings = dateReadings();
    QList<QList<QDate>> read(readings.size());
    // Holds -1 for a reading that fits all lines. For example, a file where some day exceeds 12
    // sets failsAt for M/d/yyyy at that line, while d/M/yyyy keeps -1.
    QList<int> failsAt(readings.size(), -1); // index of the first line it does not fit
    for (qsizetype r = 0; r < readings.size(); ++r) {
        read[r].reserve(dates.size());
        for (qsizetype i = 0; i < dates.size(); ++i) {
            const QDate d = parseDate(dates[i].text, readings[r]);
            if (!d.isValid()) {
                failsAt[r] = int(i);
                break;
            }
            read[r] << d;
        }
    }
    // furthest ends up as the failing reading that got deepest into the file, and its failing line
    // is the one reported.
    QList<qsizetype> fitting;
    qsizetype furthest = 0;
    for (qsizetype r = 0; r < readings.size(); ++r) {
        if (failsAt[r] < 0)
            fitting << r;
        else if (failsAt[r] > failsAt[furthest])
            furthest = r;
    }
    if (fitting.isEmpty()) {
        // If some other reading can read the reported line on its own, the file mixes date styles
        // and the error asks for a format; if none can, the text is simply no date.
        const DateText& at = dates[failsAt[furthest]];
        bool any = false;
        for (const QString& r : readings)
            any = any || parseDate(at.text, r).isValid();
        throw lineError(name, at.line,
                        any ? QStringLiteral("\"%1\" is not written as the dates above it; give "
                                             "a \"dateFormat\" in the mapping")
                                  .arg(at.text)
                            : QStringLiteral("\"%1\" is no date").arg(at.text));
    }
    // Several readings may fit, for instance d/M/yyyy and M/d/yyyy when every day is 12 or less.
    // They are accepted only if they agree on every line, otherwise the first line where they
    // differ is reported.
    const QList<QDate>& first = read[fitting.first()];
    for (qsizetype f = 1; f < fitting.size(); ++f)
        for (qsizetype i = 0; i < dates.size(); ++i)
            if (read[fitting[f]][i] != first[i])
                throw lineError(name, dates[i].line,
                                QStringLiteral("\"%1\" reads as %2 and as %3; give a "
                                               "\"dateFormat\" in the mapping")
                                    .arg(dates[i].text, first[i].toString(Qt::ISODate),
                                         read[fitting[f]][i].toString(Qt::ISODate)));
    return first;
}

// ---- mapping ----

const QString kDate = QStringLiteral("date");
const QString kDescription = QStringLiteral("description");
const QString kAmount = QStringLiteral("amount");
const QString kDebit = QStringLiteral("debit");
const QString kCredit = QStringLiteral("credit");
const QString kDebitCredit = QStringLiteral("debitCredit");
const QString kDateFormat = QStringLiteral("dateFormat");
const QString kDecimal = QStringLiteral("decimal");
const QString kHeader = QStringLiteral("header");
const QString kSkipLines = QStringLiteral("skipLines");
const QString kSeparator = QStringLiteral("separator");
const QString kEncoding = QStringLiteral("encoding");
const QString kColumn = QStringLiteral("column");

// Builds the error for a bad mapping value as "The mapping's "key" ...".
Exception mappingError(const QString& key, const QString& what) {
    return Exception(QStringLiteral("The mapping's \"%1\" %2").arg(key, what));
}

TStatementColumn columnOf(const QJsonValue& v, const QString& key) {
    if (v.isString() && !v.toString().trimmed().isEmpty())
        return {-1, v.toString().trimmed()};
    if (v.isDouble() && v.toDouble() == double(v.toInt(-2)) && v.toInt() >= -1)
        return {v.toInt(), {}};
    throw mappingError(key, QStringLiteral("is no column number or heading"));
}

// Writes a heading when there is one and the index otherwise, so that columnOf reads the same
// column back.
QJsonValue columnJson(const TStatementColumn& c) {
    return c.Heading.isEmpty() ? QJsonValue(c.Index) : QJsonValue(c.Heading);
}

QString textOf(const QJsonValue& v, const QString& key) {
    if (!v.isString())
        throw mappingError(key, QStringLiteral("is no text"));
    return v.toString();
}

// ---- OFX ----

// The OFX aggregates whose opening and closing tags are checked; the SGML
// form leaves only the elements holding a value unclosed.
bool isOfxAggregate(const QString& tag) {
    // Only these tags are pushed and checked for closing; any other tag is a leaf whose value runs
    // to the next '<'.
    static const QStringList aggregates{QStringLiteral("OFX"),
                                        QStringLiteral("BANKMSGSRSV1"),
                                        QStringLiteral("CREDITCARDMSGSRSV1"),
                                        QStringLiteral("STMTTRNRS"),
                                        QStringLiteral("CCSTMTTRNRS"),
                                        QStringLiteral("STMTRS"),
                                        QStringLiteral("CCSTMTRS"),
                                        QStringLiteral("BANKTRANLIST"),
                                        QStringLiteral("STMTTRN"),
                                        QStringLiteral("BANKACCTFROM"),
                                        QStringLiteral("CCACCTFROM"),
                                        QStringLiteral("LEDGERBAL"),
                                        QStringLiteral("AVAILBAL"),
                                        QStringLiteral("SIGNONMSGSRSV1"),
                                        QStringLiteral("SONRS"),
                                        QStringLiteral("STATUS")};
    return aggregates.contains(tag);
}

// The encoding an OFX file declares: ENCODING/CHARSET in the SGML header or
// the XML declaration. Empty when it declares none (or plain ASCII).
QString ofxEncoding(const QByteArray& bytes) {
    // Only the first 1024 bytes are searched, where the SGML header or the XML declaration must
    // stand. Each value runs up to a line end, quote, blank or '?'.
    const QByteArray head = bytes.left(std::min<qsizetype>(bytes.size(), 1024));
    const auto value = [&](const char* key) {
        const qsizetype at = head.indexOf(key);
        if (at < 0)
            return QByteArray();
        qsizetype b = at + qstrlen(key), e = b;
        while (e < head.size() && head[e] != '\r' && head[e] != '\n' && head[e] != '"' &&
               head[e] != '\'' && head[e] != ' ' && head[e] != '?')
            ++e;
        return head.mid(b, e - b).trimmed();
    };
    // An XML encoding declaration wins over the SGML header keys.
    const QByteArray xml = value("encoding=\"");
    if (!xml.isEmpty())
        return QString::fromLatin1(xml);
    // ENCODING:UNICODE is read as UTF-8.
    const QByteArray encoding = value("ENCODING:").toUpper();
    if (encoding == "UTF-8" || encoding == "UNICODE")
        return QStringLiteral("UTF-8");
    const QByteArray charset = value("CHARSET:").toUpper();
    // No charset, NONE or USASCII returns empty, which makes DecodeStatementText try UTF-8 and
    // fall back to windows-1252.
    if (charset.isEmpty() || charset == "NONE" || charset == "USASCII")
        return {};
    // 1252, any 8859-1 name and any name containing LATIN are all read as windows-1252, which
    // covers Latin-1 apart from the 0x80..0x9F block.
    if (charset == "1252" || charset.contains("8859-1") || charset.contains("LATIN"))
        return QStringLiteral("windows-1252");
    return QString::fromLatin1(charset);
}

} // namespace

// A byte order mark wins over the given encoding; it is stripped and its UTF-8 or UTF-16 order is
// used.
QString DecodeStatementText(const QByteArray& bytes, const QString& encoding, const QString& name) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16(bytes.mid(2));
    }
    // badBytes reports the line of the first replacement character, counting newlines in the text
    // before it.
    const QString e = normalEncoding(encoding);
    const auto badBytes = [&](const QString& text) {
        const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
        return lineError(name, int(text.left(bad).count(u'\n')) + 1,
                         QStringLiteral("bytes that are not %1").arg(encoding));
    };
    // With no encoding named, the text is tried as UTF-8 and falls back to windows-1252 on any
    // invalid byte. With UTF-8 named, an invalid byte is an error instead.
    if (e.isEmpty() || e == QLatin1String("utf8")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
        if (!e.isEmpty())
            throw badBytes(text);
        return fromCp1252(bytes);
    }
    // All of these go through the windows-1252 table: its 0x80..0x9F block replaces Latin-1's
    // control codes, and ASCII bytes map to themselves.
    if (e == QLatin1String("cp1252") || e == QLatin1String("windows1252") ||
        e == QLatin1String("1252") || e == QLatin1String("latin1") ||
        e == QLatin1String("iso88591") || e == QLatin1String("ascii") ||
        e == QLatin1String("usascii"))
        return fromCp1252(bytes);
    if (e == QLatin1String("iso885915") || e == QLatin1String("latin9"))
        return fromLatin9(bytes);
    // Any other name is left to Qt's decoder. A name it does not know is refused here, which
    // FromJson uses to check the mapping's encoding with empty bytes.
    QStringDecoder decoder(encoding.trimmed().toUtf8().constData());
    if (!decoder.isValid())
        throw Exception(QStringLiteral("%1: the encoding \"%2\" is unknown").arg(name, encoding));
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw badBytes(text);
    return text;
}

// With no decimal given, the amount's own look decides, as decimalShown does. An undecided amount
// such as "1,234" then reads as 1234, because with a null decimal either separator may group
// thousands.
bool ParseStatementAmount(const QString& text, Money* amount, QChar decimal) {
    bool negative = false;
    QString d;
    if (!splitAmount(text, &negative, &d))
        return false;
    QChar dec = decimal;
    if (dec.isNull()) {
        dec = decimalShown(d);
    }
    // Once the decimal is known the other mark can only group thousands; with none known, group
    // stays null and either mark is accepted as a group.
    const QChar group = dec == u'.' ? QChar(u',') : dec == u',' ? QChar(u'.') : QChar();
    QString whole = d, decimals;
    if (!dec.isNull()) {
        const qsizetype at = d.indexOf(dec);
        if (at >= 0) {
            // A second decimal mark, as in "1,2,3" with ',' as decimal, is no amount.
            if (d.indexOf(dec, at + 1) >= 0)
                return false;
            whole = d.left(at);
            decimals = d.mid(at + 1);
            // The decimal mark must have digits after it and no group mark among them, so "12."
            // and "1.234,5.6" with ',' as decimal are refused.
            if (decimals.isEmpty() || decimals.contains(group))
                return false;
        }
    }
    // Thousands separators: groups of three after the first.
    QString digits;
    // Counts the digits since the last group mark, -1 before the first. "1.234" passes because
    // three digits follow the mark, while "1.23" and ".123" do not.
    qsizetype sinceSeparator = -1;
    for (const QChar c : whole) {
        if (c == u'.' || c == u',') {
            // A separator must be the group mark once one is known, must follow exactly three
            // digits after the previous one, and cannot stand first.
            if ((!group.isNull() && c != group) || (sinceSeparator >= 0 && sinceSeparator != 3) ||
                digits.isEmpty())
                return false;
            sinceSeparator = 0;
        } else {
            digits += c;
            if (sinceSeparator >= 0)
                ++sinceSeparator;
        }
    }
    // The last group must also hold exactly three digits, so "12.34" with ',' as decimal is
    // refused rather than read as 1234.
    if (sinceSeparator >= 0 && sinceSeparator != 3)
        return false;
    return toMoney(digits, decimals, negative, amount);
}

// The JSON must be an object, every key must be one of Keys(), and each value is checked as it is
// read. Keys that are left out keep the values TStatementMapping itself starts with.
TStatementMapping TStatementMapping::FromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw Exception(
            QStringLiteral("The mapping is no JSON object: %1").arg(error.errorString()));
    if (!doc.isObject())
        throw Exception(QStringLiteral("The mapping is no JSON object"));
    const QJsonObject o = doc.object();
    // The error lists the valid keys, so a misspelt key is easy to correct.
    const QStringList known = Keys();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key()))
            throw Exception(QStringLiteral("The mapping's key \"%1\" is unknown; the keys are: %2")
                                .arg(it.key(), known.join(QStringLiteral(", "))));
    TStatementMapping m;
    if (o.contains(kDate))
        m.Date = columnOf(o.value(kDate), kDate);
    // A present description replaces the default columns; it is either a single column or an array
    // of columns.
    if (o.contains(kDescription)) {
        m.Description.clear();
        const QJsonValue v = o.value(kDescription);
        if (v.isArray()) {
            for (const QJsonValue& c : v.toArray())
                m.Description << columnOf(c, kDescription);
        } else {
            m.Description << columnOf(v, kDescription);
        }
    }
    // -1 leaves a column out (as the mapping dialog writes it).
    if (o.contains(kDebit))
        m.Debit = columnOf(o.value(kDebit), kDebit);
    if (o.contains(kCredit))
        m.Credit = columnOf(o.value(kCredit), kCredit);
    // Debit and credit go together: giving only one is refused, and naming the missing one in the
    // error.
    const bool split = m.Debit.Given() || m.Credit.Given();
    if (split && (!m.Debit.Given() || !m.Credit.Given()))
        throw mappingError(m.Debit.Given() ? kCredit : kDebit,
                           QStringLiteral("is missing: money out and money in take a column each"));
    if (o.contains(kAmount))
        m.Amount = columnOf(o.value(kAmount), kAmount);
    // Refuses an explicit amount next to a debit/credit pair. With the pair, Amount is then reset,
    // so the file is read by debit and credit alone.
    if (split && m.Amount.Given() && o.contains(kAmount))
        throw mappingError(kAmount, QStringLiteral("goes with neither \"debit\" nor \"credit\""));
    if (split)
        m.Amount = {};
    // The indicator names the column that says in or out, plus the two texts it holds, and it
    // works only with a single amount column.
    if (o.contains(kDebitCredit)) {
        const QJsonObject dc = o.value(kDebitCredit).toObject();
        // Exactly the three keys must be present, so a misspelt key inside the object is refused
        // instead of ignored.
        if (split || !dc.contains(kColumn) || !dc.contains(kDebit) || !dc.contains(kCredit) ||
            dc.size() != 3)
            throw mappingError(kDebitCredit, QStringLiteral("must be {\"column\": ..., \"debit\": "
                                                            "\"...\", \"credit\": \"...\"} with "
                                                            "an \"amount\" column"));
        m.Indicator = columnOf(dc.value(kColumn), kDebitCredit);
        m.IndicatorDebit = textOf(dc.value(kDebit), kDebitCredit).trimmed();
        m.IndicatorCredit = textOf(dc.value(kCredit), kDebitCredit).trimmed();
        // An empty debit text, or two texts that differ only in case, would make the matching of
        // each line ambiguous.
        if (m.IndicatorDebit.isEmpty() ||
            m.IndicatorDebit.compare(m.IndicatorCredit, Qt::CaseInsensitive) == 0)
            throw mappingError(kDebitCredit, QStringLiteral("needs two different values"));
    }
    if (o.contains(kDateFormat))
        m.DateFormat = textOf(o.value(kDateFormat), kDateFormat).trimmed();
    if (o.contains(kDecimal)) {
        const QString d = textOf(o.value(kDecimal), kDecimal);
        if (d != QLatin1String(".") && d != QLatin1String(","))
            throw mappingError(kDecimal, QStringLiteral("must be \".\" or \",\""));
        m.Decimal = d.at(0);
    }
    if (o.contains(kHeader)) {
        if (!o.value(kHeader).isBool())
            throw mappingError(kHeader, QStringLiteral("must be true or false"));
        m.HasHeader = o.value(kHeader).toBool();
    }
    if (o.contains(kSkipLines)) {
        const QJsonValue v = o.value(kSkipLines);
        // Must be a whole number of at least 0; toInt(-1) returns -1 for a fraction, which fails
        // the comparison.
        if (!v.isDouble() || v.toDouble() != double(v.toInt(-1)) || v.toInt() < 0)
            throw mappingError(kSkipLines, QStringLiteral("must be a number of lines"));
        m.SkipLines = v.toInt();
    }
    if (o.contains(kSeparator)) {
        const QString s = textOf(o.value(kSeparator), kSeparator);
        // "\t" written as backslash and t, or the word "tab", means a tab. A quote or a newline
        // would clash with CSV quoting and rows, so they are refused.
        if (s == QLatin1String("\\t") || s == QLatin1String("tab"))
            m.Separator = u'\t';
        else if (s.size() == 1 && s != QLatin1String("\"") && s != QLatin1String("\n"))
            m.Separator = s.at(0);
        else
            throw mappingError(kSeparator, QStringLiteral("must be one character"));
    }
    if (o.contains(kEncoding)) {
        m.Encoding = textOf(o.value(kEncoding), kEncoding).trimmed();
        // Decoding empty bytes only checks the encoding's name, and throws when the name is
        // unknown.
        DecodeStatementText({}, m.Encoding,
                            QStringLiteral("The mapping")); // refuses an unknown one
    }
    return m;
}

// Sorted by name; FromJson checks keys against this list and prints it in its error.
QStringList TStatementMapping::Keys() {
    return {kAmount,  kCredit,      kDate,     kDateFormat, kDebit,     kDebitCredit,
            kDecimal, kDescription, kEncoding, kHeader,     kSeparator, kSkipLines};
}

// Writes what FromJson reads back to an equal mapping. Defaults are omitted where FromJson leaves
// them alone, but header and separator are always written.
QByteArray TStatementMapping::ToJson() const {
    QJsonObject o;
    o.insert(kDate, columnJson(Date));
    // A single description column is written bare and any other count is written as an array, as
    // FromJson accepts both.
    if (Description.size() == 1) {
        o.insert(kDescription, columnJson(Description.first()));
    } else {
        QJsonArray a;
        for (const TStatementColumn& c : Description)
            a << columnJson(c);
        o.insert(kDescription, a);
    }
    // Only one of the two amount layouts is written, matching FromJson's refusal of an amount next
    // to debit and credit.
    if (Debit.Given() || Credit.Given()) {
        o.insert(kDebit, columnJson(Debit));
        o.insert(kCredit, columnJson(Credit));
    } else {
        o.insert(kAmount, columnJson(Amount));
    }
    if (Indicator.Given())
        o.insert(kDebitCredit, QJsonObject{{kColumn, columnJson(Indicator)},
                                           {kDebit, IndicatorDebit},
                                           {kCredit, IndicatorCredit}});
    if (!DateFormat.isEmpty())
        o.insert(kDateFormat, DateFormat);
    if (!Decimal.isNull())
        o.insert(kDecimal, QString(Decimal));
    o.insert(kHeader, HasHeader);
    if (SkipLines > 0)
        o.insert(kSkipLines, SkipLines);
    // A tab is written as the escaped form, which FromJson turns back into a tab.
    o.insert(kSeparator, Separator == u'\t' ? QStringLiteral("\\t") : QString(Separator));
    if (!Encoding.isEmpty())
        o.insert(kEncoding, Encoding);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Decodes and splits the file. It finds the heading, collects each data row's raw fields, then
// settles one decimal mark and one date reading for the whole file before turning rows into lines.
// Any bad field throws with its line.
TStatement ReadStatementCsv(const QByteArray& bytes, const TStatementMapping& mapping,
                            const QString& name) {
    const CsvText csv =
        ParseCsv(DecodeStatementText(bytes, mapping.Encoding, name), mapping.Separator);
    if (!csv.error.isEmpty())
        throw Exception(name + u' ' + csv.error);
    TStatement statement;
    statement.FileName = name;

    // The heading: the first row below the skipped lines, or the first that
    // holds every column the mapping names by heading.
    QList<const TStatementColumn*> columns{&mapping.Date, &mapping.Amount, &mapping.Debit,
                                           &mapping.Credit, &mapping.Indicator};
    // Description columns join the list, so a heading named only there must still be found in the
    // heading row.
    for (const TStatementColumn& c : mapping.Description)
        columns << &c;
    QStringList headings;
    for (const TStatementColumn* c : columns)
        if (!c->Heading.isEmpty())
            headings << c->Heading;
    // Skips the rows whose line number is at most SkipLines. Line numbers come from the CSV
    // parser, so a quoted field spanning lines is skipped whole.
    qsizetype first = 0;
    while (first < csv.rows.size() && csv.rows[first].line <= mapping.SkipLines)
        ++first;
    QHash<QString, int> byHeading;
    // When any column is named by heading, the heading row is searched for. It is the first row at
    // or below the skipped lines that holds every named heading, trimmed and compared
    // case-insensitively, and HasHeader is then not consulted.
    if (!headings.isEmpty()) {
        qsizetype row = first;
        for (; row < csv.rows.size(); ++row) {
            byHeading.clear();
            const QStringList& f = csv.rows[row].fields;
            for (int i = 0; i < f.size(); ++i)
                byHeading.insert(f[i].trimmed().toLower(), i);
            bool all = true;
            for (const QString& h : headings)
                all = all && byHeading.contains(h.toLower());
            if (all)
                break;
        }
        // No row holds all the headings, so the error names them and points just below the skipped
        // lines.
        if (row == csv.rows.size())
            throw lineError(name, mapping.SkipLines + 1,
                            QStringLiteral("no heading with \"%1\" found")
                                .arg(headings.join(QStringLiteral("\", \""))));
        first = row + 1;
    } else if (mapping.HasHeader) {
        ++first;
    }
    // Columns given by heading are resolved against the found heading row, and numbered columns
    // are used as they are. Unused columns keep their index, which is negative when the mapping
    // leaves them out.
    const auto indexOf = [&](const TStatementColumn& c) {
        return c.Heading.isEmpty() ? c.Index : byHeading.value(c.Heading.toLower());
    };
    const int date = indexOf(mapping.Date);
    const int amount = indexOf(mapping.Amount);
    const int debit = indexOf(mapping.Debit);
    const int credit = indexOf(mapping.Credit);
    const int indicator = indexOf(mapping.Indicator);
    QList<int> description;
    for (const TStatementColumn& c : mapping.Description)
        description << indexOf(c);

    struct Raw {
        int line;
        QString date, description, amount, debit, credit, indicator;
    };
    QList<Raw> raws;
    raws.reserve(csv.rows.size() - first);
    for (qsizetype i = first; i < csv.rows.size(); ++i) {
        const CsvRow& row = csv.rows[i];
        // A required column missing from a short row stops the import with the row's field count.
        // Description columns, by contrast, are quietly left out when missing or empty.
        const auto column = [&](int c, const char* what) {
            if (c < 0 || c >= row.fields.size())
                throw lineError(name, row.line,
                                QStringLiteral("no %1 column (%2 fields)")
                                    .arg(QLatin1String(what))
                                    .arg(row.fields.size()));
            return decodeEntities(row.fields.at(c).trimmed());
        };
        Raw r;
        r.line = row.line;
        r.date = column(date, "date");
        // Joins the non-empty description columns with single blanks; entities are decoded once,
        // when the line is built.
        QStringList text;
        for (const int c : description)
            if (c >= 0 && c < row.fields.size() && !row.fields.at(c).trimmed().isEmpty())
                text << row.fields.at(c).simplified();
        r.description = text.join(u' ');
        // A mapping with debit and credit reads both of them and never the amount column.
        if (debit >= 0 || credit >= 0) {
            r.debit = column(debit, "debit");
            r.credit = column(credit, "credit");
        } else {
            r.amount = column(amount, "amount");
            // The indicator is read even if its heading did not resolve, so a mapping that gives
            // one never silently ignores it.
            if (indicator >= 0 || mapping.Indicator.Given())
                r.indicator = column(indicator, "debit/credit");
        }
        raws << r;
    }

    // One decimal separator for the whole file.
    QChar decimal = mapping.Decimal;
    // Without a mapping decimal, the first amount that shows one settles it for every row. For
    // example, a file with "1.234,56" on one line and "12.50" on a later one is refused and both
    // lines are named, while amounts that show nothing, such as "1,234", fit either mark.
    if (decimal.isNull()) {
        int seenAt = 0;
        for (const Raw& r : raws) {
            for (const QString* a : {&r.amount, &r.debit, &r.credit}) {
                bool negative = false;
                QString digits;
                // Amounts that cannot be split are skipped here and refused later, when the line
                // is built.
                if (a->isEmpty() || !splitAmount(*a, &negative, &digits))
                    continue;
                const QChar shown = decimalShown(digits);
                if (shown.isNull())
                    continue;
                if (decimal.isNull()) {
                    decimal = shown;
                    seenAt = r.line;
                } else if (shown != decimal) {
                    throw lineError(name, r.line,
                                    QStringLiteral("\"%1\" has a decimal %2, line %3 a decimal "
                                                   "%4; give a \"decimal\" in the mapping")
                                        .arg(*a, shown == u'.' ? "point" : "comma")
                                        .arg(seenAt)
                                        .arg(decimal == u'.' ? "point" : "comma"));
                }
            }
        }
    }

    QList<DateText> dates;
    dates.reserve(raws.size());
    for (const Raw& r : raws)
        dates << DateText{r.line, r.date};
    // Reads every date at once, so the reading chosen fits all lines and the i-th result belongs
    // to the i-th raw row.
    const QList<QDate> read = readDates(dates, mapping.DateFormat, name);

    statement.Lines.reserve(raws.size());
    for (qsizetype i = 0; i < raws.size(); ++i) {
        const Raw& r = raws[i];
        TStatementLine l;
        l.LineNo = r.line;
        l.Date = read[i];
        l.Description = decodeEntities(r.description);
        const auto money = [&](const QString& text) {
            Money m;
            if (!ParseStatementAmount(text, &m, decimal))
                throw lineError(name, r.line, QStringLiteral("\"%1\" is no amount").arg(text));
            return m;
        };
        Money exact;
        // Debit is money out and credit money in; a row may fill one of them, or give a zero in
        // the other.
        if (debit >= 0 || credit >= 0) {
            if (r.debit.isEmpty() && r.credit.isEmpty())
                throw lineError(name, r.line,
                                QStringLiteral("no amount: debit and credit are empty"));
            const Money out = r.debit.isEmpty() ? Money() : money(r.debit);
            const Money in = r.credit.isEmpty() ? Money() : money(r.credit);
            // A row with both sides non-zero is ambiguous and refused.
            if (!out.isZero() && !in.isZero())
                throw lineError(
                    name, r.line,
                    QStringLiteral("both a debit (%1) and a credit (%2)").arg(r.debit, r.credit));
            // The debit counts as money out whether it is written signed or not: a debit of
            // "12.50" or "-12.50" gives -12.50.
            exact = in - (out < Money() ? -out : out);
        } else {
            if (r.amount.isEmpty())
                throw lineError(name, r.line, QStringLiteral("no amount"));
            exact = money(r.amount);
            // With an indicator, the amount's size is taken and its sign comes from the
            // indicator's text, matched case-insensitively.
            if (mapping.Indicator.Given()) {
                const bool out =
                    r.indicator.compare(mapping.IndicatorDebit, Qt::CaseInsensitive) == 0;
                const bool in =
                    r.indicator.compare(mapping.IndicatorCredit, Qt::CaseInsensitive) == 0;
                if (!out && !in)
                    throw lineError(
                        name, r.line,
                        QStringLiteral("\"%1\" is neither \"%2\" nor \"%3\"")
                            .arg(r.indicator, mapping.IndicatorDebit, mapping.IndicatorCredit));
                // A negative amount marked as money in contradicts itself, so it is refused; a
                // negative amount marked as out stays negative.
                if (in && exact < Money())
                    throw lineError(name, r.line,
                                    QStringLiteral("\"%1\" is money out, \"%2\" says in")
                                        .arg(r.amount, r.indicator));
                const Money size = exact < Money() ? -exact : exact;
                exact = out ? -size : size;
            }
        }
        setAmount(l, exact);
        statement.Lines << l;
    }
    return statement;
}

// OFX: per <STMTRS> (or <CCSTMTRS>) the account (ACCTID) and currency
// (CURDEF), and its <STMTTRN> blocks with <DTPOSTED>, <TRNAMT>, <NAME> /
// <MEMO>. The text is walked once, counting lines as it goes.
QList<TStatement> ReadOfx(const QByteArray& bytes, const QString& name) {
    // The encoding comes from the file's own header; with none declared, decoding tries UTF-8 and
    // then falls back to windows-1252.
    const QString s = DecodeStatementText(bytes, ofxEncoding(bytes), name);
    QList<TStatement> statements;
    struct Open {
        QString tag;
        int line;
    };
    // The open aggregates with the line each one opened on, which the errors about a tag closed
    // out of order or never closed report.
    QList<Open> stack;
    // Points into statements and is set right after each append, and the list only grows at those
    // points. STMTRS cannot close while a STMTTRN is open, so current is set whenever a
    // transaction closes.
    TStatement* current = nullptr;
    TStatementLine trn;
    QString dtPosted, trnAmt, trnName, trnMemo;
    bool sawOfx = false;
    int line = 1;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Moves i forward to the given offset and counts the newlines passed, so line always belongs
    // to position i.
    const auto advance = [&](qsizetype to) {
        for (; i < to; ++i)
            if (s[i] == u'\n')
                ++line;
    };
    while (true) {
        qsizetype lt = s.indexOf(u'<', i);
        if (lt < 0)
            break;
        advance(lt);
        const qsizetype gt = s.indexOf(u'>', lt);
        // A '<' with no '>' after it means the file was cut off inside a tag.
        if (gt < 0)
            throw lineError(name, line,
                            QStringLiteral("the file ends inside a tag: it is cut off"));
        const int tagLine = line;
        const QString tag = s.mid(lt + 1, gt - lt - 1).trimmed().toUpper();
        advance(gt + 1);
        // Processing instructions, the XML declaration, comments and DOCTYPE-style tags carry no
        // data and are skipped.
        if (tag.startsWith(u'?') || tag.startsWith(u'!') || tag.isEmpty())
            continue;
        if (tag.startsWith(u'/')) {
            const QString closed = tag.mid(1).trimmed();
            // Closing tags of leaf elements, which only XML-style OFX writes, are ignored, because
            // leaves never go on the stack.
            if (!isOfxAggregate(closed))
                continue;
            // A closing aggregate tag must match the innermost open one. An open STMTTRN on top is
            // reported as the unclosed transaction, on its own opening line.
            if (stack.isEmpty() || stack.last().tag != closed) {
                if (!stack.isEmpty() && stack.last().tag == QLatin1String("STMTTRN"))
                    throw lineError(name, stack.last().line,
                                    QStringLiteral("a transaction (<STMTTRN>) is not closed"));
                if (!stack.isEmpty())
                    throw lineError(name, tagLine,
                                    QStringLiteral("</%1> comes before </%2> (opened on "
                                                   "line %3)")
                                        .arg(closed, stack.last().tag)
                                        .arg(stack.last().line));
                throw lineError(name, tagLine, QStringLiteral("</%1> closes no <%1>").arg(closed));
            }
            stack.removeLast();
            if (closed == QLatin1String("STMTTRN")) {
                // Only the first eight characters, the yyyyMMdd part, are read, so a time,
                // fraction or zone after them is ignored.
                trn.Date = parseDate(dtPosted.left(8), QStringLiteral("yyyyMMdd"));
                if (!trn.Date.isValid())
                    throw lineError(name, trn.LineNo,
                                    dtPosted.isEmpty()
                                        ? QStringLiteral("a transaction without a date")
                                        : QStringLiteral("\"%1\" is no date").arg(dtPosted));
                Money exact;
                if (trnAmt.isEmpty())
                    throw lineError(name, trn.LineNo,
                                    QStringLiteral("a transaction without an amount"));
                if (!parsePlainAmount(trnAmt, &exact))
                    throw lineError(name, trn.LineNo,
                                    QStringLiteral("\"%1\" is no amount").arg(trnAmt));
                setAmount(trn, exact);
                trn.Description = trnName;
                // MEMO is appended to NAME only when it adds something; a memo equal to the name
                // is not repeated.
                if (!trnMemo.isEmpty() && trnMemo != trnName)
                    trn.Description =
                        trn.Description.isEmpty() ? trnMemo : trn.Description + u' ' + trnMemo;
                current->Lines << trn;
            } else if (closed == QLatin1String("STMTRS") || closed == QLatin1String("CCSTMTRS")) {
                // Transactions after the statement closes start a new account-less statement,
                // since current is cleared here.
                current = nullptr;
            }
            continue;
        }
        // An element's value runs up to the next tag.
        const qsizetype next = s.indexOf(u'<', i);
        const QString value = decodeEntities(s.mid(i, (next < 0 ? n : next) - i).trimmed());
        // Aggregates are pushed without reading a value, because their text up to the next tag is
        // only layout.
        if (isOfxAggregate(tag)) {
            // In SGML OFX, STMTTRN is always closed, so a new STMTTRN right inside another means
            // the first was never closed.
            if (tag == QLatin1String("STMTTRN") && !stack.isEmpty() &&
                stack.last().tag == QLatin1String("STMTTRN"))
                throw lineError(name, stack.last().line,
                                QStringLiteral("a transaction (<STMTTRN>) is not closed"));
            stack << Open{tag, tagLine};
            if (tag == QLatin1String("OFX")) {
                sawOfx = true;
            } else if (tag == QLatin1String("STMTRS") || tag == QLatin1String("CCSTMTRS")) {
                statements << TStatement();
                current = &statements.last();
                current->FileName = name;
                current->LineNo = tagLine;
            } else if (tag == QLatin1String("STMTTRN")) {
                // A transaction outside any statement aggregate still gets a statement, with an
                // empty account and currency.
                if (!current) { // a bare list of transactions: one statement, no account
                    statements << TStatement();
                    current = &statements.last();
                    current->FileName = name;
                    current->LineNo = tagLine;
                }
                trn = TStatementLine();
                trn.LineNo = tagLine;
                dtPosted.clear();
                trnAmt.clear();
                trnName.clear();
                trnMemo.clear();
            }
            continue;
        }
        // Leaf values are assigned by their innermost open aggregate, so NAME or MEMO outside a
        // transaction is ignored.
        const QString parent = stack.isEmpty() ? QString() : stack.last().tag;
        if (parent == QLatin1String("STMTTRN")) {
            if (tag == QLatin1String("DTPOSTED"))
                dtPosted = value;
            else if (tag == QLatin1String("TRNAMT"))
                trnAmt = value;
            else if (tag == QLatin1String("NAME"))
                trnName = value;
            else if (tag == QLatin1String("MEMO"))
                trnMemo = value;
        } else if (current && tag == QLatin1String("ACCTID") &&
                   (parent == QLatin1String("BANKACCTFROM") ||
                    parent == QLatin1String("CCACCTFROM"))) {
            // Only ACCTID directly inside a bank or credit card account aggregate counts, so the
            // ACCTID of another account aggregate does not overwrite it.
            current->Account = value;
        } else if (current && tag == QLatin1String("CURDEF")) {
            current->Currency = value.toUpper();
        }
    }
    advance(n);
    // An aggregate still open at the end means the file is cut off; an unclosed transaction is
    // reported on its own line.
    if (!stack.isEmpty()) {
        const Open& open = stack.last();
        if (open.tag == QLatin1String("STMTTRN"))
            throw lineError(name, open.line,
                            QStringLiteral("a transaction (<STMTTRN>) is not closed: "
                                           "the file is cut off"));
        throw lineError(name, line,
                        QStringLiteral("the file ends before </%1> (opened on line %2): it "
                                       "is cut off")
                            .arg(open.tag)
                            .arg(open.line));
    }
    // A file with transactions but no OFX tag is still refused.
    if (!sawOfx)
        throw lineError(name, 1, QStringLiteral("no OFX statement"));
    return statements;
}

// CAMT.053: per <Stmt> the account (Acct/Id/IBAN or Othr/Id) and currency
// (Acct/Ccy, else the entries' Amt Ccy), and its <Ntry> entries with Amt,
// CdtDbtInd, BookgDt or ValDt, and the remittance text.
QList<TStatement> ReadCamt053(const QByteArray& bytes, const QString& name) {
    // Given the raw bytes, the XML reader decodes them itself, following the declaration.
    QXmlStreamReader xml(bytes);
    QList<TStatement> statements;
    // Leaves read with readElementText consume their own end tag and are never pushed, so each
    // EndElement pops exactly one pushed element.
    QStringList path; // the open elements, but for the leaves read whole
    TStatement* current = nullptr;
    TStatementLine entry;
    QString amount, indicator, booked, valued, info;
    QStringList remittance;
    bool sawDocument = false;
    // Checks whether the element is open anywhere on the path, not just as the parent.
    const auto inside = [&](const char* element) { return path.contains(QLatin1String(element)); };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const int line = int(xml.lineNumber());
        if (token == QXmlStreamReader::StartElement) {
            const QString tag = xml.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.last();
            // Entry fields count only inside a statement; Ntry elements outside any Stmt are
            // ignored.
            const bool inEntry = current && inside("Ntry");
            // Account fields are taken only inside Acct and outside entries, so the counterparty
            // accounts inside transaction details never overwrite the statement's account.
            const bool inAccount =
                current && !inEntry && parent != QLatin1String("Stmt") && inside("Acct");
            // Only the Amt directly under Ntry counts; the amounts nested in transaction details
            // are left alone.
            if (inEntry && tag == QLatin1String("Amt") && parent == QLatin1String("Ntry")) {
                const QString ccy =
                    xml.attributes().value(QLatin1String("Ccy")).toString().toUpper();
                amount = xml.readElementText().trimmed();
                // The Ccy attribute of the first entry's amount is used only while the account has
                // given no currency.
                if (current->Currency.isEmpty())
                    current->Currency = ccy;
            } else if (inEntry && tag == QLatin1String("CdtDbtInd") &&
                       parent == QLatin1String("Ntry")) {
                indicator = xml.readElementText().trimmed();
            } else if (inEntry && (tag == QLatin1String("Dt") || tag == QLatin1String("DtTm")) &&
                       (parent == QLatin1String("BookgDt") || parent == QLatin1String("ValDt"))) {
                (parent == QLatin1String("BookgDt") ? booked : valued) =
                    xml.readElementText().trimmed();
            } else if (inEntry && tag == QLatin1String("Ustrd") && inside("RmtInf")) {
                remittance << xml.readElementText().simplified();
            } else if (inEntry && tag == QLatin1String("AddtlNtryInf")) {
                info = xml.readElementText().simplified();
            } else if (inAccount &&
                       (tag == QLatin1String("IBAN") ||
                        (tag == QLatin1String("Id") && parent == QLatin1String("Othr")))) {
                const QString id = xml.readElementText().trimmed();
                // The first identifier found is kept, so an IBAN or Othr/Id read earlier is not
                // replaced.
                if (current->Account.isEmpty())
                    current->Account = id;
            } else if (inAccount && tag == QLatin1String("Ccy") &&
                       parent == QLatin1String("Acct")) {
                current->Currency = xml.readElementText().trimmed().toUpper();
            } else {
                // Only elements that are not read as leaves here are pushed; a Stmt counts only
                // after BkToCstmrStmt has opened.
                path << tag;
                if (tag == QLatin1String("BkToCstmrStmt")) {
                    sawDocument = true;
                } else if (tag == QLatin1String("Stmt") && sawDocument) {
                    statements << TStatement();
                    current = &statements.last();
                    current->FileName = name;
                    current->LineNo = line;
                } else if (tag == QLatin1String("Ntry") && current) {
                    entry = TStatementLine();
                    entry.LineNo = line;
                    amount.clear();
                    indicator.clear();
                    booked.clear();
                    valued.clear();
                    info.clear();
                    remittance.clear();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString tag = xml.name().toString();
            // readElementText consumed the leaves' end tags, so this pops the element that is
            // ending.
            if (!path.isEmpty())
                path.removeLast();
            if (tag == QLatin1String("Stmt")) {
                current = nullptr;
            } else if (tag == QLatin1String("Ntry") && current) {
                // The booking date is preferred and the value date is used when there is none.
                // Only the first ten characters are read, so both Dt and DtTm fit yyyy-MM-dd.
                const QString when = booked.isEmpty() ? valued : booked;
                entry.Date = parseDate(when.left(10), QStringLiteral("yyyy-MM-dd"));
                if (!entry.Date.isValid())
                    throw lineError(name, entry.LineNo,
                                    when.isEmpty() ? QStringLiteral("an entry without a date")
                                                   : QStringLiteral("\"%1\" is no date").arg(when));
                Money exact;
                if (amount.isEmpty())
                    throw lineError(name, entry.LineNo,
                                    QStringLiteral("an entry without an amount"));
                // CAMT amounts are unsigned with a decimal point, so a comma or a minus is
                // refused; the sign comes only from CdtDbtInd.
                if (!parsePlainAmount(amount, &exact) || amount.contains(u',') || exact < Money())
                    throw lineError(name, entry.LineNo,
                                    QStringLiteral("\"%1\" is no amount").arg(amount));
                // DBIT makes the amount money out and CRDT keeps it as money in; anything else, or
                // nothing, is refused.
                if (indicator == QLatin1String("DBIT"))
                    exact = -exact;
                else if (indicator.isEmpty())
                    throw lineError(
                        name, entry.LineNo,
                        QStringLiteral("an entry without its credit or debit (CdtDbtInd)"));
                else if (indicator != QLatin1String("CRDT"))
                    throw lineError(
                        name, entry.LineNo,
                        QStringLiteral("\"%1\" is neither CRDT nor DBIT").arg(indicator));
                setAmount(entry, exact);
                // The unstructured remittance lines of the whole entry are joined with blanks;
                // AddtlNtryInf is used only when there are none.
                entry.Description = remittance.isEmpty() ? info : remittance.join(u' ');
                current->Lines << entry;
            }
        }
    }
    // A malformed or truncated document ends the loop with an error, which is reported with the
    // reader's line.
    if (xml.hasError())
        throw lineError(name, int(xml.lineNumber()), xml.errorString());
    if (!sawDocument)
        throw lineError(name, 1, QStringLiteral("no CAMT.053 statement (BkToCstmrStmt)"));
    return statements;
}

// A named account is matched ignoring blanks, dashes and case; without a name, the file must hold
// exactly one statement.
TStatement PickStatement(const QList<TStatement>& statements, const QString& account) {
    const auto plain = [](QString t) {
        t.remove(u' ');
        t.remove(u'-');
        return t.toUpper();
    };
    const TStatement* picked = nullptr;
    if (!account.trimmed().isEmpty()) {
        // When several statements have the same account, the last one wins, because picked is
        // overwritten on each match.
        for (const TStatement& s : statements)
            if (plain(s.Account) == plain(account))
                picked = &s;
        if (!picked)
            throw Exception(
                QStringLiteral("%1 holds no statement of account %2")
                    .arg(statements.isEmpty() ? QString() : statements.first().FileName, account));
    } else if (statements.size() > 1) {
        QStringList accounts;
        for (const TStatement& s : statements)
            accounts << QStringLiteral("%1 (line %2)").arg(s.Account).arg(s.LineNo);
        // Several statements and no account named is refused, pointing at the second statement and
        // listing each account with its line.
        throw lineError(statements.first().FileName, statements[1].LineNo,
                        QStringLiteral("the file holds the statements of several accounts: %1; "
                                       "choose one")
                            .arg(accounts.join(QStringLiteral(", "))));
    } else if (statements.size() == 1) {
        picked = &statements.first();
    }
    if (!picked)
        throw Exception(QStringLiteral("The file holds no statement"));
    // Even a chosen statement is refused when it has no transactions, so callers always get at
    // least one line.
    if (picked->Lines.isEmpty())
        throw lineError(picked->FileName, picked->LineNo,
                        QStringLiteral("the statement holds no transactions"));
    return *picked;
}

// Returns every statement in the file; CSV yields exactly one, OFX and CAMT one per statement
// block.
QList<TStatement> ReadStatementFile(const QString& path, const TStatementMapping& mapping) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    const QString name = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A file of only whitespace is refused before any reader is tried.
    if (bytes.trimmed().isEmpty())
        throw lineError(name, 1, QStringLiteral("the file is empty"));
    // The format is judged from the first 4096 bytes together with the suffix.
    const QByteArray head = bytes.left(4096);
    // OFX is checked first, by the suffixes .ofx or .qfx or the OFXHEADER or <OFX> markers, so an
    // XML-style OFX file is never taken for CAMT.
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx") ||
        head.contains("OFXHEADER") || head.contains("<OFX>"))
        return ReadOfx(bytes, name);
    // The file counts as markup when it starts with '<', allowing for leading blanks or a UTF-8
    // byte order mark.
    const bool xml = head.trimmed().startsWith('<') ||
                     head.startsWith("\xEF\xBB\xBF<"); // markup, with or without a BOM
    if (suffix == QLatin1String("xml") ||
        (xml && (head.contains("camt.053") || head.contains("BkToCstmrStmt"))))
        return ReadCamt053(bytes, name);
    // Anything not recognised as OFX or CAMT is read as CSV with the given mapping.
    return {ReadStatementCsv(bytes, mapping, name)};
}

// Passes no account, so a file holding several accounts is refused and an empty statement throws,
// as PickStatement does.
QList<TStatementLine> ReadBankStatement(const QString& path, const TStatementMapping& mapping) {
    return PickStatement(ReadStatementFile(path, mapping), {}).Lines;
}
