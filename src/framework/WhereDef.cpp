/*
 * Turns a list of filter fields, read from QueryDefField for a query type or handed in directly,
 * into SQL where lines with bound parameters, and merges such lines into an existing select. Each
 * row holds whether it is used, a condition index into kConditions and two value texts; SetRow and
 * LoadFromFile check them against the field's type before storing, and BuildWhere checks and
 * converts them again as it emits each line. Filters are saved and loaded as JSON files in one
 * folder with one extension, both set by Fill.
 */
#include "framework/WhereDef.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/FieldDef.h"
#include "util/DateRoutines.h"
#include "util/Money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// A condition's display text and the SQL operator it emits.
struct ConditionInfo {
    const char* text;
    const char* sql;
};

// Indexed by condition number, so its order must follow TWhereDef's condition constants; the last
// three take their values from today's date, not from the row.
constexpr ConditionInfo kConditions[TWhereDef::kConditionCount] = {
    {"equal", "="},
    {"like", "LIKE"},
    {"not equal", "<>"},
    {"greater than", ">"},
    {"greater than or equal", ">="},
    {"less than", "<"},
    {"less than or equal", "<="},
    {"between", "BETWEEN"},
    {"Today", "="},
    {"Month-To-Date", "BETWEEN"},
    {"Year-To-Date", "BETWEEN"},
};

// Filter values are at most this many characters. Text values are cast to
// one more (room for the "%" of "like"), so a value longer than its column
// simply matches nothing instead of failing on the column's length.
constexpr int kMaxValueLength = 100;
const QString kTextCast = QStringLiteral("CAST(%1 AS VARCHAR(101))");

// A filter file is small; anything far larger is not one of ours.
constexpr qint64 kMaxFilterFileSize = 1024 * 1024;

// Only fields marked selectable in where are read, in Pos order, which is also the order
// BuildWhere emits their lines.
const QString kFieldSql = QStringLiteral("Select * "
                                         "From QueryDefField "
                                         "Where "
                                         "  QueryType = :QueryType And "
                                         "  SelectableInWhere = 'T' "
                                         "Order By Pos");

// Field types form one range from ftString to ftLookup; a type outside it makes Fill and
// FillFields throw.
bool isFieldType(int type) {
    return type >= TWhereDef::ftString && type <= TWhereDef::ftLookup;
}

// The display name when set, else the column name; used in every message about a row.
QString label(const TFilterRow& row) {
    return row.DisplayName.isEmpty() ? row.FieldName : row.DisplayName;
}

// A column name, optionally qualified by its table ("GRN.Status").
bool isColumnName(const QString& name) {
    // Static, so the pattern is compiled once; it admits one optional table qualifier and no
    // quoting or spaces.
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    return re.match(name).hasMatch();
}

// The conditions after cBetween (Today, Month-To-Date, Year-To-Date) take no value from the row.
bool needsValue1(int condition) {
    return condition <= TWhereDef::cBetween;
}
bool needsValue2(int condition) {
    return condition == TWhereDef::cBetween;
}

// The C locale is tried first, then the user's locale, so text written in either form is accepted.
std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    qint64 x = QLocale::c().toLongLong(text, &ok);
    if (!ok)
        x = QLocale().toLongLong(text, &ok);
    return ok ? std::optional<qint64>(x) : std::nullopt;
}

std::optional<double> parseDouble(const QString& text) {
    bool ok = false;
    double x = QLocale::c().toDouble(text, &ok);
    if (!ok)
        x = QLocale().toDouble(text, &ok);
    // Infinity and NaN are refused just like unparsable text.
    return ok && std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

// Only the file's name, not its folder, appears in the message.
[[noreturn]] void throwInvalidFile(const QString& path, const QString& why) {
    throw Exception(
        QStringLiteral("Invalid filter file '%1': %2").arg(QFileInfo(path).fileName(), why));
}

// The words of a select at the outermost level (outside parentheses,
// quotes and comments), upper case, with where each starts and ends.
struct Word {
    QString text;
    qsizetype begin, end;
};

std::vector<Word> topLevelWords(const QString& sql) {
    std::vector<Word> words;
    int depth = 0;
    const qsizetype n = sql.size();
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1; // a doubled quote reads as two quoted parts
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            if (depth == 0)
                words.push_back({sql.mid(i, j - i).toUpper(), i, j});
            i = j;
        } else {
            ++i;
        }
    }
    return words;
}

} // namespace

