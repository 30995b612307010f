/*
 * Lays a report template out over its data pipelines as a TReportDocument. TLayout places the
 * title, then the detail data bands, then the summary. A data band runs once per record, calls
 * itself for its nested bands with the current record as master, and prints group headers and
 * footers where group values change. Each band is first built as ops relative to its own top, with
 * text measured by TMeasure at PDF resolution. It is then placed at the running y, and a new page
 * starts when the band would reach the footer. A map of cursors keyed by pipeline name holds the
 * current record that field items read. After layout, a page-count token is replaced in every
 * text. Run calls Check before laying out, and FormatValue turns values into printed text.
 */
#include "printing/ReportEngine.h"

#include "core/Exceptions.h"
#include "util/AmountInWords.h"
#include "util/Money.h"

#include <QFontMetricsF>
#include <QMap>
#include <QRegularExpression>

namespace report {

namespace {

// A placeholder for the total page count, which is known only once layout ends; run() replaces it
// in every text op.
const QString kPagesToken = QStringLiteral("\x01pages\x01");
// Matches the resolution TReportDocument::WritePdf paints at, so measured widths match the PDF.
constexpr double kMeasureDpi = 1200;
constexpr double kIndentStep = 4; // mm per indent level

bool isMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>();
}

bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Decimals and separators of a number format such as "#,##0.00".
bool numberFormat(const QString& format, int& decimals, bool& separators) {
    // Only '#', '0', ',' and '.' are allowed, so a date format such as "dd MMM yyyy" is rejected
    // here.
    if (format.isEmpty() || format.contains(QRegularExpression(QStringLiteral("[^#0,.]"))))
        return false;
    const qsizetype dot = format.indexOf(u'.');
    // Everything after the dot counts as decimals. In "#,##0.00" the size is 8 and the dot is at
    // 5, giving 8 - 5 - 1 = 2; a format without a dot, such as "0", gives 0.
    decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    separators = format.contains(u',');
    return true;
}

// Text measured as the PDF will set it.
class TMeasure {
public:
    // The 1×1 image exists only as a paint device; QFontMetricsF reads its dots-per-metre to know
    // the resolution.
    TMeasure() : device_(1, 1, QImage::Format_RGB32) {
        const int dpm = qRound(kMeasureDpi / 0.0254);
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }
    double width(const QFont& f, const QString& s) {
        // Device units are turned into millimetres. At 1200 dpi, an advance of 1200 units is 25.4
        // mm.
        return QFontMetricsF(f, &device_).horizontalAdvance(s) * 25.4 / kMeasureDpi;
    }
    double lineHeight(const QFont& f) {
        return QFontMetricsF(f, &device_).height() * 25.4 / kMeasureDpi;
    }

    // The text cut to the width, with an ellipsis when it had to be cut.
    QString elide(const QFont& f, const QString& text, double w) {
        // Text that already fits comes back unchanged, without an ellipsis.
        if (width(f, text) <= w)
            return text;
        QString cut = text;
        // One character at a time is chopped from the end until the text plus the ellipsis fits.
        // If nothing fits, only the ellipsis is left.
        while (!cut.isEmpty() && width(f, cut + QChar(0x2026)) > w)
            cut.chop(1);
        return cut + QChar(0x2026);
    }

