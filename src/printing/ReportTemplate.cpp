/*
 * Turns a template's JSON text into a TReportTemplate tree and lists which data fields that tree
 * reads. Parse checks that the text is a non-empty JSON object, then hands each section to
 * TParser. Its page, band, dataBand and item readers fill in defaults for absent keys and throw
 * through fail, naming the template, at the first unknown or missing value. Each data band passes
 * its pipeline down to its items as their default. Uses walks the finished tree with addUse,
 * bandUses and dataBandUses to gather the fields read from each pipeline.
 */
#include "printing/ReportTemplate.h"

#include "core/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace report {

QString TemplateError(const QString& name, const QString& problem) {
    // For name "Invoice" and problem "not a JSON object" this gives: Report template "Invoice":
    // not a JSON object!
    return QStringLiteral("Report template \"%1\": %2!").arg(name, problem);
}

QSizeF TPageSetup::sizeMM() const {
    // A4 comes back as 210 × 297 mm; landscape swaps it to 297 × 210.
    const QSizeF s = QPageSize(size).size(QPageSize::Millimeter);
    return landscape ? s.transposed() : s;
}

namespace {

// Reads one template; every problem is thrown with the template's name.
class TParser {
public:
    explicit TParser(const QString& name) : name_(name) {}

    // The first problem ends parsing; nothing partly read is returned.
    [[noreturn]] void fail(const QString& problem) const {
        throw Exception(TemplateError(name_, problem));
    }

    TPageSetup page(const QJsonObject& o) const {
        TPageSetup p;
        // An absent size means Letter. The compare ignores case, so "a4" is A4; any other name
        // fails.
        const QString size = o.value(u"size").toString(QStringLiteral("Letter"));
        if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            p.size = QPageSize::A4;
        else if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
            p.size = QPageSize::Letter;
        else
            fail(QStringLiteral("unknown page size \"%1\"").arg(size));
        // Only the exact lower-case "landscape" turns the page; any other or absent value leaves
        // it portrait.
        p.landscape = o.value(u"orientation").toString() == QLatin1String("landscape");
        const QJsonObject m = o.value(u"margins").toObject();
        // Each margin that is absent or not a number falls back to 12.7 mm on its own.
        p.margins = QMarginsF(m.value(u"left").toDouble(12.7), m.value(u"top").toDouble(12.7),
                              m.value(u"right").toDouble(12.7), m.value(u"bottom").toDouble(12.7));
        return p;
    }

    // Only keys present in o replace base's values, so {"bold": true} keeps base's family and
    // size.
    static TFont font(const QJsonObject& o, const TFont& base) {
        TFont f = base;
        if (o.contains(u"family"))
            f.family = o.value(u"family").toString();
        if (o.contains(u"size"))
            f.size = o.value(u"size").toDouble();
        if (o.contains(u"bold"))
            f.bold = o.value(u"bold").toBool();
        if (o.contains(u"italic"))
            f.italic = o.value(u"italic").toBool();
        return f;
    }

    Qt::Alignment align(const QString& text, Qt::Alignment fallback) const {
        // An empty or absent name keeps the caller's fallback.
        if (text.isEmpty())
            return fallback;
        // The horizontal and vertical readers share this map, so each accepts all five names; case
        // must match.
        static const QMap<QString, Qt::Alignment> names{
            {QStringLiteral("left"), Qt::AlignLeft},
            {QStringLiteral("right"), Qt::AlignRight},
            {QStringLiteral("center"), Qt::AlignHCenter},
            {QStringLiteral("top"), Qt::AlignTop},
            {QStringLiteral("bottom"), Qt::AlignBottom}};
        if (!names.contains(text))
            fail(QStringLiteral("unknown alignment \"%1\"").arg(text));
        return names.value(text);
    }

    QColor color(const QJsonValue& v, const QColor& fallback) const {
        // Absent or null keeps the fallback; any other value that QColor cannot read fails.
        if (v.isUndefined() || v.isNull())
            return fallback;
        const QColor c = QColor::fromString(v.toString());
        if (!c.isValid())
            fail(QStringLiteral("unknown colour \"%1\"").arg(v.toString()));
        return c;
    }

