#pragma once
// A print output for window tests: keeps what it is sent instead of showing
// or printing it, installed while it lives.

#include "printing/PrintForm.h"

#include <QVector>

class TRecordingPrintOutput : public TPrintOutput {
public:
    TRecordingPrintOutput() { setPrintOutput(this); }
    ~TRecordingPrintOutput() override { setPrintOutput(nullptr); }

    void Preview(std::shared_ptr<const report::TReportDocument> document) override {
        previewed << *document;
    }
    bool Print(const report::TReportDocument& document, bool showDialog, bool) override {
        printed << document;
        printDialogs << showDialog;
        return true;
    }

    QVector<report::TReportDocument> printed, previewed;
    QVector<bool> printDialogs;
};
