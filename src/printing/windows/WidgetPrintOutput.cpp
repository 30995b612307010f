/*
 * Shows a finished report document in a preview window, sends it to a printer or a PDF file, and
 * opens the template designer on a print form. Print sets up a QPrinter from the document's title,
 * page size and orientation, and switches to PDF output when no printer is installed. It runs the
 * print dialog when asked or when output is PDF, then paints the chosen page range one page at a
 * time under a cancellable progress dialog. When the output was a PDF file, the document completes
 * that file for the printed range. A printer that cannot start, feed a page or finish throws
 * Exception.
 */
#include "printing/windows/WidgetPrintOutput.h"

#include "core/Exceptions.h"
#include "printing/windows/PreviewWindow.h"
#include "printing/windows/TemplateDesignerWindow.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>

void TWidgetPrintOutput::Preview(std::shared_ptr<const report::TReportDocument> document) {
    // The window is shown modeless on the active window, so Preview returns at once while the
    // window stays open.
    auto* preview = new TfrmPreview(std::move(document), QApplication::activeWindow());
    preview->show();
    preview->raise();
    preview->activateWindow();
}

namespace {

// "Statement of Account.pdf" in the user's documents folder.
QString defaultPdfFileName(const QString& title) {
    QString name = title.trimmed();
    // Characters that file systems refuse are replaced with underscores, e.g. "Sales / Q1" becomes
    // "Sales _ Q1"; a blank title gives "Report.pdf".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Report");
    // Falls back to the home folder when there is no documents folder or it does not exist yet.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

bool TWidgetPrintOutput::Print(const report::TReportDocument& document, bool showDialog,
                               bool showCancelDialog) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.Title);
    printer.setPageSize(QPageSize(document.PageSizeId));
    printer.setPageOrientation(document.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A full page puts the painter's origin at the paper's corner, so the document's page
    // coordinates cover the whole sheet.
    printer.setFullPage(true);
    printer.setFromTo(1, document.PageCount());
    // With no printer installed the dialog offers a PDF file, and a print
    // without one asks too: it never fails for want of a choice.
    const bool printerInstalled = !QPrinterInfo::availablePrinterNames().isEmpty();
    if (!printerInstalled) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(defaultPdfFileName(document.Title));
    }
    if (showDialog || !printerInstalled) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setMinMax(1, document.PageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The printer counts pages from 1 and the document from 0; a range of 2 to 5 on a 3-page
    // document gives first 1 and last 2.
    int first = 0, last = document.PageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    QProgressDialog progress(QStringLiteral("Printing %1 ...").arg(document.Title),
                             QStringLiteral("Cancel"), first, last + 1,
                             QApplication::activeWindow());
    progress.setWindowModality(Qt::WindowModal);
    // Without the cancel dialog the delay is an hour, so the progress window does not appear in
    // practice. Its range ends at last + 1 so that setValue(p + 1) after the last page reaches the
    // maximum.
    progress.setMinimumDuration(showCancelDialog ? 500 : 1000 * 3600);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("The printer could not be started!"));
    for (int p = first; p <= last; ++p) {
        if (progress.wasCanceled()) {
            printer.abort();
            painter.end();
            return false;
        }
        // The printer already stands on the first page, so only later pages need a new one.
        if (p > first && !printer.newPage()) {
            painter.end();
            throw Exception(QStringLiteral("The printer failed on page %1!").arg(p + 1));
        }
        document.PaintPage(painter, p, printer.resolution(), printer.resolution());
        progress.setValue(p + 1);
    }
    if (!painter.end())
        throw Exception(QStringLiteral("The printer failed!"));
    // Only PDF output to a named file is completed, over the same range that was painted.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        document.CompletePdfFile(printer.outputFileName(), first, last);
    return true;
}

void TWidgetPrintOutput::Design(TrptDM& form) {
    OpenTemplateDesigner(form);
}
