/*
 * Draws a report template's bands stacked down the widget, each a caption strip over a white area
 * holding its items, and lets the user select items or bands, move and resize items with mouse or
 * keys, and drag a band's height. Refresh lays the bands out into bands_ (pixel tops and heights
 * derived from millimetres times scale_); painting and hit-testing read only bands_, so they
 * follow the layout as of the last Refresh. While a drag is under way the new rectangle or height
 * lives in dragRect_ or bandHeight_, and only the mouse release writes it to the design. The
 * selection is item_ plus band_ and hasBand_; SelectItem and SelectBand emit SelectionChanged.
 */
#include "printing/windows/TemplateDesignerCanvas.h"

#include "framework/windows/WindowRoutines.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {

constexpr int kMargin = 10;    // px around the page
constexpr int kCaption = 18;   // px: a band's caption strip
constexpr int kGrip = 6;       // px: the corner and edge that resize
constexpr double kMinBand = 4; // mm shown of an empty band

// Grows a hit rectangle by 2 px on each side after normalizing, so a horizontal line of zero
// height can still be clicked: a line from (10,20) to (100,20) is hit anywhere within 8..102 by
// 18..22.
QRectF normalized(const QRectF& r) {
    return r.normalized().adjusted(-2, -2, 2, 2);
}

} // namespace

TTemplateCanvas::TTemplateCanvas(TTemplateDesign& design, QWidget* parent)
    : QWidget(parent), design_(design) {
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    Refresh();
}

void TTemplateCanvas::Refresh() {
    const TReportTemplate& layout = design_.Layout();
    const QSizeF page = layout.page.sizeMM();
    // The canvas width is the printable width, page width less left and right margins: a 210 mm
    // page with 10 mm margins at a scale_ of 3 gives 570 px.
    width_ = int(std::lround(
        (page.width() - layout.page.margins.left() - layout.page.margins.right()) * scale_));
    bands_.clear();
    int y = kMargin;
    for (const TBandRef& ref : LayoutBands(layout)) {
        const TBand* band = FindBand(layout, ref);
        // A band shows at its own height, at least kMinBand, and stretched down to its lowest item
        // so nothing is cut off: a band of height 0 with an item reaching 12 mm shows 12 mm.
        double mm = std::max(band->height, kMinBand);
        for (const TItem& it : band->items)
            mm = std::max(mm, it.rect.normalized().bottom());
        // The caption strip starts at y and the band's area kCaption below it; the height is in
        // pixels.
        TPlacedBand b{ref, y, y + kCaption, int(std::lround(mm * scale_))};
        bands_ << b;
        // The next band's caption starts 1 px below this band's area: caption at 10, area at 28
        // with height 60 puts the next caption at 89.
        y = b.top + b.height + 1;
    }
    // A selection the layout no longer shows goes (an emptied page band is
    // still in the layout but not on the page).
    if (item_.IsValid() && (!FindItem(layout, item_) || !placed(item_.band)))
        item_ = {};
    if (hasBand_ && !placed(band_))
        hasBand_ = false;
    setMinimumSize(sizeHint());
    resize(sizeHint()); // the scroll area around it keeps a child's size
    updateGeometry();
    update();
}

void TTemplateCanvas::SetZoom(double zoom) {
    // The zoom is clamped to 0.25..4 times kScale; a scale already in effect returns early and
    // spares a relayout.
    const double scale = std::clamp(zoom, 0.25, 4.0) * kScale;
    if (scale == scale_)
        return;
    scale_ = scale;
    Refresh();
}

double TTemplateCanvas::ZoomToWidth(int pixels) const {
    const TReportTemplate& layout = design_.Layout();
    const double mm =
        layout.page.sizeMM().width() - layout.page.margins.left() - layout.page.margins.right();
    // Returns the zoom at which the printable width fills the given pixels less both margins; a
    // zero or negative printable width gives 1 rather than a division by zero.
    return mm > 0 ? (pixels - 2 * kMargin) / (mm * kScale) : 1.0;
}

