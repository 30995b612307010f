#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// One field of an importable record: its column (CSV) or key (JSON), other
// names it may go by, and a line of help. Line fields belong to the record's
// lines (journal lines, parts of an assembly).
struct ImportField {
    QString name;
    QString help;
    QStringList aliases = {};
    bool line = false;
};

// A record read from a file, kept as the text the file gave, so that a bad
// value fails only its own record when it is typed.
struct ImportRecord {
    int number = 0;                 // 1-based position in the file
    int fileLine = 0;               // CSV: the line its first row starts on; JSON: 0
    QHash<QString, QString> values; // by ImportField::name
    QVector<ImportRecord> lines;

    QString value(const QString& field) const { return values.value(field); }
    bool has(const QString& field) const { return !values.value(field).trimmed().isEmpty(); }
};

struct ImportFile {
    QVector<ImportRecord> records;
    QString error; // why the file cannot be read at all
};

// One kind of record the import command knows: how its records are read and
// how one is typed into its business object and saved, with the checks of
// its window, in a database transaction of its own.
class ImportKind {
public:
    virtual ~ImportKind() = default;

    virtual QString Name() const = 0;    // the command's KIND ("items")
    virtual QString Summary() const = 0; // one line for the help
    // The JSON member that holds the records ({"items": [...]}).
    virtual QString Collection() const { return Name(); }
    virtual QList<ImportField> Fields() const = 0;
    // CSV: consecutive rows with the same value of this field (or a blank
    // one) form one record with several lines; empty when every row is a
    // record of its own.
    virtual QString GroupField() const { return {}; }
    // JSON: the member that holds a record's lines.
    virtual QString LinesKey() const { return QStringLiteral("lines"); }
    // Columns a CSV header must have ("A|B": one of them).
    virtual QStringList RequiredColumns() const = 0;
    // More help: the formats and an example.
    virtual QString Details() const { return {}; }

    // --skip-existing: whether the record is in the data file already, and
    // by what it was recognised.
    virtual bool Exists(const ImportRecord& record) = 0;
    virtual QString ExistsKey() const = 0;
    // The field --skip-existing needs in every record when the program fills
    // it in where it is left out (a drawn number): a record saved under a
    // drawn number is not recognised by a second run and would be saved
    // twice. Empty when every record a kind saves is recognised.
    virtual QString SkipNeeds() const { return {}; }

    // Types and saves the record; returns how the saved record is known
    // ("GJ-00012", "Id 41"). Throws Exception with the business object's
    // message, prefixed by the file line for a message about one CSV row;
    // an engine error that means the connection is lost passes unchanged.
    virtual QString Post(const ImportRecord& record) = 0;

    // Documents kept by their Ref (journal entries, invoices, memos,
    // receipts, disbursements) can be corrected: import --replace, delete,
    // void.
    virtual bool KeepsDocuments() const { return false; }
    // The Id of the stored document of that Ref (a vendor's document: of
    // that vendor too; `party` empty: of any party), 0 when there is none.
    // "Ref X names N documents ..." when it names several.
    virtual int StoredId(const QString& ref, const QString& party);
    // The party field of a record of the kind ("Vendor"), empty when a Ref
    // alone names a document.
    virtual QString PartyField() const { return {}; }
    // Types the record into the stored document `id` and saves it through
    // its window's edit path, in one transaction with the window's checks:
    // the header fields the record gives replace the stored ones, its lines
    // replace every stored line. Returns how the saved document is known.
    virtual QString Replace(const ImportRecord& record, int id);
    // Deletes the stored document `id` as its window does; returns how it
    // was known.
    virtual QString Delete(int id);
    // Voids the stored invoice `id` as its window does (sales invoices
    // only); returns how it is known.
    virtual bool CanVoid() const { return false; }
    virtual QString Void(int id);

    // --yes-credit: a question a save asks (the credit limit) is answered OK;
    // otherwise the record is refused with the question's text.
    bool answerOk = false;
};

// Every importable kind, in the order the help lists them.
std::vector<std::unique_ptr<ImportKind>> ImportKinds();
// The kind of that name among those `offered` takes, or nullptr; `names`
// receives the names offered, for the usage message.
std::unique_ptr<ImportKind> TakeImportKind(const QString& name,
                                           const std::function<bool(const ImportKind&)>& offered,
                                           QStringList& names);

// CSV (UTF-8, RFC 4180 quoting, header row) and JSON ({"<collection>": [...]}
// or a bare array).
ImportFile ReadImportCsv(const ImportKind& kind, const QByteArray& data);
ImportFile ReadImportJson(const ImportKind& kind, const QByteArray& data);

// Shared by the kinds while typing a record.
namespace importing {
// Column and key names are matched without case, blanks, '_' or '-'.
QString Normalized(const QString& name);
// "line 7: " for a CSV row, "" for JSON.
QString Where(int fileLine);
// Rethrows the exception being handled as an Exception prefixed with the
// file line; an engine error meaning the connection is lost passes as it is.
[[noreturn]] void RethrowAt(int fileLine);
int IdOf(const QString& text, const char* what);
} // namespace importing