// The lines are joined by newlines with nothing added between them, so they must carry their own
// connectives, as BuildWhere's do; no lines returns the select unchanged.
QString AddWhereLines(const QString& selectSql, const QStringList& lines) {
    if (lines.isEmpty())
        return selectSql;
    const QString conditions = lines.join(u'\n');
    const std::vector<Word> words = topLevelWords(selectSql);
    // A top-level UNION wraps the whole select as a derived table, so the conditions filter every
    // branch alike.
    for (const Word& w : words)
        if (w.text == u"UNION")
            return QStringLiteral("Select * From (\n") + selectSql +
                   QStringLiteral("\n)\nWhere\n") + conditions;
    // tail becomes the start of the first top-level HAVING, PLAN, ROWS, GROUP BY or ORDER BY, or
    // the end of the text when there is none; the conditions go just before it.
    qsizetype where = -1, whereEnd = -1, tail = selectSql.size();
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& w = words[k];
        const bool clause = w.text == u"HAVING" || w.text == u"PLAN" || w.text == u"ROWS" ||
                            ((w.text == u"GROUP" || w.text == u"ORDER") && k + 1 < words.size() &&
                             words[k + 1].text == u"BY");
        if (w.text == u"WHERE" && where < 0) {
            where = w.begin;
            whereEnd = w.end;
        } else if (clause) {
            tail = w.begin;
            break;
        }
    }
    const QString rest =
        tail < selectSql.size() ? QStringLiteral("\n") + selectSql.mid(tail) : QString();
    // With no WHERE of its own before the tail, a new one is inserted there. E.g. "select * from t
    // order by a" with line "( x = :F1)" becomes "select * from t", "Where", "( x = :F1)", "order
    // by a" on four lines.
    if (where < 0 || where > tail)
        return selectSql.left(tail).trimmed() + QStringLiteral("\nWhere\n") + conditions + rest;
    // An existing WHERE keeps its condition inside parentheses, ANDed with the new lines, so an OR
    // in it cannot take the new conditions into one of its branches.
    const QString own = selectSql.mid(whereEnd, tail - whereEnd).trimmed();
    return selectSql.left(where).trimmed() + QStringLiteral("\nWhere (") + own +
           QStringLiteral(") AND\n") + conditions + rest;
}

// An out-of-range condition gives an empty string rather than throwing.
QString TWhereDef::ConditionText(int condition) {
    if (condition < 0 || condition >= kConditionCount)
        return {};
    return QString::fromLatin1(kConditions[condition].text);
}

QString TWhereDef::ConditionSql(int condition) {
    if (condition < 0 || condition >= kConditionCount)
        return {};
    return QString::fromLatin1(kConditions[condition].sql);
}

// Strings take every value condition including like; booleans and lookups only equal; dates every
// condition but like, the three relative to today included; the numeric types every value
// condition but like.
bool TWhereDef::ConditionAllowed(int fieldType, int condition) {
    if (condition < 0 || condition >= kConditionCount || !isFieldType(fieldType))
        return false;
    switch (fieldType) {
    case ftString:
        return condition <= cBetween;
    case ftBoolean:
    case ftLookup:
        return condition == cEqual;
    case ftDate:
        return condition != cLike;
    default:
        return condition != cLike && condition <= cBetween;
    }
}

