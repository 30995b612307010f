/*
 * Holds a report layout while it is edited, records each edit as an undoable step, checks the
 * fields the layout reads against its owner's pipelines, and writes the layout out as JSON. Every
 * edit goes through change(), which applies the edit to a copy of the layout and pushes a
 * TLayoutChange holding full before and after copies. The QUndoStack applies that step by calling
 * redo(). The Find functions resolve TBandRef and TItemRef values into bands and items; the edits,
 * the captions and the field check all rely on them.
 */
#include "printing/TemplateDesignerModel.h"

#include "core/Exceptions.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUndoCommand>

namespace report {

// ---- The layout as JSON ----

namespace {

// Writes only the properties that are set, so a default font becomes an empty object and callers
// can leave it out.
QJsonObject fontJson(const TFont& f) {
    QJsonObject o;
    if (!f.family.isEmpty())
        o[u"family"] = f.family;
    if (f.size > 0)
        o[u"size"] = f.size;
    if (f.bold)
        o[u"bold"] = true;
    if (f.italic)
        o[u"italic"] = true;
    return o;
}

// Right is tested before centre, so an alignment with both bits gives "right"; left or no
// horizontal flag gives an empty name and the key is not written.
QString alignName(Qt::Alignment a) {
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return {};
}

// A vertical centre, like no flag, gives an empty name, so only top and bottom are written.
QString valignName(Qt::Alignment a) {
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return {};
}

QString formulaName(Formula f) {
    switch (f) {
    case Formula::Sum:
        return QStringLiteral("sum");
    case Formula::Count:
        return QStringLiteral("count");
    case Formula::Page:
        return QStringLiteral("page");
    case Formula::Pages:
        return QStringLiteral("pages");
    case Formula::PageOfPages:
        return QStringLiteral("pageOfPages");
    case Formula::PrintDate:
        return QStringLiteral("printDate");
    case Formula::AmountInWords:
        return QStringLiteral("amountInWords");
    }
    return {};
}

QString typeName(ItemType t) {
    switch (t) {
    case ItemType::Text:
        return QStringLiteral("text");
    case ItemType::Field:
        return QStringLiteral("field");
    case ItemType::Formula:
        return QStringLiteral("formula");
    case ItemType::Line:
        return QStringLiteral("line");
    case ItemType::Box:
        return QStringLiteral("box");
    case ItemType::Image:
        return QStringLiteral("image");
    }
    return {};
}

// Geometry and type are always written, and most other keys only when they differ from their empty
// or false state. The key "width" is always written, and "fn" only for formula items.
QJsonObject itemJson(const TItem& it) {
    QJsonObject o;
    o[u"type"] = typeName(it.type);
    o[u"x"] = it.rect.x();
    o[u"y"] = it.rect.y();
    o[u"w"] = it.rect.width();
    o[u"h"] = it.rect.height();
    const QJsonObject font = fontJson(it.font);
    if (!font.isEmpty())
        o[u"font"] = font;
    if (const QString a = alignName(it.align); !a.isEmpty())
        o[u"align"] = a;
    if (const QString a = valignName(it.valign); !a.isEmpty())
        o[u"valign"] = a;
    if (it.wrap)
        o[u"wrap"] = true;
    if (it.indent)
        o[u"indent"] = true;
    if (!it.offsetField.isEmpty())
        o[u"offsetField"] = it.offsetField;
    if (!it.boldField.isEmpty())
        o[u"boldField"] = it.boldField;
    if (!it.underlineField.isEmpty())
        o[u"underlineField"] = it.underlineField;
    // Black is the colour left out, so a black item carries no "color" key.
    if (it.color != QColor(Qt::black))
        o[u"color"] = it.color.name();
    if (!it.text.isEmpty())
        o[u"text"] = it.text;
    // An image item with a picture of its own saves the picture and drops its pipeline and field,
    // which then do not reach the JSON.
    const bool storedImage = it.type == ItemType::Image && !it.image.isNull();
    if (!it.pipeline.isEmpty() && !storedImage)
        o[u"pipeline"] = it.pipeline;
    if (!it.field.isEmpty() && !storedImage)
        o[u"field"] = it.field;
    if (!it.format.isEmpty())
        o[u"format"] = it.format;
    if (it.blankZero)
        o[u"blankZero"] = true;
    if (it.type == ItemType::Formula)
        o[u"fn"] = formulaName(it.formula);
    o[u"width"] = it.lineWidth;
    if (it.border > 0)
        o[u"border"] = it.border;
    if (it.fill.isValid())
        o[u"fill"] = it.fill.name();
    // The picture is encoded as PNG into memory and stored under "data" as Base64 text.
    if (storedImage) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        it.image.save(&buffer, "PNG");
        o[u"data"] = QString::fromLatin1(png.toBase64());
    }
    return o;
}

QJsonObject bandJson(const TBand& b) {
    QJsonObject o;
    o[u"height"] = b.height;
    QJsonArray items;
    for (const TItem& it : b.items)
        items << itemJson(it);
    if (!items.isEmpty())
        o[u"items"] = items;
    return o;
}

// Writes the record band's keys at the top level of the object, next to the pipeline, the optional
// header and footer, the groups, and the nested details written recursively.
QJsonObject dataBandJson(const TDataBand& d) {
    QJsonObject o = bandJson(d.band);
    o[u"pipeline"] = d.pipeline;
    if (!d.header.isEmpty())
        o[u"header"] = bandJson(d.header);
    if (!d.footer.isEmpty())
        o[u"footer"] = bandJson(d.footer);
    if (d.repeatHeader)
        o[u"repeatHeader"] = true;
    if (d.skipEmpty)
        o[u"skipEmpty"] = true;
    if (!d.boldField.isEmpty())
        o[u"boldField"] = d.boldField;
    if (!d.indentField.isEmpty())
        o[u"indentField"] = d.indentField;
    QJsonArray groups;
    for (const TGroup& g : d.groups) {
        QJsonObject go;
        go[u"field"] = g.field;
        if (!g.header.isEmpty())
            go[u"header"] = bandJson(g.header);
        if (!g.footer.isEmpty())
            go[u"footer"] = bandJson(g.footer);
        groups << go;
    }
    if (!groups.isEmpty())
        o[u"groups"] = groups;
    QJsonArray details;
    for (const TDataBand& n : d.details)
        details << dataBandJson(n);
    if (!details.isEmpty())
        o[u"details"] = details;
    // Each link entry becomes one key: the first member of the pair is the key and the second is
    // its value.
    QJsonObject link;
    for (const auto& [outer, inner] : d.link)
        link[outer] = inner;
    if (!link.isEmpty())
        o[u"link"] = link;
    return o;
}

} // namespace

