/*
 * Builds the page layouts shipped with the program as JSON objects: one for each printed business
 * document and one for each listing report. Small helpers make JSON items (text, field, formula,
 * line, box) through the chained-setter Item class and group them into bands, each a height and an
 * item list. documentLayout turns a DocSpec into a page with a letterhead, a title band of parties
 * and references, a header record whose details hold one or two line tables, a totals footer, a
 * summary of note and signatures, and a page footer; listLayout does the same for a ListSpec.
 * documents() and listings() fill the specs, and ShippedTemplates returns the documents followed
 * by the listings. Each column set defined here adds up to the printable width in millimetres.
 */
#include "printing/DefaultTemplates.h"

#include "printing/ReportKinds.h"

#include <QJsonArray>

namespace {

// Letter paper with 12.7 mm margins leaves 190.5 mm across.
constexpr double kWidth = 190.5;
const QString kAccent = QStringLiteral("#1f3a5f");
const QString kShade = QStringLiteral("#e6ebf2");
const QString kRule = QStringLiteral("#9aa7b8");

// One item of a band, built with chained setters.
class Item {
public:
    // Every item starts with its type and its box x, y, w, h; the setters below add keys to this
    // same object, and a key set twice keeps the last value.
    Item(const QString& type, double x, double y, double w, double h) {
        o_ = {{"type", type}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
    }
    // Only flags that are set get written, so a plain font is just {"size": n}; calling font again
    // replaces the whole font object.
    Item& font(double size, bool bold = false, bool italic = false) {
        QJsonObject f{{"size", size}};
        if (bold)
            f["bold"] = true;
        if (italic)
            f["italic"] = true;
        o_["font"] = f;
        return *this;
    }
    // Returns the item itself so calls chain, as in text(...).font(9).right().
    Item& set(const QString& key, const QJsonValue& value) {
        o_[key] = value;
        return *this;
    }
    Item& right() { return set("align", "right"); }
    Item& center() { return set("align", "center"); }
    Item& wrap() { return set("wrap", true); }
    Item& color(const QString& c) { return set("color", c); }
    // An empty format adds no key at all, so a column or info row without a format leaves the item
    // unchanged.
    Item& format(const QString& f) { return f.isEmpty() ? *this : set("format", f); }
    // Lets an Item stand wherever a QJsonValue is wanted, as in the brace lists of QJsonArray
    // below; setters must be called before the item goes into an array.
    operator QJsonValue() const { return o_; }

private:
    QJsonObject o_;
};

// The default height of 5 mm matches one 5 mm info row.
Item text(const QString& t, double x, double y, double w, double h = 5) {
    return Item("text", x, y, w, h).set("text", t);
}
Item field(const QString& pipeline, const QString& f, double x, double y, double w, double h = 5) {
    return Item("field", x, y, w, h).set("pipeline", pipeline).set("field", f);
}
// fn names the computation; the ones used here are sum, printDate, pageOfPages, amountInWords and
// count, and the ones that work over data get pipeline and field set by the caller.
Item formula(const QString& fn, double x, double y, double w, double h = 5) {
    return Item("formula", x, y, w, h).set("fn", fn);
}
// A horizontal line: zero height, with width as the stroke thickness (0.25 unless given) and the
// kRule colour unless given.
Item rule(double x, double y, double w, double width = 0.25, const QString& color = kRule) {
    return Item("line", x, y, w, 0).set("width", width).set("color", color);
}
// A filled rectangle with stroke width 0, used as the shading behind headings, grand totals and
// aging buckets.
Item box(double x, double y, double w, double h, const QString& fill) {
    return Item("box", x, y, w, h).set("width", 0).set("fill", fill);
}

// Every header, footer, title and summary here is this height-and-items pair; callers keep the
// height in step with the lowest item they place.
QJsonObject band(double height, const QJsonArray& items) {
    return {{"height", height}, {"items", items}};
}

// A column of a line table.
struct Col {
    QString heading;
    QString field;
    // Millimetres, including the 1 mm inset on each side that addColumns leaves around heading and
    // cell.
    double width;
    bool number = false; // right-aligned
    QString format = {}; // "#,##0.00" for amounts
    bool wrap = false;
};
const QString kMoney = QStringLiteral("#,##0.00");
// A right-aligned amount column, 26 mm unless given.
Col money(const QString& heading, const QString& field, double width = 26) {
    return {heading, field, width, true, kMoney};
}
// A right-aligned quantity with up to two decimals, 16 mm unless given.
Col qty(const QString& heading, const QString& field, double width = 16) {
    return {heading, field, width, true, QStringLiteral("#,##0.##")};
}

// A total under the table: a header field or a sum over the lines.
struct Total {
    QString label;
    QString field; // of the header pipeline; empty: `sum` of the lines
    // The line field summed by the sum formula over DocSpec::lines when field is empty.
    QString sum = {};
    // A grand total is drawn on a shaded box in larger bold type.
    bool grand = false;
};

// A labelled value in the block at the top right.
struct Info {
    QString label;
    QString field;
    // An optional number format for the value, such as kMoney for amounts.
    QString format = {};
};

// A labelled name block in the title band, with an address under it unless address is empty.
struct Party {
    QString label;
    QString name;    // field of the header pipeline
    QString address; // field of the header pipeline
};

// What differs from one printed document to the next.
struct DocSpec {
    QString title;
    // header is the detail pipeline whose fields fill the references, parties, infos and header
    // totals; lines feeds the rows of the table.
    QString header, lines;
    // A second table of other lines (a payment's distribution lines). With
    // it each table has a caption and is left out for a document without
    // such lines, and the totals follow both tables.
    QString lines2;
    // Columns of the lines2 table; not used when lines2 is empty.
    QVector<Col> cols2;
    QString caption, caption2;
    // Label of the Ref field printed under the title on every page header.
    QString refLabel = QStringLiteral("No.");
    QVector<Info> infos;
    QVector<Party> parties;
    // A header field printed full width under the parties when not empty.
    QString descriptionField;
    QVector<Col> cols;
    QVector<Total> totals;
    // Totals printed under the table's own columns instead (journal entries).
    QVector<QPair<QString, QString>> columnTotals; // column field, header field
    QString wordsField;                            // amount in words of this header field
    QString stampField; // printed large beside the parties when it holds text ("VOID")
    // Captions of signature lines in the summary, spaced so three fit across the page.
    QStringList signatures;
    QString note;
    // Any value other than "A4" gets the Letter width from widthOf.
    QString size = QStringLiteral("Letter");
};

// All four margins are 12.7 mm, which is what kWidth and widthOf subtract; no caller here asks for
// landscape.
QJsonObject page(const QString& size, bool landscape = false) {
    QJsonObject p{
        {"size", size},
        {"margins", QJsonObject{{"left", 12.7}, {"top", 12.7}, {"right", 12.7}, {"bottom", 12.7}}}};
    if (landscape)
        p["orientation"] = "landscape";
    return p;
}

double widthOf(const QString& size) {
    // A4 is 210 mm wide, so 210 - 25.4 = 184.6 mm; every other size is taken as Letter, 215.9 -
    // 25.4 = 190.5.
    return size == QLatin1String("A4") ? 210 - 25.4 : kWidth;
}

// Company name and address at the left, the document's title and number
// at the right, on every page.
QJsonObject letterhead(const QString& title, double w, const QJsonArray& right) {
    // The name takes 58% of the width and the title starts at the half, so on Letter the name ends
    // at 110.5 mm and the title runs right-aligned from 95.25 to 190.5; the caller's items are
    // added after these, and the accent rule at 27 mm closes the 30 mm band.
    QJsonArray items{
        field("Company", "Name", 0, 0, w * 0.58, 8).font(15, true).color(kAccent),
        field("Company", "Address", 0, 8.5, w * 0.5, 4).font(8.5).wrap(),
        text(title, w * 0.5, 0, w * 0.5, 9).font(17, true).right().color(kAccent),
    };
    for (const QJsonValue& v : right)
        items << v;
    items << rule(0, 27, w, 0.6, kAccent);
    return band(30, items);
}

QJsonObject pageFooter(double w) {
    // A 9 mm band: a thin rule, then the print date at the left and the page count right-aligned
    // in the last 60 mm, all in small kRule-coloured type.
    return band(9, {rule(0, 1, w, 0.2), text("Printed", 0, 3, 14).font(7.5).color(kRule),
                    formula("printDate", 14, 3, 40).font(7.5).color(kRule),
                    formula("pageOfPages", w - 60, 3, 60).font(7.5).right().color(kRule)});
}

// The right-hand block: label and value rows of 5 mm from `y`.
void infoRows(QJsonArray& items, const QString& pipeline, const QVector<Info>& infos, double w,
              double y) {
    // Room for the longest label ("Statement Date:") in bold.
    const double labelX = w - 86, valueX = w - 44;
    // Labels end 2 mm before their values: on Letter a label spans 104.5 to 144.5 mm and its value
    // 146.5 to 190.5, and rows fall at y, y + 5, y + 10, so a caller sizes its band from the row
    // count.
    for (const Info& i : infos) {
        items << text(i.label, labelX, y, 40).font(8.5, true).right().color(kAccent);
        items << field(pipeline, i.field, valueX, y, 44).font(8.5).right().format(i.format);
        y += 5;
    }
}

// The headings (on a shaded strip drawn by the caller) and the cells of a
// line table's columns, from x0; colAt receives where each column is.
void addColumns(const QVector<Col>& cols, const QString& pipeline, double x0, double headY,
                double cellH, QJsonArray& headings, QJsonArray& cells,
                QMap<QString, QPair<double, double>>* colAt = nullptr) {
    // cx walks left to right; each heading and cell sits 1 mm inside its column on both sides.
    double cx = x0;
    for (const Col& c : cols) {
        Item head = text(c.heading, cx + 1, headY + 1, c.width - 2).font(8, true).color(kAccent);
        // Cells sit at y 0.75 within the row band, not at headY; rows lower than 5 mm (the
        // transaction log's 4.5) get the smaller 8 pt font.
        Item cell = field(pipeline, c.field, cx + 1, 0.75, c.width - 2, cellH)
                        .font(cellH < 5 ? 8 : 8.5)
                        .format(c.format);
        if (c.number) {
            head.right();
            cell.right();
        }
        if (c.wrap)
            cell.wrap();
        headings << head;
        cells << cell;
        // Keyed by field name: a later column with the same field replaces the earlier entry, and
        // a caller looking up an absent field gets 0 and 0 from QMap::value.
        if (colAt)
            (*colAt)[c.field] = {cx, c.width};
        cx += c.width;
    }
}

// Around the fixed page, font, page header and page footer, three bands are computed, each with a
// running y (titleHeight, fy, sy) advanced as items are placed, so adding an item means moving
// that counter as well.
QJsonObject documentLayout(const DocSpec& d) {
    const double w = widthOf(d.size);
    const QString& h = d.header;

    // Page header: the number and date under the title on every page.
    QJsonArray right;
    // Rows at 11 and 16 mm fall under the 9 mm title and above the letterhead rule at 27.
    infoRows(right, h, {{d.refLabel, "Ref"}, {"Date:", "Date_"}}, w, 11);
    const QJsonObject pageHeader = letterhead(d.title, w, right);

    // Title: the parties, the other references, the description.
    QJsonArray title;
    double x = 0;
    // Without infos each party gets half the width; with them the parties share what the
    // right-hand 80 mm leaves, less a 4 mm gap each: Letter with two parties gives (190.5 - 80) /
    // 2 - 4 = 51.25 mm. max(1, ...) keeps the division defined when there are no parties.
    const double partyWidth =
        d.infos.isEmpty() ? w / 2 - 4 : (w - 80) / std::max<qsizetype>(1, d.parties.size()) - 4;
    for (const Party& p : d.parties) {
        title << text(p.label, x, 2, partyWidth, 4.5).font(7.5, true).color(kAccent);
        title << field(h, p.name, x, 6.5, partyWidth, 5).font(9.5, true);
        // Parties such as the purchase invoice's OUR REF and the purchase order's SHIP TO have no
        // address and print the name only.
        if (!p.address.isEmpty())
            title << field(h, p.address, x, 11.5, partyWidth, 4).font(8.5).wrap();
        x += partyWidth + 4;
    }
    // Info rows start at 2 mm, level with the party labels.
    infoRows(title, h, d.infos, w, 2);
    if (!d.stampField.isEmpty())
        title << field(h, d.stampField, w - 60, 14, 60, 9).font(18, true).color("#C00000").right();
    // Tall enough for the info rows (4 + 5 per row) and, with parties, for their 20 mm block: an
    // invoice's three infos give max(8, 19) = 19, raised to 20 by the parties.
    double titleHeight = std::max(8.0, 4 + 5.0 * d.infos.size());
    if (!d.parties.isEmpty())
        titleHeight = std::max(titleHeight, 20.0);
    // The description goes below whichever is taller and adds 10 mm: a receipt reaches 20 + 10 =
    // 30 and a 34 mm band.
    if (!d.descriptionField.isEmpty()) {
        title << text("Description", 0, titleHeight, 40, 4.5).font(7.5, true).color(kAccent);
        title << field(h, d.descriptionField, 0, titleHeight + 4.5, w, 4.5).font(9).wrap();
        titleHeight += 10;
    }
    const QJsonObject titleBand = band(titleHeight + 4, title);

    // The line table.
    const bool twoTables = !d.lines2.isEmpty();
    // Shared by both tables; only the journal's column totals read it.
    QMap<QString, QPair<double, double>> colAt;
    const auto table = [&](const QString& pipeline, const QVector<Col>& cols,
                           const QString& caption) {
        // A caption pushes the shaded heading strip 6 mm down, so the header band grows from 8.5
        // to 14.5 mm.
        const double top = caption.isEmpty() ? 0 : 6;
        QJsonArray headings{box(0, top, w, 7, kShade)};
        if (!caption.isEmpty())
            headings << text(caption, 0, 0.5, w, 4.5).font(7.5, true).color(kAccent);
        QJsonArray cells;
        addColumns(cols, pipeline, 0, top, 5, headings, cells, &colAt);
        QJsonObject t{{"pipeline", pipeline},
                      {"height", 6},
                      {"items", cells},
                      {"header", band(top + 8.5, headings)},
                      {"repeatHeader", true}};
        if (twoTables) {
            t["skipEmpty"] = true;
            t["footer"] = band(4, {rule(0, 0.5, w, 0.4, kAccent)});
        }
        return t;
    };
    QJsonObject lineBand = table(d.lines, d.cols, d.caption);
    QJsonArray footer;
    // With one table the rule that opens the footer is placed here; with two each table's own
    // footer draws it.
    if (!twoTables)
        footer << rule(0, 0.5, w, 0.4, kAccent);
    // fy is the next free y in the totals footer, below the rule.
    double fy = 2.5;
    if (!d.columnTotals.isEmpty()) {
        // The leftmost column carrying a total, found through colAt; the Total label ends 2 mm
        // before it and the double rule runs from it to the right edge. On the Letter journal
        // Debit starts at 136.5 mm, so the label spans 96.5 to 134.5.
        double firstX = w;
        for (const auto& [col, f] : d.columnTotals) {
            const auto [at, cw] = colAt.value(col);
            firstX = std::min(firstX, at);
            footer << field(h, f, at + 1, fy, cw - 2).font(9, true).right().format(kMoney);
        }
        footer << text("Total", firstX - 40, fy, 38).font(9, true).right().color(kAccent);
        footer << rule(firstX, fy + 6, w - firstX, 0.4, kAccent);
        footer << rule(firstX, fy + 6.8, w - firstX, 0.4, kAccent);
        // 9 mm covers the totals row and the double rule at 6 and 6.8.
        fy += 9;
    }
    for (const Total& t : d.totals) {
        // Labels span w - 84 to w - 40 and values w - 38 to w - 1, whatever the page size.
        const double labelX = w - 84, valueX = w - 38;
        // A grand total gets a 7 mm shaded box reaching 2 mm left of the label to the right edge,
        // and its text moves 0.5 mm down into the box.
        if (t.grand) {
            footer << box(labelX - 2, fy - 0.5, w - labelX + 2, 7, kShade);
            fy += 0.5;
        }
        footer
            << text(t.label, labelX, fy, 44).font(t.grand ? 10 : 9, t.grand).right().color(kAccent);
        // A total with no header field is computed by the sum formula over the first line table,
        // d.lines, never over lines2.
        Item value =
            t.field.isEmpty()
                ? formula("sum", valueX, fy, 37).set("pipeline", d.lines).set("field", t.sum)
                : field(h, t.field, valueX, fy, 37);
        footer << value.font(t.grand ? 10 : 9, t.grand).right().format(kMoney);
        // Invoice totals: Subtotal at 2.5, Tax at 8, the Total box at 13 with its text at 14,
        // ending at fy 21 for a 23 mm footer band.
        fy += t.grand ? 7 : 5.5;
    }
    // A caption and an italic wrapping line across 70% of the width, 12 mm in all.
    if (!d.wordsField.isEmpty()) {
        footer << text("Amount in words", 0, fy + 1, 60, 4.5).font(7.5, true).color(kAccent);
        footer << formula("amountInWords", 0, fy + 5.5, w * 0.7, 5)
                      .set("pipeline", h)
                      .set("field", d.wordsField)
                      .font(9, false, true)
                      .wrap();
        fy += 12;
    }
    // The header pipeline drives the detail with zero height and no items of its own, so it
    // contributes only its details, the line table or tables.
    QJsonObject detail{{"pipeline", h}, {"height", 0}, {"items", QJsonArray()}};
    if (twoTables) {
        detail["details"] = QJsonArray{lineBand, table(d.lines2, d.cols2, d.caption2)};
        detail["footer"] = band(fy + 2, footer);
    } else {
        // fy + 2 leaves 2 mm under the last total.
        lineBand["footer"] = band(fy + 2, footer);
        detail["details"] = QJsonArray{lineBand};
    }

    // Summary: a note and the signature lines.
    QJsonArray summary;
    // sy moves 8 mm past the note; signature lines hang 14 mm below it with their captions 1 mm
    // under each line.
    double sy = 4;
    if (!d.note.isEmpty()) {
        summary << text(d.note, 0, sy, w, 4.5).font(8, false, true).wrap();
        sy += 8;
    }
    const double sigWidth = 55;
    double sx = 0;
    for (const QString& s : d.signatures) {
        summary << rule(sx, sy + 14, sigWidth, 0.3, QStringLiteral("#000000"));
        summary << text(s, sx, sy + 15, sigWidth, 4.5).font(8).color(kAccent);
        // The step leaves equal gaps for three 55 mm lines: on Letter (190.5 - 165) / 2 = 12.75,
        // so lines start at 0, 67.75 and 135.5 and the third ends at the right edge; one or two
        // signatures keep the same spacing from the left.
        sx += sigWidth + (w - 3 * sigWidth) / 2;
    }
    // Without signatures the summary is only the note's height, 4 or 12 mm; with them sy + 21
    // covers line and caption.
    const double summaryHeight = d.signatures.isEmpty() ? sy : sy + 21;

    return {
        {"page", page(d.size)},       {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 9}}},
        {"pageHeader", pageHeader},   {"title", titleBand},
        {"detail", detail},           {"summary", band(summaryHeight, summary)},
        {"pageFooter", pageFooter(w)}};
}

