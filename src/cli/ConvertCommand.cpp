/*
 * The convert command turns a stored quote, order, delivery order or goods received note into a
 * sales order or an invoice. cmdConvert checks every argument before it touches the data file. It
 * then opens the file, installs a lookup module, finds the source by Id or number, checks any
 * --lines against the order, and calls ConvertDocument with a prompt that answers the save's
 * questions as --yes-credit says. The new document's number is read back from its table and
 * printed. The global lookup is cleared and the data file closed at the end.
 */
#include "cli/ConvertCommand.h"

#include "cli/CliCommon.h"
#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/UserPrompt.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "framework/DocumentFamily.h"
#include "invoicing/InvoiceBO.h"
#include "orders/OrderConversion.h"

#include <QDate>

#include <map>
#include <memory>
#include <optional>

using cli::err;
using cli::out;

namespace {

// The documents the command names, source and target, by the word a user
// types; a trailing "s" is allowed ("quotes").
struct Named {
    // The word as the user types it, lower case and singular.
    const char* word;
    int kind;
};
// Also the order in which the possible targets are listed.
constexpr Named kNames[] = {
    {"quote", SourceKind::SalesQuotation},
    {"sales-order", SourceKind::SalesOrder},
    {"delivery-order", SourceKind::DeliveryOrder},
    {"purchase-order", SourceKind::PurchaseOrder},
    {"grn", SourceKind::GoodsReceivedNote},
    {"sales-invoice", SourceKind::SalesInvoice},
    {"purchase-invoice", SourceKind::PurchaseInvoice},
};

// Ignores case and surrounding blanks: " Quotes " gives SalesQuotation. An unknown word gives
// nullopt.
std::optional<int> kindNamed(QString word) {
    word = word.trimmed().toLower();
    for (const Named& n : kNames) {
        const QString w = QLatin1String(n.word);
        if (word == w || word == w + u's')
            return n.kind;
    }
    return std::nullopt;
}

// Falls back to the kind's number for a kind not in the table.
QString wordOf(int kind) {
    for (const Named& n : kNames)
        if (n.kind == kind)
            return QLatin1String(n.word);
    return QString::number(kind);
}

bool isOrder(int kind) {
    return kind == SourceKind::SalesOrder || kind == SourceKind::PurchaseOrder;
}

// What a document turns into when --to is not given: a quotation into the
// sales order the customer accepted, every other into the invoice of its
// side.
int defaultTarget(int source) {
    // A sales order, a delivery order and any other kind not named here fall to the default and
    // become a sales invoice.
    switch (source) {
    case SourceKind::SalesQuotation:
        return SourceKind::SalesOrder;
    case SourceKind::PurchaseOrder:
    case SourceKind::GoodsReceivedNote:
        return SourceKind::PurchaseInvoice;
    default:
        return SourceKind::SalesInvoice;
    }
}

int convertHelp() {
    out() << "Usage: quillon-cli convert KIND ID DATAFILE [--to TARGET] [--ref R] [--date D]\n"
             "                           [--lines LINE=QTY,...] [--yes-credit]\n\n"
             "Makes a new document from the stored document ID of KIND, as the window's\n"
             "\"Create Order\" or \"Create Invoice\" does, in one transaction: the new document\n"
             "is saved with the checks of its window and the source is closed (an order\n"
             "stays open until all of it is billed). Prints the new document's number.\n"
             "  KIND    quote, sales-order, delivery-order, purchase-order, grn\n"
             "  ID      the document's Id, or its number (\"SO-00001\") when not a number\n"
             "  --to    sales-order (from a quote), sales-invoice (from a quote, sales\n"
             "          order or delivery order) or purchase-invoice (from a purchase order\n"
             "          or goods received note). Default: a quote becomes a sales order,\n"
             "          the others the invoice of their side.\n"
             "  --ref   the new document's number; empty: the next number. A purchase\n"
             "          invoice needs it (the vendor's invoice number).\n"
             "  --date  yyyy-MM-dd, the new document's date; default: today\n"
             "  --lines from a sales or purchase order into an invoice only: bill only\n"
             "          these order lines (by line number) with these quantities; default:\n"
             "          all that is left to bill\n"
             "  --yes-credit  the questions the save asks (the credit limit, a sales\n"
             "          order's stock on hand) are answered OK; otherwise the conversion is\n"
             "          refused with the question's text\n"
             "Exit code 0 when converted, 1 when refused or not found (nothing written:\n"
             "a closed or converted source, nothing left to bill, the credit limit), 2 for\n"
             "a usage error.\n";
    // Exit code 0: asking for help is not an error.
    out().flush();
    return 0;
}

// "3=2,5=1.5" into line numbers and quantities; empty with `error` set
// when it does not read.
std::map<int, double> parseLines(const QString& text, QString& error) {
    // Ordered by line number.
    std::map<int, double> lines;
    // Empty parts between commas are skipped, so "3=2,,5=1" reads as two entries.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        bool lineOk = false, qtyOk = false;
        // eq > 0 refuses both a missing '=' and an empty line number, so "=2" fails. "3=x" fails
        // the quantity and "0=1" the line number.
        const int line = eq > 0 ? part.left(eq).trimmed().toInt(&lineOk) : 0;
        const double qty = eq > 0 ? part.mid(eq + 1).trimmed().toDouble(&qtyOk) : 0;
        if (!lineOk || !qtyOk || line <= 0) {
            error = QStringLiteral("--lines: '%1' is not LINE=QTY").arg(part.trimmed());
            return {};
        }
        // Zero is allowed; only a negative quantity is refused.
        if (qty < 0) {
            error = QStringLiteral("--lines: the quantity of line %1 cannot be negative").arg(line);
            return {};
        }
        if (lines.count(line)) {
            error = QStringLiteral("--lines: line %1 is named twice").arg(line);
            return {};
        }
        lines[line] = qty;
    }
    // When only commas were given, the empty map comes back with error set.
    if (lines.empty())
        error = QStringLiteral("--lines needs LINE=QTY,...");
    return lines;
}

