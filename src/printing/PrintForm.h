#pragma once

#include "framework/Repositable.h"
#include "printing/LayoutOwner.h"
#include "printing/Pipeline.h"
#include "printing/ReportDocument.h"
#include "printing/ReportTemplate.h"

#include <QByteArray>
#include <QString>

#include <any>
#include <memory>
#include <vector>

class TrptDM;

// Where a print form sends a laid-out report: the window layer shows the
// preview and drives the printer; without it only PDF files can be written.
class TPrintOutput {
public:
    virtual ~TPrintOutput() = default;
    virtual void Preview(std::shared_ptr<const report::TReportDocument> document) = 0;
    // Prints every page; with showDialog the user picks the printer first.
    // Returns false when the user cancelled; a printer failure throws.
    virtual bool Print(const report::TReportDocument& document, bool showDialog,
                       bool showCancelDialog) = 0;
    // Opens the template designer on the form's current template (a new
    // one when the form has no template name) and returns when it closes.
    virtual void Design(TrptDM& form);
};
TPrintOutput* printOutput();
void setPrintOutput(TPrintOutput* output);

// A print form: binds the object whose data is printed (its Source) and the
// company record to the named pipelines its templates read, loads a template
// of its report kind by name and runs it to the screen, the printer or a PDF
// file. Acquired from the Reports repository, a new one per acquire.
class TrptDM : public TRptRepositable {
public:
    explicit TrptDM(int kind);
    ~TrptDM() override;

    int Kind() const { return kind_; }
    std::any Source;

    // Points the pipelines at the source's buffers.
    virtual void BindSource() = 0;
    virtual bool GetShowPrintDialog() const { return showPrintDialog_; }
    virtual void SetShowPrintDialog(bool value) { showPrintDialog_ = value; }
    virtual bool GetShowCancelDialog() const { return showCancelDialog_; }
    virtual void SetShowCancelDialog(bool value) { showCancelDialog_ = value; }
    // Loads the kind's template of that name ("Record not found!").
    virtual void SetTemplateName(const QString& name);
    virtual QString GetTemplateName() const { return templateName_; }
    // Loads the kind's default template (the DefaultReport row of the kind:
    // "Record not found!" without one).
    void UseDefaultTemplate();
    // Remembers the object, then BindSource.
    virtual void SetSource(std::any object);
    virtual void Preview();
    virtual void Print();
    // The end-user designer on the current template: "Access right
    // required!" without right 5 on "ReportDesigner".
    virtual void Design();
    // Starts a new, empty template (no name yet) for Design.
    void NewTemplate();
    // The current template's stored JSON text.
    const QByteArray& TemplateText() const { return template_; }
    // Prints to the device chosen by Preview or Print.
    virtual void Run();
    // Reads the template again, so a changed or deleted one is seen.
    virtual void RefreshTemplates();

    // The report laid out over the source as it is now.
    report::TReportDocument MakeDocument();
    // A layout not stored yet (the designer's) laid out over the source.
    report::TReportDocument MakeDocument(const report::TReportTemplate& layout);
    // The pipelines as they are now, read from the source's buffers.
    std::vector<report::TPipeline> ReadPipelines();
    // Lays the report out and writes it as a PDF file.
    void SaveAsPdf(const QString& fileName);

protected:
    void BindPipeline(const QString& name, report::TPipelineSource source);
    void ClearPipelines() { sources_.clear(); }
    // Around the reading of the pipelines: a document posts a pending line
    // edit and keeps its current line.
    virtual void BeforeRead() {}
    virtual void AfterRead() {}

    // The source as a T*, null when it holds something else.
    template <class T> T* SourceAs() const {
        const auto* p = std::any_cast<T*>(&Source);
        return p ? *p : nullptr;
    }

private:
    enum class Device { Screen, Printer };

    int kind_;
    QString templateName_;
    QByteArray template_;
    bool showPrintDialog_ = true;
    bool showCancelDialog_ = true;
    Device device_ = Device::Screen;
    std::vector<std::pair<QString, report::TPipelineSource>> sources_;
};

// A print form's templates in the designer: the form's pipelines, its
// source for the preview, saved into ReportTemplate under the form's kind
// and the name typed; the form moves onto the template saved.
class TPrintFormLayout : public report::TLayoutOwner {
public:
    explicit TPrintFormLayout(TrptDM& form) : form_(form) {}

    QString LayoutName() const override { return form_.GetTemplateName(); }
    QByteArray LayoutText() const override { return form_.TemplateText(); }
    QMap<QString, QStringList> PipelineFields() override;
    report::TReportDocument MakeDocument(const report::TReportTemplate& layout) override {
        return form_.MakeDocument(layout);
    }
    bool Exists(const QString& name) const override;
    void Save(const QString& name, const QByteArray& json) override;
    bool HasDefault() const override { return true; }
    void SetDefault(const QString& name) override;

private:
    TrptDM& form_;
};
