/*
 * Runs print forms. A form reads its named pipeline sources, lays out its stored template over
 * them with the report engine, and sends the result to a PDF file or to the output the window
 * layer registered. A template must be loaded by name before a stored layout can run, and sources
 * are re-read on every run.
 */
#include "printing/PrintForm.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "printing/ReportEngine.h"
#include "printing/ReportStore.h"
#include "printing/ReportTemplate.h"

namespace {
// One output for the whole process; while it is null, Run and Design throw.
TPrintOutput* output_ = nullptr;
}

TPrintOutput* printOutput() {
    return output_;
}

void setPrintOutput(TPrintOutput* output) {
    output_ = output;
}

QMap<QString, QStringList> TPrintFormLayout::PipelineFields() {
    QMap<QString, QStringList> fields;
    for (const report::TPipeline& p : form_.ReadPipelines())
        fields.insert(p.Name(), p.Fields());
    return fields;
}

bool TPrintFormLayout::Exists(const QString& name) const {
    return ReportStore::TemplateExists(form_.Kind(), name);
}

void TPrintFormLayout::Save(const QString& name, const QByteArray& json) {
    ReportStore::SaveTemplate(form_.Kind(), name, json);
    form_.SetTemplateName(name);
}

void TPrintFormLayout::SetDefault(const QString& name) {
    ReportStore::SetDefault(form_.Kind(), name);
}

// The base output has no designer; only an override supplies one.
void TPrintOutput::Design(TrptDM&) {
    throw Exception(QStringLiteral("The report designer is not available!"));
}

// Every form gets the Company pipeline. The lambda reads the company row each time pipelines are
// read, not at construction.
TrptDM::TrptDM(int kind) : kind_(kind) {
    BindPipeline(QStringLiteral("Company"), [] {
        return report::TPipeline::FromRow(QStringLiteral("Company"), dmApp->Company());
    });
}

TrptDM::~TrptDM() = default;

void TrptDM::SetTemplateName(const QString& name) {
    // The text loads before the name is stored, so a load that throws leaves the previous name and
    // text in place.
    template_ = ReportStore::LoadTemplate(kind_, name);
    templateName_ = name;
}

void TrptDM::UseDefaultTemplate() {
    SetTemplateName(ReportStore::DefaultName(kind_));
}

void TrptDM::SetSource(std::any object) {
    Source = std::move(object);
    BindSource();
}

void TrptDM::Preview() {
    device_ = Device::Screen;
    Run();
}

void TrptDM::Print() {
    device_ = Device::Printer;
    Run();
}

void TrptDM::Design() {
    ReportStore::CheckDesignRight();
    TPrintOutput* out = printOutput();
    if (!out)
        throw Exception(QStringLiteral("The report designer is not available!"));
    out->Design(*this);
}

void TrptDM::NewTemplate() {
    templateName_.clear();
    template_.clear();
}

void TrptDM::RefreshTemplates() {
    if (!templateName_.isEmpty())
        template_ = ReportStore::LoadTemplate(kind_, templateName_);
}

// Rebinding a name replaces its source but keeps its first position, so pipelines come back in the
// order they were first bound.
void TrptDM::BindPipeline(const QString& name, report::TPipelineSource source) {
    for (auto& [n, s] : sources_)
        if (n == name) {
            s = std::move(source);
            return;
        }
    sources_.emplace_back(name, std::move(source));
}

// AfterRead runs whether or not a source throws, keeping it paired with BeforeRead; the exception
// then propagates.
std::vector<report::TPipeline> TrptDM::ReadPipelines() {
    BeforeRead();
    std::vector<report::TPipeline> pipelines;
    try {
        for (const auto& [name, source] : sources_)
            pipelines.push_back(source());
    } catch (...) {
        AfterRead();
        throw;
    }
    AfterRead();
    return pipelines;
}

report::TReportDocument TrptDM::MakeDocument() {
    // With no name, for example after NewTemplate, this throws instead of parsing empty text.
    if (templateName_.isEmpty())
        throw ERecordNotFound();
    return MakeDocument(report::TReportTemplate::Parse(templateName_, template_));
}

report::TReportDocument TrptDM::MakeDocument(const report::TReportTemplate& layout) {
    const std::vector<report::TPipeline> read = ReadPipelines();
    return report::TReportEngine::Run(layout, QVector<report::TPipeline>(read.begin(), read.end()));
}

void TrptDM::SaveAsPdf(const QString& fileName) {
    MakeDocument().WritePdf(fileName);
}

void TrptDM::Run() {
    TPrintOutput* out = printOutput();
    if (!out)
        throw Exception(QStringLiteral("No printer available!"));
    // The document is shared because Preview takes shared ownership, while Print only borrows it.
    auto document = std::make_shared<report::TReportDocument>(MakeDocument());
    if (device_ == Device::Screen)
        out->Preview(document);
    else
        out->Print(*document, showPrintDialog_, showCancelDialog_);
}