    // Greedy word wrap; a word longer than the line is cut.
    QStringList wrap(const QFont& f, const QString& text, double w) {
        QStringList lines;
        // Each newline starts a new paragraph, and an empty paragraph gives one empty line.
        for (const QString& para : text.split(u'\n')) {
            QString line;
            // Skipping empty parts collapses runs of spaces into single word breaks.
            for (const QString& word : para.split(u' ', Qt::SkipEmptyParts)) {
                const QString candidate = line.isEmpty() ? word : line + u' ' + word;
                // A word is accepted when it fits after the current line, or when it fits on its
                // own on an empty line.
                if (width(f, candidate) <= w || (line.isEmpty() && width(f, word) <= w)) {
                    line = candidate;
                    continue;
                }
                if (!line.isEmpty())
                    lines << line;
                line = word;
                // A word wider than the line is split. The longest prefix that fits, always at
                // least one character, goes on its own line, and the rest is tried again.
                while (width(f, line) > w && line.size() > 1) {
                    int cut = int(line.size()) - 1;
                    while (cut > 1 && width(f, line.left(cut)) > w)
                        --cut;
                    lines << line.left(cut);
                    line = line.mid(cut);
                }
            }
            // The last line of every paragraph is kept, even when it is empty.
            lines << line;
        }
        return lines;
    }

private:
    QImage device_;
};

// Where a pipeline is while the report runs: the records of the current
// master and the one being printed (before its band runs: the first).
struct TCursor {
    const TPipeline* pipeline = nullptr;
    QVector<int> rows;
    int pos = 0;
    int row() const { return pos >= 0 && pos < rows.size() ? rows[pos] : -1; }
};

// A flag field: "T" or a true boolean.
bool isTrue(const QVariant& v) {
    // Only the string "T" or a boolean true counts as true. An int 1 or the string "F" is false.
    return v.toString() == QLatin1String("T") ||
           (v.metaType().id() == QMetaType::Bool && v.toBool());
}

struct TRecordStyle {
    bool bold = false;
    int indent = 0;
};

class TLayout {
public:
    // Every pipeline starts with all of its rows, so a total in the title counts every record.
    TLayout(const TReportTemplate& t, const QVector<TPipeline>& pipelines, QDateTime printDate)
        : t_(t), printDate_(std::move(printDate)) {
        for (const TPipeline& p : pipelines) {
            TCursor c;
            c.pipeline = &p;
            for (int r = 0; r < p.RowCount(); ++r)
                c.rows << r;
            // Cursors are keyed by pipeline name, so a later pipeline with the same name replaces
            // an earlier one.
            cursors_.insert(p.Name(), c);
        }
        // These values give the printable area in millimetres from the page's top left: its top,
        // its left, its width and its bottom.
        const QSizeF size = t.page.sizeMM();
        top_ = t.page.margins.top();
        left_ = t.page.margins.left();
        width_ = size.width() - left_ - t.page.margins.right();
        bottom_ = size.height() - t.page.margins.bottom();
        doc_.Title = t.name;
        doc_.PageSizeId = t.page.size;
        doc_.Landscape = t.page.landscape;
        doc_.PageSize = size;
    }

    TReportDocument run() {
        // The footer height is measured once, before any page starts, so each page keeps room for
        // it when deciding breaks.
        footerHeight_ = build(t_.pageFooter, {}).height;
        startPage();
        put(t_.title);
        if (t_.detail)
            runData(*t_.detail, nullptr);
        put(t_.summary);
        finishPage();
        // Only now is the page count final, so the token is replaced in every text op on every
        // page.
        const QString pages = QString::number(doc_.Pages.size());
        for (auto& page : doc_.Pages)
            for (TDrawOp& op : page)
                if (op.kind == TDrawOp::Text && op.text.contains(kPagesToken))
                    op.text.replace(kPagesToken, pages);
        return std::move(doc_);
    }

private:
    struct TBuilt {
        QVector<TDrawOp> ops;
        double height = 0;
    };

    QFont fontOf(const TFont& f, bool bold) const {
        // An empty family or a size of 0 or less falls back to the template's default font.
        QFont font(f.family.isEmpty() ? t_.font.family : f.family);
        font.setPointSizeF(f.size > 0 ? f.size : t_.font.size);
        font.setBold(f.bold || bold);
        font.setItalic(f.italic);
        // Without hinting or kerning, glyph advances do not depend on device resolution, so widths
        // measured here hold on every device.
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        // A spacing set by hand turns ligatures off, so "office" stays six
        // letters for whoever searches or copies the printed text.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
        return font;
    }

    QVariant fieldValue(const QString& pipeline, const QString& field) const {
        const auto it = cursors_.constFind(pipeline);
        if (it == cursors_.constEnd())
            return {};
        // The value comes from the pipeline's current record, the one its cursor points at.
        return it->pipeline->Value(it->row(), it->pipeline->FieldIndex(field));
    }

