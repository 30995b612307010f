#pragma once

#include "printing/PrintForm.h"

// The desktop program's print output: the preview window, the printer
// (through the print dialog when asked) and the template designer.
class TWidgetPrintOutput : public TPrintOutput {
public:
    void Preview(std::shared_ptr<const report::TReportDocument> document) override;
    bool Print(const report::TReportDocument& document, bool showDialog,
               bool showCancelDialog) override;
    void Design(TrptDM& form) override;
};
