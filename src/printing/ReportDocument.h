#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QPainter;

namespace report {

// One thing drawn on a page, placed in millimetres from the page's top left.
struct TDrawOp {
    enum Kind { Text, Line, Box, Image };
    Kind kind = Text;
    QRectF rect; // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor fill;      // boxes: no fill when invalid
    double width = 0; // pen width of lines and box borders (mm)
    QImage image;
};

// A laid-out report: its pages with everything on them, ready to paint on
// any device (PDF, printer, preview) at any resolution.
class TReportDocument {
public:
    QString Title;
    QPageSize::PageSizeId PageSizeId = QPageSize::Letter;
    bool Landscape = false;
    QSizeF PageSize; // mm, oriented
    QVector<QVector<TDrawOp>> Pages;

    int PageCount() const { return Pages.size(); }
    // The texts of a page in the order they were placed, one per line.
    QString PageText(int page) const;

    // Paints a page on a device with this many dots per inch; the painter's
    // origin is the page's top left corner.
    void PaintPage(QPainter& painter, int page, double dpiX, double dpiY) const;
    QImage RenderPage(int page, double dpi) const;
    // Writes every page; a failure throws Exception and leaves no file.
    void WritePdf(const QString& fileName) const;
    // A PDF that Qt wrote of pages first to last, with the text its fonts'
    // text maps leave out (emoji, the space) given back (PdfTextMaps.h).
    QByteArray CompletePdfText(const QByteArray& pdf, int first, int last) const;
    // The same for a PDF file a printer wrote; a failure throws Exception.
    void CompletePdfFile(const QString& fileName, int first, int last) const;
};

} // namespace report