// The Id of the source named by Id or by number; 0 when there is none.
int sourceId(const TDocumentFamily& family, const QString& text) {
    // Text that reads as an integer is taken as an Id. Any other text is a number, matched without
    // case or surrounding blanks.
    bool number = false;
    const int id = text.trimmed().toInt(&number);
    const QVector<db::Row> rows =
        number
            ? db::selectRows(dmApp->Db(), dmApp->Tr(),
                             QStringLiteral("select Id from %1 where Id = :Id").arg(family.table),
                             {{QStringLiteral("Id"), id}})
            : db::selectRows(dmApp->Db(), dmApp->Tr(),
                             QStringLiteral("select Id from %1 where upper(trim(Ref)) = "
                                            "upper(:Ref)")
                                 .arg(family.table),
                             {{QStringLiteral("Ref"), text.trimmed()}});
    // Sources sharing a number cannot be told apart, so the user has to give the Id.
    if (rows.size() > 1)
        throw Exception(QStringLiteral("%1 %2 names %3 documents: give its Id")
                            .arg(family.caption, text.trimmed())
                            .arg(rows.size()));
    // Also 0 when a numeric Id does not exist.
    return rows.isEmpty() ? 0 : rows.first().value(u"Id").toInt();
}

// The order lines --lines names that the order lacks or that bill no
// quantity: a usage error, found before anything is written.
QString badLines(const TDocumentFamily& order, int id, const std::map<int, double>& lines) {
    // Maps line number to line kind for every line of the order; only reads, before anything is
    // written.
    std::map<int, int> kinds;
    for (const db::Row& r :
         db::selectRows(dmApp->Db(), dmApp->Tr(),
                        QStringLiteral("select LineNo_, Kind from %1Line where MasterId = :Id")
                            .arg(order.table),
                        {{QStringLiteral("Id"), id}}))
        kinds[r.value(u"LineNo_").toInt()] = r.value(u"Kind").toInt();
    for (const auto& [line, qty] : lines) {
        const auto found = kinds.find(line);
        if (found == kinds.end())
            return QStringLiteral("--lines: %1 has no line %2")
                .arg(order.caption.toLower())
                .arg(line);
        // Only lines whose kind is a priced item carry a quantity to bill.
        if (!TboInvoice::IsPricedItemKind(found->second))
            return QStringLiteral("--lines: line %1 is not a line with a quantity").arg(line);
    }
    return {};
}

// Answers the questions a save asks as --yes-credit says, keeping the text
// of the last one.
struct Answers : UserPrompt {
    bool ok = false;
    QString asked;
    void inform(const QString&) override {}
    void error(const QString&) override {}
    // Keeps only the latest question; it becomes the refusal text when the save aborts.
    Answer ask(const QString& question, Buttons) override {
        asked = question;
        return ok ? UserPrompt::Ok : UserPrompt::Cancel;
    }
    int pickFromList(const QString&, const QStringList&) override { return -1; }
};

} // namespace

// The command's entry in the tool's overall usage text.
QString convertUsage() {
    return QStringLiteral(
        "  convert KIND ID DATAFILE [--to TARGET] [--lines LINE=QTY,...]\n"
        "              make a sales order or an invoice from a quote, order, delivery\n"
        "              order or goods received note; prints the new number\n");
}

