#pragma once

#include "printing/PrintForm.h"

#include <vector>

class DataSet;
class TCompositeBusinessObject;

// The print form of a document: its header buffer and its line buffer as
// two pipelines, and for a document with a second set of lines (a payment's
// distribution lines) that buffer as a third. Before the buffers are read a
// pending line edit is posted; the current lines stay where they were. The
// subsystem that owns the document declares its form with the document's
// kind and pipeline names.
class TrptDocument : public TrptDM {
public:
    TrptDocument(int kind, QString headerPipeline, QString linePipeline,
                 QString secondLinePipeline = {});

    // The source is the document's business object, given as a
    // TBusinessObject* or TCompositeBusinessObject*; with a second line
    // pipeline it must have two sets of lines.
    void BindSource() override;

protected:
    void BeforeRead() override;
    void AfterRead() override;

private:
    TCompositeBusinessObject* document() const;
    // The document's line buffers this form prints.
    std::vector<DataSet*> lineBuffers() const;
    QString header_, lines_, lines2_;
    std::vector<int> savedLines_;
};