    QVariant total(const TItem& item) const {
        const TCursor& c = cursors_[item.pipeline];
        // Count is the number of records in the cursor's current set, which for a nested band
        // means the records of the current master.
        if (item.formula == Formula::Count)
            return c.rows.size();
        const int f = c.pipeline->FieldIndex(item.field);
        Money money;
        double number = 0;
        bool anyMoney = false;
        // Sums run over the cursor's current set. Money values and plain numbers are added up
        // separately, and nulls are skipped.
        for (int r : c.rows) {
            const QVariant v = c.pipeline->Value(r, f);
            if (isMoney(v)) {
                money += v.value<Money>();
                anyMoney = true;
            } else if (!v.isNull()) {
                number += v.toDouble();
            }
        }
        // When any value was money, the plain numbers are added as money. For example, 10.50 in
        // money plus a number 2 gives money 12.50. With no money at all, a double is returned.
        return anyMoney ? QVariant::fromValue(money + Money::fromDouble(number)) : QVariant(number);
    }

    QString itemText(const TItem& item) const {
        switch (item.type) {
        case ItemType::Text:
            return item.text;
        case ItemType::Field:
            return FormatValue(fieldValue(item.pipeline, item.field), item.format, item.blankZero);
        case ItemType::Formula:
            switch (item.formula) {
            case Formula::Sum:
            case Formula::Count:
                return FormatValue(total(item), item.format, item.blankZero);
            case Formula::Page:
                // The current page is always the last one, so the page count equals the current
                // page number.
                return QString::number(doc_.Pages.size());
            case Formula::Pages:
                return kPagesToken;
            case Formula::PageOfPages:
                // item.text holds two placeholders. "Page %1 of %2" on page 3 becomes "Page 3 of "
                // followed by the token, which is filled in after layout.
                return item.text.arg(doc_.Pages.size()).arg(kPagesToken);
            case Formula::PrintDate:
                return FormatValue(printDate_, item.format.isEmpty() ? QStringLiteral("dd MMM yyyy")
                                                                     : item.format);
            case Formula::AmountInWords: {
                const QVariant v = fieldValue(item.pipeline, item.field);
                // A value that is not money is turned into money by way of a double.
                return AmountInWords(isMoney(v) ? v.value<Money>()
                                                : Money::fromDouble(v.toDouble()));
            }
            }
            break;
        default:
            break;
        }
        return {};
    }