// The allowed conditions in ascending order, as the choices offered for a field type.
QList<int> TWhereDef::ConditionsFor(int fieldType) {
    QList<int> result;
    for (int c = 0; c < kConditionCount; ++c)
        if (ConditionAllowed(fieldType, c))
            result << c;
    return result;
}

// like appends the % after trimming, so a string matches as a prefix; the length limit is checked
// on the text without it, and the 101-character cast leaves room for the %.
QVariant TWhereDef::ConvertValue(int fieldType, const QString& displayName, const QString& text,
                                 bool like) {
    QString value = text.trimmed();
    if (like)
        value += u'%';
    auto refuse = [&](const char* what) -> Exception {
        return Exception(QStringLiteral("'%1' is not a valid %2 for %3")
                             .arg(ValueExcerpt(value), QLatin1String(what), displayName));
    };
    switch (fieldType) {
    case ftString:
        if (text.trimmed().size() > kMaxValueLength)
            throw Exception(QStringLiteral("'%1' is longer than %2 characters for %3")
                                .arg(ValueExcerpt(text.trimmed()))
                                .arg(kMaxValueLength)
                                .arg(displayName));
        return value;
    case ftBoolean: {
        const QString b = value.toUpper();
        if (b != u"T" && b != u"F")
            throw refuse("boolean");
        return b;
    }
    case ftSmallInt:
    case ftInteger:
    case ftWord:
    case ftLookup: {
        const auto x = parseInteger(value);
        // Integer and lookup take the 32-bit signed range, smallint the 16-bit signed range, word
        // 0 to 65535; every one is returned as int.
        qint64 low = std::numeric_limits<qint32>::min();
        qint64 high = std::numeric_limits<qint32>::max();
        if (fieldType == ftSmallInt) {
            low = std::numeric_limits<qint16>::min();
            high = std::numeric_limits<qint16>::max();
        } else if (fieldType == ftWord) {
            low = 0;
            high = std::numeric_limits<quint16>::max();
        }
        if (!x || *x < low || *x > high)
            throw refuse("number");
        return static_cast<int>(*x);
    }
    case ftFloat:
    case ftDecimal: {
        const auto x = parseDouble(value);
        if (!x)
            throw refuse("number");
        return *x;
    }
    case ftCurrency: {
        const auto m = Money::parse(value);
        if (!m)
            throw refuse("number");
        return QVariant::fromValue(*m);
    }
    case ftDate: {
        // Dates travel as the day number in decimal text.
        const auto x = parseDouble(value);
        const QDate d = x ? FromDayNumber(*x) : QDate();
        if (!d.isValid())
            throw refuse("date");
        return d;
    }
    default:
        throw Exception(
            QStringLiteral("Field type %1 of %2 is not supported").arg(fieldType).arg(displayName));
    }
}

// The folder and extension come from dmApp for this query type.
void TWhereDef::Fill(const QString& queryType) {
    Fill(queryType, dmApp->FiltersDir(), dmApp->GetFilterExtension(queryType));
}

// All rows are read and checked before any member changes, so a bad QueryDefField row throws and
// leaves the previous fields, folder and filter name in place.
void TWhereDef::Fill(const QString& queryType, const QString& filterDir, const QString& filterExt) {
    std::vector<TFilterRow> rows;
    const auto found = db::selectRows(dmApp->Db(), dmApp->Tr(), kFieldSql,
                                      {{QStringLiteral("QueryType"), queryType}});
    for (const db::Row& r : found) {
        TFilterRow row;
        row.FieldName = r.value(u"FieldName").toString().trimmed();
        row.FieldType = r.value(u"FieldType").toInt();
        row.DisplayName = r.value(u"DisplayName").toString();
        if (!isColumnName(row.FieldName) || !isFieldType(row.FieldType))
            throw Exception(QStringLiteral("Invalid filter field '%1' (type %2) for %3")
                                .arg(row.FieldName)
                                .arg(row.FieldType)
                                .arg(queryType));
        rows.push_back(std::move(row));
    }
    queryType_ = queryType;
    filterDir_ = filterDir;
    filterExt_ = filterExt;
    filterName_.clear();
    rows_ = std::move(rows);
}

