/*
 * Implements the import command: it checks the options, takes the import kind by name, reads the
 * record file as JSON or CSV, then opens the data file and posts each record through the kind,
 * reporting each outcome as it happens. Every usage and file-level problem is refused before the
 * data file is opened, so such a refusal writes nothing. A record that fails is reported and the
 * loop goes on, while a lost connection ends it at once. After the loop the kind and the lookup
 * are released, then the trial or the number counter is ended and the data file closed, except
 * after a lost connection.
 */
#include "cli/ImportCommand.h"

#include "cli/CliCommon.h"
#include "cli/Importer.h"
#include "framework/DocumentFamily.h"
#include "core/Exceptions.h"
#include "core/db/DbError.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"

#include <QFile>

#include <memory>

using cli::err;
using cli::out;

namespace {

// Prints the general text, then one block per kind: its summary, its --skip-existing key, its
// details and its fields. The "lines:" heading is printed once, just before the first field marked
// as a line field.
int importHelp() {
    QTextStream& o = out();
    o << "Usage: quillon-cli import KIND FILE DATAFILE [--skip-existing] [--yes-credit]\n"
         "                                               [--dry-run] [--replace]\n\n"
         "Saves the records of FILE into DATAFILE, each through the window's business\n"
         "object with every one of its checks and in a database transaction of its own.\n"
         "A record that fails is reported on stderr with its number (and, for CSV, the\n"
         "file line) and leaves nothing behind; the other records are saved. Each saved\n"
         "record is reported on its own line as soon as it is committed. When the\n"
         "connection to the data file is lost the import stops with one message: how\n"
         "many records were saved before it, and whether the record in hand was not\n"
         "saved or may have been (its commit was sent, the answer lost). Run the same\n"
         "import again with --skip-existing to finish it.\n"
         "With --skip-existing a record already in the data file is skipped (see each\n"
         "kind), so an interrupted import can be run again. Where a kind draws the\n"
         "number of a record without a Ref (gj, sales-invoices), every record must then\n"
         "have its Ref: a record saved under a drawn number is not recognised and would\n"
         "be saved twice, so such a file is refused before anything is saved.\n"
         "Exit code 0 when every record was saved or skipped, 1 when any failed or FILE\n"
         "cannot be read, 2 for a usage error. With --yes-credit a sales invoice or\n"
         "order over the customer's credit limit (an order also beyond the stock on\n"
         "hand) is saved; without it such a document is refused with the question the\n"
         "window would ask.\n"
         "With --replace (documents: gj, invoices, memos, receipts, disbursements) a\n"
         "record whose Ref is stored already replaces that document through its\n"
         "window's edit path, in one transaction with the window's checks: the header\n"
         "fields the record gives replace the stored ones, its lines replace every\n"
         "stored line (what the old lines settled is released, the new ones applied,\n"
         "the ledger, stock and tax rows replaced). Each is reported as \"Replaced\n"
         "record N: REF (Id ID)\"; a record without a stored Ref is saved as new.\n"
         "quillon-cli delete and void remove or void a stored document.\n"
         "With --dry-run every record is checked and saved as above, each seeing the\n"
         "records before it, inside one transaction that is rolled back at the end:\n"
         "the report and the exit code are those of the import, nothing is written and\n"
         "no document number is used up. Until it ends, the rows it wrote (balances,\n"
         "number counters) make other workstations' saves of them wait.\n\n"
         "FILE is JSON when its name ends in .json, else CSV (UTF-8, a header row naming\n"
         "the columns; fields may be quoted with \", a quote inside doubled). Column and\n"
         "key names are matched without regard to case, blanks or '_'.\n\n"
         "Kinds and their fields:\n";
    for (const auto& kind : DocumentFamilies::ImportKinds()) {
        o << "\n  " << kind->Name() << ": " << kind->Summary() << "\n";
        o << "    --skip-existing skips a record when " << kind->ExistsKey();
        if (!kind->SkipNeeds().isEmpty())
            o << ";\n    it needs a " << kind->SkipNeeds() << " in every record";
        o << ".\n";
        o << kind->Details();
        bool lines = false;
        for (const ImportField& f : kind->Fields()) {
            if (f.line && !lines) {
                o << "    lines:\n";
                lines = true;
            }
            // A negative width in QString::arg left-justifies, so the field names fill an
            // 18-character column and the help texts line up.
            o << QStringLiteral("    %1 %2\n").arg(f.name, -18).arg(f.help);
        }
    }
    o.flush();
    return 0;
}

} // namespace