// ---- the documents ----

QVector<Col> itemCols(bool priced) {
    // Both column sets add up to 190.5 mm: 45 + 113.5 + 32 unpriced, 38 + 78.5 + 16 + 26 + 32
    // priced.
    if (!priced)
        return {{"Item", "ItemName", 45},
                {"Description", "Description", 113.5, false, {}, true},
                qty("Qty", "Qty", 32)};
    return {{"Item", "ItemName", 38},
            {"Description", "Description", 78.5, false, {}, true},
            qty("Qty", "Qty"),
            money("Unit Price", "UnitPrice", 26),
            money("Amount", "Amount", 32)};
}

QVector<Total> invoiceTotals(const QString& grandLabel) {
    // Subtotal and Tax come from header fields; the grand row prints the header field Total under
    // the caller's label.
    return {{"Subtotal", "SubTotal"}, {"Tax", "Tax"}, {grandLabel, "Total", {}, true}};
}

DocSpec journalSpec(const QString& size) {
    DocSpec d;
    d.title = "JOURNAL ENTRY";
    d.header = "plGJ";
    d.lines = "plGJLine";
    d.refLabel = "GJ No:";
    d.descriptionField = "Description";
    // These widths add up to 190.5 mm for Letter.
    d.cols = {{"Type", "AccountKindName", 26},
              {"Account", "AccountName", 52, false, {}, true},
              {"Description", "Description", 58.5, false, {}, true},
              money("Debit", "Debit", 27),
              money("Credit", "Credit", 27)};
    // On A4 the Description column takes up the difference, 184.6 - 190.5 = -5.9 mm, narrowing it
    // to 52.6 so the table fits the narrower page.
    if (size == QLatin1String("A4"))
        d.cols[2].width += widthOf(size) - kWidth;
    for (Col& c : d.cols)
        if (c.number)
            c.format = kMoney;
    // These totals are placed under their columns through colAt, so the first names must match the
    // column fields above.
    d.columnTotals = {{"Debit", "TotalDebit"}, {"Credit", "TotalCredit"}};
    d.signatures = {"Prepared by", "Checked by", "Approved by"};
    d.size = size;
    return d;
}