// Fields given this way have no filter folder, so FilterPath throws "No folder for filters
// defined!" for saving, loading or deleting until Fill is called.
void TWhereDef::FillFields(const QString& queryType, std::vector<TFilterRow> rows) {
    for (TFilterRow& row : rows) {
        row.FieldName = row.FieldName.trimmed();
        if (!isColumnName(row.FieldName) || !isFieldType(row.FieldType))
            throw Exception(QStringLiteral("Invalid filter field '%1' (type %2) for %3")
                                .arg(row.FieldName)
                                .arg(row.FieldType)
                                .arg(queryType));
    }
    queryType_ = queryType;
    filterDir_.clear();
    filterExt_.clear();
    filterName_.clear();
    rows_ = std::move(rows);
}

// Keeps the fields, folder and extension; only the choices and the loaded filter's name are
// cleared, each row back to unused and equal.
void TWhereDef::Reset() {
    for (TFilterRow& row : rows_) {
        row.Used = QStringLiteral("F");
        row.Condition = cEqual;
        row.Value1.clear();
        row.Value2.clear();
    }
    filterName_.clear();
}

void TWhereDef::checkCondition(const TFilterRow& row, int condition) const {
    if (condition < 0 || condition >= kConditionCount)
        throw Exception(
            QStringLiteral("Condition %1 is not valid for %2").arg(condition).arg(label(row)));
    if (!ConditionAllowed(row.FieldType, condition))
        throw Exception(QStringLiteral("Condition '%1' is not allowed for %2")
                            .arg(ConditionText(condition), label(row)));
}

// Parameters are named F1, F2 and so on in the order values are bound, so the returned lines and
// params belong together. E.g. a used string row Name like "ab" and a used integer row Qty greater
// than 5 give "( Name LIKE CAST(:F1 AS VARCHAR(101))) AND" and "( Qty > :F2)", with F1 = "ab%" and
// F2 = 5.
WhereClause TWhereDef::BuildWhere(QDate today) const {
    WhereClause where;
    auto bindMarker = [&](const QVariant& value) {
        const QString name = QStringLiteral("F%1").arg(where.params.size() + 1);
        where.params.insert(name, value);
        return u':' + name;
    };
    for (const TFilterRow& row : rows_) {
        if (row.Used != u"T")
            continue;
        // FillFields stores rows with their conditions unchecked, so each used row is checked here
        // before it is emitted.
        checkCondition(row, row.Condition);
        const auto bind = [&](const QVariant& value) {
            const QString marker = bindMarker(value);
            return row.FieldType == ftString ? kTextCast.arg(marker) : marker;
        };
        const QString head = QStringLiteral("( ") + row.FieldName + u' ';
        auto between = [&](const QVariant& from, const QVariant& to) {
            const QString low = bind(from);
            const QString high = bind(to);
            return head + QStringLiteral("BETWEEN ") + low + QStringLiteral(" AND ") + high +
                   QStringLiteral(" )");
        };
        const QString name = label(row);
        QString line;
        // Date rows, whatever their condition, are built by dateLine as day ranges and skip the
        // switch below.
        if (row.FieldType == ftDate) {
            where.lines << dateLine(row, today, bind);
            continue;
        }
        switch (row.Condition) {
        case cBetween:
            line = between(ConvertValue(row.FieldType, name, row.Value1),
                           ConvertValue(row.FieldType, name, row.Value2));
            break;
        case cToday:
            // Today on a field that is not a date compares for equality with today's date.
            line = head + QStringLiteral("= ") + bind(today) + u')';
            break;
        case cMonthToDate:
            line = between(FirstDayOfMonth(today), today);
            break;
        case cYearToDate:
            line = between(QDate(today.year(), 1, 1), today);
            break;
        default:
            line = head + ConditionSql(row.Condition) + u' ' +
                   bind(ConvertValue(row.FieldType, name, row.Value1, row.Condition == cLike)) +
                   u')';
        }
        where.lines << line;
    }
    // Every line but the last gets a trailing AND, which is what lets AddWhereLines join them with
    // newlines alone.
    for (qsizetype i = 0; i + 1 < where.lines.size(); ++i)
        where.lines[i] += QStringLiteral(" AND");
    return where;
}