// A page size other than A4 is written as "Letter". The margins are always written, and page bands
// that are empty are left out.
QJsonObject TemplateToJson(const TReportTemplate& layout) {
    QJsonObject o;
    QJsonObject page;
    page[u"size"] =
        layout.page.size == QPageSize::A4 ? QStringLiteral("A4") : QStringLiteral("Letter");
    page[u"orientation"] =
        layout.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    const QMarginsF& m = layout.page.margins;
    page[u"margins"] = QJsonObject{{QStringLiteral("left"), m.left()},
                                   {QStringLiteral("top"), m.top()},
                                   {QStringLiteral("right"), m.right()},
                                   {QStringLiteral("bottom"), m.bottom()}};
    o[u"page"] = page;
    o[u"font"] = fontJson(layout.font);
    const std::pair<const char16_t*, const TBand*> bands[] = {{u"title", &layout.title},
                                                              {u"pageHeader", &layout.pageHeader},
                                                              {u"summary", &layout.summary},
                                                              {u"pageFooter", &layout.pageFooter}};
    // The four page bands share one loop, keyed by their JSON names.
    for (const auto& [key, band] : bands)
        if (!band->isEmpty())
            o[QString::fromUtf16(key)] = bandJson(*band);
    if (layout.detail)
        o[u"detail"] = dataBandJson(*layout.detail);
    return o;
}

QByteArray TemplateToText(const TReportTemplate& layout) {
    return QJsonDocument(TemplateToJson(layout)).toJson(QJsonDocument::Indented);
}

// Copies each member by hand; the top detail is held through an owning pointer, so it gets a fresh
// TDataBand built from the old one.
TReportTemplate CloneTemplate(const TReportTemplate& layout) {
    TReportTemplate t;
    t.name = layout.name;
    t.page = layout.page;
    t.font = layout.font;
    t.title = layout.title;
    t.pageHeader = layout.pageHeader;
    t.pageFooter = layout.pageFooter;
    t.summary = layout.summary;
    if (layout.detail)
        t.detail = std::make_unique<TDataBand>(*layout.detail);
    return t;
}

