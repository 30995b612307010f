#include "printing/DocumentPrintForms.h"

#include "framework/CompositeBusinessObject.h"
#include "ledger/dmTrans.h"
#include "printing/ReportKinds.h"

#include <QDate>

namespace {

template <class T> T* sourceAs(const std::any& source) {
    if (const auto* p = std::any_cast<T*>(&source))
        return *p;
    return nullptr;
}

} // namespace

// ---- TrptDocument ----

TrptDocument::TrptDocument(int kind, QString headerPipeline, QString linePipeline)
    : TrptDM(kind), header_(std::move(headerPipeline)), lines_(std::move(linePipeline)) {}

TCompositeBusinessObject* TrptDocument::document() const {
    if (auto* bo = sourceAs<TCompositeBusinessObject>(Source))
        return bo;
    if (auto* bo = dynamic_cast<TCompositeBusinessObject*>(sourceAs<TBusinessObject>(Source)))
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

TrptGJ::TrptGJ()
    : TrptDocument(SourceKind::GeneralJournal, QStringLiteral("plGJ"), QStringLiteral("plGJLine")) {
}

TrptSalesInv::TrptSalesInv()
    : TrptDocument(SourceKind::SalesInvoice, QStringLiteral("SalesInv"),
                   QStringLiteral("SalesInvLine")) {}

TrptPurcInv::TrptPurcInv()
    : TrptDocument(SourceKind::PurchaseInvoice, QStringLiteral("plPurcInv"),
                   QStringLiteral("plPurcInvLine")) {}

// ---- TrptTrans ----

TrptTrans::TrptTrans() : TrptDM(ReportKind::TransactionLog) {}

TdmTrans* TrptTrans::log() const {
    if (auto* dm = sourceAs<TdmTrans>(Source))
        return dm;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptTrans::BindSource() {
    BindPipeline(QStringLiteral("Title"), [this] {
        TdmTrans* dm = log();
        report::TPipeline title(QStringLiteral("Title"),
                                {QStringLiteral("Title"), QStringLiteral("FromDate"),
                                 QStringLiteral("ToDate"), QStringLiteral("Shown")});
        title.AddRow({QStringLiteral("Transaction Log"), dm->FromDate(), dm->ToDate(),
                      dm->ShowCurrentOnly() ? QStringLiteral("Current transactions")
                                            : QStringLiteral("Current, previous and deleted "
                                                             "versions")});
        return title;
    });
    BindPipeline(QStringLiteral("Trans"), [this] {
        return report::TPipeline::FromDataSet(QStringLiteral("Trans"), log()->qryTrans);
    });
    BindPipeline(QStringLiteral("TransLine"), [this] { return readLines(); });
}

// The log holds the lines of the selected version only: each version is
// selected in turn, and the selection is put back.
report::TPipeline TrptTrans::readLines() {
    TdmTrans* dm = log();
    DataSet& heads = dm->qryTrans;
    DataSet& lines = dm->qryTransLine;
    QStringList fields{QStringLiteral("MasterId"), QStringLiteral("MasterVersion")};
    for (int i = 0; i < lines.FieldCount(); ++i)
        fields << lines.FieldAt(i).name();
    report::TPipeline result(QStringLiteral("TransLine"), fields);
    if (heads.IsEmpty())
        return result;
    const int selected = heads.RecNo();
    heads.DisableControls();
    lines.DisableControls();
    try {
        for (int r = 1; r <= heads.RecordCount(); ++r) {
            heads.MoveTo(r);
            const QVariant id = heads.FieldByName(QStringLiteral("Id")).value();
            const QVariant version = heads.FieldByName(QStringLiteral("Version")).value();
            for (int l = 1; l <= lines.RecordCount(); ++l) {
                QVariantList values{id, version};
                for (int i = 0; i < lines.FieldCount(); ++i)
                    values << lines.ValueAt(l, i);
                result.AddRow(std::move(values));
            }
        }
        if (selected > 0)
            heads.MoveTo(selected);
    } catch (...) {
        lines.EnableControls();
        heads.EnableControls();
        throw;
    }
    lines.EnableControls();
    heads.EnableControls();
    return result;
}
