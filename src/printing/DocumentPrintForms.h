#pragma once

#include "printing/PrintForm.h"

class TCompositeBusinessObject;

// The print form of a document: its header buffer and its line buffer as
// two pipelines. Before the buffers are read a pending line edit is posted;
// the current line stays where it was. The subsystem that owns the document
// declares its form with the document's kind and pipeline names.
class TrptDocument : public TrptDM {
public:
    TrptDocument(int kind, QString headerPipeline, QString linePipeline);

    // The source is the document's business object, given as a
    // TBusinessObject* or TCompositeBusinessObject*.
    void BindSource() override;

protected:
    void BeforeRead() override;
    void AfterRead() override;

private:
    TCompositeBusinessObject* document() const;
    QString header_, lines_;
    int savedLine_ = 0;
};