// A document with a party block and priced item lines.
DocSpec partyDoc(const QString& title, const QString& header, const QString& lines,
                 const QString& refLabel, const QVector<Party>& parties) {
    DocSpec d;
    d.title = title;
    d.header = header;
    d.lines = lines;
    d.refLabel = refLabel;
    d.parties = parties;
    d.cols = itemCols(true);
    return d;
}

DocSpec salesDoc(const QString& title, const QString& header, const QString& lines,
                 const QString& refLabel) {
    // Both parties print the Customer field and differ only in the address field; callers wanting
    // one block drop SHIP TO with removeLast.
    return partyDoc(title, header, lines, refLabel,
                    {{"BILL TO", "Customer", "BillTo"}, {"SHIP TO", "Customer", "ShipTo"}});
}

DocSpec purchaseDoc(const QString& title, const QString& header, const QString& lines,
                    const QString& refLabel) {
    return partyDoc(title, header, lines, refLabel, {{"VENDOR", "Vendor", "RemitTo"}});
}

QVector<TShippedTemplate> documents() {
    QVector<TShippedTemplate> out;
    // Each layout is entered with kind + 1 first, then the kind, the name, true and the layout.
    auto add = [&](int kind, const QString& name, const DocSpec& d) {
        out.append({kind + 1, kind, name, true, documentLayout(d)});
    };

    // The order in out follows the add calls, not the order the specs are built in: build assembly
    // goes in before the quotation, delivery order and goods received note that are built above
    // it.
    add(SourceKind::GeneralJournal, "General Journal Entry", journalSpec("Letter"));

    DocSpec inv = salesDoc("INVOICE", "SalesInv", "SalesInvLine", "Invoice No:");
    inv.infos = {{"Your Ref:", "YourRef"}, {"Due Date:", "DueDate"}, {"Ship Via:", "Via"}};
    inv.totals = invoiceTotals("Total Due");
    inv.note = "Thank you for your business. Please quote the invoice number with your payment.";
    inv.stampField = "VoidStamp";
    add(SourceKind::SalesInvoice, "Sales Invoice", inv);

    DocSpec pinv = purchaseDoc("PURCHASE INVOICE", "plPurcInv", "plPurcInvLine", "Invoice No:");
    // A second party without address prints the OurRef field beside the vendor.
    pinv.parties << Party{"OUR REF", "OurRef", {}};
    pinv.infos = {{"Due Date:", "DueDate"}};
    pinv.totals = invoiceTotals("Total");
    pinv.signatures = {"Checked by", "Approved for payment"};
    add(SourceKind::PurchaseInvoice, "Purchase Invoice", pinv);

    // A payment: the invoices and memos it settles, or the ledger accounts
    // it is spread over, each table only when the document has such lines.
    const QVector<Col> applications{
        {"Type", "SourceKindName", 34},    {"Document", "SourceRef", 34},
        {"Date", "SourceDate", 26},        money("Document Total", "Total", 32.5),
        money("Discount", "Discount", 30), money("Applied", "Payment", 34)};
    // Both column sets add up to 190.5 mm: 34 + 34 + 26 + 32.5 + 30 + 34 for the applications and
    // 55 + 100.5 + 35 here.
    const QVector<Col> distribution{{"Account", "AccountName", 55, false, {}, true},
                                    {"Description", "Description", 100.5, false, {}, true},
                                    money("Amount", "Amount", 35)};

    DocSpec rc;
    rc.title = "OFFICIAL RECEIPT";
    rc.header = "CashReceipt";
    rc.lines = "CashReceiptLine";
    rc.lines2 = "CashReceiptLine2";
    rc.caption = "APPLIED TO";
    rc.caption2 = "DISTRIBUTION";
    rc.refLabel = "Receipt No:";
    rc.parties = {{"RECEIVED FROM", "ReceivedFrom", "ReceivedFromAddress"}};
    rc.infos = {{"Payment Ref:", "PaymentRef"}, {"Amount:", "Amount", kMoney}};
    rc.descriptionField = "Description";
    rc.cols = applications;
    rc.cols2 = distribution;
    // Only a grand total from the header's Amount; the words line spells out the same field.
    rc.totals = {{"Amount Received", "Amount", {}, true}};
    rc.wordsField = "Amount";
    rc.signatures = {"Received by"};
    add(SourceKind::CashReceipt, "Cash Receipt", rc);

    // The voucher starts as a copy of the receipt, so the DISTRIBUTION caption, infos,
    // description, words field and both column sets carry over unless changed below.
    DocSpec cd = rc;
    cd.title = "PAYMENT VOUCHER";
    cd.header = "CashDisburse";
    cd.lines = "CashDisburseLine";
    cd.lines2 = "CashDisburseLine2";
    cd.caption = "PAYMENT OF";
    cd.refLabel = "Voucher No:";
    cd.parties = {{"PAY TO", "PayTo", "PayToAddress"}};
    // Index 5 is the Applied column of the applications set.
    cd.cols[5].heading = "Paid";
    cd.totals = {{"Amount Paid", "Amount", {}, true}};
    cd.signatures = {"Prepared by", "Approved by", "Received by"};
    add(SourceKind::CashDisbursement, "Cash Disbursement", cd);

    DocSpec cs = salesDoc("CASH SALE", "CashSales", "CashSalesLine", "Sale No:");
    // removeLast drops SHIP TO, leaving the one BILL TO block.
    cs.parties.removeLast();
    cs.infos = {{"Payment Ref:", "PaymentRef"}};
    // Cash sales have no Subtotal row; Tendered and Change follow the grand Total.
    cs.totals = {
        {"Tax", "Tax"}, {"Total", "Total", {}, true}, {"Tendered", "Tender"}, {"Change", "Change"}};
    cs.note = "Thank you for your purchase.";
    add(SourceKind::CashSales, "Cash Sales", cs);

    DocSpec cm = salesDoc("CREDIT MEMO", "CreditMemo", "CreditMemoLine", "Memo No:");
    cm.parties.removeLast();
    cm.infos = {{"Type:", "KindName"}, {"Payment Ref:", "PaymentRef"}};
    cm.totals = invoiceTotals("Total Credit");
    add(SourceKind::CreditMemo, "Credit Memo", cm);

    DocSpec cp = purchaseDoc("CASH PURCHASE", "plCashPurc", "plCashPurcLine", "Reference:");
    cp.infos = {{"Payment Ref:", "PaymentRef"}};
    cp.totals = {{"Tax", "Tax"}, {"Total Paid", "Total", {}, true}};
    cp.signatures = {"Purchased by", "Approved by"};
    add(SourceKind::CashPurchase, "Cash Purchase", cp);

    DocSpec dm = purchaseDoc("DEBIT MEMO", "plDebitMemo", "plDebitMemoLine", "Reference:");
    dm.infos = {{"Our Ref:", "OurRef"}, {"Type:", "KindName"}, {"Payment Ref:", "PaymentRef"}};
    dm.totals = invoiceTotals("Total Debit");
    add(SourceKind::DebitMemo, "Debit Memo", dm);

    DocSpec so = salesDoc("SALES ORDER", "SalesOrder", "SalesOrderLIne", "Order No:");
    so.infos = {{"Your Ref:", "YourRef"}, {"Ship Date:", "ShipDate"}, {"Ship Via:", "Via"}};
    so.totals = invoiceTotals("Order Total");
    add(SourceKind::SalesOrder, "Sales Order", so);

    DocSpec po = purchaseDoc("PURCHASE ORDER", "PurcOrder", "PurcOrderLIne", "Order No:");
    // The purchase order's second block prints the ShipTo header field as a name, with no address.
    po.parties << Party{"SHIP TO", "ShipTo", {}};
    po.infos = {{"Ship Date:", "ShipDate"}, {"Ship Via:", "Via"}};
    po.totals = invoiceTotals("Order Total");
    po.note = "Please quote our order number on your delivery note and invoice.";
    po.signatures = {"Authorised Signature"};
    add(SourceKind::PurchaseOrder, "Purchase Order", po);

    DocSpec adj;
    adj.title = "INVENTORY ADJUSTMENT";
    adj.header = "plInvAdj";
    adj.lines = "plInvAdjLine";
    adj.refLabel = "Adjustment No:";
    adj.descriptionField = "Description";
    adj.cols = itemCols(false);
    adj.signatures = {"Counted by", "Approved by"};
    add(SourceKind::InventoryAdjustment, "Inventory Adjustment", adj);

    DocSpec qt = salesDoc("QUOTATION", "Quote", "QuoteLine", "Quotation No:");
    qt.parties.removeLast();
    qt.infos = {{"Your Ref:", "YourRef"}, {"Valid Until:", "GoodThrough"}};
    qt.totals = invoiceTotals("Total");
    qt.note = "Prices are valid until the date shown. We look forward to your order.";
    qt.signatures = {"For and on behalf of the company"};

    DocSpec dlv = salesDoc("DELIVERY ORDER", "DeliveryOrder", "DeliveryOrderLine", "DO No:");
    // The first block is relabelled and takes the ShipTo address, then SHIP TO is dropped.
    dlv.parties[0] = {"DELIVER TO", "Customer", "ShipTo"};
    dlv.parties.removeLast();
    // A note names the order it ships or receives (OrderRef, from its print form).
    dlv.infos = {{"Order No:", "OrderRef"}, {"Your Ref:", "YourRef"}, {"Ship Via:", "Via"}};
    // 40 + 90.5 + 20 + 40 = 190.5 mm with no price columns; with no totals the footer holds only
    // the rule.
    dlv.cols = {{"Item", "ItemName", 40},
                {"Description", "Description", 90.5, false, {}, true},
                qty("Qty", "Qty", 20),
                {"Remark", "Remark", 40, false, {}, true}};
    dlv.note = "Goods received in good order and condition.";
    dlv.signatures = {"Delivered by", "Received by (name, signature, date)"};

    DocSpec grn = purchaseDoc("GOODS RECEIVED NOTE", "plGRN", "plGRNLine", "GRN No:");
    grn.infos = {{"Order No:", "OrderRef"}, {"Ship Via:", "Via"}};
    // Reuses the delivery columns, so the goods received note's lines are read by the fields
    // ItemName, Description, Qty and Remark.
    grn.cols = dlv.cols;
    grn.signatures = {"Received by", "Checked by"};

    // The build document has no lines of its own: one record.
    QJsonObject build = documentLayout([] {
        DocSpec b;
        b.title = "BUILD ASSEMBLY";
        b.header = "plBuild";
        b.lines = "plBuild";
        b.refLabel = "Build No:";
        b.descriptionField = "Description";
        b.cols = {{"Assembly", "ItemName", 60},
                  {"Description", "ItemDescription", 98.5, false, {}, true},
                  qty("Qty", "Qty", 32)};
        b.signatures = {"Built by", "Approved by"};
        return b;
    }());
    // Entered directly rather than through add, with the same kind + 1 scheme.
    out.append(
        {SourceKind::BuildAssembly + 1, SourceKind::BuildAssembly, "Build Assembly", true, build});
    add(SourceKind::SalesQuotation, "Sales Quotation", qt);
    add(SourceKind::DeliveryOrder, "Delivery Order", dlv);
    add(SourceKind::GoodsReceivedNote, "Goods Received Note", grn);

    // A second journal layout on A4 paper, for the "Select Report Form" choice.
    out.append({51, SourceKind::GeneralJournal, "General Journal Entry (A4)", false,
                documentLayout(journalSpec("A4"))});
    return out;
}

