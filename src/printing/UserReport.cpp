/*
 * Turns a stored user search (table, joins, fields, conditions, sort order) into a select with
 * bound parameters, runs it in a read-only snapshot, and lays the rows out either as a plain
 * listing or through a report-engine template over the "Search", "Criteria" and "Company"
 * pipelines. In Build, each table and field name is checked by TNames against the data dictionary
 * for its use before it is written into the SQL text, while condition values go through TWhereDef
 * as bound parameters. TUserSearch and TUserReport convert to and from the stored JSON.
 * ListingLayout and TUserReportLayout give the template designer a starting layout, the pipeline
 * field lists and a preview. CriteriaValues, CriteriaPipeline and ListingLayout share one
 * numbering of condition values, so Field1, Field2 ... mean the same value in a run, a layout and
 * the designer.
 */
#include "printing/UserReport.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/WhereDef.h"
#include "printing/ListReport.h"
#include "printing/ReportEngine.h"
#include "printing/ReportFolders.h"
#include "printing/ReportStore.h"
#include "printing/ReportTemplate.h"
#include "printing/TemplateDesignerModel.h"
#include "util/Csv.h"
#include "util/DateRoutines.h"
#include "util/Money.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

namespace {

// A value that is not an array gives an empty list, and a non-string element gives an empty
// string, as QJsonValue's conversions do.
QStringList stringsOf(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

QJsonArray arrayOf(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list)
        a << s;
    return a;
}

// Relies on the order of the condition codes: every code up to and including cBetween takes a
// typed value, and any code above it is treated as taking none.
bool needsValue(int condition) {
    return condition <= TWhereDef::cBetween;
}

// The dictionary's alias when it has one, otherwise the field's qualified name; headings, criteria
// text and error messages all use this.
QString label(const TDictField& f) {
    return f.Alias.isEmpty() ? f.Qualified() : f.Alias;
}

// The checks every name of a search passes before it reaches the select.
class TNames {
public:
    // Registers the search table first, then each join's table in turn, checking the join's From
    // field before its table is registered. A From field must therefore lie in a table already in
    // the search, and the To field must lie in the joined table. For example, a join of CustAcct
    // from SalesInv.CustAcctId to CustAcct.Id passes with SalesInv as the main table.
    TNames(const TDataDictionary& dict, const TUserSearch& search) : dict_(dict) {
        table(search.Table);
        for (const TSearchJoin& j : search.Joins) {
            const TDictField& from = field(j.From, "join");
            table(j.Table);
            const TDictField& to = field(j.To, "join");
            // Compared without case, since the dictionary's spelling of the table may differ from
            // the one in the stored search.
            if (to.Table.compare(j.Table, Qt::CaseInsensitive) != 0 ||
                from.Table.compare(j.Table, Qt::CaseInsensitive) == 0)
                throw Exception(
                    QStringLiteral("The join of %1 must link one of its fields to a field of a "
                                   "table before it!")
                        .arg(j.Table));
        }
    }

    // A field of one of the search's tables, offered by the dictionary.
    const TDictField& field(const QString& qualified, const char* use) const {
        // Splits on the first dot, so "SalesInv.Date_" gives table "SalesInv" and field "Date_". A
        // name without a dot, or one starting with a dot, gives empty strings for both parts.
        const qsizetype dot = qualified.indexOf(u'.');
        const QString t = dot > 0 ? qualified.left(dot) : QString();
        const QString f = dot > 0 ? qualified.mid(dot + 1) : QString();
        const TDictField* found = dict_.Field(t, f);
        // These names are written into the select text as they are, so only plain identifiers are
        // accepted. The table must also be one this search has registered, not merely one the
        // dictionary knows.
        if (!found || !TDataDictionary::IsIdentifier(found->Table) ||
            !TDataDictionary::IsIdentifier(found->Name) || !tables_.contains(t.toUpper()))
            throw Exception(
                QStringLiteral("Field \"%1\" is not offered for this search!").arg(qualified));
        // The use decides which dictionary flag applies: "select" needs Selectable, "search" needs
        // Searchable and a non-negative filter type, "sort" needs Sortable, and any other use (the
        // "join" calls) needs no flag.
        const bool allowed = qstrcmp(use, "select") == 0 ? found->Selectable
                             : qstrcmp(use, "search") == 0
                                 ? found->Searchable && found->FilterType() >= 0
                             : qstrcmp(use, "sort") == 0 ? found->Sortable
                                                         : true;
        if (!allowed)
            throw Exception(QStringLiteral("Field \"%1\" cannot be used to %2!")
                                .arg(label(*found), QLatin1String(use)));
        return *found;
    }

