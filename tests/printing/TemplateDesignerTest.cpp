// The template designer's model: a layout loaded and written back lays out
// the same pages; edits made through its undoable steps lay out as the same
// layout edited by hand, and undo brings the original back; what the layout
// reads that the print form's pipelines lack is listed before a save.
#include "core/Exceptions.h"
#include "printing/DefaultTemplates.h"
#include "printing/ReportEngine.h"
#include "printing/TemplateDesignerModel.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonDocument>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace report;

namespace {

// A fixed print time keeps printDate formulas the same in every document a test compares.
const QDateTime kPrinted(QDate(2026, 3, 10), QTime(9, 30));

// Pipelines with every field a layout reads: record r holds r + 1 in every
// field, so nested records meet their master through any link and sums add.
QVector<TPipeline> pipelinesFor(const TReportTemplate& layout, int rows = 3) {
    // Uses() maps each pipeline to the fields the layout reads from it. A pipeline read for no
    // field gets an Id field so its rows still exist.
    QVector<TPipeline> out;
    const QMap<QString, QStringList> uses = layout.Uses();
    for (auto it = uses.begin(); it != uses.end(); ++it) {
        TPipeline p(it.key(),
                    it.value().isEmpty() ? QStringList{QStringLiteral("Id")} : it.value());
        // With the default three rows each field holds 1, 2 and 3, so a detail linked on MasterId
        // finds exactly the one master row with the same number.
        for (int r = 0; r < rows; ++r)
            p.AddRow(QVariantList(p.Fields().size(), r + 1));
        out << p;
    }
    return out;
}

QMap<QString, QStringList> fieldsOf(const QVector<TPipeline>& pipelines) {
    // The pipeline-to-fields map is what the designer checks a layout's reads against.
    QMap<QString, QStringList> fields;
    for (const TPipeline& p : pipelines)
        fields.insert(p.Name(), p.Fields());
    return fields;
}

QString describe(const TDrawOp& op) {
    // All of an op's printed properties go into one string, so a mismatch shows which differs.
    // Pixels are compared apart in expectSameDocument.
    return QStringLiteral("%1 (%2,%3 %4x%5) \"%6\" %7 %8pt bold %9 width %10 fill %11 %12")
        .arg(int(op.kind))
        .arg(op.rect.x())
        .arg(op.rect.y())
        .arg(op.rect.width())
        .arg(op.rect.height())
        .arg(op.text, op.font.family())
        .arg(op.font.pointSizeF())
        .arg(int(op.font.bold()))
        .arg(op.width)
        .arg(op.fill.name(), op.color.name())
        .append(QStringLiteral(" align %1 image %2x%3")
                    .arg(int(op.align))
                    .arg(op.image.width())
                    .arg(op.image.height()));
}

// Every page, and every drawing on it, the same.
void expectSameDocument(const TReportDocument& expected, const TReportDocument& actual) {
    EXPECT_EQ(actual.PageSizeId, expected.PageSizeId);
    EXPECT_EQ(actual.Landscape, expected.Landscape);
    // Page and op counts are asserted first so the indexing below stays in range.
    ASSERT_EQ(actual.PageCount(), expected.PageCount());
    for (int p = 0; p < expected.PageCount(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(actual.Pages[p].size(), expected.Pages[p].size());
        for (int i = 0; i < expected.Pages[p].size(); ++i) {
            const TDrawOp& a = actual.Pages[p][i];
            const TDrawOp& e = expected.Pages[p][i];
            EXPECT_EQ(describe(a), describe(e));
            // Both images are converted to one format, so the same pixels stored differently still
            // compare equal.
            EXPECT_EQ(a.image.convertToFormat(QImage::Format_ARGB32),
                      e.image.convertToFormat(QImage::Format_ARGB32));
        }
    }
}

TReportDocument layOut(const TReportTemplate& layout, const QVector<TPipeline>& data) {
    return TReportEngine::Run(layout, data, kPrinted);
}

// What the designer saves, read back as the engine reads it.
TReportTemplate saved(const TTemplateDesign& design) {
    // Going through ToJson and Parse checks what a save would store, not the designer's in-memory
    // model.
    return TReportTemplate::Parse(design.Layout().name, design.ToJson());
}

QImage logo() {
    // Only the left half is red, so a crop, stretch or flip of the picture changes the compared
    // pixels.
    QImage image(24, 12, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 12, 12, QColor(200, 30, 30));
    return image;
}

// The PNG's base64 text replaces the LOGO mark in the hand-written layout.
QString logoBase64() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo().save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// An invoice-like layout, written by hand, with something of every kind: a
// picture, a frame, fonts, alignments, colours, a wrapped note, a nested
// detail with a link, a group and the formulas.
QByteArray invoiceLayout() {
    return QStringLiteral(R"({
  "page": {"size": "A4", "margins": {"left": 10, "top": 15, "right": 10, "bottom": 12}},
  "font": {"size": 10},
  "pageHeader": {"height": 20, "items": [
    {"type": "image", "x": 0, "y": 0, "w": 30, "h": 15, "data": "LOGO"},
    {"type": "field", "pipeline": "Company", "field": "Name", "x": 40, "y": 0, "w": 80, "h": 6,
     "font": {"family": "DejaVu Serif", "size": 14, "bold": true, "italic": true},
     "align": "center", "color": "#204080", "border": 0.3}]},
  "title": {"height": 12, "items": [
    {"type": "text", "x": 0, "y": 0, "w": 40, "h": 5, "wrap": true, "valign": "top",
     "text": "Thank you for your business, payable within thirty days of the invoice date."}]},
  "detail": {"pipeline": "SalesInv", "height": 8, "items": [
      {"type": "field", "field": "Ref", "x": 0, "y": 0, "w": 30, "h": 6}],
    "details": [{"pipeline": "SalesInvLine", "height": 6, "link": {"Id": "MasterId"},
      "repeatHeader": true, "skipEmpty": true,
      "items": [{"type": "field", "field": "Amount", "format": "#,##0.00", "align": "right",
                 "blankZero": true, "x": 100, "y": 0, "w": 30, "h": 5}],
      "header": {"height": 6, "items": [
        {"type": "text", "text": "Amount", "x": 100, "y": 0, "w": 30, "h": 5,
         "font": {"bold": true}}]},
      "footer": {"height": 7, "items": [
        {"type": "box", "x": 0, "y": 0, "w": 130, "h": 6, "width": 0.4, "fill": "#eeeeee"},
        {"type": "formula", "fn": "sum", "field": "Amount", "align": "right",
         "x": 100, "y": 0, "w": 30, "h": 5}]},
      "groups": [{"field": "ItemId", "header": {"height": 5}, "footer": {"height": 3}}]}]},
  "pageFooter": {"height": 8, "items": [
    {"type": "line", "x": 0, "y": 1, "w": 190, "h": 0, "width": 0.5},
    {"type": "formula", "fn": "pageOfPages", "x": 150, "y": 2, "w": 40, "h": 5},
    {"type": "formula", "fn": "printDate", "format": "dd/MM/yyyy", "x": 0, "y": 2, "w": 40,
     "h": 5}]}
})")
        .replace(QStringLiteral("LOGO"), logoBase64())
        .toUtf8();
}

} // namespace