    // The band's drawing, relative to its top, and its height.
    TBuilt build(const TBand& band, const TRecordStyle& style) {
        TBuilt b;
        // The band height starts at its designed height and grows to the lowest bottom of any
        // item.
        b.height = band.height;
        for (const TItem& item : band.items) {
            QRectF r = item.rect;
            // Each indent level moves the item 4 mm to the right, so a record indent of 2 gives 8
            // mm.
            if (item.indent)
                r.translate(style.indent * kIndentStep, 0);
            // An offset field narrows the item from its aligned side: a right-aligned item loses
            // width on the right, any other on the left.
            if (!item.offsetField.isEmpty()) {
                const double offset = fieldValue(item.pipeline, item.offsetField).toDouble();
                if (item.align & Qt::AlignRight)
                    r.setRight(r.right() - offset);
                else
                    r.setLeft(r.left() + offset);
            }
            // The underline runs along the bottom edge of the item's rect, 0.25 mm wide, and is
            // drawn beneath the item.
            if (!item.underlineField.isEmpty() &&
                isTrue(fieldValue(item.pipeline, item.underlineField))) {
                TDrawOp line;
                line.kind = TDrawOp::Line;
                line.rect = QRectF(r.bottomLeft(), r.bottomRight());
                line.color = item.color;
                line.width = 0.25;
                b.ops << line;
            }
            TDrawOp op;
            op.rect = r;
            op.color = item.color;
            // Tracks the lowest point of the item, since wrapped text can run below its rect.
            double bottom = r.bottom();
            switch (item.type) {
            case ItemType::Line:
                op.kind = TDrawOp::Line;
                op.width = item.lineWidth;
                b.ops << op;
                break;
            case ItemType::Box:
                op.kind = TDrawOp::Box;
                op.width = item.lineWidth;
                op.fill = item.fill;
                b.ops << op;
                break;
            case ItemType::Image:
                op.kind = TDrawOp::Image;
                op.image = item.image;
                // An image set in the template wins. Only without one are the field's bytes
                // decoded.
                if (op.image.isNull())
                    op.image.loadFromData(fieldValue(item.pipeline, item.field).toByteArray());
                b.ops << op;
                break;
            default: {
                op.kind = TDrawOp::Text;
                // Text is bold when the record style says so, or when the item's own flag field is
                // true.
                op.font = fontOf(item.font,
                                 style.bold || (!item.boldField.isEmpty() &&
                                                isTrue(fieldValue(item.pipeline, item.boldField))));
                const QString text = itemText(item);
                if (item.wrap) {
                    const double lh = measure_.lineHeight(op.font);
                    const QStringList lines = measure_.wrap(op.font, text, r.width());
                    // Every wrapped line becomes its own op, one line height tall and aligned to
                    // its top.
                    op.align = item.align | Qt::AlignTop;
                    // The first line sits where an unwrapped one would, so
                    // wrapped and plain cells of a row share their baseline.
                    double top = r.y();
                    // The first line is moved down like a vertically aligned single line. For
                    // example, in a 10 mm rect with a 4 mm line height, centred text starts 3 mm
                    // down and bottom-aligned text starts 6 mm down.
                    if (r.height() > lh && item.valign != Qt::AlignTop)
                        top += item.valign == Qt::AlignBottom ? r.height() - lh
                                                              : (r.height() - lh) / 2;
                    for (int i = 0; i < lines.size(); ++i) {
                        op.rect = QRectF(r.x(), top + i * lh, r.width(), lh);
                        op.text = lines[i];
                        b.ops << op;
                    }
                    // Continuing that example, three centred lines end at top + 3 + 12 = 15 mm,
                    // past the 10 mm rect, so the band grows.
                    bottom = std::max(bottom, top + lines.size() * lh);
                } else {
                    op.align = item.align | item.valign;
                    op.text = text;
                    // A text holding the page token is not elided, because its width before the
                    // token is replaced is not its printed width.
                    if (!text.contains(kPagesToken))
                        op.text = measure_.elide(op.font, text, r.width());
                    b.ops << op;
                }
                break;
            }
            }
            // The border frames text, field and image items from their top down to the lowest
            // point of their content.
            if (item.border > 0 && item.type != ItemType::Line && item.type != ItemType::Box) {
                TDrawOp frame;
                frame.kind = TDrawOp::Box;
                frame.rect = QRectF(r.left(), r.top(), r.width(), bottom - r.top());
                frame.color = item.color;
                frame.width = item.border;
                b.ops << frame;
            }
            b.height = std::max(b.height, bottom);
        }
        return b;
    }

    void draw(const TBuilt& b, double y) {
        // Each op is copied and moved from band coordinates to page coordinates by the left margin
        // and the current y.
        for (TDrawOp op : b.ops) {
            op.rect.translate(left_, y);
            doc_.Pages.last() << op;
        }
    }

    // Places a band, on a new page when it (and `keep` mm after it) does not
    // fit on this one.
    void put(const TBand& band, const TRecordStyle& style = {}, double keep = 0) {
        if (band.isEmpty())
            return;
        TBuilt b = build(band, style);
        // A band fits when y + height + keep reaches no lower than the footer's top. A band that
        // does not fit at the top of an empty page is placed there anyway, instead of starting
        // page after page.
        if (y_ + b.height + keep > bottom_ - footerHeight_ + 1e-6 && !atPageTop()) {
            newPage();
            // The band is rebuilt after the break because page formulas read the page count, which
            // has just changed.
            b = build(band, style);
        }
        draw(b, y_);
        y_ += b.height;
    }

