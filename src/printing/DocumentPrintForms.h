#pragma once

#include "printing/PrintForm.h"

class TCompositeBusinessObject;
class TdmTrans;

// The print form of a document: its header buffer and its line buffer as
// two pipelines. Before the buffers are read a pending line edit is posted;
// the current line stays where it was.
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

// The general-journal entry: "plGJ" and "plGJLine".
class TrptGJ : public TrptDocument {
public:
    TrptGJ();
};

// The sales invoice: "SalesInv" and "SalesInvLine".
class TrptSalesInv : public TrptDocument {
public:
    TrptSalesInv();
};

// The purchase invoice: "plPurcInv" and "plPurcInvLine".
class TrptPurcInv : public TrptDocument {
public:
    TrptPurcInv();
};

// The transaction log (source: TdmTrans*): "Title" (the log's title and date
// range), "Trans" (the versions shown) and "TransLine" (the lines of every
// version, with its MasterId and MasterVersion).
class TrptTrans : public TrptDM {
public:
    TrptTrans();
    void BindSource() override;

private:
    TdmTrans* log() const;
    report::TPipeline readLines();
};