// Date columns hold a time of day as well, so a day is the range from its
// midnight up to the next midnight: "equal" is [day, next day), "less than or
// equal" is before the next day, "between" runs to the end of its last day.
QString TWhereDef::dateLine(const TFilterRow& row, QDate today,
                            const std::function<QString(const QVariant&)>& bind) {
    const QString name = label(row);
    auto date = [&](const QString& text) { return ConvertValue(ftDate, name, text).toDate(); };
    const QString column = row.FieldName;
    auto from = [&](QDate d) { return column + QStringLiteral(" >= ") + bind(d); };
    auto before = [&](QDate d) { return column + QStringLiteral(" < ") + bind(d); };
    auto range = [&](QDate first, QDate last) {
        const QString low = from(first);
        return QStringLiteral("( ") + low + QStringLiteral(" AND ") + before(last.addDays(1)) +
               QStringLiteral(" )");
    };
    // With day D and day E as values: greater than gives column >= D+1, less than or equal gives
    // column < D+1, not equal gives column < D OR column >= D+1, and between gives column >= D AND
    // column < E+1.
    switch (row.Condition) {
    case cEqual:
        return range(date(row.Value1), date(row.Value1));
    case cNotEqual: {
        const QDate d = date(row.Value1);
        const QString low = before(d);
        return QStringLiteral("( ") + low + QStringLiteral(" OR ") + from(d.addDays(1)) +
               QStringLiteral(" )");
    }
    case cGreater:
        return QStringLiteral("( ") + from(date(row.Value1).addDays(1)) + QStringLiteral(" )");
    case cGreaterEqual:
        return QStringLiteral("( ") + from(date(row.Value1)) + QStringLiteral(" )");
    case cLess:
        return QStringLiteral("( ") + before(date(row.Value1)) + QStringLiteral(" )");
    case cLessEqual:
        return QStringLiteral("( ") + before(date(row.Value1).addDays(1)) + QStringLiteral(" )");
    case cBetween: {
        const QDate first = date(row.Value1);
        return range(first, date(row.Value2));
    }
    case cToday:
        return range(today, today);
    case cMonthToDate:
        return range(FirstDayOfMonth(today), today);
    case cYearToDate:
        return range(QDate(today.year(), 1, 1), today);
    default:
        throw Exception(
            QStringLiteral("Condition %1 is not valid for %2").arg(row.Condition).arg(name));
    }
}