TEST(TemplateDesign, LoadedAndSavedUnchangedEveryLayoutPrintsTheSamePages) {
    // The hand-written invoice and every shipped template go through the same round trip.
    QVector<std::pair<QString, QByteArray>> layouts{{QStringLiteral("Invoice"), invoiceLayout()}};
    for (const TShippedTemplate& s : ShippedTemplates())
        layouts << std::make_pair(s.name, QJsonDocument(s.layout).toJson());
    for (const auto& [name, json] : layouts) {
        SCOPED_TRACE(name.toStdString());
        const TReportTemplate original = TReportTemplate::Parse(name, json);
        // Forty rows per pipeline, rather than the default three, give the layouts more records to
        // lay out.
        const QVector<TPipeline> data = pipelinesFor(original, 40);
        TTemplateDesign design(name, json, fieldsOf(data));
        // The pipelines come from the layout's own reads, so a design just opened reports nothing
        // missing and no change.
        EXPECT_FALSE(design.IsModified());
        EXPECT_TRUE(design.MissingFields().isEmpty());
        const TReportTemplate back = saved(design);
        expectSameDocument(layOut(original, data), layOut(back, data));
        // Written again, the text does not drift.
        EXPECT_EQ(TemplateToText(back), design.ToJson());
    }
}

TEST(TemplateDesign, EditsLayOutAsTheLayoutEditedByHandAndUndoRestoresIt) {
    const QByteArray json = invoiceLayout();
    const TReportTemplate original = TReportTemplate::Parse(QStringLiteral("Invoice"), json);
    const QVector<TPipeline> data = pipelinesFor(original);
    QMap<QString, QStringList> fields = fieldsOf(data);
    TTemplateDesign design(QStringLiteral("Invoice"), json, fields);
    // The path {0} is the first nested detail under the main detail, the SalesInvLine band.
    const TBandRef lineBand{TBandRef::Detail, {0}};

    TItem due;
    due.type = ItemType::Field;
    due.pipeline = QStringLiteral("SalesInvLine");
    due.field = QStringLiteral("MasterId");
    due.rect = QRectF(10, 1, 20, 4);
    // The band already holds the Amount field at index 0, so the new item lands at 1.
    const TItemRef added = design.AddItem(lineBand, due);
    EXPECT_EQ(added.index, 1);
    // The item starts at (10,1). Moving by (5,0) and then (0.5,0.5) gives (15.5,1.5), and (-20,-3)
    // would reach (-4.5,-1.5), which the band's edge stops at (0,0), as expected below.
    design.MoveItem(added, {5, 0});
    design.MoveItem(added, {0.5, 0.5});
    design.MoveItem(added, {-20, -3}); // stops at the band's edge
    // Two steps remain: the add, and the three moves of the same item merged into one.
    EXPECT_EQ(design.UndoStack().count(), 2) << "the moves of one item are one step";
    TItem bordered = *FindItem(design.Layout(), added);
    bordered.border = 0.25;
    design.ChangeItem(added, bordered, QStringLiteral("border"));
    design.SetBandHeight(TBandRef{TBandRef::Title}, 20);
    EXPECT_TRUE(design.IsModified());

    // The expected layout is the same edit made by hand: the item at (0,0) with a 0.25 border, and
    // a title 20 high.
    TReportTemplate expected = TReportTemplate::Parse(QStringLiteral("Invoice"), json);
    due.rect = QRectF(0, 0, 20, 4);
    due.border = 0.25;
    expected.detail->details[0].band.items << due;
    expected.title.height = 20;
    const TReportDocument edited = layOut(expected, data);
    expectSameDocument(edited, layOut(saved(design), data));
    bool framed = false;
    for (const TDrawOp& op : edited.Pages[0])
        framed = framed || (op.kind == TDrawOp::Box && op.width == 0.25);
    EXPECT_TRUE(framed) << "a bordered field prints its frame";

    // Undo to the start and redo to the end.
    while (design.UndoStack().canUndo())
        design.UndoStack().undo();
    EXPECT_FALSE(design.IsModified());
    EXPECT_EQ(design.ToJson(), TemplateToText(original));
    while (design.UndoStack().canRedo())
        design.UndoStack().redo();
    expectSameDocument(edited, layOut(saved(design), data));

    // Deleting the nested detail takes its groups and items; undo puts them back.
    design.DeleteBand(lineBand);
    EXPECT_TRUE(design.Layout().detail->details.isEmpty());
    design.UndoStack().undo();
    expectSameDocument(edited, layOut(saved(design), data));

    // An edit of what is not there changes nothing.
    const int steps = design.UndoStack().count();
    EXPECT_THROW((design.MoveItem(TItemRef{lineBand, 7}, QPointF(1, 1))), Exception);
    EXPECT_THROW((design.AddItem(TBandRef{TBandRef::GroupHeader, {0}, 3}, due)), Exception);
    design.ChangeItem(added, *FindItem(design.Layout(), added), QStringLiteral("nothing"));
    EXPECT_EQ(design.UndoStack().count(), steps) << "a property left as it was is no step";
}