// ---- Finding bands ----

TDataBand* FindDetail(TReportTemplate& layout, const QVector<int>& path) {
    // Walks the path one index per level; for example, {1, 0} goes from the top detail to its
    // details[1] and then to that band's details[0]. An empty path gives the top detail, which may
    // itself be null.
    TDataBand* d = layout.detail.get();
    for (int i : path) {
        if (!d || i < 0 || i >= d->details.size())
            return nullptr;
        d = &d->details[i];
    }
    return d;
}

// Reuses the non-const walk, which only reads the layout.
const TDataBand* FindDetail(const TReportTemplate& layout, const QVector<int>& path) {
    return FindDetail(const_cast<TReportTemplate&>(layout), path);
}

// Page parts are answered without a detail. Every other part first needs the data band at
// ref.detail, and group parts also need a group index within range.
TBand* FindBand(TReportTemplate& layout, const TBandRef& ref) {
    switch (ref.part) {
    case TBandRef::Title:
        return &layout.title;
    case TBandRef::PageHeader:
        return &layout.pageHeader;
    case TBandRef::PageFooter:
        return &layout.pageFooter;
    case TBandRef::Summary:
        return &layout.summary;
    default:
        break;
    }
    TDataBand* d = FindDetail(layout, ref.detail);
    if (!d)
        return nullptr;
    switch (ref.part) {
    case TBandRef::Detail:
        return &d->band;
    case TBandRef::DetailHeader:
        return &d->header;
    case TBandRef::DetailFooter:
        return &d->footer;
    case TBandRef::GroupHeader:
    case TBandRef::GroupFooter:
        if (ref.group < 0 || ref.group >= d->groups.size())
            return nullptr;
        return ref.part == TBandRef::GroupHeader ? &d->groups[ref.group].header
                                                 : &d->groups[ref.group].footer;
    default:
        return nullptr;
    }
}

const TBand* FindBand(const TReportTemplate& layout, const TBandRef& ref) {
    return FindBand(const_cast<TReportTemplate&>(layout), ref);
}

// Null when either the band or the index within its items is not there.
const TItem* FindItem(const TReportTemplate& layout, const TItemRef& ref) {
    const TBand* b = FindBand(layout, ref.band);
    if (!b || ref.index < 0 || ref.index >= b->items.size())
        return nullptr;
    return &b->items[ref.index];
}

namespace {

// Appends a data band's parts in printing order. The order is header, group headers, record band,
// nested details (recursively, each with its path extended by its index), group footers and
// footer. Group headers and footers are listed whether or not they are empty.
void detailBands(const TDataBand& d, const QVector<int>& path, QVector<TBandRef>& out) {
    auto part = [&](TBandRef::Part p, const TBand& b, int group = -1) {
        if (p == TBandRef::Detail || !b.isEmpty())
            out << TBandRef{p, path, group};
    };
    part(TBandRef::DetailHeader, d.header);
    for (int g = 0; g < d.groups.size(); ++g)
        out << TBandRef{TBandRef::GroupHeader, path, g};
    part(TBandRef::Detail, d.band);
    for (int n = 0; n < d.details.size(); ++n)
        detailBands(d.details[n], QVector<int>(path) << n, out);
    // Group footers come in reverse order, so the innermost group closes first; with groups 0 and
    // 1 the list is GH0, GH1, Detail, GF1, GF0.
    for (int g = int(d.groups.size()) - 1; g >= 0; --g)
        out << TBandRef{TBandRef::GroupFooter, path, g};
    part(TBandRef::DetailFooter, d.footer);
}

} // namespace

// The page header comes before the title, and the summary comes before the page footer.
QVector<TBandRef> LayoutBands(const TReportTemplate& layout) {
    QVector<TBandRef> out;
    if (!layout.pageHeader.isEmpty())
        out << TBandRef{TBandRef::PageHeader};
    if (!layout.title.isEmpty())
        out << TBandRef{TBandRef::Title};
    if (layout.detail)
        detailBands(*layout.detail, {}, out);
    if (!layout.summary.isEmpty())
        out << TBandRef{TBandRef::Summary};
    if (!layout.pageFooter.isEmpty())
        out << TBandRef{TBandRef::PageFooter};
    return out;
}