// Matching ignores case and the first match wins, so a saved filter whose field name differs only
// in case still finds its row.
int TWhereDef::IndexOf(QStringView fieldName) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (fieldName.compare(rows_[i].FieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The condition is checked before anything changes, so a refused call leaves the row as it was;
// the values are stored as text and converted only when the where lines are built.
void TWhereDef::SetRow(int index, bool used, int condition, const QString& value1,
                       const QString& value2) {
    if (index < 0 || index >= RowCount())
        throw std::out_of_range("TWhereDef::SetRow: no such filter row");
    TFilterRow& row = rows_[static_cast<size_t>(index)];
    checkCondition(row, condition);
    row.Used = used ? QStringLiteral("T") : QStringLiteral("F");
    row.Condition = condition;
    row.Value1 = value1;
    row.Value2 = value2;
}

void TWhereDef::SetRow(QStringView fieldName, bool used, int condition, const QString& value1,
                       const QString& value2) {
    const int index = IndexOf(fieldName);
    if (index < 0)
        throw Exception(QStringLiteral("Unknown filter field '%1'").arg(fieldName));
    SetRow(index, used, condition, value1, value2);
}

// A name with a slash, backslash, ".." or NUL is refused, so it cannot name a file outside the
// filter folder; the extension is added unless the name already ends with it.
QString TWhereDef::FilterPath(const QString& name) const {
    const QString n = name.trimmed();
    if (n.isEmpty())
        throw Exception(QStringLiteral("Filter name is empty!"));
    if (n.contains(u'/') || n.contains(u'\\') || n.contains(QStringLiteral("..")) ||
        n.contains(QChar(0)))
        throw Exception(
            QStringLiteral(
                "Invalid filter name '%1': a filter name cannot contain a folder or \"..\"")
                .arg(n));
    if (filterDir_.isEmpty())
        throw Exception(QStringLiteral("No folder for filters defined!"));
    const QString suffix = u'.' + filterExt_;
    return QDir(filterDir_).filePath(n.endsWith(suffix) ? n : n + suffix);
}

bool TWhereDef::FilterExists(const QString& name) const {
    return QFileInfo(FilterPath(name)).isFile();
}

// The filter name is the file name up to its first dot, so a filter named "a.b" reads back as "a".
QString TWhereDef::filterNameOf(const QString& filePath) {
    return QFileInfo(filePath).fileName().section(u'.', 0, 0);
}

// Every row is written, used or not, with its field type, so loading can match it against the
// current fields.
void TWhereDef::SaveToFile(const QString& name) {
    const QString path = FilterPath(name);
    QJsonArray rows;
    for (const TFilterRow& row : rows_)
        rows.append(QJsonObject{{QStringLiteral("FieldName"), row.FieldName},
                                {QStringLiteral("FieldType"), row.FieldType},
                                {QStringLiteral("Used"), row.Used},
                                {QStringLiteral("Condition"), row.Condition},
                                {QStringLiteral("Value1"), row.Value1},
                                {QStringLiteral("Value2"), row.Value2}});
    const QJsonObject root{{QStringLiteral("FilterName"), filterNameOf(path)},
                           {QStringLiteral("Rows"), rows}};
    const QByteArray bytes = QJsonDocument(root).toJson();

    // The new text goes to a temporary file in the same folder, which then
    // takes the old file's place in one rename; any failure before that
    // leaves the old file untouched.
    QDir().mkpath(filterDir_);
    QSaveFile file(path);
    // QSaveFile misses an error that happens while close() flushes its
    // buffer and would then rename a short file into place: flush first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError || !file.commit())
        throw Exception(QStringLiteral("Cannot write filter file '%1': %2")
                            .arg(QFileInfo(path).fileName(), file.errorString()));
    // The filter name is recorded only once the file has been committed.
    filterName_ = filterNameOf(path);
}

void TWhereDef::LoadFromFile(const QString& name) {
    const QString path = FilterPath(name);
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Exception(
            QStringLiteral("Filter file '%1' not found!").arg(QFileInfo(path).fileName()));
    // The size is checked before reading, so an oversized file is refused without being read into
    // memory.
    if (file.size() > kMaxFilterFileSize)
        throwInvalidFile(path, QStringLiteral("the file is too large"));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read filter file '%1': %2")
                            .arg(QFileInfo(path).fileName(), file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull())
        throwInvalidFile(path, error.errorString());
    if (!doc.isObject() || !doc.object().value(u"Rows").isArray())
        throwInvalidFile(path, QStringLiteral("no filter rows"));

    // Everything is checked into `loaded` first; the rows change only when
    // the whole file is good.
    std::vector<TFilterRow> loaded = rows_;
    // seen refuses a field named twice; rows the file leaves out keep their current settings.
    std::vector<bool> seen(rows_.size(), false);
    const QJsonArray fileRows = doc.object().value(u"Rows").toArray();
    for (qsizetype i = 0; i < fileRows.size(); ++i) {
        const QJsonObject o = fileRows.at(i).toObject();
        const auto text = [&](const char* key) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (!v.isString())
                throwInvalidFile(
                    path,
                    QStringLiteral("row %1 has no text '%2'").arg(i + 1).arg(QLatin1String(key)));
            return v.toString();
        };
        const auto number = [&](const char* key) {
            const QJsonValue v = o.value(QLatin1String(key));
            // A number must be whole and within 0 to 1000; anything else, a missing key included,
            // is refused.
            const double d = v.toDouble(-1);
            if (!v.isDouble() || d != std::floor(d) || d < 0 || d > 1000)
                throwInvalidFile(
                    path,
                    QStringLiteral("row %1 has no number '%2'").arg(i + 1).arg(QLatin1String(key)));
            return static_cast<int>(d);
        };
        const QString fieldName = text("FieldName");
        const int fieldType = number("FieldType");
        const QString used = text("Used");
        const int condition = number("Condition");
        const QString value1 = text("Value1");
        const QString value2 = text("Value2");

        const int index = IndexOf(fieldName);
        // Both name and type must match a current field, so a file saved for another list, or from
        // before a field's type changed, is refused as a whole.
        if (index < 0 || rows_[static_cast<size_t>(index)].FieldType != fieldType)
            throwInvalidFile(path, QStringLiteral("this list has no filter field '%1' of type %2")
                                       .arg(fieldName)
                                       .arg(fieldType));
        if (seen[static_cast<size_t>(index)])
            throwInvalidFile(
                path, QStringLiteral("the field '%1' appears more than once").arg(fieldName));
        seen[static_cast<size_t>(index)] = true;
        // An empty Used is accepted and counts as unused, since BuildWhere emits only rows whose
        // Used is "T".
        if (used != u"T" && used != u"F" && !used.isEmpty())
            throwInvalidFile(path, QStringLiteral("'%1' is not a valid 'Used' for %2")
                                       .arg(used, label(rows_[static_cast<size_t>(index)])));

        TFilterRow& row = loaded[static_cast<size_t>(index)];
        row.Used = used;
        row.Condition = condition;
        row.Value1 = value1;
        row.Value2 = value2;
        // A failed check or conversion is reported as an invalid file carrying its message; a
        // value that is present but unused must still convert, so no stored text fails later when
        // the row is turned on.
        try {
            checkCondition(row, condition);
            // A value the row would use must convert; so must any other
            // value the file holds.
            const bool isUsed = used == u"T";
            if (!value1.isEmpty() || (isUsed && needsValue1(condition)))
                ConvertValue(row.FieldType, label(row), value1);
            if (!value2.isEmpty() || (isUsed && needsValue2(condition)))
                ConvertValue(row.FieldType, label(row), value2);
        } catch (const Exception& e) {
            throwInvalidFile(path, e.message());
        }
    }
    rows_ = std::move(loaded);
    filterName_ = filterNameOf(path);
}

// File names in the folder with the extension removed, sorted by name; a file named only the
// extension is skipped, and an unset folder gives an empty list.
QStringList TWhereDef::SavedFilterNames() const {
    const QString suffix = u'.' + filterExt_;
    QStringList names;
    if (filterDir_.isEmpty())
        return names;
    const QStringList files = QDir(filterDir_).entryList(QDir::Files, QDir::Name);
    for (const QString& f : files)
        if (f.size() > suffix.size() && f.endsWith(suffix))
            names << f.chopped(suffix.size());
    return names;
}

// Goes through FilterPath, so deleting follows the same name rules as saving and loading.
void TWhereDef::DeleteSavedFilter(const QString& name) const {
    const QString path = FilterPath(name);
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Exception(
            QStringLiteral("Filter file '%1' not found!").arg(QFileInfo(path).fileName()));
    if (!file.remove())
        throw Exception(QStringLiteral("Cannot delete filter file '%1': %2")
                            .arg(QFileInfo(path).fileName(), file.errorString()));
}
