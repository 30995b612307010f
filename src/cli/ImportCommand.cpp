#include "cli/ImportCommand.h"

#include "cli/CliCommon.h"
#include "cli/Importer.h"
#include "core/Exceptions.h"
#include "core/db/DbError.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"

#include <QFile>

using cli::err;
using cli::out;

namespace {

int importHelp() {
    QTextStream& o = out();
    o << "Usage: quillon-cli import KIND FILE DATAFILE [--skip-existing] [--yes-credit]\n\n"
         "Saves the records of FILE into DATAFILE, each through the window's business\n"
         "object with every one of its checks and in a database transaction of its own.\n"
         "A record that fails is reported on stderr with its number (and, for CSV, the\n"
         "file line) and leaves nothing behind; the other records are saved. Each saved\n"
         "record is reported on its own line as soon as it is committed. When the\n"
         "connection to the data file is lost the import stops with one message.\n"
         "With --skip-existing a record already in the data file is skipped (see each\n"
         "kind), so an interrupted import can be run again. Exit code 0 when every\n"
         "record was saved or skipped, 1 when any failed or FILE cannot be read, 2 for\n"
         "a usage error. With --yes-credit a sales invoice over the customer's credit\n"
         "limit is saved; without it such an invoice is refused with the question the\n"
         "window would ask.\n\n"
         "FILE is JSON when its name ends in .json, else CSV (UTF-8, a header row naming\n"
         "the columns; fields may be quoted with \", a quote inside doubled). Column and\n"
         "key names are matched without regard to case, blanks or '_'.\n\n"
         "Kinds and their fields:\n";
    for (const auto& kind : ImportKinds()) {
        o << "\n  " << kind->Name() << ": " << kind->Summary() << "\n";
        o << "    --skip-existing skips a record when " << kind->ExistsKey() << ".\n";
        o << kind->Details();
        bool lines = false;
        for (const ImportField& f : kind->Fields()) {
            if (f.line && !lines) {
                o << "    lines:\n";
                lines = true;
            }
            o << QStringLiteral("    %1 %2\n").arg(f.name, -18).arg(f.help);
        }
    }
    o.flush();
    return 0;
}

} // namespace

int RunImport(const QStringList& args) {
    const cli::Options o =
        cli::Parse(args, {}, {QStringLiteral("skip-existing"), QStringLiteral("yes-credit")});
    if (o.help)
        return importHelp();
    if (!o.error.isEmpty() || o.positional.size() != 3) {
        err() << (o.error.isEmpty()
                      ? QStringLiteral("import takes a kind, a record file and a data file")
                      : o.error)
              << "\n";
        return 2;
    }
    std::unique_ptr<ImportKind> kind;
    QStringList names;
    for (auto& k : ImportKinds()) {
        names << k->Name();
        if (k->Name() == o.positional[0].toLower())
            kind = std::move(k);
    }
    if (!kind) {
        err() << "Unknown kind '" << o.positional[0] << "': " << names.join(QStringLiteral(", "))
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
    const bool json = source.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    const ImportFile file = json ? ReadImportJson(*kind, data) : ReadImportCsv(*kind, data);
    if (!file.error.isEmpty()) {
        err() << source << ": " << file.error << "\n";
        return 1;
    }
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    // Sales lines take the customer's price as in the window.
    auto lookup = std::make_unique<TdmLookup>();
    dmLookup = lookup.get();
    lookup->RetargetPriceTable();
    const bool skipExisting = o.values.contains(QStringLiteral("skip-existing"));
    kind->answerOk = o.values.contains(QStringLiteral("yes-credit"));
    int saved = 0, skipped = 0;
    bool lost = false;
    for (const ImportRecord& r : file.records) {
        try {
            if (skipExisting && kind->Exists(r)) {
                ++skipped;
                out() << "Skipped record " << r.number << ": " << kind->ExistsKey() << "\n";
                out().flush();
                continue;
            }
            const QString label = kind->Post(r);
            ++saved;
            out() << "Saved record " << r.number << " as " << label << "\n";
            out().flush();
        } catch (const db::DbError& e) {
            if (e.isConnectionLost()) {
                err() << "Record " << r.number << ": the connection to the data file was lost ("
                      << e.message() << "); the import stopped. " << saved
                      << " records were saved before it.\n";
                lost = true;
                break;
            }
            err() << "Record " << r.number << ": " << e.message() << "\n";
        } catch (const Exception& e) {
            err() << "Record " << r.number << ": " << e.message() << "\n";
        }
        err().flush();
    }
    kind.reset();
    lookup.reset();
    if (!lost) {
        try {
            dmApp->CloseDataFile();
        } catch (const std::exception&) {
        }
    }
    out() << "Saved " << saved << " of " << file.records.size() << " records";
    if (skipped > 0)
        out() << ", skipped " << skipped;
    out() << ".\n";
    out().flush();
    return !lost && saved + skipped == file.records.size() ? 0 : 1;
}