// Page parts have no data band, so they give an empty name, as does a path that leads nowhere.
QString BandPipeline(const TReportTemplate& layout, const TBandRef& ref) {
    if (!ref.IsDetailPart())
        return {};
    const TDataBand* d = FindDetail(layout, ref.detail);
    return d ? d->pipeline : QString();
}

QString BandCaption(const TReportTemplate& layout, const TBandRef& ref) {
    const QString pipeline = BandPipeline(layout, ref);
    const TDataBand* d = FindDetail(layout, ref.detail);
    // The group field is only looked up for an index that exists in that detail; otherwise the
    // caption ends with an empty name.
    const QString group = d && ref.group >= 0 && ref.group < d->groups.size()
                              ? d->groups[ref.group].field
                              : QString();
    switch (ref.part) {
    case TBandRef::Title:
        return QStringLiteral("Title");
    case TBandRef::PageHeader:
        return QStringLiteral("Page Header");
    case TBandRef::PageFooter:
        return QStringLiteral("Page Footer");
    case TBandRef::Summary:
        return QStringLiteral("Summary");
    case TBandRef::Detail:
        return QStringLiteral("Detail: %1").arg(pipeline);
    case TBandRef::DetailHeader:
        return QStringLiteral("Detail Header: %1").arg(pipeline);
    case TBandRef::DetailFooter:
        return QStringLiteral("Detail Footer: %1").arg(pipeline);
    case TBandRef::GroupHeader:
        return QStringLiteral("Group Header: %1").arg(group);
    case TBandRef::GroupFooter:
        return QStringLiteral("Group Footer: %1").arg(group);
    }
    return {};
}

// Picks one message by how much is known: no pipeline named, a pipeline the owner lacks, no field
// named, or a field the pipeline lacks. The band caption is appended in parentheses when there is
// one.
QString TMissingField::Text() const {
    const QString where =
        bandCaption.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(bandCaption);
    if (noPipeline && pipeline.isEmpty())
        return QStringLiteral("An item names no pipeline") + where;
    if (noPipeline)
        return QStringLiteral("Pipeline \"%1\" is not one of the print form's").arg(pipeline) +
               where;
    if (field.isEmpty())
        return QStringLiteral("An item of pipeline \"%1\" names no field").arg(pipeline) + where;
    return QStringLiteral("Field \"%1\" is not in pipeline \"%2\"").arg(field, pipeline) + where;
}

// ---- Undoable changes ----

// One change of the layout, kept as the layout before and after it.
class TLayoutChange : public QUndoCommand {
public:
    TLayoutChange(TTemplateDesign& design, const QString& text, TReportTemplate before,
                  TReportTemplate after, int mergeId, const TItemRef& target)
        : QUndoCommand(text), design_(design), before_(std::move(before)), after_(std::move(after)),
          mergeId_(mergeId), target_(target) {}

    // Each call assigns a fresh copy of the stored snapshot, so the snapshot stays intact for any
    // number of later undos and redos.
    void undo() override { design_.layout_ = CloneTemplate(before_); }
    void redo() override { design_.layout_ = CloneTemplate(after_); }
    // QUndoStack only calls mergeWith on steps with the same id, and -1 means no merging; only
    // moves use an id other than -1.
    int id() const override { return mergeId_; }
    // Only TLayoutChange objects go onto this stack, so the cast holds. Moves of another item stay
    // separate steps.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const TLayoutChange*>(other);
        if (o->target_ != target_)
            return false;
        // Keeps its own before_ and takes the newer after_, so one undo puts the item back where
        // it was before the first move.
        after_ = CloneTemplate(o->after_);
        return true;
    }

private:
    TTemplateDesign& design_;
    TReportTemplate before_, after_;
    int mergeId_;
    TItemRef target_;
};

namespace {

enum MergeIds { MergeMove = 1 };

[[noreturn]] void notThere() {
    throw Exception(QStringLiteral("The band or item is no longer in the layout!"));
}

TBand& bandOf(TReportTemplate& layout, const TBandRef& ref) {
    TBand* b = FindBand(layout, ref);
    if (!b)
        notThere();
    return *b;
}

TItem& itemOf(TReportTemplate& layout, const TItemRef& ref) {
    TBand& b = bandOf(layout, ref.band);
    if (ref.index < 0 || ref.index >= b.items.size())
        notThere();
    return b.items[ref.index];
}

// QMap keys are sorted, so this picks the first name in that order that ends in "Line" (any case);
// with no such name it picks the last key, and with no pipelines it gives an empty name.
QString newLayoutPipeline(const QMap<QString, QStringList>& pipelines) {
    for (auto it = pipelines.begin(); it != pipelines.end(); ++it)
        if (it.key().endsWith(QLatin1String("Line"), Qt::CaseInsensitive))
            return it.key();
    return pipelines.isEmpty() ? QString() : pipelines.lastKey();
}

} // namespace