QSize TTemplateCanvas::sizeHint() const {
    const int bottom = bands_.isEmpty() ? kMargin : bands_.last().top + bands_.last().height;
    return {width_ + 2 * kMargin, bottom + kMargin};
}

void TTemplateCanvas::SelectItem(const TItemRef& ref) {
    // A ref the layout does not have clears the item selection but leaves the band selection as it
    // was; a found item also selects its band.
    item_ = FindItem(design_.Layout(), ref) ? ref : TItemRef{};
    if (item_.IsValid()) {
        band_ = item_.band;
        hasBand_ = true;
    }
    update();
    emit SelectionChanged();
}

void TTemplateCanvas::SelectBand(const TBandRef& ref) {
    item_ = {};
    // band_ is stored even when the band is not found, but hasBand_ is then false, so it is not
    // treated as selected.
    hasBand_ = FindBand(design_.Layout(), ref) != nullptr;
    band_ = ref;
    update();
    emit SelectionChanged();
}

const TTemplateCanvas::TPlacedBand* TTemplateCanvas::placed(const TBandRef& ref) const {
    for (const TPlacedBand& b : bands_)
        if (b.ref == ref)
            return &b;
    return nullptr;
}

QRectF TTemplateCanvas::toPixels(const QRectF& mm, const TPlacedBand& band) const {
    return QRectF(kMargin + mm.x() * scale_, band.top + mm.y() * scale_, mm.width() * scale_,
                  mm.height() * scale_);
}

QRect TTemplateCanvas::ItemArea(const TItemRef& ref) const {
    const TItem* it = FindItem(design_.Layout(), ref);
    const TPlacedBand* b = placed(ref.band);
    if (!it || !b)
        return {};
    return toPixels(it->rect, *b).normalized().toRect();
}

QRect TTemplateCanvas::BandArea(const TBandRef& ref) const {
    const TPlacedBand* b = placed(ref);
    return b ? QRect(kMargin, b->top, width_, b->height) : QRect();
}

double TTemplateCanvas::snap(double mm) const {
    // Rounds to the nearest multiple of kStep: with a step of 2, 4.9 mm gives 4 and 5.1 mm gives
    // 6.
    return std::round(mm / kStep) * kStep;
}

QString TTemplateCanvas::itemLabel(const TItem& it, const QString& bandPipeline) const {
    // The field is written bare when the item reads from the band's own pipeline, otherwise as
    // "pipeline.field"; paintItem passes no band pipeline, so paintEvent clears the pipeline of
    // those items beforehand to get the bare form.
    const QString source =
        it.pipeline == bandPipeline ? it.field : QStringLiteral("%1.%2").arg(it.pipeline, it.field);
    switch (it.type) {
    case ItemType::Text:
        return it.text;
    case ItemType::Field:
        return QStringLiteral("[%1]").arg(source);
    case ItemType::Formula:
        switch (it.formula) {
        case Formula::Sum:
            return QStringLiteral("<sum %1>").arg(source);
        case Formula::Count:
            return QStringLiteral("<count %1>").arg(it.pipeline);
        case Formula::Page:
            return QStringLiteral("<page>");
        case Formula::Pages:
            return QStringLiteral("<pages>");
        case Formula::PageOfPages:
            // The item's text is a pattern whose %1 and %2 take placeholders: "Page %1 of %2"
            // shows as "Page <page> of <pages>".
            return it.text.arg(QStringLiteral("<page>"), QStringLiteral("<pages>"));
        case Formula::PrintDate:
            return QStringLiteral("<print date>");
        case Formula::AmountInWords:
            return QStringLiteral("<in words %1>").arg(source);
        }
        return {};
    case ItemType::Image:
        // An image that has a picture is drawn as the picture, so it gets no label.
        return it.image.isNull() ? QStringLiteral("[image %1]").arg(source) : QString();
    default:
        return {};
    }
}

