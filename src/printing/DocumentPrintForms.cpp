#include "printing/DocumentPrintForms.h"

#include "core/Exceptions.h"
#include "framework/CompositeBusinessObject.h"

TrptDocument::TrptDocument(int kind, QString headerPipeline, QString linePipeline)
    : TrptDM(kind), header_(std::move(headerPipeline)), lines_(std::move(linePipeline)) {}

TCompositeBusinessObject* TrptDocument::document() const {
    if (auto* bo = SourceAs<TCompositeBusinessObject>())
        return bo;
    if (auto* bo = dynamic_cast<TCompositeBusinessObject*>(SourceAs<TBusinessObject>()))
        return bo;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptDocument::BindSource() {
    BindPipeline(header_,
                 [this] { return report::TPipeline::FromDataSet(header_, document()->Table); });
    BindPipeline(lines_,
                 [this] { return report::TPipeline::FromDataSet(lines_, document()->tblLine); });
}

void TrptDocument::BeforeRead() {
    DataSet& lines = document()->tblLine;
    if (lines.Editing())
        lines.CheckBrowseMode();
    lines.DisableControls();
    savedLine_ = lines.Active() ? lines.RecNo() : 0;
}

void TrptDocument::AfterRead() {
    DataSet& lines = document()->tblLine;
    if (savedLine_ > 0 && savedLine_ <= lines.RecordCount() && lines.RecNo() != savedLine_)
        lines.MoveTo(savedLine_);
    lines.EnableControls();
}
