#pragma once

#include "printing/TemplateDesignerModel.h"

#include <QWidget>

// The designer's page: the layout's bands one below the other, each under
// a caption strip, drawn to scale with their items. A click selects an item
// or a band; dragging moves an item, its bottom right corner resizes it and
// a band's bottom edge sets the band's height. Tab and Shift+Tab walk the
// items in page order (past the last one focus moves on), the arrow keys
// move the selected item by 0.5 mm (with Shift by 5 mm), Delete removes it. Items
// that read a field the layout's owner does not have are drawn in red. Every
// change goes through the design's undoable edits.
class TTemplateCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStep = 0.5;    // mm: the grid and an arrow key
    static constexpr double kLargeStep = 5; // mm: Shift and an arrow key

    explicit TTemplateCanvas(report::TTemplateDesign& design, QWidget* parent = nullptr);

    const report::TItemRef& SelectedItem() const { return item_; }
    const report::TBandRef& SelectedBand() const { return band_; }
    bool HasBand() const { return hasBand_; }
    void SelectItem(const report::TItemRef& ref);
    void SelectBand(const report::TBandRef& ref);
    // After the layout changed: the bands are placed again and a selection
    // that is no longer there is dropped.
    void Refresh();

    double Scale() const { return scale_; } // pixels per millimetre
    // Zoom: 1 is the canvas's own size (kScale pixels a millimetre).
    static constexpr double kScale = 3.0;
    void SetZoom(double zoom);
    double Zoom() const { return scale_ / kScale; }
    // The zoom at which the page (with the canvas's margins) is `pixels` wide.
    double ZoomToWidth(int pixels) const;
    // Where an item or a band is drawn, in the canvas's pixels.
    QRect ItemArea(const report::TItemRef& ref) const;
    QRect BandArea(const report::TBandRef& ref) const;

    QSize sizeHint() const override;

signals:
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct TPlacedBand {
        report::TBandRef ref;
        int caption = 0; // top of the caption strip
        int top = 0;     // top of the band's area
        int height = 0;
    };
    enum class Drag { None, Move, Resize, BandHeight };

    const TPlacedBand* placed(const report::TBandRef& ref) const;
    QRectF toPixels(const QRectF& mm, const TPlacedBand& band) const;
    double snap(double mm) const;
    void paintItem(QPainter& p, const report::TItem& item, const QRectF& r, bool missing) const;
    QString itemLabel(const report::TItem& item, const QString& bandPipeline) const;

    report::TTemplateDesign& design_;
    QVector<TPlacedBand> bands_;
    double scale_ = kScale;
    int width_ = 0;
    report::TItemRef item_;
    report::TBandRef band_;
    bool hasBand_ = false;

    Drag drag_ = Drag::None;
    QPoint pressAt_;
    QRectF dragStart_, dragRect_; // mm
    double bandStart_ = 0, bandHeight_ = 0;
};
