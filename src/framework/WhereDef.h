#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

// One row of a filter: a field the list can be filtered by (from QueryDefField)
// and what the user chose for it.
struct TFilterRow {
    QString FieldName;   // column name in the list's SQL; only ever from QueryDefField
    int FieldType = 0;   // TWhereDef::ValueType
    QString DisplayName; // label in the Filter dialog
    QString Used;        // "T" when the row takes part
    int Condition = 0;   // TWhereDef::Condition
    QString Value1;      // dates as the day number in decimal text
    QString Value2;      // second value of "between"
};

// The conditions of a filter: SQL text with parameter markers and the values
// bound to them (keys are the marker names without the colon: "F1", "F2" ...).
struct WhereClause {
    QStringList lines;
    QVariantMap params;
};

// A select with condition lines added (lines joined by " AND" as BuildWhere
// gives them): after a new "Where" when the select has no condition of its
// own, else after its condition, put in parentheses, and " AND". Only the
// select's own Where counts, not one in a subquery, a string or a comment;
// the lines go before a Group By, Having, Plan, Order By or Rows. A union is
// filtered as a whole.
QString AddWhereLines(const QString& selectSql, const QStringList& lines);

// The filter definition of a list: one row per filterable field of its query
// type, the condition lines built from the used rows, and saved filters kept
// as JSON files in the filters folder with the query type's extension.
class TWhereDef {
public:
    enum ValueType {
        ftString = 0,
        ftSmallInt = 1,
        ftInteger = 2,
        ftWord = 3,
        ftBoolean = 4,
        ftFloat = 5,
        ftCurrency = 6,
        ftDecimal = 7,
        ftDate = 8,
        ftLookup = 9,
    };
    enum Condition {
        cEqual = 0,
        cLike = 1,
        cNotEqual = 2,
        cGreater = 3,
        cGreaterEqual = 4,
        cLess = 5,
        cLessEqual = 6,
        cBetween = 7,
        cToday = 8,
        cMonthToDate = 9,
        cYearToDate = 10,
    };
    static constexpr int kConditionCount = 11;

    // The caption shown for a condition ("equal", "like" ... "Year-To-Date").
    static QString ConditionText(int condition);
    // The SQL operator of a condition ("=", "LIKE" ... "BETWEEN").
    static QString ConditionSql(int condition);
    // Conditions offered for a field type: string 0 to 7; boolean and lookup
    // "equal" only; date 0 and 2 to 10; the others 0 and 2 to 7.
    static bool ConditionAllowed(int fieldType, int condition);
    static QList<int> ConditionsFor(int fieldType);

    // The value bound for `text` in a field of this type and display name
    // (trimmed; "%" appended for "like"). Throws Exception naming the field
    // when the text does not convert, e.g. "'abc' is not a valid number for Total".
    static QVariant ConvertValue(int fieldType, const QString& displayName, const QString& text,
                                 bool like = false);

    // Reads the filterable fields of the query type into the rows, in Pos
    // order, with Used empty. The folder and extension default to the
    // application's filters folder and the query type's filter extension.
    void Fill(const QString& queryType);
    void Fill(const QString& queryType, const QString& filterDir, const QString& filterExt);
    // Fills the rows from fields the caller offers instead of QueryDefField
    // (a user's saved search over the report dictionary), with the same
    // checks: each FieldName must be a plain or table-qualified column name
    // and each type known, else Exception and the rows stay as they were.
    // The same field may come more than once (two conditions on it).
    void FillFields(const QString& queryType, std::vector<TFilterRow> rows);
    // Every row unused, condition "equal", values empty; no filter name.
    void Reset();

    // The condition lines of the used rows, joined by " AND", e.g.
    // "( Date_ >= :F1 AND Date_ < :F2 ) AND", "( Ref LIKE CAST(:F3 AS VARCHAR(101)))"
    // (text values are at most 100 characters; a date is the whole day, up to
    // the next midnight, since the columns hold times too); `today` serves
    // "Today", "Month-To-Date" and "Year-To-Date". Throws Exception for a
    // value that does not convert or a condition not offered for the field.
    WhereClause BuildWhere(QDate today = QDate::currentDate()) const;

    const std::vector<TFilterRow>& Rows() const { return rows_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int IndexOf(QStringView fieldName) const; // case-insensitive; -1 when absent
    // Sets what the user chose for a row (the field itself is fixed). Throws
    // Exception for a condition out of range or not offered for the field type.
    void SetRow(int index, bool used, int condition, const QString& value1 = {},
                const QString& value2 = {});
    void SetRow(QStringView fieldName, bool used, int condition, const QString& value1 = {},
                const QString& value2 = {});

    QString QueryType() const { return queryType_; }
    QString FilterDir() const { return filterDir_; }
    QString FilterExt() const { return filterExt_; }
    QString FilterName() const { return filterName_; }
    void SetFilterName(const QString& name) { filterName_ = name; }

    // Saved filters are named by the user; the folder and extension are fixed.
    // `name` may carry the extension already. Throws Exception for an empty
    // name or one with a folder separator or "..".
    QString FilterPath(const QString& name) const;
    bool FilterExists(const QString& name) const;
    // Writes the rows to a new file that replaces the old one only when
    // complete, so a failed write leaves the previous file as it was.
    // FilterName becomes the file name up to its first ".".
    void SaveToFile(const QString& name);
    // Copies Used, Condition and values from the file's rows to the rows of
    // the same field and type; rows not in the file keep their values. A file
    // naming a field this query type lacks, a bad condition or a value that
    // does not convert is refused with an Exception and nothing is changed.
    void LoadFromFile(const QString& name);
    // The names (without the extension) of the saved filters of this query
    // type, sorted.
    QStringList SavedFilterNames() const;
    // Removes a saved filter; throws Exception when it cannot.
    void DeleteSavedFilter(const QString& name) const;

private:
    void checkCondition(const TFilterRow& row, int condition) const;
    static QString dateLine(const TFilterRow& row, QDate today,
                            const std::function<QString(const QVariant&)>& bind);
    static QString filterNameOf(const QString& filePath);

    QString queryType_;
    QString filterDir_;
    QString filterExt_;
    QString filterName_;
    std::vector<TFilterRow> rows_;
};
