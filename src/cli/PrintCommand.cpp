/*
 * Prints one document, price table or applied reconciliation from a data file to a PDF through its
 * print form, and reports the pipelines and fields each print form offers its templates.
 * TPrintForms registers the ledger, invoicing, inventory and order forms into its context and
 * points the global dmLookup at its own lookup for as long as it lives, so it must outlive every
 * form acquired from it. cmdPrint parses and checks its arguments before opening the data file,
 * then closes the file on the success path and on any caught Exception. MakeCliApplication picks a
 * GUI application for the commands that lay text out.
 */
#include "cli/PrintCommand.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "framework/BusinessObject.h"
#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "inventory/InventoryPrintForms.h"
#include "inventory/SalesPriceBO.h"
#include "invoicing/InvoicePrintForms.h"
#include "ledger/LedgerPrintForms.h"
#include "ledger/dmReconcile.h"
#include "ledger/dmTrans.h"
#include "orders/OrderPrintForms.h"
#include "printing/PrintForm.h"
#include "printing/ReportKinds.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmCustStmt.h"
#include "reports/dmTaxableJournal.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstring>
#include <functional>

namespace {

// A document kind the command line prints: a family with a print form and a
// business object to load the record into.
const TDocumentFamily* printable(int kind) {
    // A family counts as printable only when it has both the printable flag and a makeDocument
    // factory; an unknown kind gives a null family and so nullptr.
    const TDocumentFamily* f = DocumentFamilies::OfKind(kind);
    return f && f->printable && f->makeDocument ? f : nullptr;
}

// Lists every family that passes printable(), then appends by hand the two kinds printed without a
// document family. It returns 0 so that --help exits successfully.
int printHelp(QTextStream& out) {
    out << "Usage: quillon-cli print KIND ID DATAFILE --pdf OUT.pdf [--template NAME]\n\n"
           "Prints the document ID of report kind KIND from DATAFILE into the PDF file\n"
           "OUT.pdf, through the kind's default report template or the template NAME.\n"
           "Kinds that can be printed:\n";
    for (const TDocumentFamily& f : DocumentFamilies::All())
        if (printable(f.sourceKind))
            out << QStringLiteral("%1  %2 (ID: its Id)\n")
                       .arg(f.sourceKind, 3)
                       .arg(f.caption.toLower());
    out << " 19  price table (ID: the price table's Id)\n"
           " 22  bank reconciliation (ID: the applied reconciliation's Id)\n"
           "Exit code 0 when the file was written, 1 when the document, the template or\n"
           "the data file cannot be read or the template cannot be printed (nothing is\n"
           "written then), 2 for a usage error.\n";
    out.flush();
    return 0;
}

} // namespace

int cmdPrint(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList positional;
    QString pdf, templateName;
    bool hasTemplate = false;
    // --help or -h returns at once, unless an earlier argument has already failed. A repeated
    // --pdf or --template keeps the last value. Any other argument starting with "--" is a usage
    // error, and everything else is positional.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return printHelp(out);
        if (a == QLatin1String("--pdf") || a == QLatin1String("--template")) {
            if (i + 1 >= args.size()) {
                err << a << " needs a value\n";
                return 2;
            }
            (a == QLatin1String("--pdf") ? pdf : templateName) = args[++i];
            // A flag is used rather than templateName.isEmpty(), so an explicit --template ""
            // still goes to SetTemplateName instead of the default template.
            hasTemplate |= a == QLatin1String("--template");
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "unknown option " << a << "\n";
            return 2;
        } else {
            positional << a;
        }
    }
    // QStringList::value gives an empty string for a missing position, and its toInt fails.
    // Missing arguments therefore end up in the same usage error, as does a non-numeric ID: "print
    // 3 abc data" returns 2.
    bool kindOk = false, idOk = false;
    const int kind = positional.value(0).toInt(&kindOk);
    const int id = positional.value(1).toInt(&idOk);
    if (positional.size() != 3 || !kindOk || !idOk || pdf.isEmpty()) {
        err << "Usage: quillon-cli print KIND ID DATAFILE --pdf OUT.pdf [--template NAME]\n";
        return 2;
    }
    // A kind outside 0..Count-1 is a usage error (2), not a read error, because no data file has
    // been touched yet.
    if (kind < 0 || kind >= ReportKind::Count) {
        err << "Unknown report kind " << kind << " (0 to " << ReportKind::Count - 1 << ")\n";
        return 2;
    }
    const TDocumentFamily* what = printable(kind);
    const bool reconciliation = kind == ReportKind::Reconciliation;
    const bool priceTable = kind == ReportKind::SalesPriceTable;
    if (!what && !reconciliation && !priceTable) {
        err << "Report kind " << kind << " cannot be printed from the command line yet\n";
        return 2;
    }
    const QString file = positional[2];
    // Remote data paths skip the local existence check and are left to OpenDataFile to reject.
    if (!db::Database::isRemotePath(file) && !QFileInfo::exists(file)) {
        err << "Data file not found: " << file << "\n";
        return 1;
    }

    // pages stays 0 unless MakeDocument and WritePdf both return.
    int pages = 0;
    try {
        dmApp->OpenDataFile(file);
        TPrintForms forms;
        TdmContext& context = forms.context;
        std::unique_ptr<TBusinessObject> record;
        std::unique_ptr<TrptDM> form;
        // Every branch turns an empty result into ERecordNotFound, which the catch below reports
        // with exit code 1.
        if (reconciliation) {
            // An applied reconciliation is a record of its own, printed by its Id.
            if (TdmReconcile::RecordRows(id).isEmpty())
                throw ERecordNotFound();
            form = context.Reports.AcquireAs<TrptDM>(QStringLiteral("Reconciliation"));
            // The reconciliation form takes the Id itself as its source, not a business object.
            form->SetSource(id);
        } else if (priceTable) {
            record = std::make_unique<TboSalesPrice>();
            record->Load(id);
            if (record->Table.IsEmpty())
                throw ERecordNotFound();
            form = context.Reports.AcquireAs<TrptDM>(QStringLiteral("SalesPrice"));
            form->SetSource(record.get());
        } else {
            record = what->makeDocument();
            record->Load(id);
            if (record->Table.IsEmpty())
                throw ERecordNotFound();
            form = context.Reports.AcquireAs<TrptDM>(what->name);
            form->SetSource(record.get());
        }
        if (hasTemplate)
            form->SetTemplateName(templateName);
        else
            form->UseDefaultTemplate();
        const report::TReportDocument document = form->MakeDocument();
        document.WritePdf(pdf);
        pages = document.PageCount();
    } catch (const Exception& e) {
        dmApp->CloseDataFile();
        err << e.message() << "\n";
        return 1;
    }
    dmApp->CloseDataFile();
    out << "Wrote " << pdf << " (" << pages << (pages == 1 ? " page" : " pages") << ")\n";
    return 0;
}