    // Called only with the search table and join tables the constructor registered. It returns the
    // dictionary's spelling, so the select uses that spelling rather than the user's casing.
    const QString& tableName(const QString& name) const {
        return canonical_.find(name.toUpper()).value();
    }

private:
    // A table given twice throws. The select uses no table aliases, so each table can appear in it
    // once only.
    void table(const QString& name) {
        const TDictTable* t = dict_.Table(name);
        if (!t || !TDataDictionary::IsIdentifier(t->Name))
            throw Exception(QStringLiteral("Table \"%1\" is not offered for searches!").arg(name));
        if (tables_.contains(t->Name.toUpper()))
            throw Exception(QStringLiteral("Table \"%1\" is in the search twice!").arg(name));
        tables_.insert(t->Name.toUpper());
        canonical_.insert(t->Name.toUpper(), t->Name);
    }

    const TDataDictionary& dict_;
    // Upper-cased dictionary names, so membership tests ignore case.
    QSet<QString> tables_;
    // Upper-cased name to the dictionary's own spelling of the table.
    QMap<QString, QString> canonical_;
};

// The text a filter row takes for a value: a date (or date macro) as its day
// number, anything else as typed.
QString filterValue(const TDictField& f, const QString& text, QDate today) {
    // Non-date fields and blank values pass through as typed. A date or date macro is resolved
    // against the `today` handed to Build, not against the clock, and is written as a whole day
    // number.
    if (f.FilterType() != TWhereDef::ftDate || text.trimmed().isEmpty())
        return text;
    try {
        return QString::number(ToDayNumber(ParseDateMacro(text, today)), 'f', 0);
    } catch (const DateConvertError&) {
        throw Exception(
            QStringLiteral("'%1' is not a valid date for %2").arg(text.trimmed(), label(f)));
    }
}

// Gives the cell text for the CSV export: empty for null or invalid values, Money to four
// decimals, and a date-time at midnight as its ISO date alone. Other values are written as their
// trimmed text.
QString csvText(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toString(4);
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(Qt::ISODate);
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString().trimmed();
}

} // namespace

// ---- The definition ----

QStringList TUserSearch::TableNames() const {
    QStringList out{Table};
    for (const TSearchJoin& j : Joins)
        out << j.Table;
    return out;
}

// Writes the key names that FromJson reads back; the join type is written as the word "left" or
// "inner".
QJsonObject TUserSearch::ToJson() const {
    QJsonArray joins;
    for (const TSearchJoin& j : Joins)
        joins << QJsonObject{{"table", j.Table},
                             {"type", j.Left ? "left" : "inner"},
                             {"from", j.From},
                             {"to", j.To}};
    QJsonArray conditions;
    for (const TSearchCondition& c : Conditions)
        conditions << QJsonObject{{"field", c.Field},
                                  {"condition", c.Condition},
                                  {"value", c.Value},
                                  {"value2", c.Value2},
                                  {"mandatory", c.Mandatory}};
    return {{"table", Table},
            {"joins", joins},
            {"fields", arrayOf(Fields)},
            {"conditions", conditions},
            {"orderBy", arrayOf(OrderBy)}};
}