// ---- the listings ----

struct ListSpec {
    QString title;
    QString header;         // one-row pipeline of the report's parameters
    QVector<Info> params;   // printed at the top right of the first page
    QVector<Party> parties; // a party block (statements)
    QString lines;
    QVector<Col> cols;
    QVector<QString> sums;  // line fields summed under their columns
    QJsonArray extraFooter; // after the sums
    // Height added to the footer band for extraFooter; those items keep their own y and are not
    // moved below the sum row.
    double extraFooterHeight = 0;
};

// Listings are always on Letter; the title band holds only a party block and is left out when
// there is none.
QJsonObject listLayout(const ListSpec& l) {
    const double w = kWidth;
    QJsonArray right;
    infoRows(right, l.header, l.params, w, 11);
    QJsonObject pageHeader = letterhead(l.title, w, right);

    QJsonArray title;
    // th stays 2 without parties; a party sets 22, giving a 24 mm title band.
    double th = 2;
    for (const Party& p : l.parties) {
        title << text(p.label, 0, 2, 90, 4.5).font(7.5, true).color(kAccent);
        title << field(l.header, p.name, 0, 6.5, 90, 5).font(9.5, true);
        title << field(l.header, p.address, 0, 11.5, 90, 4).font(8.5).wrap();
        th = 22;
    }

    QJsonArray headings{box(0, 0, w, 7, kShade)};
    QJsonArray cells;
    // The footer always opens with the accent rule; the Total label and sums follow only when sums
    // is set.
    QJsonArray footer{rule(0, 0.5, w, 0.4, kAccent)};
    QMap<QString, QPair<double, double>> colAt;
    addColumns(l.cols, l.lines, 0, 0, 5, headings, cells, &colAt);
    if (!l.sums.isEmpty())
        footer << text("Total", 1, 2.5, 40).font(9, true).color(kAccent);
    for (const QString& sum : l.sums) {
        // Each sum is placed under the column with the same field, at the position addColumns
        // recorded.
        const auto [at, cw] = colAt.value(sum);
        footer << formula("sum", at + 1, 2.5, cw - 2)
                      .set("pipeline", l.lines)
                      .set("field", sum)
                      .font(9, true)
                      .right()
                      .format(kMoney);
    }
    // 3 mm for the rule alone, 9 with the sum row; the statement's 18 mm of aging boxes make 21.
    double fh = l.sums.isEmpty() ? 3 : 9;
    for (const QJsonValue& v : l.extraFooter)
        footer << v;
    fh += l.extraFooterHeight;
    QJsonObject lineBand{{"pipeline", l.lines},  {"height", 6},
                         {"items", cells},       {"header", band(8.5, headings)},
                         {"repeatHeader", true}, {"footer", band(fh, footer)}};
    // As in documentLayout, the one-row header pipeline carries the parameters and contributes
    // only through its details.
    QJsonObject detail{{"pipeline", l.header},
                       {"height", 0},
                       {"items", QJsonArray()},
                       {"details", QJsonArray{lineBand}}};
    QJsonObject layout{{"page", page("Letter")},
                       {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 9}}},
                       {"pageHeader", pageHeader},
                       {"detail", detail},
                       {"pageFooter", pageFooter(w)}};
    if (th > 2)
        layout["title"] = band(th + 2, title);
    return layout;
}