void TTemplateCanvas::paintItem(QPainter& p, const TItem& it, const QRectF& r, bool missing) const {
    // Items the design reports as missing are drawn in red and, below, tinted red.
    const QColor ink = missing ? QColor(Qt::red) : it.color;
    switch (it.type) {
    case ItemType::Line:
        // A line runs from the rect's top-left to its bottom-right, so a negative width or height
        // turns its direction; the pen is at least 1 px at any zoom.
        p.setPen(QPen(ink, std::max(1.0, it.lineWidth * scale_)));
        p.drawLine(r.topLeft(), r.bottomRight());
        return;
    case ItemType::Box:
        // A box with no line width still gets a dotted gray outline so it stays visible; boxes and
        // lines return early and get no label or border.
        p.setPen(it.lineWidth > 0 ? QPen(ink, std::max(1.0, it.lineWidth * scale_))
                                  : QPen(Qt::lightGray, 1, Qt::DotLine));
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
        return;
    case ItemType::Image:
        if (!it.image.isNull()) {
            // The picture is scaled to fit its rect keeping its aspect ratio, anchored at the
            // top-left.
            const QSizeF fit = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), fit), it.image);
        }
        break;
    default:
        break;
    }
    if (missing)
        p.fillRect(r, QColor(255, 0, 0, 40));
    // Items without a border get a dashed light-gray frame, a solid red one when missing, so every
    // item's extent shows.
    p.setPen(it.border > 0 ? QPen(ink, std::max(1.0, it.border * scale_))
                           : QPen(missing ? QColor(Qt::red) : QColor(Qt::lightGray), 1,
                                  missing ? Qt::SolidLine : Qt::DashLine));
    p.drawRect(r);
    const TFont& base = design_.Layout().font;
    QFont font(it.font.family.isEmpty() ? base.family : it.font.family);
    const double points = it.font.size > 0 ? it.font.size : base.size;
    // Points become pixels as points × 25.4 / 72 (millimetres) × scale_, at least 4 px: 10 pt is
    // 3.53 mm, which at a scale_ of 4 is 14 px.
    font.setPixelSize(std::max(4, int(std::lround(points * 25.4 / 72 * scale_))));
    font.setBold(it.font.bold);
    font.setItalic(it.font.italic);
    const QString label = itemLabel(it, QString());
    // A label longer than its box (a large "VOID" stamp's field name) is
    // drawn smaller, within the box and so on the page.
    const double advance = QFontMetricsF(font).horizontalAdvance(label);
    if (!it.wrap && advance > r.width() && r.width() > 0)
        font.setPixelSize(std::max(4, int(font.pixelSize() * r.width() / advance)));
    p.setFont(font);
    p.setPen(ink);
    // Wrapped text always starts at the top, so its vertical alignment is not used.
    const Qt::Alignment align = it.wrap ? it.align | Qt::AlignTop : it.align | it.valign;
    p.save();
    // Text is clipped 1 px outside its box so a label does not spill over neighbouring items.
    p.setClipRect(r.adjusted(-1, -1, 1, 1));
    p.drawText(r, int(align) | (it.wrap ? int(Qt::TextWordWrap) : 0), label);
    p.restore();
}

void TTemplateCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TReportTemplate& layout = design_.Layout();
    for (const TPlacedBand& b : bands_) {
        // A band's caption is highlighted only when the band is selected and no item is.
        const bool current = hasBand_ && band_ == b.ref && !item_.IsValid();
        const QRect caption(kMargin, b.caption, width_, kCaption);
        p.fillRect(caption, current ? palette().highlight() : palette().button());
        p.setPen(current ? palette().highlightedText().color() : palette().buttonText().color());
        p.setFont(font());
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   BandCaption(layout, b.ref));
        const QRect area(kMargin, b.top, width_, b.height);
        p.fillRect(area, Qt::white);
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawLine(area.bottomLeft(), area.bottomRight());
        p.save();
        p.setClipRect(area);
        const TBand* band = FindBand(layout, b.ref);
        const QString pipeline = BandPipeline(layout, b.ref);
        for (int i = 0; i < band->items.size(); ++i) {
            const TItemRef ref{b.ref, i};
            QRectF rect = band->items[i].rect;
            // While an item is moved or resized it paints at dragRect_ rather than at its stored
            // rect.
            if (drag_ != Drag::None && drag_ != Drag::BandHeight && ref == item_)
                rect = dragRect_;
            TItem shown = band->items[i];
            if (shown.pipeline == pipeline && shown.type != ItemType::Text)
                shown.pipeline = QString(); // the band's own pipeline goes unsaid
            paintItem(p, shown, toPixels(rect, b), design_.IsMissing(ref));
            if (ref == item_) {
                const QRectF r = toPixels(rect, b).normalized();
                p.setPen(QPen(palette().highlight().color(), 1));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                // The resize grip is a kGrip-wide square centred on the selected item's
                // bottom-right corner.
                p.fillRect(QRectF(r.right() - kGrip / 2.0, r.bottom() - kGrip / 2.0, kGrip, kGrip),
                           palette().highlight());
            }
        }
        p.restore();
    }
}

void TTemplateCanvas::mousePressEvent(QMouseEvent* event) {
    // Any click takes focus so the arrow keys, Delete and Tab reach this widget.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    pressAt_ = at;
    drag_ = Drag::None;
    const TReportTemplate& layout = design_.Layout();
    // The selected item's grip is drawn over everything, so it wins.
    if (const TItem* selected = FindItem(layout, item_); selected && placed(item_.band)) {
        const QPointF corner = toPixels(selected->rect, *placed(item_.band)).bottomRight();
        if (std::abs(at.x() - corner.x()) <= kGrip && std::abs(at.y() - corner.y()) <= kGrip) {
            dragStart_ = dragRect_ = selected->rect;
            drag_ = Drag::Resize;
            return;
        }
    }
    for (const TPlacedBand& b : bands_) {
        // A press belongs to a band from its caption's top down to 2 px below its area, so the
        // bottom edge can be grabbed.
        if (at.y() < b.caption || at.y() > b.top + b.height + 2)
            continue;
        const TBand* band = FindBand(layout, b.ref);
        // The topmost item under the mouse: the last one drawn.
        for (int i = int(band->items.size()) - 1; i >= 0 && at.y() >= b.top; --i) {
            const QRectF r = toPixels(band->items[i].rect, b).normalized();
            if (!normalized(r).contains(at))
                continue;
            SelectItem({b.ref, i});
            dragStart_ = dragRect_ = band->items[i].rect;
            const QPointF corner = toPixels(band->items[i].rect, b).bottomRight();
            // A press within kGrip of the item's corner starts a resize; anywhere else on the item
            // starts a move.
            drag_ = std::abs(at.x() - corner.x()) <= kGrip && std::abs(at.y() - corner.y()) <= kGrip
                        ? Drag::Resize
                        : Drag::Move;
            return;
        }
        SelectBand(b.ref);
        // Within 2 px of the band's bottom a height drag starts, from the band's stored height
        // rather than its shown height.
        if (std::abs(at.y() - (b.top + b.height)) <= 2) {
            drag_ = Drag::BandHeight;
            bandStart_ = bandHeight_ = FindBand(layout, b.ref)->height;
        }
        return;
    }
}

void TTemplateCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (drag_ == Drag::None || !(event->buttons() & Qt::LeftButton)) {
        // Show where a drag would resize.
        Qt::CursorShape shape = Qt::ArrowCursor;
        // The cursor shows a vertical resize near a band's bottom and a diagonal resize near the
        // selected item's corner, the latter winning as it is checked last.
        for (const TPlacedBand& b : bands_)
            if (std::abs(at.y() - (b.top + b.height)) <= 2)
                shape = Qt::SizeVerCursor;
        if (item_.IsValid()) {
            const QRect r = ItemArea(item_);
            if (std::abs(at.x() - r.right()) <= kGrip && std::abs(at.y() - r.bottom()) <= kGrip)
                shape = Qt::SizeFDiagCursor;
        }
        setCursor(shape);
        return;
    }
    // The offsets are measured from the press point in millimetres and snapped, so the drag snaps
    // the offset, not the item's absolute position.
    const double dx = snap((at.x() - pressAt_.x()) / scale_);
    const double dy = snap((at.y() - pressAt_.y()) / scale_);
    switch (drag_) {
    case Drag::Move:
        dragRect_ = dragStart_.translated(dx, dy);
        // A moved item's top-left stays at zero or more, so it cannot leave the band to the left
        // or top.
        dragRect_.moveTopLeft(QPointF(std::max(0.0, dragRect_.x()), std::max(0.0, dragRect_.y())));
        break;
    case Drag::Resize:
        dragRect_ = dragStart_;
        dragRect_.setWidth(dragStart_.width() + dx);
        dragRect_.setHeight(dragStart_.height() + dy);
        // Lines may run in any direction; other items keep a size.
        if (FindItem(design_.Layout(), item_)->type != ItemType::Line) {
            dragRect_.setWidth(std::max(kStep, dragRect_.width()));
            dragRect_.setHeight(std::max(kStep, dragRect_.height()));
        }
        break;
    case Drag::BandHeight:
        // A dragged band height cannot go below zero.
        bandHeight_ = std::max(0.0, bandStart_ + dy);
        break;
    case Drag::None:
        break;
    }
    update();
}

void TTemplateCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // drag_ is cleared before the write, so later paints use the stored rect and an error from the
    // design still ends the drag.
    const Drag drag = drag_;
    drag_ = Drag::None;
    Guarded([&] {
        // Only a changed rect or height is written; a click without movement changes nothing in
        // the design.
        if ((drag == Drag::Move || drag == Drag::Resize) && dragRect_ != dragStart_)
            design_.SetItemRect(item_, dragRect_);
        else if (drag == Drag::BandHeight && bandHeight_ != bandStart_)
            design_.SetBandHeight(band_, bandHeight_);
    });
    update();
}

void TTemplateCanvas::keyPressEvent(QKeyEvent* event) {
    if (!item_.IsValid()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double step = event->modifiers() & Qt::ShiftModifier ? kLargeStep : kStep;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = {-step, 0};
        break;
    case Qt::Key_Right:
        by = {step, 0};
        break;
    case Qt::Key_Up:
        by = {0, -step};
        break;
    case Qt::Key_Down:
        by = {0, step};
        break;
    case Qt::Key_Delete: {
        // The selection is cleared before the delete because an item ref is a band and an index,
        // which the removal can leave pointing at another item or none.
        const TItemRef gone = item_;
        item_ = {};
        Guarded([&] { design_.DeleteItem(gone); });
        emit SelectionChanged();
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrow keys move the selected item by one step, or by kLargeStep with Shift, through the
    // design rather than through a drag.
    Guarded([&] { design_.MoveItem(item_, by); });
}

// Tab and Shift+Tab walk the items in band order; with nothing selected they go to the first or
// last item, and stepping past either end hands focus on as usual (three items, last selected, Tab
// gives 3 and falls through).
bool TTemplateCanvas::focusNextPrevChild(bool next) {
    QVector<TItemRef> all;
    for (const TPlacedBand& b : bands_)
        for (int i = 0; i < FindBand(design_.Layout(), b.ref)->items.size(); ++i)
            all << TItemRef{b.ref, i};
    const int at = int(all.indexOf(item_));
    const int to = at < 0 ? (next ? 0 : int(all.size()) - 1) : at + (next ? 1 : -1);
    if (to < 0 || to >= all.size())
        return QWidget::focusNextPrevChild(next);
    SelectItem(all[to]);
    return true;
}