// Text that is empty or only whitespace starts a new layout: page header 20 high, page footer 10
// high, and a 6-high detail band when some pipeline exists. Any other text is parsed.
TTemplateDesign::TTemplateDesign(const QString& name, const QByteArray& json,
                                 QMap<QString, QStringList> pipelines)
    : pipelines_(std::move(pipelines)) {
    if (json.trimmed().isEmpty()) {
        layout_.name = name;
        layout_.pageHeader.height = 20;
        layout_.pageFooter.height = 10;
        const QString lines = newLayoutPipeline(pipelines_);
        if (!lines.isEmpty()) {
            layout_.detail = std::make_unique<TDataBand>();
            layout_.detail->pipeline = lines;
            layout_.detail->band.height = 6;
        }
    } else {
        layout_ = TReportTemplate::Parse(name, json);
    }
    // Marks the loaded or new layout as the saved state, so IsModified starts false.
    undo_.setClean();
}

// The edit works on a copy, so an exception leaves both layout_ and the stack untouched.
// QUndoStack::push then calls redo(), which installs the edited copy. The lambdas capture by
// reference, which holds because they run before change returns.
template <class Edit>
void TTemplateDesign::change(const QString& text, Edit edit, int mergeId, const TItemRef& target) {
    TReportTemplate after = CloneTemplate(layout_);
    edit(after); // throws before anything is pushed
    undo_.push(
        new TLayoutChange(*this, text, CloneTemplate(layout_), std::move(after), mergeId, target));
}

void TTemplateDesign::SetPage(const TPageSetup& page) {
    change(QStringLiteral("Page setup"), [&](TReportTemplate& t) { t.page = page; });
}

void TTemplateDesign::SetFont(const TFont& font) {
    change(QStringLiteral("Report font"), [&](TReportTemplate& t) { t.font = font; });
}

// Never lowers a height; a band 15 high stays 15 with the default of 10, yet a step is still
// pushed. The caption is taken from the layout before the edit.
void TTemplateDesign::AddBand(const TBandRef& ref, double height) {
    change(QStringLiteral("Add %1").arg(BandCaption(layout_, ref)), [&](TReportTemplate& t) {
        TBand& b = bandOf(t, ref);
        b.height = std::max(b.height, height);
    });
}

// The path is filled inside the edit. It stays empty for a new top detail and otherwise ends with
// the new band's index: under parent {1}, which already has two nested details, it is {1, 2}.
QVector<int> TTemplateDesign::AddDetail(const QVector<int>* parent, const QString& pipeline) {
    if (pipeline.isEmpty())
        throw Exception(QStringLiteral("A detail band needs a pipeline!"));
    QVector<int> path;
    change(QStringLiteral("Add detail %1").arg(pipeline), [&](TReportTemplate& t) {
        TDataBand band;
        band.pipeline = pipeline;
        band.band.height = 6;
        if (!parent) {
            if (t.detail)
                throw Exception(QStringLiteral("The report has a detail band already!"));
            t.detail = std::make_unique<TDataBand>(std::move(band));
            return;
        }
        TDataBand* outer = FindDetail(t, *parent);
        if (!outer)
            notThere();
        outer->details << band;
        path = *parent;
        path << int(outer->details.size()) - 1;
    });
    return path;
}

// The new group is appended last and starts with a header 6 high; the returned index is its place
// in the detail's groups.
int TTemplateDesign::AddGroup(const QVector<int>& detail, const QString& field) {
    if (field.isEmpty())
        throw Exception(QStringLiteral("A group needs a field!"));
    int index = -1;
    change(QStringLiteral("Add group %1").arg(field), [&](TReportTemplate& t) {
        TDataBand* d = FindDetail(t, detail);
        if (!d)
            notThere();
        TGroup g;
        g.field = field;
        g.header.height = 6;
        d->groups << g;
        index = int(d->groups.size()) - 1;
    });
    return index;
}