QJsonArray agingBoxes(const QString& pipeline, double y) {
    const QVector<QPair<QString, QString>> buckets{
        {"Current", "Age30"},      {"31 - 60 days", "Age60"},  {"61 - 90 days", "Age90"},
        {"Over 90 days", "Age91"}, {"Unapplied", "Unapplied"}, {"Amount Due", "Total"}};
    QJsonArray items;
    // Six equal boxes across the Letter width, 190.5 / 6 = 31.75 mm each, inset 0.5 mm on each
    // side and 13 mm high from y; each holds a centred caption and a centred money value 6.5 mm
    // lower, and Amount Due gets a darker fill and a bold value.
    const double bw = kWidth / buckets.size();
    double x = 0;
    for (const auto& [label, f] : buckets) {
        const bool due = f == QLatin1String("Total");
        items << box(x + 0.5, y, bw - 1, 13, due ? QStringLiteral("#d5deea") : kShade);
        items << text(label, x + 1, y + 1, bw - 2, 4.5).font(7.5, true).center().color(kAccent);
        items
            << field(pipeline, f, x + 1, y + 6.5, bw - 2, 5).font(9.5, due).center().format(kMoney);
        x += bw;
    }
    return items;
}

QVector<TShippedTemplate> listings() {
    QVector<TShippedTemplate> out;
    auto add = [&](int kind, const QString& name, const QJsonObject& layout) {
        out.append({kind + 1, kind, name, true, layout});
    };

    // Both statement kinds share this layout and differ only in name.
    for (int kind :
         {int(ReportKind::CustomerStatement), int(ReportKind::CustomerStatementByDate)}) {
        ListSpec s;
        s.title = "STATEMENT";
        s.header = "CustStmt";
        s.lines = "CustStmtLine";
        s.params = {
            {"Statement Date:", "ToDate"}, {"From:", "FromDate"}, {"Type:", "StmtKindName"}};
        s.parties = {{"TO", "PrintedName", "BillToAddress"}};
        // Both kinds: each document's full amount on its side, what of it
        // is still open, and the running balance.
        s.cols = {{"Date", "Date_", 24},
                  {"Description", "Description", 56.5, false, {}, true},
                  money("Debit", "OriginalDebit", 27),
                  money("Credit", "OriginalCredit", 27),
                  money("Open", "Amount", 27),
                  money("Balance", "Balance", 29)};
        // The boxes start 4 mm down, under the footer rule, and reach 17 mm; the 18 mm added to
        // the band keeps them inside it.
        s.extraFooter = agingBoxes("CustStmt", 4);
        s.extraFooterHeight = 18;
        add(kind,
            kind == ReportKind::CustomerStatement ? "Customer Statement"
                                                  : "Customer Statement by Date",
            listLayout(s));
    }

    ListSpec aj;
    aj.title = "ACCOUNT JOURNAL";
    aj.header = "plAccountJournal";
    aj.lines = "plAccountJournalLine";
    aj.params = {{"Account:", "AccountName"}, {"From:", "FromDate"}, {"To:", "ToDate"}};
    aj.cols = {{"Date", "Date_", 24},
               {"Source", "SourceRef", 30},
               {"Description", "Description", 58.5, false, {}, true},
               money("Debit", "Debit", 26),
               money("Credit", "Credit", 26),
               money("Balance", "Balance", 26)};
    // The sum fields name columns above, so the totals land under Debit and Credit.
    aj.sums = {"Debit", "Credit"};
    add(ReportKind::AccountJournal, "Account Journal", listLayout(aj));

    ListSpec sp;
    sp.title = "PRICE LIST";
    sp.header = "plSalesPrice";
    sp.lines = "plSalesPriceLine";
    sp.params = {{"Price Table:", "Name"}};
    sp.cols = {{"Item", "ItemName", 50},
               {"Description", "Description", 104.5, false, {}, true},
               money("Price", "Price", 36)};
    add(ReportKind::SalesPriceTable, "Sales Price Table", listLayout(sp));

    ListSpec tj;
    tj.title = "TAXABLE JOURNAL";
    tj.header = "plTaxableJournal";
    tj.lines = "plTaxableJournalLine";
    tj.params = {
        {"Tax:", "TaxName"}, {"Type:", "KindName"}, {"From:", "FromDate"}, {"To:", "ToDate"}};
    tj.cols = {
        {"Date", "Date_", 24},           {"Src", "SourceKindName", 16},
        {"Src Ref", "SourceRef", 30},    {"Description", "Description", 64.5, false, {}, true},
        money("Taxable", "Taxable", 28), money("Tax", "Tax", 28)};
    tj.sums = {"Taxable", "Tax"};
    add(ReportKind::TaxableJournal, "Taxable Journal", listLayout(tj));

    // An applied bank reconciliation and the lines it cleared.
    ListSpec rc;
    rc.title = "BANK RECONCILIATION";
    rc.header = "plReconciliation";
    rc.lines = "plReconciliationLine";
    rc.params = {{"Account:", "AccountName"},          {"Statement Date:", "StatementDate"},
                 {"Opening:", "OpeningBal", kMoney},   {"Cleared:", "AmountCleared", kMoney},
                 {"Ending:", "EndingBal", kMoney},     {"Applied:", "Applied"}};
    rc.cols = {{"Date", "Date_", 24},
               {"Remark", "Remark", 108.5, false, {}, true},
               money("Receipt", "Debit", 29),
               money("Payment", "Credit", 29)};
    rc.sums = {"Debit", "Credit"};
    add(ReportKind::Reconciliation, "Bank Reconciliation", listLayout(rc));

    // Built by hand instead of through listLayout: the column headings live in the page header,
    // and each Trans record prints a row with its lines under it.
    add(ReportKind::TransactionLog, "Transaction Log", [] {
        const double w = kWidth;
        QJsonArray right;
        infoRows(right, "Title", {{"From:", "FromDate"}, {"To:", "ToDate"}}, w, 11);
        QJsonObject header = letterhead("TRANSACTION LOG", w, right);
        // Column headings of the lines, on every page under the letterhead.
        QJsonArray items = header["items"].toArray();
        // The Shown field of Title sits under the company address and just above the letterhead
        // rule at 27 mm.
        items << field("Title", "Shown", 0, 22, 120, 4.5).font(8, false, true).color(kAccent);
        items << box(0, 30, w, 7, kShade);
        const QVector<Col> cols{{"Account", "Account", 46},
                                {"Sub Account", "SubAccount", 36},
                                {"Description", "Description", 50.5},
                                money("Debit", "Debit", 26),
                                money("Credit", "Credit", 26)};
        QJsonArray cells;
        // Columns start 6 mm in, indenting the lines under their transaction: 6 + 46 + 36 + 50.5 +
        // 26 + 26 = 190.5; the 4.5 mm row height gives 8 pt cells. The headings go into the page
        // header's items, not into a band header.
        addColumns(cols, "TransLine", 6, 30, 4.5, items, cells);
        header["items"] = items;
        // 39 mm replaces the letterhead's 30 to take the Shown line and the 7 mm heading strip at
        // 30.
        header["height"] = 39;
        // The link pairs the Trans fields Id and Version with the line fields MasterId and
        // MasterVersion.
        QJsonObject lines{{"pipeline", "TransLine"},
                          {"link", QJsonObject{{"Id", "MasterId"}, {"Version", "MasterVersion"}}},
                          {"height", 5},
                          {"items", cells},
                          {"footer", band(2, {rule(6, 1, w - 6, 0.15)})}};
        // One 6 mm row per transaction, its fields and small captions laid across the full width,
        // with the user id right-aligned in the last 14.5 mm.
        QJsonArray trans{field("Trans", "Date_", 0, 0.5, 24).font(8.5, true),
                         text("Id", 25, 0.5, 5).font(7.5).color(kAccent),
                         field("Trans", "Id", 30, 0.5, 14).font(8.5, true),
                         text("Ver", 45, 0.5, 6).font(7.5).color(kAccent),
                         field("Trans", "Version", 51, 0.5, 8).font(8.5, true),
                         field("Trans", "Status", 60, 0.5, 18).font(8.5),
                         field("Trans", "SrcType", 79, 0.5, 34).font(8.5),
                         field("Trans", "SourceRef", 114, 0.5, 24).font(8.5, true),
                         field("Trans", "Description", 139, 0.5, 36).font(8.5),
                         field("Trans", "UserId", 176, 0.5, 14.5).font(7.5).right().color(kAccent)};
        QJsonObject detail{
            {"pipeline", "Trans"}, {"height", 6}, {"items", trans}, {"details", QJsonArray{lines}}};
        // The summary closes with a rule and the count formula over the Trans pipeline.
        return QJsonObject{
            {"page", page("Letter")},
            {"font", QJsonObject{{"family", "DejaVu Sans"}, {"size", 9}}},
            {"pageHeader", header},
            {"detail", detail},
            {"summary",
             band(8,
                  {rule(0, 1, w, 0.4, kAccent), text("Transactions:", 0, 2.5, 30).font(8.5, true),
                   formula("count", 30, 2.5, 20).set("pipeline", "Trans").font(8.5)})},
            {"pageFooter", pageFooter(w)}};
    }());
    return out;
}

} // namespace

QVector<TShippedTemplate> ShippedTemplates() {
    // The documents come first, then the listings.
    QVector<TShippedTemplate> all = documents();
    all << listings();
    return all;
}
