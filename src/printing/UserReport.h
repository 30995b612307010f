#pragma once

#include "printing/DataDictionary.h"
#include "printing/LayoutOwner.h"
#include "printing/Pipeline.h"
#include "printing/ReportDocument.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// A user's own report, kept as a report explorer item: a saved search over
// the tables and fields of the report dictionary, and how it prints.
//
// The stored definition (ReportItem.Template) is JSON:
//   {"search": {"table": "SalesInv",
//               "joins": [{"table": "CustAcct", "type": "inner" | "left",
//                          "from": "SalesInv.CustAcctId", "to": "CustAcct.Id"}],
//               "fields": ["SalesInv.Ref", "CustAcct.Name", ...],
//               "conditions": [{"field": "CustAcct.Name", "condition": 1,
//                               "value": "AC", "value2": "", "mandatory": false}],
//               "orderBy": ["SalesInv.Date_"]},
//    "layout": TEMPLATE}   optional: a template of the report engine over the
//                          pipelines "Search" (the rows found), "Criteria"
//                          (Field1, Field2 ...: the values searched for) and
//                          "Company"; without it the rows print as a listing.
// Conditions are those of the list filters (TWhereDef::Condition); a date
// value may be a date macro (BMONTH, TODAY ...), read when the report runs.

struct TSearchJoin {
    QString Table;
    bool Left = false;
    QString From; // "Table.Field" of a table before this one
    QString To;   // "Table.Field" of this table
};

struct TSearchCondition {
    QString Field; // "Table.Field"
    int Condition = 0;
    QString Value, Value2; // as the user typed them
    bool Mandatory = false;
};

struct TUserSearch {
    QString Table;
    QVector<TSearchJoin> Joins;
    QStringList Fields;
    QVector<TSearchCondition> Conditions;
    QStringList OrderBy;

    QJsonObject ToJson() const;
    static TUserSearch FromJson(const QJsonObject& o);
    // The tables the search reads: its table, then each join's.
    QStringList TableNames() const;
};

struct TUserReport {
    QString Name;
    TUserSearch Search;
    QJsonObject Layout; // empty: the listing

    QByteArray ToJson() const;
    // Reads a stored definition; Exception naming the report for one that is
    // not JSON or whose layout is not a template of the engine.
    static TUserReport Parse(const QString& name, const QByteArray& json);
};

// A search made ready to run: its select and the values bound to it.
struct TSearchQuery {
    QString Sql;
    QVariantMap Params;
    QStringList Columns;  // pipeline field names, one per selected field
    QStringList Headings; // the dictionary's aliases
    QVector<const TDictField*> Fields;
};

// What a report found.
struct TSearchResult {
    report::TPipeline Rows; // "Search"
    QStringList Headings;
    QVector<bool> Numbers;      // per column: right-aligned in the listing
    QStringList CriteriaValues; // "Criteria": Field1, Field2 ...
    QStringList CriteriaText;   // "Name like AC", one per condition used
};

class TUserSearchRunner {
public:
    explicit TUserSearchRunner(TDataDictionary dictionary) : dict_(std::move(dictionary)) {}

    const TDataDictionary& Dictionary() const { return dict_; }

    // Builds the select from dictionary names only: a table, join or field
    // the dictionary does not offer for that use, or a name that is not a
    // plain identifier, is refused with an Exception naming it. The values
    // of the conditions are bound parameters, never part of the text. A
    // condition without a value is left out, unless mandatory ("A value is
    // required for ...").
    TSearchQuery Build(const TUserSearch& search, QDate today = QDate::currentDate()) const;

    // Runs the search in a read-only snapshot transaction of its own: it sees
    // one moment of the data file and cannot change anything in it.
    TSearchResult Run(const TUserSearch& search, QDate today = QDate::currentDate()) const;

private:
    TDataDictionary dict_;
};

// The values searched for, in the order of the conditions: a "between"
// takes two positions and any other one, whether it has a value or not, so
// later conditions keep their field numbers.
QStringList CriteriaValues(const QVector<TSearchCondition>& conditions);
// The one-record pipeline "Criteria" with fields Field1 to FieldN; n is at
// least `fields` so that a template reading a field past the values gets an
// empty one.
report::TPipeline CriteriaPipeline(const QStringList& values, int fields = 0);

// Lays the report out: its layout over "Search", "Criteria" and "Company",
// or the listing with the name as title and the criteria below it.
report::TReportDocument LayOutUserReport(const TUserReport& report, const TSearchResult& result);
report::TReportDocument LayOutUserReport(const report::TReportTemplate& layout,
                                         const TSearchResult& result);
// A layout that prints the search as the listing does, to start a design
// from: the company's name, the report's name and the values searched for in
// the title, the column captions in the page header, one field per column
// over "Search" in the detail, the page number in the page footer.
report::TReportTemplate ListingLayout(const TUserReport& report, const TUserSearchRunner& runner);
// The rows as CSV: a heading line, then one line per row.
QString UserReportCsv(const TSearchResult& result);

// What the report's layout reads that its search does not give
// ("Search.NAME", "Criteria.Field3"): the layout would no longer print after
// the search changed so. Empty for a report without a layout.
QStringList LayoutFieldsMissing(const TUserReport& report, const TUserSearchRunner& runner);

// A user report's layout in the template designer. The pipelines are those
// a run lays out: "Search" with the fields the search selects, "Criteria"
// with a field per value searched for, and "Company". The preview runs the
// search as the explorer does (read-only, bound values) with the values
// given here; a report without a layout starts from its listing. Save puts
// the layout into the report's definition in ReportItem, with its search,
// and needs the designer right.
class TUserReportLayout : public report::TLayoutOwner {
public:
    // Throws when the search cannot be built (a field the dictionary no
    // longer offers ...).
    TUserReportLayout(int itemId, TUserReport report, const TUserSearchRunner& runner,
                      QVector<TSearchCondition> values);

    QString LayoutName() const override { return report_.Name; }
    QByteArray LayoutText() const override { return text_; }
    QMap<QString, QStringList> PipelineFields() override { return pipelines_; }
    report::TReportDocument MakeDocument(const report::TReportTemplate& layout) override;
    bool FixedName() const override { return true; }
    bool Exists(const QString&) const override { return false; }
    void Save(const QString& name, const QByteArray& json) override;
    QString LayoutNoun() const override { return QStringLiteral("report layout"); }
    QString SourceNoun() const override { return QStringLiteral("report's search"); }

private:
    int id_;
    TUserReport report_;
    const TUserSearchRunner& runner_;
    QVector<TSearchCondition> values_;
    QByteArray text_;
    QMap<QString, QStringList> pipelines_;
};