// Missing keys give empty strings, condition 0, false and empty lists. Nothing is checked here:
// names are refused only when Build runs.
TUserSearch TUserSearch::FromJson(const QJsonObject& o) {
    TUserSearch s;
    s.Table = o.value(u"table").toString();
    for (const QJsonValue& v : o.value(u"joins").toArray()) {
        const QJsonObject j = v.toObject();
        s.Joins << TSearchJoin{j.value(u"table").toString(),
                               j.value(u"type").toString() == QLatin1String("left"),
                               j.value(u"from").toString(), j.value(u"to").toString()};
    }
    s.Fields = stringsOf(o.value(u"fields"));
    for (const QJsonValue& v : o.value(u"conditions").toArray()) {
        const QJsonObject c = v.toObject();
        s.Conditions << TSearchCondition{
            c.value(u"field").toString(), c.value(u"condition").toInt(),
            c.value(u"value").toString(), c.value(u"value2").toString(),
            c.value(u"mandatory").toBool()};
    }
    s.OrderBy = stringsOf(o.value(u"orderBy"));
    return s;
}

QByteArray TUserReport::ToJson() const {
    QJsonObject o{{"search", Search.ToJson()}};
    // With no layout, the key is left out, so Parse reads an empty Layout and the report prints as
    // the listing.
    if (!Layout.isEmpty())
        o.insert(QStringLiteral("layout"), Layout);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

TUserReport TUserReport::Parse(const QString& name, const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw Exception(QStringLiteral("Report \"%1\" is not a report definition: %2!")
                            .arg(name, error.error != QJsonParseError::NoError
                                           ? error.errorString()
                                           : QStringLiteral("not a JSON object")));
    TUserReport r;
    r.Name = name;
    // A missing "search" gives an empty search, which Build later refuses.
    r.Search = TUserSearch::FromJson(doc.object().value(u"search").toObject());
    r.Layout = doc.object().value(u"layout").toObject();
    if (!r.Layout.isEmpty())
        report::TReportTemplate::Parse(name, QJsonDocument(r.Layout).toJson());
    return r;
}

// ---- Building and running the search ----

TSearchQuery TUserSearchRunner::Build(const TUserSearch& search, QDate today) const {
    // Constructing TNames checks the tables and joins first, so a bad table is reported before any
    // field is.
    const TNames names(dict_, search);
    TSearchQuery q;
    if (search.Fields.isEmpty())
        throw Exception(QStringLiteral("Choose at least one field to show!"));

    // The pipeline's field names: the field's own name, or table and field
    // where two tables have a field of that name.
    QMap<QString, int> nameCount;
    // Field names are counted without case, so that shared names are found across tables.
    for (const QString& qf : search.Fields) {
        const TDictField& f = names.field(qf, "select");
        q.Fields << &f;
        ++nameCount[f.Name.toUpper()];
    }
    QStringList select;
    for (qsizetype i = 0; i < q.Fields.size(); ++i) {
        const TDictField& f = *q.Fields[i];
        // If SalesInv.Ref and CustAcct.Ref are both selected, their columns are "SalesInv_Ref" and
        // "CustAcct_Ref", while a lone CustAcct.Name stays "Name".
        q.Columns << (nameCount.value(f.Name.toUpper()) > 1 ? f.Table + u'_' + f.Name : f.Name);
        q.Headings << label(f);
        // Each item is aliased by position (C1, C2 ...). Run reads values by index, so Fields,
        // Columns, Headings and the select list must stay in the same order.
        select << QStringLiteral("%1.%2 as C%3").arg(f.Table, f.Name).arg(i + 1);
    }

    QString sql = QStringLiteral("select ") + select.join(QStringLiteral(", ")) +
                  QStringLiteral(" from ") + names.tableName(search.Table);
    for (const TSearchJoin& j : search.Joins) {
        const TDictField& from = names.field(j.From, "join");
        const TDictField& to = names.field(j.To, "join");
        // Each join's condition puts the joined table's field first: "to = from".
        sql += QStringLiteral(" %1 join %2 on %3 = %4")
                   .arg(j.Left ? QStringLiteral("left") : QStringLiteral("inner"),
                        names.tableName(j.Table), to.Qualified(), from.Qualified());
    }

    // The conditions go through the list filters' builder: markers and bound
    // values only.
    std::vector<TFilterRow> rows;
    // Kept parallel with rows, so index i in SetRow below reaches the condition whose TFilterRow
    // was pushed i-th.
    QVector<const TSearchCondition*> used;
    for (const TSearchCondition& c : search.Conditions) {
        const TDictField& f = names.field(c.Field, "search");
        const bool between = c.Condition == TWhereDef::cBetween;
        // A between counts as empty only when both values are blank; any other condition counts as
        // empty when its first value is blank.
        const bool empty =
            c.Value.trimmed().isEmpty() && (!between || c.Value2.trimmed().isEmpty());
        // Only value-taking conditions are skipped when blank. A mandatory one throws instead, and
        // conditions that need no value always go in.
        if (needsValue(c.Condition) && empty) {
            if (c.Mandatory)
                throw Exception(QStringLiteral("A value is required for %1!").arg(label(f)));
            continue;
        }
        // A between with just one of its two values throws, whether or not it is mandatory.
        if (between && (c.Value.trimmed().isEmpty() || c.Value2.trimmed().isEmpty()))
            throw Exception(
                QStringLiteral("Both values are required for %1 between!").arg(label(f)));
        TFilterRow row;
        row.FieldName = f.Qualified();
        row.FieldType = f.FilterType();
        row.DisplayName = label(f);
        rows.push_back(row);
        used << &c;
    }
    TWhereDef where;
    where.FillFields(QStringLiteral("UserSearch"), std::move(rows));
    // SetRow addresses the rows FillFields received, so this second pass runs after it, in the
    // same order.
    for (qsizetype i = 0; i < used.size(); ++i) {
        const TSearchCondition& c = *used[i];
        const TDictField& f = names.field(c.Field, "search");
        where.SetRow(int(i), true, c.Condition, filterValue(f, c.Value, today),
                     filterValue(f, c.Value2, today));
    }
    // The where text carries markers only; the typed values come back in clause.params, which Run
    // binds by name.
    const WhereClause clause = where.BuildWhere(today);
    sql = AddWhereLines(sql, clause.lines);
    q.Params = clause.params;

    QStringList order;
    // Each sort field must be Sortable, and each is written qualified by its table.
    for (const QString& qf : search.OrderBy)
        order << names.field(qf, "sort").Qualified();
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    q.Sql = sql;
    return q;
}

TSearchResult TUserSearchRunner::Run(const TUserSearch& search, QDate today) const {
    // Build runs first, so a bad search is reported even when no data file is open.
    const TSearchQuery q = Build(search, today);
    if (!dmApp || !dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    TSearchResult result;
    result.Rows = report::TPipeline(QStringLiteral("Search"), q.Columns);
    result.Headings = q.Headings;
    for (const TDictField* f : q.Fields)
        result.Numbers << f->IsNumber();
    {
        // A read-only snapshot of its own: whatever the select does, it can
        // write nothing, and it waits for no one.
        db::Transaction tr(dmApp->Db());
        tr.start(db::Transaction::Mode::Snapshot);
        db::Statement st(dmApp->Db(), q.Sql);
        // Parameters are bound by name, as BuildWhere produced them.
        for (auto it = q.Params.begin(); it != q.Params.end(); ++it)
            st.setParam(it.key(), it.value());
        st.open(tr);
        while (st.fetch()) {
            QVariantList values;
            // Values are read by position, matching the C1, C2 ... order of q.Columns.
            for (int i = 0; i < q.Columns.size(); ++i)
                values << st.value(i);
            result.Rows.AddRow(values);
        }
        st.close();
        tr.commit();
    }
    result.CriteriaValues = CriteriaValues(search.Conditions);
    // Builds one line of criteria text per condition that took part. A value-taking condition with
    // a blank value is skipped, as Build left it out, and a condition that takes no value shows
    // only its name and condition. Once Build has passed, a between has both values or neither.
    for (const TSearchCondition& c : search.Conditions) {
        // The field is looked up by its qualified name alone; a field the dictionary does not know
        // is shown as stored.
        const TDictField* f = dict_.Field(c.Field);
        const QString name = f ? label(*f) : c.Field;
        QString text = name + u' ' + TWhereDef::ConditionText(c.Condition);
        if (c.Condition == TWhereDef::cBetween) {
            if (c.Value.trimmed().isEmpty())
                continue;
            text += u' ' + c.Value.trimmed() + QStringLiteral(" and ") + c.Value2.trimmed();
        } else if (needsValue(c.Condition)) {
            if (c.Value.trimmed().isEmpty())
                continue;
            text += u' ' + c.Value.trimmed();
        }
        result.CriteriaText << text;
    }
    return result;
}

// ---- Criteria, layout and export ----

QStringList CriteriaValues(const QVector<TSearchCondition>& conditions) {
    // Values are trimmed. For example, conditions [like "AC", between "1" and "9", a condition
    // with no value] give ["AC", "1", "9", ""], so Field3 is "9" and Field4 is empty.
    QStringList values;
    for (const TSearchCondition& c : conditions) {
        if (c.Condition == TWhereDef::cBetween)
            values << c.Value.trimmed() << c.Value2.trimmed();
        else
            values << c.Value.trimmed();
    }
    return values;
}

report::TPipeline CriteriaPipeline(const QStringList& values, int fields) {
    // With fields 5 and three values, the pipeline has Field1 to Field5, and Field4 and Field5 are
    // empty because QStringList::value gives an empty string past the end.
    const int n = std::max<int>(fields, int(values.size()));
    QStringList names;
    QVariantList row;
    for (int i = 0; i < n; ++i) {
        names << QStringLiteral("Field%1").arg(i + 1);
        row << values.value(i);
    }
    return report::TPipeline(QStringLiteral("Criteria"), names, {row});
}

report::TReportDocument LayOutUserReport(const TUserReport& r, const TSearchResult& result) {
    if (r.Layout.isEmpty()) {
        TListReport list;
        list.title = r.Name;
        list.subtitles = result.CriteriaText;
        const int n = int(result.Headings.size());
        // With 8 columns, the listing is landscape and each column gets 254 / 8 = 31.75. With 4
        // columns, it is portrait and each column gets 190.5 / 4 = 47.625. std::max keeps a search
        // with no headings from dividing by zero.
        list.landscape = n > 6;
        const double width = (list.landscape ? 254.0 : 190.5) / std::max(n, 1);
        for (int c = 0; c < n; ++c) {
            TListColumn col;
            col.heading = result.Headings[c];
            col.width = width;
            // QVector::value gives false past the end, so a missing flag means left-aligned.
            col.number = result.Numbers.value(c);
            list.columns << col;
        }
        for (int i = 0; i < result.Rows.RowCount(); ++i) {
            TListRow row;
            for (int c = 0; c < n; ++c)
                row.values << result.Rows.Value(i, c);
            list.rows << row;
        }
        return LayOutList(list);
    }
    // The stored layout is parsed again on each call, and the template overload does the work.
    return LayOutUserReport(
        report::TReportTemplate::Parse(r.Name, QJsonDocument(r.Layout).toJson()), result);
}

report::TReportDocument LayOutUserReport(const report::TReportTemplate& layout,
                                         const TSearchResult& result) {
    // As many criteria fields as the layout reads, so one past the values
    // prints empty.
    static const QRegularExpression fieldN(QStringLiteral("^Field(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    int criteriaFields = 0;
    // Takes the highest FieldN the layout reads from "Criteria", without case. A layout reading
    // Field2 and Field7 with three values gets Field1 to Field7.
    for (const QString& f : layout.Uses().value(QStringLiteral("Criteria"))) {
        const auto m = fieldN.match(f);
        if (m.hasMatch())
            criteriaFields = std::max(criteriaFields, m.captured(1).toInt());
    }
    // With no data file open, "Company" is built from an empty row.
    const db::Row company = dmApp && dmApp->IsOpen() ? dmApp->Company() : db::Row();
    return report::TReportEngine::Run(
        layout, {report::TPipeline::FromRow(QStringLiteral("Company"), company), result.Rows,
                 CriteriaPipeline(result.CriteriaValues, criteriaFields)});
}

namespace {

// The search as the designer reads its fields: stored values may be empty.
TUserSearch withoutRequiredValues(TUserSearch search) {
    // Build throws for a mandatory condition with no value. The designer has no values to give, so
    // clearing Mandatory lets Build leave those conditions out instead.
    for (TSearchCondition& c : search.Conditions)
        c.Mandatory = false;
    return search;
}

} // namespace

report::TReportTemplate ListingLayout(const TUserReport& r, const TUserSearchRunner& runner) {
    using namespace report;
    // Only the query's field list, columns and headings are used; nothing is run.
    const TSearchQuery q = runner.Build(withoutRequiredValues(r.Search));
    TReportTemplate t;
    t.name = r.Name;
    const int n = int(q.Columns.size());
    t.page.landscape = n > 6;
    // The printable width is the page size less the left and right margins, shared out equally
    // among the columns.
    const double width = t.page.sizeMM().width() - t.page.margins.left() - t.page.margins.right();
    const double column = width / std::max(n, 1);
    auto text = [](const QString& caption, QRectF rect, bool bold = false, double size = 0) {
        TItem it;
        it.type = ItemType::Text;
        it.text = caption;
        it.rect = rect;
        it.font.bold = bold;
        it.font.size = size;
        return it;
    };
    auto field = [](const QString& pipeline, const QString& name, QRectF rect) {
        TItem it;
        it.type = ItemType::Field;
        it.pipeline = pipeline;
        it.field = name;
        it.rect = rect;
        return it;
    };

    // The title: whose report, which one, and what was searched for; the
    // criteria fields keep the numbering of CriteriaValues.
    TItem company =
        field(QStringLiteral("Company"), QStringLiteral("Name"), QRectF(0, 0, width, 6));
    company.font.bold = true;
    company.font.size = 11;
    t.title.items << company << text(r.Name, QRectF(0, 6, width, 7), true, 13);
    // Condition lines start below the company name (0 to 6) and the report name (6 to 13), one
    // 5-high line each.
    double y = 14;
    // Numbered as in CriteriaValues: each condition advances the number, and a between advances it
    // twice, even when the condition prints no value. For example, [like, between, no value,
    // equals] reads Field1, then Field2 and Field3, then Field5.
    int value = 1;
    for (const TSearchCondition& c : r.Search.Conditions) {
        const TDictField* f = runner.Dictionary().Field(c.Field);
        t.title.items << text((f ? label(*f) : c.Field) + u' ' +
                                  TWhereDef::ConditionText(c.Condition),
                              QRectF(0, y, 60, 5));
        if (needsValue(c.Condition))
            t.title.items << field(QStringLiteral("Criteria"), QStringLiteral("Field%1").arg(value),
                                   QRectF(61, y, 40, 5));
        ++value;
        if (c.Condition == TWhereDef::cBetween) {
            t.title.items << text(QStringLiteral("and"), QRectF(102, y, 8, 5))
                          << field(QStringLiteral("Criteria"), QStringLiteral("Field%1").arg(value),
                                   QRectF(111, y, 40, 5));
            ++value;
        }
        y += 5;
    }
    // Two units of space are left below the last condition line.
    t.title.height = y + 2;

    // The captions over the columns, under the title on the first page and
    // at the top of every page the rows run onto, and a field per column
    // below them.
    t.detail = std::make_unique<TDataBand>();
    t.detail->pipeline = QStringLiteral("Search");
    t.detail->band.height = 5;
    t.detail->header.height = 7;
    t.detail->repeatHeader = true;
    for (int c = 0; c < n; ++c) {
        // Each cell is inset 0.5 on both sides of its column, so neighbouring texts do not touch.
        const QRectF cell(c * column + 0.5, 0, column - 1, 5);
        // Numeric columns are right-aligned, both caption and data, as the listing does.
        const Qt::Alignment align = q.Fields[c]->IsNumber() ? Qt::AlignRight : Qt::AlignLeft;
        TItem caption = text(q.Headings[c], cell, true);
        caption.align = align;
        t.detail->header.items << caption;
        TItem data = field(QStringLiteral("Search"), q.Columns[c], cell);
        data.align = align;
        t.detail->band.items << data;
    }
    TItem rule;
    rule.type = ItemType::Line;
    // The rule sits at 6, under the 5-high captions, inside the 7-high header.
    rule.rect = QRectF(0, 6, width, 0);
    rule.lineWidth = 0.25;
    t.detail->header.items << rule;

    t.pageFooter.height = 6;
    TItem page;
    page.type = ItemType::Formula;
    page.formula = Formula::PageOfPages;
    page.text = QStringLiteral("Page %1 of %2");
    // The page number is right-aligned in the last 50 units of the printable width.
    page.rect = QRectF(width - 50, 1, 50, 5);
    page.align = Qt::AlignRight;
    t.pageFooter.items << page;
    return t;
}

TUserReportLayout::TUserReportLayout(int itemId, TUserReport report,
                                     const TUserSearchRunner& runner,
                                     QVector<TSearchCondition> values)
    : id_(itemId), report_(std::move(report)), runner_(runner), values_(std::move(values)) {
    // Throws, as the header states, when the search no longer builds; mandatory values are cleared
    // so that blank stored values do not throw.
    const TSearchQuery q = runner_.Build(withoutRequiredValues(report_.Search));
    pipelines_.insert(QStringLiteral("Search"), q.Columns);
    // The number of Criteria fields follows the stored conditions: two for a between and one for
    // each other condition.
    pipelines_.insert(QStringLiteral("Criteria"),
                      CriteriaPipeline(CriteriaValues(report_.Search.Conditions)).Fields());
    const db::Row company = dmApp && dmApp->IsOpen() ? dmApp->Company() : db::Row();
    pipelines_.insert(QStringLiteral("Company"),
                      report::TPipeline::FromRow(QStringLiteral("Company"), company).Fields());
    // A report without a layout opens on the generated listing template, turned into text;
    // otherwise the stored layout JSON is used.
    text_ = report_.Layout.isEmpty() ? report::TemplateToText(ListingLayout(report_, runner_))
                                     : QJsonDocument(report_.Layout).toJson();
}

report::TReportDocument TUserReportLayout::MakeDocument(const report::TReportTemplate& layout) {
    TUserSearch search = report_.Search;
    // The given values replace the stored conditions wholesale, so an empty values_ runs the
    // search with no conditions at all.
    search.Conditions = values_;
    return LayOutUserReport(layout, runner_.Run(search));
}

void TUserReportLayout::Save(const QString& name, const QByteArray& json) {
    // The design right is checked before anything is read or written.
    ReportStore::CheckDesignRight();
    // The stored definition keeps its search; only the layout changes.
    const QJsonDocument layout = QJsonDocument::fromJson(json);
    if (!layout.isObject() || layout.object().isEmpty())
        throw Exception(QStringLiteral("The layout of \"%1\" is not a report template!").arg(name));
    // The definition is reloaded from the item rather than taken from report_; a stored text that
    // no longer parses makes the save throw.
    TUserReport stored = TUserReport::Parse(name, ReportFolders::LoadItem(id_));
    stored.Layout = layout.object();
    ReportFolders::SaveItem(id_, stored.ToJson());
    // Updated only after SaveItem returns, so a failed save leaves the designer's copy unchanged.
    report_.Layout = stored.Layout;
}

QString UserReportCsv(const TSearchResult& result) {
    // The number of columns comes from Headings, and each cell goes through csvText.
    QString out = CsvLine(result.Headings) + u'\n';
    for (int i = 0; i < result.Rows.RowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < result.Headings.size(); ++c)
            cells << csvText(result.Rows.Value(i, c));
        out += CsvLine(cells) + u'\n';
    }
    return out;
}

QStringList LayoutFieldsMissing(const TUserReport& report, const TUserSearchRunner& runner) {
    if (report.Layout.isEmpty())
        return {};
    // Built only to obtain the pipeline field lists, with id 0 and no values; nothing is run or
    // saved. It throws if the search no longer builds.
    TUserReportLayout owner(0, report, runner, {});
    const QMap<QString, QStringList> given = owner.PipelineFields();
    const report::TReportTemplate layout = report::TReportTemplate::Parse(
        report.Name, QJsonDocument(report.Layout).toJson(QJsonDocument::Compact));
    QStringList missing;
    const QMap<QString, QStringList> uses = layout.Uses();
    for (auto it = uses.begin(); it != uses.end(); ++it)
        for (const QString& field : it.value())
            if (!given.value(it.key()).contains(field, Qt::CaseInsensitive))
                missing << it.key() + u'.' + field;
    return missing;
}