void TTemplateDesign::DeleteBand(const TBandRef& ref) {
    change(QStringLiteral("Delete %1").arg(BandCaption(layout_, ref)), [&](TReportTemplate& t) {
        // Looking the band up first throws for a missing band. The branches below then use
        // FindDetail results without null checks.
        bandOf(t, ref); // it must be there
        switch (ref.part) {
        case TBandRef::Detail:
            if (ref.detail.isEmpty()) {
                t.detail.reset();
            } else {
                // A nested detail is removed from its parent's list, found by dropping the last
                // index from its path; the bands nested in it go with it.
                TDataBand* outer = FindDetail(t, ref.detail.mid(0, ref.detail.size() - 1));
                outer->details.removeAt(ref.detail.last());
            }
            break;
        case TBandRef::GroupHeader:
        case TBandRef::GroupFooter:
            // Deleting either a group header or a group footer removes the whole group.
            FindDetail(t, ref.detail)->groups.removeAt(ref.group);
            break;
        default:
            // Page bands and a detail's header or footer stay in place, reset to an empty band
            // with no height and no items.
            bandOf(t, ref) = TBand{};
            break;
        }
    });
}

// A negative height is stored as 0. Setting the height the band already has pushes no step, and a
// missing band falls through to change(), which throws.
void TTemplateDesign::SetBandHeight(const TBandRef& ref, double height) {
    if (const TBand* band = FindBand(layout_, ref); band && band->height == std::max(0.0, height))
        return;
    change(QStringLiteral("Band height"),
           [&](TReportTemplate& t) { bandOf(t, ref).height = std::max(0.0, height); });
}

// The item is appended, so its index is the band's last; the returned reference has index -1 only
// if the edit throws first.
TItemRef TTemplateDesign::AddItem(const TBandRef& ref, const TItem& item) {
    TItemRef added{ref, -1};
    change(QStringLiteral("Add item"), [&](TReportTemplate& t) {
        TBand& b = bandOf(t, ref);
        b.items << item;
        added.index = int(b.items.size()) - 1;
    });
    return added;
}

// Items after the removed one shift down by one, so references to them held elsewhere now name the
// next item.
void TTemplateDesign::DeleteItem(const TItemRef& ref) {
    change(QStringLiteral("Delete item"), [&](TReportTemplate& t) {
        itemOf(t, ref);
        bandOf(t, ref.band).items.removeAt(ref.index);
    });
}

// Each move is pushed with the merge id and the item's reference, so moves of one item that follow
// each other merge into one step.
void TTemplateDesign::MoveItem(const TItemRef& ref, QPointF by) {
    change(
        QStringLiteral("Move item"),
        [&](TReportTemplate& t) {
            TItem& it = itemOf(t, ref);
            QPointF to = it.rect.topLeft() + by;
            // The top-left is clamped at zero on each axis: a rect at (5, 3) moved by (-8, 2) ends
            // at (0, 5). The size is kept.
            to.rx() = std::max(0.0, to.x());
            to.ry() = std::max(0.0, to.y());
            it.rect.moveTopLeft(to);
        },
        MergeMove, ref);
}

// Unlike MoveItem, the rect is stored as given, with no clamping; an identical rect pushes no
// step.
void TTemplateDesign::SetItemRect(const TItemRef& ref, const QRectF& rect) {
    if (const TItem* current = FindItem(layout_, ref); current && current->rect == rect)
        return;
    change(QStringLiteral("Place item"), [&](TReportTemplate& t) { itemOf(t, ref).rect = rect; });
}

// Compares through each item's JSON form, so two items count as equal when they would be written
// the same way.
void TTemplateDesign::ChangeItem(const TItemRef& ref, const TItem& item, const QString& what) {
    // Leaving a property as it was is no step to undo.
    if (const TItem* current = FindItem(layout_, ref);
        current && itemJson(*current) == itemJson(item))
        return;
    change(QStringLiteral("Change %1").arg(what),
           [&](TReportTemplate& t) { itemOf(t, ref) = item; });
}

// ---- Checking the fields ----

namespace {

// Field names match without regard to case.
bool hasField(const QStringList& fields, const QString& field) {
    return fields.contains(field, Qt::CaseInsensitive);
}

} // namespace

