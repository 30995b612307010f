/*
 * A top-level window that previews a laid-out report document one page at a time, with page
 * navigation buttons, a zoom choice, and Print, Save as PDF and Close buttons above a scroll area.
 * Changes of page, zoom, window size or document all end in render(), which refreshes the page
 * label and button states and redraws the current page at the resolution dpi() derives from the
 * zoom. The document is held as a shared const pointer; SetDocument swaps it while keeping the
 * current page in range. The window deletes itself when closed.
 */
#include "printing/windows/PreviewWindow.h"

#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Zoom choices: a factor of the page's real size, or fitting the window.
constexpr double kPageWidth = -1;
// Both fitting choices are negative, unlike every real factor, so resizeEvent can tell them apart
// with "< 0".
constexpr double kWholePage = -2;

// Creates a flat tool button with a standard style icon, parented to the window.
QToolButton* navButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip,
                       const char* name) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    return b;
}

} // namespace

TfrmPreview::TfrmPreview(std::shared_ptr<const report::TReportDocument> document, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(std::move(document)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Preview - %1").arg(document_->Title));

    auto* tools = new QHBoxLayout;
    tbFirst =
        navButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("First page"), "tbFirst");
    tbPrior =
        navButton(this, QStyle::SP_MediaSeekBackward, QStringLiteral("Previous page"), "tbPrior");
    tbNext = navButton(this, QStyle::SP_MediaSeekForward, QStringLiteral("Next page"), "tbNext");
    tbLast = navButton(this, QStyle::SP_MediaSkipForward, QStringLiteral("Last page"), "tbLast");
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    lbPage->setMinimumWidth(110);
    lbPage->setAlignment(Qt::AlignCenter);
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItem(QStringLiteral("Page Width"), kPageWidth);
    cbZoom->addItem(QStringLiteral("Whole Page"), kWholePage);
    for (int percent : {50, 75, 100, 125, 150, 200})
        cbZoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    bbPrint = new QPushButton(QStringLiteral("&Print"), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbSavePdf = new QPushButton(QStringLiteral("Save as P&DF"), this);
    bbSavePdf->setObjectName(QStringLiteral("bbSavePdf"));
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    for (QWidget* w : {static_cast<QWidget*>(tbFirst), static_cast<QWidget*>(tbPrior),
                       static_cast<QWidget*>(lbPage), static_cast<QWidget*>(tbNext),
                       static_cast<QWidget*>(tbLast)})
        tools->addWidget(w);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    tools->addWidget(cbZoom);
    tools->addStretch(1);
    tools->addWidget(bbPrint);
    tools->addWidget(bbSavePdf);
    tools->addWidget(bbClose);

    // Created without a parent; setWidget hands it to the scroll area, which owns it from then on.
    view_ = new QLabel;
    view_->setAlignment(Qt::AlignCenter);
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidget(view_);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll, 1);

    connect(tbFirst, &QToolButton::clicked, this, [this] { ShowPage(0); });
    // page_ - 1 can reach -1 and page_ + 1 can pass the last page; ShowPage clamps both.
    connect(tbPrior, &QToolButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(tbNext, &QToolButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(tbLast, &QToolButton::clicked, this, [this] { ShowPage(document_->PageCount() - 1); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this] { render(); });
    connect(bbPrint, &QPushButton::clicked, this, &TfrmPreview::PrintClick);
    connect(bbSavePdf, &QPushButton::clicked, this, &TfrmPreview::SaveAsPdfClick);
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);
    resize(sizeHint());
    // The first render happens here, once every widget dpi() and render() use exists.
    ShowPage(0);
}

double TfrmPreview::dpi() const {
    const double zoom = cbZoom->currentData().toDouble();
    const QSizeF mm = document_->PageSize;
    // A 24-pixel margin is kept around the page.
    const QSize room = scroll->viewport()->size() - QSize(24, 24);
    if (zoom == kPageWidth || zoom == kWholePage) {
        // Pixels per inch that fit the page: with 794 pixels of room and a 210 mm page width, 794
        // * 25.4 / 210 gives about 96. "Whole Page" takes the smaller of the two fits, and the
        // result never goes below 20.
        const double byWidth = room.width() * 25.4 / mm.width();
        const double byHeight = room.height() * 25.4 / mm.height();
        return std::max(20.0, zoom == kPageWidth ? byWidth : std::min(byWidth, byHeight));
    }
    // Fixed factors scale the screen's logical resolution, so 125% at 96 dpi renders at 120.
    return logicalDpiX() * zoom;
}

void TfrmPreview::render() {
    const int count = document_->PageCount();
    // An empty document shows "Page 0 of 0", and every navigation button is disabled.
    lbPage->setText(QStringLiteral("Page %1 of %2").arg(count ? page_ + 1 : 0).arg(count));
    tbFirst->setEnabled(page_ > 0);
    tbPrior->setEnabled(page_ > 0);
    tbNext->setEnabled(page_ + 1 < count);
    tbLast->setEnabled(page_ + 1 < count);
    if (count)
        view_->setPixmap(QPixmap::fromImage(document_->RenderPage(page_, dpi())));
}

void TfrmPreview::SetDocument(std::shared_ptr<const report::TReportDocument> document) {
    document_ = std::move(document);
    setWindowTitle(QStringLiteral("Print Preview - %1").arg(document_->Title));
    // The new document may have fewer pages, so the current page is pulled back into its range.
    page_ = std::clamp(page_, 0, std::max(0, document_->PageCount() - 1));
    render();
}

void TfrmPreview::ShowPage(int page) {
    // std::max keeps the upper bound at least 0, so clamping stays valid for a document with no
    // pages.
    page_ = std::clamp(page, 0, std::max(0, document_->PageCount() - 1));
    render();
    // Each newly shown page opens at its top.
    scroll->verticalScrollBar()->setValue(0);
}

void TfrmPreview::PrintClick() {
    Guarded([this] {
        // Printing happens only when printOutput() returns a printer output; Guarded runs the
        // call.
        if (TPrintOutput* out = printOutput())
            out->Print(*document_, true, true);
    });
}

void TfrmPreview::SaveAsPdfClick() {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                                      document_->Title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF files (*.pdf)"));
    // A cancelled dialog returns an empty name, and nothing is written.
    if (!name.isEmpty())
        Guarded([&] { document_->WritePdf(name); });
}

void TfrmPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A fitting zoom follows the room the layout leaves, known once the
    // layout has run.
    if (cbZoom->currentData().toDouble() < 0)
        QTimer::singleShot(0, this, [this] { render(); });
}

void TfrmPreview::keyPressEvent(QKeyEvent* event) {
    // Page Up and Page Down move through ShowPage, which stops at the first and last pages; other
    // keys go to QWidget.
    switch (event->key()) {
    case Qt::Key_PageDown:
        ShowPage(page_ + 1);
        break;
    case Qt::Key_PageUp:
        ShowPage(page_ - 1);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