    // The page top means nothing has been placed yet below the page header and the repeating
    // headers.
    bool atPageTop() const { return y_ <= pageBodyTop_ + 1e-6; }

    void startPage() {
        doc_.Pages.append(QVector<TDrawOp>());
        y_ = top_;
        const TBuilt header = build(t_.pageHeader, {});
        draw(header, y_);
        y_ += header.height;
        // Headers of data bands still running, such as column headings, are repeated on every new
        // page.
        for (const TBand* h : repeating_) {
            const TBuilt b = build(*h, {});
            draw(b, y_);
            y_ += b.height;
        }
        pageBodyTop_ = y_;
    }

    void finishPage() {
        const TBuilt footer = build(t_.pageFooter, {});
        // The footer is placed so its bottom meets the bottom margin.
        draw(footer, bottom_ - footer.height);
    }

    void newPage() {
        finishPage();
        startPage();
    }

    TRecordStyle styleOf(const TDataBand& d) const {
        TRecordStyle s;
        if (!d.boldField.isEmpty()) {
            const QVariant v = fieldValue(d.pipeline, d.boldField);
            s.bold = isTrue(v);
        }
        // A value that is not a number gives indent 0.
        if (!d.indentField.isEmpty())
            s.indent = fieldValue(d.pipeline, d.indentField).toInt();
        return s;
    }

    // The records of a nested band that belong to the outer record.
    QVector<int> rowsOf(const TDataBand& d, const TCursor* outer) const {
        const TCursor& c = cursors_[d.pipeline];
        QVector<int> rows;
        for (int r = 0; r < c.pipeline->RowCount(); ++r) {
            bool match = true;
            // Every link pair must match, compared as strings. With no link pairs every row
            // matches. Without an outer cursor the outer value is null and reads as an empty
            // string.
            for (const auto& [outerField, innerField] : d.link) {
                const QVariant a =
                    outer ? outer->pipeline->Value(outer->row(),
                                                   outer->pipeline->FieldIndex(outerField))
                          : QVariant();
                const QVariant b = c.pipeline->Value(r, c.pipeline->FieldIndex(innerField));
                if (a.toString() != b.toString()) {
                    match = false;
                    break;
                }
            }
            if (match)
                rows << r;
        }
        return rows;
    }

    QString groupValue(const TDataBand& d, const TGroup& g) const {
        return fieldValue(d.pipeline, g.field).toString();
    }

    void runData(const TDataBand& d, const TCursor* outer) {
        TCursor& c = cursors_[d.pipeline];
        // The cursor is reset to this master's records; nested bands reset it again for each
        // master record.
        c.rows = rowsOf(d, outer);
        c.pos = 0;
        // A band with skipEmpty prints nothing at all, not even its header or footer, when it has
        // no records.
        if (d.skipEmpty && c.rows.isEmpty())
            return;
        const double firstHeight = d.band.height;
        // The header needs room for one record after it, so it is never left alone at the foot of
        // a page.
        put(d.header, {}, firstHeight);
        // While registered, startPage draws this header again on every new page until the band
        // finishes.
        if (d.repeatHeader && !d.header.isEmpty())
            repeating_ << &d.header;
        QStringList previous;
        for (int pos = 0; pos < c.rows.size(); ++pos) {
            // The current record is set before any group value or band field is read.
            cursors_[d.pipeline].pos = pos;
            QStringList values;
            for (const TGroup& g : d.groups)
                values << groupValue(d, g);
            int changed = 0;
            if (pos > 0) {
                // changed becomes the index of the first group whose value differs. Going from
                // ("A","x") to ("A","y") gives 1, so only the inner group closes and reopens.
                while (changed < values.size() && values[changed] == previous[changed])
                    ++changed;
                if (changed < values.size()) {
                    // Footers are built with the cursor on the previous record, so their fields
                    // show the group that is ending.
                    cursors_[d.pipeline].pos = pos - 1;
                    // Footers close from the innermost group outward, down to the changed level.
                    for (int g = int(d.groups.size()) - 1; g >= changed; --g)
                        put(d.groups[g].footer);
                    cursors_[d.pipeline].pos = pos;
                }
            }
            // Headers open from the changed level inward, and each is kept together with a record.
            if (pos == 0 || changed < values.size())
                for (int g = changed; g < d.groups.size(); ++g)
                    put(d.groups[g].header, {}, firstHeight);
            previous = values;
            put(d.band, styleOf(d));
            // Nested bands run for this record, with this band's cursor as their master.
            for (const TDataBand& nested : d.details)
                runData(nested, &cursors_[d.pipeline]);
        }
        // Once the records end, all group footers close, with the cursor still on the last record.
        if (!c.rows.isEmpty())
            for (int g = int(d.groups.size()) - 1; g >= 0; --g)
                put(d.groups[g].footer);
        if (d.repeatHeader && !d.header.isEmpty())
            repeating_.removeAll(&d.header);
        // The footer prints even with no records, unless skipEmpty has already returned.
        put(d.footer);
    }