TEST(TemplateDesign, WhatThePipelinesLackIsListedWithItsItem) {
    const QByteArray json = invoiceLayout();
    const QVector<TPipeline> data = pipelinesFor(TReportTemplate::Parse("Invoice", json));
    const TBandRef header{TBandRef::PageHeader};
    const TBandRef lines{TBandRef::Detail, {0}};
    struct Case {
        const char* name;
        std::function<void(TTemplateDesign&)> edit;
        QStringList expected;
        TItemRef marked; // the item drawn as missing, when one is
    };
    auto fieldItem = [](const char* pipeline, const char* field) {
        TItem it;
        it.type = ItemType::Field;
        it.pipeline = QString::fromLatin1(pipeline);
        it.field = QString::fromLatin1(field);
        it.rect = QRectF(0, 0, 10, 5);
        return it;
    };
    // Page header items are the image (0) and the company name (1), so an added item is 2. The
    // lines band holds Amount (0), and its footer holds a box and a sum, giving 1 and 2; a group
    // or detail marks no item.
    const std::vector<Case> cases{
        {"a field the pipeline lacks",
         [&](TTemplateDesign& d) { d.AddItem(header, fieldItem("Company", "Logo")); },
         {"Field \"Logo\" is not in pipeline \"Company\" (Page Header)"},
         {header, 2}},
        {"a pipeline the print form lacks",
         [&](TTemplateDesign& d) { d.AddItem(lines, fieldItem("Payments", "Amount")); },
         {"Pipeline \"Payments\" is not one of the print form's (Detail: SalesInvLine)"},
         {lines, 1}},
        {"a field item without a field",
         [&](TTemplateDesign& d) { d.AddItem(lines, fieldItem("SalesInvLine", "")); },
         {"An item of pipeline \"SalesInvLine\" names no field (Detail: SalesInvLine)"},
         {lines, 1}},
        {"a sum over a missing field",
         [&](TTemplateDesign& d) {
             TItem sum = fieldItem("SalesInvLine", "Discount");
             sum.type = ItemType::Formula;
             sum.formula = Formula::Sum;
             d.AddItem(TBandRef{TBandRef::DetailFooter, {0}}, sum);
         },
         {"Field \"Discount\" is not in pipeline \"SalesInvLine\" (Detail Footer: SalesInvLine)"},
         {TBandRef{TBandRef::DetailFooter, {0}}, 2}},
        {"a group on a missing field",
         [&](TTemplateDesign& d) { d.AddGroup({0}, QStringLiteral("Category")); },
         {"Field \"Category\" is not in pipeline \"SalesInvLine\" (Group Header: Category)"},
         {}},
        {"a detail over a missing pipeline",
         [&](TTemplateDesign& d) {
             const QVector<int> top;
             d.AddDetail(&top, QStringLiteral("Payments"));
         },
         {"Pipeline \"Payments\" is not one of the print form's (Detail: Payments)"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh design, so one case's edit cannot show up in the next.
        TTemplateDesign design(QStringLiteral("Invoice"), json, fieldsOf(data));
        EXPECT_TRUE(design.MissingFields().isEmpty());
        c.edit(design);
        QStringList found;
        for (const TMissingField& m : design.MissingFields())
            found << m.Text();
        EXPECT_EQ(found, c.expected);
        if (c.marked.IsValid()) {
            EXPECT_TRUE(design.IsMissing(c.marked));
            EXPECT_FALSE(design.IsMissing(TItemRef{header, 1})) << "the company name is there";
        }
        // One undo removes the single edit, and nothing is missing afterwards.
        design.UndoStack().undo();
        EXPECT_TRUE(design.MissingFields().isEmpty()) << "undone, nothing is missing";
    }
}

TEST(TemplateDesign, ANewLayoutStartsOverTheLinesAndSavesAsAValidTemplate) {
    const QMap<QString, QStringList> fields{
        {QStringLiteral("Company"), {QStringLiteral("Name")}},
        {QStringLiteral("SalesInv"), {QStringLiteral("Ref")}},
        {QStringLiteral("SalesInvLine"), {QStringLiteral("Amount")}}};
    // With no name and empty text, the design starts from a layout of its own over SalesInvLine,
    // with page header, detail and page footer bands.
    TTemplateDesign design(QString(), QByteArray(), fields);
    ASSERT_NE(design.Layout().detail, nullptr);
    EXPECT_EQ(design.Layout().detail->pipeline, "SalesInvLine");
    const QVector<TBandRef> bands = LayoutBands(design.Layout());
    QStringList captions;
    for (const TBandRef& b : bands)
        captions << BandCaption(design.Layout(), b);
    EXPECT_EQ(captions, (QStringList{"Page Header", "Detail: SalesInvLine", "Page Footer"}));
    // The new layout's text parses as a template that keeps the detail pipeline and the page
    // header height of 20.
    const TReportTemplate back = TReportTemplate::Parse(QStringLiteral("New"), design.ToJson());
    EXPECT_EQ(back.detail->pipeline, "SalesInvLine");
    EXPECT_EQ(back.pageHeader.height, 20);
}
