/*
 * Implements the delete and void commands. Both entry points share run, which parses the arguments
 * through cli::Begin and picks a document kind: one that keeps documents, and for void one that
 * can also void. It then opens the data file, installs a lookup for the run, resolves the Ref to a
 * stored Id and calls the kind's Delete or Void. An Exception from resolving or acting becomes
 * exit code 1, with its message on stderr. Teardown then releases the kind, clears the global
 * dmLookup, frees the lookup and closes the data file, in that order.
 */
#include "cli/DocumentCommand.h"

#include "cli/CliCommon.h"
#include "cli/Importer.h"
#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"

#include <memory>

using cli::err;
using cli::out;

namespace {

// Prints the help for the verb that voiding selects. It returns 0, so a help request ends the
// command successfully.
int documentHelp(bool voiding) {
    QTextStream& o = out();
    if (voiding)
        o << "Usage: quillon-cli void KIND REF DATAFILE [--yes-credit]\n\n"
             "Voids the stored sales invoice REF (KIND: sales-invoices) as the invoice\n"
             "window's \"Void Invoice\" does: every quantity line to nought, the invoice\n"
             "closed, its ledger, stock and tax rows replaced, in one transaction with the\n"
             "window's checks. A cash sale (KIND: cash-sales) is voided as its window's\n"
             "\"Void Sales\" does: every quantity to nought, the sale and its number kept.\n";
    else
        o << "Usage: quillon-cli delete KIND REF DATAFILE [--vendor ID]\n\n"
             "Deletes the stored document REF as its window does, in one transaction with\n"
             "the window's checks: what it settled is released, its ledger, stock and tax\n"
             "rows removed. A document another one settles or uses stays (\"There are\n"
             "payament records for this invoice, deletion is not allowed!\"). KIND: gj,\n"
             "sales-invoices, purchase-invoices, credit-memos, debit-memos, cash-sales,\n"
             "cash-purchases, cash-receipts, cash-disbursements. A vendor's document is named by the vendor's REF:\n"
             "--vendor tells which vendor's when two vendors use the same one.\n";
    o << "Exit code 0 when done, 1 when refused or not found (nothing changed), 2 for a\n"
         "usage error.\n";
    o.flush();
    return 0;
}

int run(const QStringList& args, bool voiding) {
    const QString verb = voiding ? QStringLiteral("void") : QStringLiteral("delete");
    // Both verbs take three positionals (kind, Ref, data file), the valued option --vendor and the
    // flag --yes-credit. When c.exit is set, Begin has already decided the outcome, such as help
    // or a usage error.
    const cli::Command c = cli::Begin(
        args, {QStringLiteral("vendor")}, {QStringLiteral("yes-credit")}, 3,
        QStringLiteral("%1 takes a kind, a Ref and a data file").arg(verb),
        [voiding] { return documentHelp(voiding); });
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QStringList names;
    // The filter admits only kinds that keep documents, and for void it also requires CanVoid.
    // TakeImportKind fills names, which the error below lists.
    std::unique_ptr<ImportKind> kind = TakeImportKind(
        o.positional[0],
        [voiding](const ImportKind& k) { return k.KeepsDocuments() && (!voiding || k.CanVoid()); },
        names);
    if (!kind) {
        err() << "Cannot " << verb << " '" << o.positional[0]
              << "': kinds: " << names.join(QStringLiteral(", ")) << "\n";
        // An unknown or unsuitable kind is a usage error (2). It returns before the data file is
        // opened, so there is nothing to close.
        return 2;
    }
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    // The global dmLookup points into this unique_ptr, so it must be set back to nullptr before
    // the lookup is freed at the end of run.
    auto lookup = std::make_unique<TdmLookup>();
    dmLookup = lookup.get();
    lookup->RetargetPriceTable(); // as a data file's opening does
    // --yes-credit is a flag, so its mere presence in values sets answerOk.
    kind->answerOk = o.values.contains(QStringLiteral("yes-credit"));
    const QString ref = o.positional[1].trimmed();
    int rc = 0;
    try {
        const int id = kind->StoredId(ref, o.values.value(QStringLiteral("vendor")));
        // A non-positive Id means the Ref was not found. Throwing sends that case through the same
        // catch as a refusal, so it also gives exit code 1.
        if (id <= 0)
            throw Exception(QStringLiteral("%1 %2 not found!").arg(kind->Name(), ref));
        const QString label = voiding ? kind->Void(id) : kind->Delete(id);
        out() << (voiding ? "Voided " : "Deleted ") << kind->Name() << " " << label << " (Id " << id
              << ")\n";
    } catch (const Exception& e) {
        err() << e.message() << "\n";
        rc = 1;
    }
    // Teardown runs after success and after a caught refusal alike. The kind goes first, dmLookup
    // is cleared before its object is freed, and the data file is closed last.
    kind.reset();
    dmLookup = nullptr;
    lookup.reset();
    dmApp->CloseDataFile();
    return rc;
}

} // namespace

int cmdDeleteDocument(const QStringList& args) {
    return run(args, false);
}

int cmdVoidDocument(const QStringList& args) {
    return run(args, true);
}

QString documentCommandsUsage() {
    return QStringLiteral("  delete KIND REF DATAFILE\n"
                          "              delete a stored document (gj, invoices, memos, receipts,\n"
                          "              disbursements) as its window does\n"
                          "  void sales-invoices REF DATAFILE\n"
                          "              void a stored sales invoice as its window does\n");
}
