/*
 * Defines the ledger's three print forms and registers factories for them under GJ, Trans and
 * Reconciliation. The general-journal form only passes its source kind and pipeline names to the
 * shared document form. The log and reconciliation forms bind named pipelines as lambdas that read
 * the source when they run. They throw "Nothing to print!" when the source is not the type they
 * expect, a TdmTrans or an int Id. The log's line pipeline walks every version row of its data
 * module, copies the lines shown for each version and puts the selection back.
 */
#include "ledger/LedgerPrintForms.h"

#include "core/Exceptions.h"
#include "framework/Repository.h"
#include "ledger/LedgerKinds.h"
#include "ledger/dmReconcile.h"
#include "ledger/dmTrans.h"
#include "printing/ReportKinds.h"

#include <QDate>

void RegisterLedgerPrintForms(TdmContext& context) {
    // Each factory call builds a new form, so prints share no form state.
    context.Reports.Register(QStringLiteral("GJ"), [] { return std::make_unique<TrptGJ>(); });
    context.Reports.Register(QStringLiteral("Trans"), [] { return std::make_unique<TrptTrans>(); });
    context.Reports.Register(QStringLiteral("Reconciliation"),
                             [] { return std::make_unique<TrptReconciliation>(); });
}

TrptGJ::TrptGJ()
    : TrptDocument(SourceKind::GeneralJournal, QStringLiteral("plGJ"), QStringLiteral("plGJLine")) {
}

// ---- TrptTrans ----

TrptTrans::TrptTrans() : TrptDM(ReportKind::TransactionLog) {}

TdmTrans* TrptTrans::log() const {
    // When SourceAs gives null, the print fails with an exception instead of dereferencing it.
    if (auto* dm = SourceAs<TdmTrans>())
        return dm;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptTrans::BindSource() {
    // The title row follows the data module's current filter: its date range and whether only
    // current versions are shown.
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
    // MasterId and MasterVersion lead every row so a report can tie each line to its version. The
    // remaining columns follow the line query's fields in their order.
    QStringList fields{QStringLiteral("MasterId"), QStringLiteral("MasterVersion")};
    for (int i = 0; i < lines.FieldCount(); ++i)
        fields << lines.FieldAt(i).name();
    report::TPipeline result(QStringLiteral("TransLine"), fields);
    // With no versions the pipeline keeps its columns and has no rows.
    if (heads.IsEmpty())
        return result;
    // RecNo is kept here so the loop can return to the row that was selected before it.
    const int selected = heads.RecNo();
    // Views are disabled while rows are stepped through and enabled again on both the normal and
    // the exception path.
    heads.DisableControls();
    lines.DisableControls();
    try {
        for (int r = 1; r <= heads.RecordCount(); ++r) {
            // Example: two versions with three and one lines give four rows, and the first three
            // carry the first version's Id and Version.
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
        // A RecNo of 0 or less means no row was selected, so no move back is made.
        if (selected > 0)
            heads.MoveTo(selected);
    } catch (...) {
        // Controls are enabled again before rethrowing, so a failed read does not leave the views
        // disabled.
        lines.EnableControls();
        heads.EnableControls();
        throw;
    }
    lines.EnableControls();
    heads.EnableControls();
    return result;
}

// ---- TrptReconciliation ----

TrptReconciliation::TrptReconciliation() : TrptDM(ReportKind::Reconciliation) {}

int TrptReconciliation::id() const {
    // The source must hold exactly an int; std::any_cast fails for any other type, including other
    // integer types, and the method then throws.
    if (const int* id = std::any_cast<int>(&Source))
        return *id;
    throw Exception(QStringLiteral("Nothing to print!"));
}

void TrptReconciliation::BindSource() {
    // Fixed fields, so a reconciliation without lines still prints.
    const auto pipeline = [](const QString& name, const QStringList& fields,
                             const QVector<db::Row>& rows) {
        // Values follow the order of fields, so the columns are fixed even when rows is empty.
        report::TPipeline p(name, fields);
        for (const db::Row& r : rows) {
            QVariantList values;
            for (const QString& f : fields)
                values << r.value(f);
            p.AddRow(std::move(values));
        }
        return p;
    };
    // The helper is captured by copy, and id() runs only when the pipeline is built, so a bad
    // source throws at that point.
    BindPipeline(QStringLiteral("plReconciliation"), [this, pipeline] {
        return pipeline(QStringLiteral("plReconciliation"),
                        {QStringLiteral("Id"), QStringLiteral("AccountId"),
                         QStringLiteral("AccountName"), QStringLiteral("StatementDate"),
                         QStringLiteral("OpeningBal"), QStringLiteral("EndingBal"),
                         QStringLiteral("AmountCleared"), QStringLiteral("LineCount"),
                         QStringLiteral("UserId"), QStringLiteral("Applied")},
                        TdmReconcile::RecordRows(id()));
    });
    BindPipeline(QStringLiteral("plReconciliationLine"), [this, pipeline] {
        // The lines come from a separate query by the same Id, in the order that RecordLineRows
        // returns them.
        return pipeline(QStringLiteral("plReconciliationLine"),
                        {QStringLiteral("Date_"), QStringLiteral("Remark"), QStringLiteral("Debit"),
                         QStringLiteral("Credit")},
                        TdmReconcile::RecordLineRows(id()));
    });
}
