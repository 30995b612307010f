/*
 * Prints a listing through the report engine by building its layout in code. LayOutList writes a
 * JSON layout with a page header, shaded column headings and one detail band per row. It then
 * fills three pipelines, Company, List and Rows, parses the layout as a template and runs it. The
 * layout and the Rows pipeline must agree on field order: Bold, Indent, then B, O and U for each
 * column, then C for each column. This is the order in which every row's values are appended.
 */
#include "printing/ListReport.h"

#include "core/dmApp.h"
#include "printing/Pipeline.h"
#include "printing/ReportEngine.h"
#include "printing/ReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A layout item of the given type, positioned in millimetres.
QJsonObject item(const QString& type, double x, double y, double w, double h) {
    return {{"type", type}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

} // namespace

report::TReportDocument LayOutList(const TListReport& list) {
    // Printable width is the Letter width less 25.4 mm in all: 190.5 mm in portrait, 254 mm in
    // landscape.
    const double width = (list.landscape ? 279.4 : 215.9) - 25.4;
    // Field names are listed in the same order as each row's values in the loop over list.rows,
    // and that loop relies on this order.
    QStringList fields{QStringLiteral("Bold"), QStringLiteral("Indent")};
    for (int c = 0; c < list.columns.size(); ++c)
        fields << QStringLiteral("B%1").arg(c) << QStringLiteral("O%1").arg(c)
               << QStringLiteral("U%1").arg(c);
    // The shaded band comes first in the array so the heading texts sit on top of it.
    QJsonArray headings{QJsonObject{{"type", "box"},
                                    {"x", 0},
                                    {"y", 0},
                                    {"w", width},
                                    {"h", 7},
                                    {"width", 0},
                                    {"fill", "#e6ebf2"}}};
    QJsonArray cells;
    double x = 0;
    // Columns run left to right, with x adding up their widths. With widths 30 and 40, column 1
    // starts at x=30, and its text sits at 31 with width 38.
    for (int c = 0; c < list.columns.size(); ++c) {
        const TListColumn& col = list.columns[c];
        const QString field = QStringLiteral("C%1").arg(c);
        fields << field;
        QJsonObject head = item("text", x + 1, 1, col.width - 2, 5);
        head["text"] = col.heading;
        head["font"] = QJsonObject{{"size", 8}, {"bold", true}};
        QJsonObject cell = item("field", x + 1, 0.5, col.width - 2, 5);
        cell["pipeline"] = "Rows";
        cell["field"] = field;
        cell["boldField"] = QStringLiteral("B%1").arg(c);
        cell["offsetField"] = QStringLiteral("O%1").arg(c);
        cell["underlineField"] = QStringLiteral("U%1").arg(c);
        // Number cells do not wrap; text cells do.
        cell["wrap"] = !col.number;
        if (!col.format.isEmpty())
            cell["format"] = col.format;
        if (col.indent)
            cell["indent"] = true;
        // A number column right-aligns both its heading and its cell.
        if (col.number)
            head["align"] = cell["align"] = "right";
        // Centring overrides only the heading's alignment, never the cell's.
        if (list.centerHeadings)
            head["align"] = "center";
        headings << head;
        cells << cell;
        x += col.width;
    }
    QJsonArray top{QJsonObject{{"type", "field"},
                               {"pipeline", "Company"},
                               {"field", "Name"},
                               {"x", 0},
                               {"y", 0},
                               {"w", width},
                               {"h", 7},
                               {"font", QJsonObject{{"size", 13}, {"bold", true}}}},
                   QJsonObject{{"type", "field"},
                               {"pipeline", "List"},
                               {"field", "Title"},
                               {"x", 0},
                               {"y", 7},
                               {"w", width},
                               {"h", 6},
                               {"font", QJsonObject{{"size", 11}, {"bold", true}}}}};
    // The "Date:" and "Page:" labels start 60 mm from the right edge. Their values fill the last
    // 46 mm, flush right.
    auto label = [&](const QString& text, double at) {
        QJsonObject o = item("text", width - 60, at, 14, 5);
        o["text"] = text;
        o["font"] = QJsonObject{{"size", 8}};
        return o;
    };
    auto formula = [&](const QString& fn, const QString& text, double at) {
        QJsonObject o = item("formula", width - 46, at, 46, 5);
        o["fn"] = fn;
        if (!text.isEmpty())
            o["text"] = text;
        o["align"] = "right";
        o["font"] = QJsonObject{{"size", 8}};
        return o;
    };
    top << label(QStringLiteral("Date:"), 0) << formula(QStringLiteral("printDate"), {}, 0)
        << label(QStringLiteral("Page:"), 5)
        << formula(QStringLiteral("pageOfPages"), QStringLiteral("%1 of %2"), 5);
    // Subtitles start below the title at 13 mm, one every 5 mm. With two subtitles y ends at 23,
    // and the page header is 26 mm high.
    double y = 13;
    for (int i = 0; i < list.subtitles.size(); ++i, y += 5)
        top << QJsonObject{{"type", "field"},
                           {"pipeline", "List"},
                           {"field", QStringLiteral("Subtitle%1").arg(i)},
                           {"x", 0},
                           {"y", y},
                           {"w", width},
                           {"h", 5}};
    const QJsonObject layout{
        {"page", QJsonObject{{"size", "Letter"},
                             {"orientation", list.landscape ? "landscape" : "portrait"}}},
        {"pageHeader", QJsonObject{{"height", y + 3}, {"items", top}}},
        {"detail", QJsonObject{{"pipeline", "Rows"},
                               {"height", 6},
                               {"items", cells},
                               {"boldField", "Bold"},
                               {"indentField", "Indent"},
                               {"header", QJsonObject{{"height", 8.5}, {"items", headings}}},
                               {"repeatHeader", true}}}};

    // The List pipeline has a single row holding the title and each subtitle under SubtitleN.
    QStringList listFields{QStringLiteral("Title")};
    QVariantList listValues{list.title};
    for (int i = 0; i < list.subtitles.size(); ++i) {
        listFields << QStringLiteral("Subtitle%1").arg(i);
        listValues << list.subtitles[i];
    }
    report::TPipeline header(QStringLiteral("List"), listFields, {listValues});
    report::TPipeline rows(QStringLiteral("Rows"), fields);
    for (const TListRow& r : list.rows) {
        // Booleans travel as "T"/"F" strings, both for the row and for each cell style.
        QVariantList values{r.bold ? QStringLiteral("T") : QStringLiteral("F"), r.indent};
        for (int c = 0; c < list.columns.size(); ++c) {
            // value(c) gives a default style (not bold, no offset, no underline) when the row has
            // fewer styles than columns.
            const TListCellStyle style = r.cells.value(c);
            values << (style.bold ? QStringLiteral("T") : QStringLiteral("F")) << style.offset
                   << (style.underline ? QStringLiteral("T") : QStringLiteral("F"));
        }
        // Cell values come last, matching the position of the C fields in the field list.
        values << r.values;
        rows.AddRow(values);
    }
    // Without an open data file the company row is empty.
    const db::Row company = dmApp && dmApp->IsOpen() ? dmApp->Company() : db::Row();
    report::TPipeline companyRow = report::TPipeline::FromRow(QStringLiteral("Company"), company);
    // An explicit company name wins. Otherwise, when the data file's company row has no fields, a
    // one-field pipeline is built holding list.company.
    if (companyRow.Fields().isEmpty() || !list.company.isEmpty()) {
        companyRow = report::TPipeline(QStringLiteral("Company"), {QStringLiteral("Name")});
        companyRow.AddRow({list.company});
    }
    // The template is named after the listing's title.
    const report::TReportTemplate t = report::TReportTemplate::Parse(
        list.title, QJsonDocument(layout).toJson(QJsonDocument::Compact));
    return report::TReportEngine::Run(t, {companyRow, header, rows});
}
