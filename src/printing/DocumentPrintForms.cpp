/*
 * Binds a document's header and line buffers as report pipelines and keeps each line buffer's
 * current record across the engine's read. document() turns the print source into a composite
 * business object and throws when there is none, or when a second line pipeline is named but the
 * object has no second set of lines. BindSource registers pipelines whose factories call
 * document() only when they run. BeforeRead freezes the buffers and records where each one stands;
 * AfterRead restores them by the same index into savedLines_, so the two must run as a pair.
 */
#include "printing/DocumentPrintForms.h"

#include "core/Exceptions.h"
#include "framework/CompositeBusinessObject.h"

TrptDocument::TrptDocument(int kind, QString headerPipeline, QString linePipeline,
                           QString secondLinePipeline)
    : TrptDM(kind), header_(std::move(headerPipeline)), lines_(std::move(linePipeline)),
      lines2_(std::move(secondLinePipeline)) {}

TCompositeBusinessObject* TrptDocument::document() const {
    TCompositeBusinessObject* bo = SourceAs<TCompositeBusinessObject>();
    // The source may be handed over as the base type, so it is cast down from there.
    if (!bo)
        bo = dynamic_cast<TCompositeBusinessObject*>(SourceAs<TBusinessObject>());
    if (!bo || (!lines2_.isEmpty() && !dynamic_cast<TComposite2BusinessObject*>(bo)))
        throw Exception(QStringLiteral("Nothing to print!"));
    return bo;
}

std::vector<DataSet*> TrptDocument::lineBuffers() const {
    TCompositeBusinessObject* bo = document();
    std::vector<DataSet*> buffers{&bo->tblLine};
    if (!lines2_.isEmpty())
        buffers.push_back(&static_cast<TComposite2BusinessObject*>(bo)->tblLine2);
    return buffers;
}

void TrptDocument::BindSource() {
    BindPipeline(header_,
                 [this] { return report::TPipeline::FromDataSet(header_, document()->Table); });
    BindPipeline(lines_,
                 [this] { return report::TPipeline::FromDataSet(lines_, document()->tblLine); });
    if (!lines2_.isEmpty())
        BindPipeline(lines2_,
                     [this] { return report::TPipeline::FromDataSet(lines2_, *lineBuffers()[1]); });
}

void TrptDocument::BeforeRead() {
    const std::vector<DataSet*> buffers = lineBuffers();
    // Every pending edit is posted before any buffer is held still, so a
    // refused one leaves them all as they were.
    for (DataSet* lines : buffers)
        if (lines->Editing())
            lines->CheckBrowseMode();
    // savedLines_[i] belongs to buffers[i]; AfterRead pairs them by that index.
    savedLines_.clear();
    for (DataSet* lines : buffers) {
        lines->DisableControls();
        // An inactive buffer is stored as 0, which AfterRead treats as nothing to restore.
        savedLines_.push_back(lines->Active() ? lines->RecNo() : 0);
    }
}

void TrptDocument::AfterRead() {
    const std::vector<DataSet*> buffers = lineBuffers();
    for (size_t i = 0; i < buffers.size() && i < savedLines_.size(); ++i) {
        DataSet& lines = *buffers[i];
        const int saved = savedLines_[i];
        // Moves back only when the saved record still exists: if 5 was saved but the buffer now
        // holds 3 records, it stays where it is.
        if (saved > 0 && saved <= lines.RecordCount() && lines.RecNo() != saved)
            lines.MoveTo(saved);
        // Controls are re-enabled for every buffer, whether or not it moved.
        lines.EnableControls();
    }
}