    TItem item(const QJsonObject& o, const QString& bandPipeline) const {
        static const QMap<QString, ItemType> types{{QStringLiteral("text"), ItemType::Text},
                                                   {QStringLiteral("field"), ItemType::Field},
                                                   {QStringLiteral("formula"), ItemType::Formula},
                                                   {QStringLiteral("line"), ItemType::Line},
                                                   {QStringLiteral("box"), ItemType::Box},
                                                   {QStringLiteral("image"), ItemType::Image}};
        static const QMap<QString, Formula> formulas{
            {QStringLiteral("sum"), Formula::Sum},
            {QStringLiteral("count"), Formula::Count},
            {QStringLiteral("page"), Formula::Page},
            {QStringLiteral("pages"), Formula::Pages},
            {QStringLiteral("pageOfPages"), Formula::PageOfPages},
            {QStringLiteral("printDate"), Formula::PrintDate},
            {QStringLiteral("amountInWords"), Formula::AmountInWords}};
        // A missing type reads as an empty string and fails as unknown.
        const QString type = o.value(u"type").toString();
        if (!types.contains(type))
            fail(QStringLiteral("unknown item type \"%1\"").arg(type));
        TItem it;
        it.type = types.value(type);
        // Absent coordinates and sizes read as 0.
        it.rect = QRectF(o.value(u"x").toDouble(), o.value(u"y").toDouble(),
                         o.value(u"w").toDouble(), o.value(u"h").toDouble());
        // Item fonts start from an empty TFont, so an item with no font keeps size 0 and no
        // family.
        it.font = font(o.value(u"font").toObject(), TFont{});
        it.align = align(o.value(u"align").toString(), Qt::AlignLeft);
        it.wrap = o.value(u"wrap").toBool();
        it.valign = align(o.value(u"valign").toString(), Qt::AlignVCenter);
        it.indent = o.value(u"indent").toBool();
        it.offsetField = o.value(u"offsetField").toString();
        it.underlineField = o.value(u"underlineField").toString();
        it.boldField = o.value(u"boldField").toString();
        it.color = color(o.value(u"color"), Qt::black);
        it.text = o.value(u"text").toString();
        // An item without its own pipeline takes its band's. Top-level bands pass an empty one, so
        // their field items must name theirs.
        it.pipeline = o.value(u"pipeline").toString(bandPipeline);
        it.field = o.value(u"field").toString();
        it.format = o.value(u"format").toString();
        it.blankZero = o.value(u"blankZero").toBool();
        // Without "width", a box gets 0.2 mm and every other item 0.25 mm.
        it.lineWidth = o.value(u"width").toDouble(it.type == ItemType::Box ? 0.2 : 0.25);
        it.fill = color(o.value(u"fill"), QColor());
        // A negative border is clamped, so -1 becomes 0: no frame.
        it.border = std::max(0.0, o.value(u"border").toDouble());
        switch (it.type) {
        case ItemType::Field:
            needField(it, type);
            break;
        case ItemType::Formula: {
            const QString fn = o.value(u"fn").toString();
            if (!formulas.contains(fn))
                fail(QStringLiteral("unknown formula \"%1\"").arg(fn));
            it.formula = formulas.value(fn);
            // Sum, count and amountInWords run over records and need a pipeline; sum and
            // amountInWords also need a field, count does not.
            const bool overRecords = it.formula == Formula::Sum || it.formula == Formula::Count ||
                                     it.formula == Formula::AmountInWords;
            if (overRecords && it.pipeline.isEmpty())
                fail(QStringLiteral("formula \"%1\" names no pipeline").arg(fn));
            if (it.formula == Formula::Sum || it.formula == Formula::AmountInWords)
                needField(it, fn);
            // An explicit "text" replaces this default pattern.
            if (it.formula == Formula::PageOfPages && it.text.isEmpty())
                it.text = QStringLiteral("Page %1 of %2");
            break;
        }
        case ItemType::Image:
            if (o.contains(u"data")) {
                // Embedded base64 data is decoded now, so an unreadable image fails at parse time.
                // The pipeline is cleared so that Uses does not count the item.
                if (!it.image.loadFromData(
                        QByteArray::fromBase64(o.value(u"data").toString().toLatin1())))
                    fail(QStringLiteral("an image that cannot be read"));
                it.pipeline.clear();
            } else {
                // Without embedded data, the image comes from a field and needs both a pipeline
                // and a field.
                needField(it, type);
            }
            break;
        default:
            break;
        }
        return it;
    }

    void needField(const TItem& it, const QString& what) const {
        // what names the item in the message, for example "sum item without a pipeline and field".
        if (it.pipeline.isEmpty() || it.field.isEmpty())
            fail(QStringLiteral("%1 item without a pipeline and field").arg(what));
    }

    TBand band(const QJsonValue& v, const QString& pipeline) const {
        TBand b;
        // An absent or null band is empty: height 0 and no items, so isEmpty is true.
        if (v.isUndefined() || v.isNull())
            return b;
        if (!v.isObject())
            fail(QStringLiteral("a band that is not an object"));
        const QJsonObject o = v.toObject();
        b.height = o.value(u"height").toDouble();
        // Items keep their array order, and each gets this band's pipeline as its default.
        for (const QJsonValue& i : o.value(u"items").toArray()) {
            if (!i.isObject())
                fail(QStringLiteral("an item that is not an object"));
            b.items << item(i.toObject(), pipeline);
        }
        return b;
    }