// Lists the problems with one item's fields. An item reads records when it is a field, an image
// without a picture of its own, or a Sum, Count or AmountInWords formula.
QVector<TMissingField> TTemplateDesign::itemMissing(const TItemRef& ref, const TItem& it) const {
    QVector<TMissingField> out;
    auto missing = [&](const QString& pipeline, const QString& field, bool noPipeline) {
        out << TMissingField{ref,      ref.band, BandCaption(layout_, ref.band),
                             pipeline, field,    noPipeline};
    };
    const bool overRecords = it.formula == Formula::Sum || it.formula == Formula::Count ||
                             it.formula == Formula::AmountInWords;
    const bool readsRecords = it.type == ItemType::Field ||
                              (it.type == ItemType::Image && it.image.isNull()) ||
                              (it.type == ItemType::Formula && overRecords);
    // Count counts records without reading a field, so it needs no field of its own; the offset,
    // bold and underline fields are checked for every item.
    const bool needsField =
        readsRecords && !(it.type == ItemType::Formula && it.formula == Formula::Count);
    QStringList fields;
    if (needsField)
        fields << it.field;
    for (const QString& f : {it.offsetField, it.boldField, it.underlineField})
        if (!f.isEmpty())
            fields << f;
    // An item that reads no records is only checked when it names both a pipeline and a field; a
    // text item with a bold field but no pipeline yields nothing.
    if (!readsRecords && (fields.isEmpty() || it.pipeline.isEmpty()))
        return out;
    // A pipeline the owner lacks is reported once, and its fields are not checked.
    if (!pipelines_.contains(it.pipeline)) {
        missing(it.pipeline, {}, true);
        return out;
    }
    // A required field left empty is reported with an empty field name, which Text() turns into
    // "names no field".
    for (const QString& f : fields)
        if (f.isEmpty() || !hasField(pipelines_.value(it.pipeline), f))
            missing(it.pipeline, f, false);
    return out;
}

// Walks the bands in LayoutBands order. It first reports what the band reads itself (with an item
// reference that is not valid) and then each item's problems. The check helper skips empty names
// and pipelines the owner lacks, since those are reported elsewhere.
QVector<TMissingField> TTemplateDesign::MissingFields() const {
    QVector<TMissingField> out;
    for (const TBandRef& ref : LayoutBands(layout_)) {
        auto missing = [&](const QString& pipeline, const QString& field, bool noPipeline) {
            out << TMissingField{{}, ref, BandCaption(layout_, ref), pipeline, field, noPipeline};
        };
        auto check = [&](const QString& pipeline, const QStringList& fields) {
            for (const QString& f : fields)
                if (!f.isEmpty() && pipelines_.contains(pipeline) &&
                    !hasField(pipelines_.value(pipeline), f))
                    missing(pipeline, f, false);
        };
        // What a data band reads itself, listed with its record band (a
        // group's field with the group's header).
        const TDataBand* d = FindDetail(layout_, ref.detail);
        // Only the group header carries the group field's check, so a group's field is reported
        // once, not again with its footer.
        if (ref.part == TBandRef::GroupHeader) {
            check(d->pipeline, {d->groups[ref.group].field});
        } else if (ref.part == TBandRef::Detail) {
            // The record band reports its own pipeline, its bold and indent fields, and the second
            // member of each link pair against that pipeline.
            if (!pipelines_.contains(d->pipeline))
                missing(d->pipeline, {}, true);
            QStringList fields{d->boldField, d->indentField};
            for (const auto& link : d->link)
                fields << link.second;
            check(d->pipeline, fields);
            // A nested detail also checks the first member of each link pair against its parent's
            // pipeline, found by dropping the last index of its path.
            if (!ref.detail.isEmpty()) {
                const TDataBand* outer =
                    FindDetail(layout_, ref.detail.mid(0, ref.detail.size() - 1));
                QStringList outerFields;
                for (const auto& link : d->link)
                    outerFields << link.first;
                check(outer->pipeline, outerFields);
            }
        }
        // Every band LayoutBands lists exists, so its items are scanned without a null check.
        const TBand* band = FindBand(layout_, ref);
        for (int i = 0; i < band->items.size(); ++i)
            out << itemMissing(TItemRef{ref, i}, band->items[i]);
    }
    return out;
}

// An item that is no longer in the layout counts as not missing.
bool TTemplateDesign::IsMissing(const TItemRef& ref) const {
    const TItem* it = FindItem(layout_, ref);
    return it && !itemMissing(ref, *it).isEmpty();
}

} // namespace report