// Each form is built over an unloaded or briefly built source and inspected through
// TPrintFormLayout, so the reported pipelines do not depend on any stored record.
std::optional<QMap<QString, QStringList>> PrintFormPipelines(int kind) {
    // The form over an empty source: its pipelines and fields are those of
    // every record it prints.
    const auto fieldsOf = [](TrptDM& form, std::any source) {
        form.SetSource(std::move(source));
        return TPrintFormLayout(form).PipelineFields();
    };
    // Families are tried first, so a kind that is both a printable family and listed in the switch
    // takes the family path.
    if (const TDocumentFamily* what = printable(kind)) {
        TPrintForms forms;
        TdmContext& context = forms.context;
        std::unique_ptr<TBusinessObject> record = what->makeDocument();
        std::unique_ptr<TrptDM> form =
            context.Reports.AcquireAs<TrptDM>(what->name);
        return fieldsOf(*form, record.get());
    }
    switch (kind) {
    // The statements and the taxable journal give their pipelines once
    // built: over a day of the first customer or tax item (none: nothing to
    // check against).
    case ReportKind::CustomerStatement:
    // CustomerStatement builds in BalanceForward mode and CustomerStatementByDate in OpenItem
    // mode, both for the first customer Id over today only. With no customers there is no
    // statement to inspect, so the result is nullopt.
    case ReportKind::CustomerStatementByDate: {
        const QVector<int> customers = TdmCustStmt::CustomerIds();
        if (customers.isEmpty())
            return std::nullopt;
        TdmCustStmt statement;
        statement.BuildStatement(customers.first(),
                                 kind == ReportKind::CustomerStatement ? TdmCustStmt::BalanceForward
                                                                       : TdmCustStmt::OpenItem,
                                 QDate::currentDate(), QDate::currentDate());
        TrptCustStmt form(kind);
        return fieldsOf(form, &statement);
    }
    case ReportKind::AccountJournal: {
        TdmAccountJournal journal;
        TrptAccountJournal form;
        return fieldsOf(form, &journal);
    }
    case ReportKind::TaxableJournal: {
        TdmTaxableJournal journal;
        const auto taxes = journal.TaxItems();
        if (taxes.isEmpty())
            return std::nullopt;
        // The journal is loaded for the first tax item over today's date alone, just enough for
        // its pipelines to exist.
        journal.LoadTaxable(QStringLiteral("S"), taxes.first().Id, QDate::currentDate(),
                            QDate::currentDate());
        TrptTaxableJournal form;
        return fieldsOf(form, &journal);
    }
    case ReportKind::SalesPriceTable: {
        TboSalesPrice prices;
        TrptSalesPrice form;
        // The cast makes the std::any hold a TBusinessObject*, the same type that cmdPrint passes
        // from record.get(). std::any_cast matches only the exact stored type.
        return fieldsOf(form, static_cast<TBusinessObject*>(&prices));
    }
    case ReportKind::TransactionLog: {
        TdmTrans log;
        TrptTrans form;
        return fieldsOf(form, &log);
    }
    default:
        return std::nullopt;
    }
}

namespace {

// "report ... --format pdf" prints as well.
bool printsPdfReport(int argc, char** argv) {
    // Only "report" as the first argument counts. It then needs either "--format=pdf" or
    // "--format" followed by "pdf"; a trailing "--format" with no value is ignored.
    if (argc < 2 || std::strcmp(argv[1], "report") != 0)
        return false;
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--format=pdf") == 0 ||
            (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc &&
             std::strcmp(argv[i + 1], "pdf") == 0))
            return true;
    return false;
}

} // namespace

TPrintForms::TPrintForms() {
    RegisterLedgerPrintForms(context);
    RegisterInvoicingPrintForms(context);
    RegisterInventoryPrintForms(context);
    RegisterOrderPrintForms(context);
    // The global lookup is set only after all forms are registered and is cleared in the
    // destructor, so it never outlives this object.
    dmLookup = &lookup;
}

TPrintForms::~TPrintForms() {
    dmLookup = nullptr;
}

// "print", "send" and "report ... --format pdf" get a QGuiApplication. QT_QPA_PLATFORM must be set
// before that object is constructed, and it is set to offscreen only when empty or unset, so a
// platform the user chose is kept. argc is taken by reference because Qt may remove the arguments
// it consumes.
std::unique_ptr<QCoreApplication> MakeCliApplication(int& argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "print") == 0 || std::strcmp(argv[1], "send") == 0 ||
                     printsPdfReport(argc, argv))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}
