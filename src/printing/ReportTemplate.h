#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// A report layout, read from the JSON text stored in ReportTemplate.Template.
// Lengths are millimetres; font sizes are points.
//
//   {"page": {"size": "A4" | "Letter", "orientation": "portrait" | "landscape",
//             "margins": {"left": 12.7, "top": 12.7, "right": 12.7, "bottom": 12.7}},
//    "font": {"family": "DejaVu Sans", "size": 9},
//    "title": BAND,        first page only, below the page header
//    "pageHeader": BAND,   top of every page
//    "detail": DATABAND,   once per record of its pipeline
//    "summary": BAND,      after the last record
//    "pageFooter": BAND}   bottom of every page
//
// BAND: {"height": 10, "items": [ITEM...]}; a band grows to hold wrapped text.
// DATABAND: a BAND with "pipeline" and optionally
//   "header": BAND, printed before the first record; "repeatHeader": true
//             prints it again at the top of every page the records run onto,
//   "footer": BAND, printed after the last record,
//   "skipEmpty": true leaves out the header and footer when there is no
//                record (a table that a document of this kind may not have),
//   "groups": [{"field": "Date_", "header": BAND, "footer": BAND}],
//   "details": [DATABAND...], nested records printed after each record,
//   "link": {"Id": "MasterId"}, the nested records whose MasterId equals the
//           outer record's Id (without a link: all the pipeline's records),
//   "boldField": a field that, when "T" or true, prints the record bold,
//   "indentField": a field whose level moves items with "indent": true
//                  right by 4 mm a level.
// ITEM: {"type": ..., "x", "y", "w", "h", "font": {"size", "bold", "italic",
//        "family"}, "align": "left" | "center" | "right",
//        "valign": "top" | "center" | "bottom", "wrap": true (text flows onto
//        more lines and the band grows), "color": "#rrggbb",
//        "offsetField": a field of the item's pipeline whose value (mm) pulls
//        a right-aligned item in from the right and moves any other right,
//        "boldField": a field that, when "T" or true, prints the item bold,
//        "underlineField": a field that, when "T" or true, draws a line along
//        the bottom of the item, "border": a frame around a text, field,
//        formula or image item (pen width in mm; absent or 0: none)}
//   "text":    "text"
//   "field":   "pipeline" (default: the data band's), "field", "format"
//              ("#,##0.00", "0", "dd MMM yyyy" ...), "blankZero": true
//   "formula": "fn" one of sum, count (over "pipeline"/"field": the records
//              of the current master), page, pages, pageOfPages ("text",
//              default "Page %1 of %2"), printDate, amountInWords (of
//              "pipeline"/"field"); "format" as for fields
//   "line":    from (x, y) to (x + w, y + h); "width" (mm)
//   "box":     the rectangle; "width" (0: no border), "fill": "#rrggbb"
//   "image":   "data" (base64 PNG or JPEG) or "pipeline"/"field" (a blob)
namespace report {

struct TFont {
    QString family;
    double size = 0; // points; 0: the template's
    bool bold = false;
    bool italic = false;
};

enum class ItemType { Text, Field, Formula, Line, Box, Image };
enum class Formula { Sum, Count, Page, Pages, PageOfPages, PrintDate, AmountInWords };

struct TItem {
    ItemType type = ItemType::Text;
    QRectF rect; // within the band
    TFont font;
    Qt::Alignment align = Qt::AlignLeft;
    Qt::Alignment valign = Qt::AlignVCenter;
    bool wrap = false;
    bool indent = false;
    QString offsetField, boldField, underlineField;
    QColor color = Qt::black;
    QString text;
    QString pipeline;
    QString field;
    QString format;
    bool blankZero = false;
    Formula formula = Formula::Sum;
    double lineWidth = 0.2;
    double border = 0; // a frame around text and images (mm); 0: none
    QColor fill;
    QImage image;
};

struct TBand {
    double height = 0;
    QVector<TItem> items;
    bool isEmpty() const { return height <= 0 && items.isEmpty(); }
};

struct TDataBand;

struct TGroup {
    QString field;
    TBand header, footer;
};

struct TDataBand {
    QString pipeline;
    TBand band;
    TBand header, footer;
    bool repeatHeader = false;
    bool skipEmpty = false;
    QVector<TGroup> groups;
    QVector<TDataBand> details;
    QVector<QPair<QString, QString>> link; // outer field, nested field
    QString boldField, indentField;
};

struct TPageSetup {
    QPageSize::PageSizeId size = QPageSize::Letter;
    bool landscape = false;
    QMarginsF margins{12.7, 12.7, 12.7, 12.7};
    QSizeF sizeMM() const; // oriented
};

struct TReportTemplate {
    QString name;
    TPageSetup page;
    TFont font{QStringLiteral("DejaVu Sans"), 9};
    TBand title, pageHeader, pageFooter, summary;
    std::unique_ptr<TDataBand> detail;

    // Reads the stored JSON. Throws Exception naming the template and what is
    // wrong (not JSON, an unknown item type or formula, a missing key).
    static TReportTemplate Parse(const QString& name, const QByteArray& json);

    // Every pipeline the template reads, with the fields it reads of each.
    QMap<QString, QStringList> Uses() const;
};

// The message of a template that cannot be printed.
QString TemplateError(const QString& name, const QString& problem);

} // namespace report
