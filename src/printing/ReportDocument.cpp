/*
 * Turns pages of drawing operations, placed in millimetres, into output: plain text, painting on
 * any QPainter device, raster images and PDF files. PaintPage is the one place that scales
 * millimetres to device dots, and RenderPage and WritePdf both go through it. WritePdf first
 * paints every page into an in-memory PDF and passes those bytes through CompletePdfText. That
 * step gathers the glyph texts of emoji and spaces and hands them to CompletePdfTextMaps. Only
 * then is the result written to disk. CompletePdfFile runs the same completion over a PDF that is
 * already on disk.
 */
#include "printing/ReportDocument.h"

#include "core/Exceptions.h"
#include "printing/PdfTextMaps.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace report {

QString TReportDocument::PageText(int page) const {
    QStringList lines;
    // A page number out of range gives an empty string rather than an error.
    if (page >= 0 && page < Pages.size())
        for (const TDrawOp& op : Pages[page])
            if (op.kind == TDrawOp::Text)
                lines << op.text;
    return lines.join(u'\n');
}

void TReportDocument::PaintPage(QPainter& painter, int page, double dpiX, double dpiY) const {
    if (page < 0 || page >= Pages.size())
        return;
    // There are 25.4 mm to the inch. At 300 dpi one millimetre is 11.81 dots, so a 10 mm wide rect
    // becomes 118.1 dots wide.
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    auto toDevice = [&](const QRectF& r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    // Saving and restoring hands the painter back to the caller with its own pen, brush, font and
    // hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TDrawOp& op : Pages[page]) {
        const QRectF r = toDevice(op.rect);
        switch (op.kind) {
        case TDrawOp::Text:
            painter.setFont(op.font);
            painter.setPen(op.color);
            // TextDontClip lets text run past its rect instead of being cut off. TextSingleLine
            // keeps the text on one line, since wrapping was already done when the report was laid
            // out.
            painter.drawText(r, int(op.align) | Qt::TextDontClip | Qt::TextSingleLine, op.text);
            break;
        case TDrawOp::Line:
            // The pen width is scaled by the horizontal factor only. The flat cap makes a line end
            // exactly at its two points, with no extra length.
            painter.setPen(QPen(op.color, op.width * sx, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TDrawOp::Box:
            // A box width of 0 draws no border, only the fill.
            painter.setPen(op.width > 0 ? QPen(op.color, op.width * sx) : QPen(Qt::NoPen));
            painter.setBrush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case TDrawOp::Image:
            if (!op.image.isNull()) {
                // The image is scaled to fit inside the rect with its aspect ratio kept, and
                // anchored at the top left. For example, a 200×100 image in a 50×50 mm rect is
                // drawn 50×25 mm.
                const QSizeF fit = QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), fit), op.image);
            }
            break;
        }
    }
    painter.restore();
}

QImage TReportDocument::RenderPage(int page, double dpi) const {
    // This is the pixel size of the page. A 215.9 mm wide page at 96 dpi becomes qRound(816.0) =
    // 816 pixels wide.
    const QSize px(qRound(PageSize.width() * dpi / 25.4), qRound(PageSize.height() * dpi / 25.4));
    QImage image(px, QImage::Format_RGB32);
    // Dots per metre is dpi / 0.0254; 96 dpi gives 3780. Fonts given in points are sized on the
    // image by this value, so text matches the requested resolution.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // The RGB32 buffer starts uninitialised and has no alpha, so it is filled with white paper
    // colour first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPage(painter, page, dpi, dpi);
    return image;
}

void TReportDocument::WritePdf(const QString& fileName) const {
    // The PDF is built in memory so the text completion can rewrite its bytes before anything
    // reaches the target file.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        // 1200 dpi is the same resolution ReportEngine measures text at (kMeasureDpi), so painted
        // widths match the ones used for elision and wrapping.
        writer.setResolution(1200);
        writer.setTitle(Title);
        writer.setCreator(QStringLiteral("Quillon"));
        writer.setPageSize(QPageSize(PageSizeId));
        writer.setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // With zero margins the painter's origin is the paper corner, which matches the op
        // coordinates; those coordinates already include the template's margins.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        // A failure here throws before the target file is touched.
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("Cannot write %1!").arg(fileName));
        for (int p = 0; p < Pages.size(); ++p) {
            // The writer already starts on its first page, so a new page is added only before the
            // second page and later ones.
            if (p > 0)
                writer.newPage();
            PaintPage(painter, p, writer.resolution(), writer.resolution());
        }
        painter.end();
    }
    // An empty document passes last = -1, and then no page is scanned.
    const QByteArray bytes = CompletePdfText(pdf.data(), 0, Pages.size() - 1);

    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit. Any failure
    // therefore leaves an existing file unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

QByteArray TReportDocument::CompletePdfText(const QByteArray& pdf, int first, int last) const {
    // Texts of BMP characters only need a look once a font, for the space.
    QVector<TGlyphText> glyphs;
    // Holds the keys of fonts whose space has already been collected.
    QSet<QString> spaced;
    // The range is clamped. A negative first starts at page 0, and a last past the end stops at
    // the page count.
    for (int p = qMax(first, 0); p <= last && p < Pages.size(); ++p)
        for (const TDrawOp& op : Pages[p]) {
            if (op.kind != TDrawOp::Text)
                continue;
            // A surrogate marks a character beyond the BMP, such as an emoji, stored as two UTF-16
            // units.
            const bool beyondBmp = std::any_of(op.text.cbegin(), op.text.cend(),
                                               [](QChar c) { return c.isSurrogate(); });
            // For example, if the texts "a b" and "c d" share a font, only the first is collected
            // for its space. A text holding an emoji is collected every time.
            const bool spaceToAdd = op.text.contains(u' ') && !spaced.contains(op.font.key());
            if (beyondBmp || spaceToAdd)
                CollectGlyphTexts(op.text, op.font, glyphs);
            if (spaceToAdd)
                spaced.insert(op.font.key());
        }
    return CompletePdfTextMaps(pdf, glyphs);
}

void TReportDocument::CompletePdfFile(const QString& fileName, int first, int last) const {
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(fileName, in.errorString()));
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray bytes = CompletePdfText(pdf, first, last);
    // An unchanged size is taken to mean nothing was added, and the file is then left as it was.
    if (bytes.size() == pdf.size())
        return;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

} // namespace report