// Begin takes no valued options, the four flags and exactly three positionals; when it has already
// answered (help or a usage error) its exit code is returned unchanged.
int RunImport(const QStringList& args) {
    const cli::Command c =
        cli::Begin(args, {},
                   {QStringLiteral("skip-existing"), QStringLiteral("yes-credit"),
                    QStringLiteral("dry-run"), QStringLiteral("replace")},
                   3, QStringLiteral("import takes a kind, a record file and a data file"),
                   importHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QStringList names;
    std::unique_ptr<ImportKind> kind =
        TakeImportKind(o.positional[0], [](const ImportKind&) { return true; }, names);
    if (!kind) {
        err() << "Unknown kind '" << o.positional[0] << "': " << names.join(QStringLiteral(", "))
              << "\n";
        return 2;
    }
    const bool replace = o.values.contains(QStringLiteral("replace"));
    // --replace works only for a kind that keeps documents, and never together with
    // --skip-existing; either conflict is a usage error with exit 2.
    if (replace &&
        (!kind->KeepsDocuments() || o.values.contains(QStringLiteral("skip-existing")))) {
        err()
            << (kind->KeepsDocuments()
                    ? QStringLiteral("--replace and --skip-existing exclude each other")
                    : QStringLiteral("--replace corrects documents; %1 are not").arg(kind->Name()))
            << "\n";
        return 2;
    }
    const QString source = o.positional[1];
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        err() << "Cannot read " << source << ": " << in.errorString() << "\n";
        return 1;
    }
    const QByteArray data = in.readAll();
    // The extension is matched without regard to case, so "data.JSON" is read as JSON; any other
    // name is read as CSV.
    const bool json = source.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    const ImportFile file = json ? ReadImportJson(*kind, data) : ReadImportCsv(*kind, data);
    // A file-level error such as no header, an unknown column or malformed JSON fails the whole
    // import with 1 before the data file is opened.
    if (!file.error.isEmpty()) {
        err() << source << ": " << file.error << "\n";
        return 1;
    }
    const bool skipExisting = o.values.contains(QStringLiteral("skip-existing"));
    const bool dryRun = o.values.contains(QStringLiteral("dry-run"));
    // A record --skip-existing cannot recognise once saved.
    const QString key = kind->SkipNeeds();
    // The first record that lacks the kind's SkipNeeds field, or null when every record has it or
    // the kind needs none. It also chooses the advice printed after a lost connection, even
    // without --skip-existing.
    const ImportRecord* unrecognised = nullptr;
    for (const ImportRecord& r : file.records)
        if (!key.isEmpty() && !r.has(key)) {
            unrecognised = &r;
            break;
        }
    // Refused only with --skip-existing, and before the data file is opened, so nothing is saved.
    if (skipExisting && unrecognised) {
        err() << "Record " << unrecognised->number << ": "
              << importing::Where(unrecognised->fileLine) << "it has no " << key
              << ", and --skip-existing recognises a saved record by its " << key
              << ": one saved under a number the program draws would be saved again. Give "
                 "every record its "
              << key << ", or import without --skip-existing. Nothing was saved.\n";
        return 1;
    }
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    // Sales lines take the customer's price as in the window.
    auto lookup = std::make_unique<TdmLookup>();
    // The lookup is installed in the global dmLookup and must stay alive while the kind posts
    // records; it is reset only after the loop.
    dmLookup = lookup.get();
    lookup->RetargetPriceTable();
    // With --yes-credit the kind answers yes to the credit-limit question instead of refusing the
    // document.
    kind->answerOk = o.values.contains(QStringLiteral("yes-credit"));
    // Tests: the answer to the import's Nth commit is lost on its way back,
    // as when the connection drops just after the data file committed.
    const int loseAnswer = qEnvironmentVariableIntValue("QUILLON_TEST_LOSE_COMMIT_ANSWER");
    // The counter is held by a shared_ptr so every copy of the listener counts the same commits.
    // The Nth commit throws a network-error DbError; an unset or non-numeric variable reads as 0
    // and installs nothing.
    if (loseAnswer > 0)
        dmApp->AddCommitListener(
            [loseAnswer, commits = std::make_shared<int>(0)](const QStringList&) {
                if (++*commits == loseAnswer)
                    throw db::DbError(QStringLiteral("connection lost to database (test)"),
                                      {db::code::networkError});
            });
    // A dry run wraps every record in one trial that is rolled back at the end. Otherwise
    // NumberAhead is given the record count here and reset to 0 after the loop.
    if (dryRun)
        dmApp->BeginTrial();
    else
        dmApp->NumberAhead(int(file.records.size()));
    int saved = 0, skipped = 0;
    bool lost = false;
    for (const ImportRecord& r : file.records) {
        try {
            // The Exists check comes before --replace is considered; a skipped record counts
            // toward success in the exit code.
            if (skipExisting && kind->Exists(r)) {
                ++skipped;
                out() << "Skipped record " << r.number << ": " << kind->ExistsKey() << "\n";
                out().flush();
                continue;
            }
            // --replace: a record whose Ref is stored corrects that document.
            const int stored =
                replace && r.has(QStringLiteral("Ref"))
                    ? kind->StoredId(r.value(QStringLiteral("Ref")), r.value(kind->PartyField()))
                    : 0;
            // For example, a Ref found with Id 42 goes through Replace and is reported as
            // "Replaced record 3: <label> (Id 42)"; otherwise Post's label is printed.
            const QString label = stored > 0 ? kind->Replace(r, stored) : kind->Post(r);
            // Replaced records count as saved, and in a dry run so do records that only passed
            // their checks.
            ++saved;
            if (dryRun)
                out() << "Checked record " << r.number << ": it would "
                      << (stored > 0 ? "replace " + label : QStringLiteral("be saved")) << "\n";
            else if (stored > 0)
                out() << "Replaced record " << r.number << ": " << label << " (Id " << stored
                      << ")\n";
            else
                out() << "Saved record " << r.number << " as " << label << "\n";
            out().flush();
        } catch (const db::DbError& e) {
            // Only a lost connection stops the loop; any other database error fails this record
            // alone and the loop goes on.
            if (e.isConnectionLost()) {
                lost = true;
                err() << "Record " << r.number << ": the connection to the data file was lost";
                // In a dry run nothing was committed, so there is no commit in doubt to report.
                if (dryRun) {
                    err() << " (" << e.message() << "); the dry run stopped. Nothing was saved.\n";
                    break;
                }
                // True when the commit was sent but its answer never came back, so the record may
                // be in the data file.
                const bool inDoubt = dmApp->CommitUnanswered();
                err() << (inDoubt ? " while its save was being committed (" : " (") << e.message()
                      << (inDoubt ? "); it may have been saved." : "); it was not saved.")
                      << " The import stopped: " << saved
                      << (saved == 1 ? " record was" : " records were") << " saved before it. ";
                // When every record carries the skip key, a rerun with --skip-existing finishes
                // the import. Otherwise the user must either check the record in doubt or resume
                // from this record by hand.
                if (!unrecognised)
                    err() << "Run the same import again with --skip-existing to finish it.\n";
                else if (inDoubt)
                    err() << "Records without a " << key
                          << " cannot be skipped by --skip-existing: see whether record "
                          << r.number << " is in the data file before importing the records "
                          << "after it.\n";
                else
                    err() << "Import the records from record " << r.number
                          << " on to finish it (records without a " << key
                          << " cannot be skipped by --skip-existing).\n";
                break;
            }
            err() << "Record " << r.number << ": " << e.message() << "\n";
        } catch (const Exception& e) {
            // The record's message is printed and the loop goes on to the next record.
            err() << "Record " << r.number << ": " << e.message() << "\n";
        }
        err().flush();
    }
    err().flush();
    // The kind and the lookup are released before the trial ends and the data file closes.
    kind.reset();
    lookup.reset();
    // After a lost connection the data file is not touched again. Errors while ending or closing
    // are swallowed so the summary below is still printed.
    if (!lost) {
        try {
            if (dryRun)
                dmApp->EndTrial();
            else
                dmApp->NumberAhead(0);
            dmApp->CloseDataFile();
        } catch (const std::exception&) {
        }
    }
    if (dryRun) {
        out() << "Dry run: " << saved << " of " << file.records.size() << " records would be saved";
        if (skipped > 0)
            out() << ", " << skipped << " skipped";
        out() << "; nothing was saved.\n";
    } else {
        out() << "Saved " << saved << " of " << file.records.size() << " records";
        if (skipped > 0)
            out() << ", skipped " << skipped;
        out() << ".\n";
    }
    out().flush();
    // 0 only with no lost connection and every record saved or skipped; for example 10 records
    // with 8 saved, 1 skipped and 1 failed make 9 of 10 and exit 1.
    return !lost && saved + skipped == file.records.size() ? 0 : 1;
}