    TDataBand dataBand(const QJsonObject& o) const {
        TDataBand d;
        d.pipeline = o.value(u"pipeline").toString();
        if (d.pipeline.isEmpty())
            fail(QStringLiteral("a detail band without a pipeline"));
        // The band's own height and items sit in the data band object itself, beside its pipeline
        // and other keys.
        d.band = band(o, d.pipeline);
        d.header = band(o.value(u"header"), d.pipeline);
        d.footer = band(o.value(u"footer"), d.pipeline);
        d.repeatHeader = o.value(u"repeatHeader").toBool();
        d.skipEmpty = o.value(u"skipEmpty").toBool();
        d.boldField = o.value(u"boldField").toString();
        d.indentField = o.value(u"indentField").toString();
        for (const QJsonValue& g : o.value(u"groups").toArray()) {
            const QJsonObject go = g.toObject();
            TGroup group;
            group.field = go.value(u"field").toString();
            // A group entry that is not an object reads as empty and fails here for its missing
            // field.
            if (group.field.isEmpty())
                fail(QStringLiteral("a group without a field"));
            group.header = band(go.value(u"header"), d.pipeline);
            group.footer = band(go.value(u"footer"), d.pipeline);
            d.groups << group;
        }
        // Nested data bands are read recursively, and each needs its own pipeline; a non-object
        // entry fails for lacking one.
        for (const QJsonValue& n : o.value(u"details").toArray())
            d.details << dataBand(n.toObject());
        const QJsonObject link = o.value(u"link").toObject();
        for (auto it = link.begin(); it != link.end(); ++it)
            d.link << qMakePair(it.key(), it.value().toString());
        return d;
    }

private:
    QString name_;
};

void addUse(QMap<QString, QStringList>& uses, const QString& pipeline, const QString& field) {
    // Items with no pipeline, such as those in top-level bands, are not recorded.
    if (pipeline.isEmpty())
        return;
    // The entry is created even for an empty field, so a pipeline read only by a count or page
    // formula is still listed. Repeated fields are added once.
    QStringList& fields = uses[pipeline];
    if (!field.isEmpty() && !fields.contains(field))
        fields << field;
}

void bandUses(QMap<QString, QStringList>& uses, const TBand& b) {
    for (const TItem& it : b.items) {
        // Only field, image and formula items read their own field. The style fields of every item
        // type are recorded under the item's pipeline.
        if (!it.pipeline.isEmpty() && (it.type == ItemType::Field || it.type == ItemType::Image ||
                                       it.type == ItemType::Formula))
            addUse(uses, it.pipeline, it.field);
        for (const QString& f : {it.offsetField, it.boldField, it.underlineField})
            if (!f.isEmpty())
                addUse(uses, it.pipeline, f);
    }
}

void dataBandUses(QMap<QString, QStringList>& uses, const TDataBand& d,
                  const QString& outerPipeline) {
    // The pipeline is listed even when none of its fields is read.
    addUse(uses, d.pipeline, {});
    for (const TBand* b : {&d.band, &d.header, &d.footer})
        bandUses(uses, *b);
    for (const TGroup& g : d.groups) {
        addUse(uses, d.pipeline, g.field);
        bandUses(uses, g.header);
        bandUses(uses, g.footer);
    }
    addUse(uses, d.pipeline, d.boldField);
    addUse(uses, d.pipeline, d.indentField);
    // For "link": {"Id": "MasterId"} with outer pipeline Doc and this pipeline Lines, Id goes to
    // Doc and MasterId to Lines. At the top level the outer pipeline is empty, so the outer field
    // is dropped.
    for (const auto& [outer, inner] : d.link) {
        addUse(uses, outerPipeline, outer);
        addUse(uses, d.pipeline, inner);
    }
    for (const TDataBand& n : d.details)
        dataBandUses(uses, n, d.pipeline);
}

} // namespace

TReportTemplate TReportTemplate::Parse(const QString& name, const QByteArray& json) {
    TParser p(name);
    // Whitespace-only text is refused before JSON parsing, with its own message.
    if (json.trimmed().isEmpty())
        p.fail(QStringLiteral("the template is empty"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The message carries Qt's error text and the character offset where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        p.fail(QStringLiteral("not valid JSON (%1 at character %2)")
                   .arg(error.errorString())
                   .arg(error.offset));
    if (!doc.isObject())
        p.fail(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    TReportTemplate t;
    t.name = name;
    t.page = p.page(o.value(u"page").toObject());
    // Template-level font keys override the DejaVu Sans 9 default.
    t.font = TParser::font(o.value(u"font").toObject(), t.font);
    t.title = p.band(o.value(u"title"), {});
    t.pageHeader = p.band(o.value(u"pageHeader"), {});
    t.pageFooter = p.band(o.value(u"pageFooter"), {});
    t.summary = p.band(o.value(u"summary"), {});
    // Without a "detail" key, detail stays null. A present value that is not an object fails for
    // lacking a pipeline.
    if (o.contains(u"detail"))
        t.detail = std::make_unique<TDataBand>(p.dataBand(o.value(u"detail").toObject()));
    return t;
}

QMap<QString, QStringList> TReportTemplate::Uses() const {
    QMap<QString, QStringList> uses;
    // The result is keyed, and so ordered, by pipeline name; each pipeline's fields keep the order
    // in which they were first seen.
    for (const TBand* b : {&title, &pageHeader, &pageFooter, &summary})
        bandUses(uses, *b);
    if (detail)
        dataBandUses(uses, *detail, {});
    return uses;
}

} // namespace report