    // This is a reference, so the template must outlive the layout.
    const TReportTemplate& t_;
    QDateTime printDate_;
    QMap<QString, TCursor> cursors_;
    QVector<const TBand*> repeating_;
    TMeasure measure_;
    TReportDocument doc_;
    double top_ = 0, left_ = 0, width_ = 0, bottom_ = 0, footerHeight_ = 0;
    // y_ is the running position in millimetres from the page top. pageBodyTop_ is where the body
    // starts below the headers.
    double y_ = 0, pageBodyTop_ = 0;
};

} // namespace

QString FormatValue(const QVariant& value, const QString& format, bool blankZero) {
    // A null value prints as empty, whatever blankZero is set to.
    if (value.isNull())
        return {};
    if (isMoney(value) || isNumber(value)) {
        const Money m = isMoney(value) ? value.value<Money>() : Money();
        const double d = isMoney(value) ? m.toDouble() : value.toDouble();
        // With blankZero, a zero amount or number prints as empty.
        if (blankZero && d == 0)
            return {};
        int decimals = 2;
        bool separators = true;
        // Without a valid number format, plain numbers print with up to 15 significant digits,
        // while money keeps two decimals and separators.
        if (!numberFormat(format, decimals, separators)) {
            if (!isMoney(value))
                return QString::number(d, 'g', 15);
            decimals = 2;
            separators = true;
        }
        // For example, a value with "#,##0.00" is formatted by Money with 2 decimals and
        // separators, and "0" gives 0 decimals without separators.
        return (isMoney(value) ? m : Money::fromDouble(d)).format(decimals, separators);
    }
    const QString dateFormat = format.isEmpty() ? QStringLiteral("dd MMM yyyy") : format;
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(dateFormat);
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(dateFormat);
    return value.toString().trimmed();
}

void TReportEngine::Check(const TReportTemplate& layout, const QVector<TPipeline>& pipelines) {
    // Uses maps each pipeline name the template reads to the fields it reads from that pipeline.
    const QMap<QString, QStringList> uses = layout.Uses();
    for (auto it = uses.begin(); it != uses.end(); ++it) {
        const TPipeline* found = nullptr;
        // With duplicate pipeline names, the last match is the one checked.
        for (const TPipeline& p : pipelines)
            if (p.Name() == it.key())
                found = &p;
        if (!found)
            throw Exception(TemplateError(
                layout.name, QStringLiteral("pipeline \"%1\" not found").arg(it.key())));
        for (const QString& field : it.value())
            if (found->FieldIndex(field) < 0)
                throw Exception(TemplateError(
                    layout.name, QStringLiteral("field \"%1\" not found in pipeline \"%2\"")
                                     .arg(field, it.key())));
    }
}

TReportDocument TReportEngine::Run(const TReportTemplate& layout,
                                   const QVector<TPipeline>& pipelines,
                                   const QDateTime& printDate) {
    Check(layout, pipelines);
    // TLayout holds pointers into pipelines, which stay alive until run() returns within this same
    // expression.
    return TLayout(layout, pipelines, printDate).run();
}

} // namespace report