int cmdConvert(const QStringList& args) {
    // Three positionals (kind, Id or number, data file); --yes-credit is the only flag.
    const cli::Command c =
        cli::Begin(args,
                   {QStringLiteral("to"), QStringLiteral("ref"), QStringLiteral("date"),
                    QStringLiteral("lines")},
                   {QStringLiteral("yes-credit")}, 3,
                   QStringLiteral("convert takes a kind, an Id and a data file"), convertHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;

    TConversionRequest request;
    const std::optional<int> source = kindNamed(o.positional[0]);
    // Invoices are known words, valid as --to targets, but cannot be a source.
    if (!source || *source == SourceKind::SalesInvoice || *source == SourceKind::PurchaseInvoice) {
        err() << "Cannot convert '" << o.positional[0]
              << "': kinds: quote, sales-order, delivery-order, purchase-order, grn\n";
        return 2;
    }
    request.sourceKind = *source;
    request.targetKind = defaultTarget(*source);
    if (o.values.contains(QStringLiteral("to"))) {
        const std::optional<int> target = kindNamed(o.values.value(QStringLiteral("to")));
        // For example "--to sales-order" on a goods received note is refused with the targets
        // CanConvert accepts for that source, taken from the word table in its order.
        if (!target || !CanConvert(*source, *target)) {
            err() << "A " << wordOf(*source) << " cannot be converted into '"
                  << o.values.value(QStringLiteral("to")) << "'; it converts into: ";
            QStringList into;
            for (const Named& n : kNames)
                if (CanConvert(*source, n.kind))
                    into << QLatin1String(n.word);
            err() << into.join(QStringLiteral(", ")) << "\n";
            return 2;
        }
        request.targetKind = *target;
    }
    request.ref = o.values.value(QStringLiteral("ref")).trimmed();
    // Checked after the target is settled, so a default purchase-invoice target also needs --ref.
    if (request.targetKind == SourceKind::PurchaseInvoice && request.ref.isEmpty()) {
        err() << "A purchase invoice needs --ref, the vendor's invoice number\n";
        return 2;
    }
    if (o.values.contains(QStringLiteral("date"))) {
        // Only an ISO date is read; a day that does not exist fails as well.
        request.date =
            QDate::fromString(o.values.value(QStringLiteral("date")).trimmed(), Qt::ISODate);
        if (!request.date.isValid()) {
            err() << "--date: yyyy-MM-dd is expected\n";
            return 2;
        }
    }
    if (o.values.contains(QStringLiteral("lines"))) {
        // Only an order has lines that can be billed in part.
        if (!isOrder(*source)) {
            err() << "--lines is for converting a sales or purchase order into an invoice\n";
            return 2;
        }
        QString error;
        request.quantities = parseLines(o.values.value(QStringLiteral("lines")), error);
        if (!error.isEmpty()) {
            err() << error << "\n";
            return 2;
        }
    }

    // No check so far needed the data file, so usage errors exit 2 before it is opened.
    if (!cli::OpenDataFile(o.positional[2]))
        return 1;
    // Installed as the global lookup for this run; the global is cleared before the module is
    // destroyed at the end.
    auto lookup = std::make_unique<TdmLookup>();
    dmLookup = lookup.get();
    lookup->RetargetPriceTable(); // as a data file's opening does
    Answers answers;
    answers.ok = o.values.contains(QStringLiteral("yes-credit"));
    int rc = 0;
    try {
        const TDocumentFamily* family = DocumentFamilies::OfKind(*source);
        if (!family)
            throw Exception(QStringLiteral("No document of kind %1!").arg(*source));
        request.sourceId = sourceId(*family, o.positional[1]);
        if (request.sourceId <= 0)
            throw Exception(
                QStringLiteral("%1 %2 not found!").arg(family->caption, o.positional[1].trimmed()));
        // Lines are checked only when --lines was given; a bad line is a usage error (2) even
        // though the file is already open.
        const QString bad = request.quantities.empty()
                                ? QString()
                                : badLines(*family, request.sourceId, request.quantities);
        if (!bad.isEmpty()) {
            err() << bad << "\n";
            rc = 2;
        } else {
            // Answers is the prompt only during the call; every way out below sets the prompt back
            // to none.
            setUserPrompt(&answers);
            int made = 0;
            try {
                made = ConvertDocument(request);
            } catch (const EAbort&) {
                setUserPrompt(nullptr);
                throw Exception(answers.asked.isEmpty()
                                    ? QStringLiteral("The conversion was cancelled.")
                                    : QString(answers.asked).replace(u'\n', u' ') +
                                          QStringLiteral(" (--yes-credit converts it)"));
            } catch (...) {
                setUserPrompt(nullptr);
                throw;
            }
            setUserPrompt(nullptr);
            // Turns the new document's Id into its number; when no row is found, the Id itself is
            // printed.
            const TDocumentFamily* target = DocumentFamilies::OfKind(request.targetKind);
            const QVector<db::Row> saved = db::selectRows(
                dmApp->Db(), dmApp->Tr(),
                QStringLiteral("select Ref from %1 where Id = :Id").arg(target->table),
                {{QStringLiteral("Id"), made}});
            out() << (saved.isEmpty() ? QString::number(made)
                                      : saved.first().value(u"Ref").toString().trimmed())
                  << "\n";
        }
    } catch (const Exception& e) {
        // A refusal, a missing source or any other Exception prints its message and exits 1.
        err() << e.message() << "\n";
        rc = 1;
    }
    // The global is cleared before the lookup module is freed, then the data file is closed.
    dmLookup = nullptr;
    lookup.reset();
    dmApp->CloseDataFile();
    return rc;
}
