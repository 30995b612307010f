#pragma once

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "framework/CompositeBusinessObject.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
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

// Whether `sql` (with :Value) finds a row for the trimmed value; false for
// a blank one.
bool existsWhere(const QString& sql, const QString& value, QVariantMap params = {});
// The Id of the one document `sql` (selecting Id, with :Value for the Ref)
// finds; 0 for none.
int storedIdWhere(const QString& sql, const QString& ref, QVariantMap params = {});
// Deletes every line of a line set, as the window's Ctrl+Delete does.
void deleteAllLines(TLineSet& lines);
// The text of a column typed into a buffer field by the field's type; a
// refusal names the column and the value.
void setText(DataSet& t, const QString& field, const QString& column, const QString& text);
// A kind number given as its number or as its name in a lookup table
// (ItemKind, CostMethodKind, GLAcctKind).
QString kindNumber(const QString& table, const QString& text);
// Saves the document with the question its save asks (the credit limit,
// a payment above its amount) answered OK when `ok`; a refused question's
// text is the record's error.
void SaveAnswering(TBusinessObject& document, bool ok);

// A column that goes straight into a buffer field of the same meaning.
struct Column {
    ImportField field;
    QString bufferField;
    QString lookupTable = {}; // kinds given by name: the table of their names
};

// A column named as in the file, with its help text; its buffer field is
// `field`, else the same name.
inline Column col(const char* name, const char* help, const char* field = nullptr,
           QStringList aliases = {}) {
    return Column{{QString::fromLatin1(name), QString::fromLatin1(help), aliases},
                  QString::fromLatin1(field ? field : name)};
}

// A kind whose columns map one to one onto its business object's fields,
// typed in the order given (the first ones first: their rules fill defaults
// for the others).
class FieldImportKind : public ImportKind {
public:
    QList<ImportField> Fields() const override {
        QList<ImportField> out;
        for (const Column& c : Columns())
            out << c.field;
        return out;
    }
    QString Details() const override {
        return QStringLiteral(
                   "    CSV: one row per record. JSON: {\"%1\": [{\"name\": ...}, ...]}\n")
            .arg(Collection());
    }

    QString Post(const ImportRecord& r) override { return typeAndSave(r, 0); }
    QString Replace(const ImportRecord& r, int id) override { return typeAndSave(r, id); }
    QString Delete(int id) override {
        TBusinessObject& bo = loaded(id);
        const QString label = Label();
        bo.Delete();
        return label;
    }

protected:
    // The record typed into a new document, or into the stored document
    // `id` whose lines it replaces, then saved.
    QString typeAndSave(const ImportRecord& r, int id) {
        TBusinessObject& bo = object();
        if (id > 0) {
            loaded(id).EnsureEditing();
        } else {
            bo.StartAppend();
        }
        try {
            for (const Column& c : Columns()) {
                if (c.field.line || c.bufferField.isEmpty() || !r.values.contains(c.field.name))
                    continue;
                QString text = r.value(c.field.name);
                if (text.trimmed().isEmpty())
                    continue;
                if (!c.lookupTable.isEmpty())
                    text = kindNumber(c.lookupTable, text);
                setText(bo.Table, c.bufferField, c.field.name, text);
            }
        } catch (...) {
            if (bo.Table.Editing())
                bo.Table.Cancel();
            RethrowAt(r.fileLine);
        }
        try {
            if (id > 0)
                ClearLines();
            TypeLines(r); // a line's error names its own file line
        } catch (...) {
            if (bo.Table.Editing())
                bo.Table.Cancel();
            throw;
        }
        try {
            SaveObject();
        } catch (...) {
            if (bo.Table.Editing())
                bo.Table.Cancel();
            RethrowAt(r.fileLine);
        }
        return Label();
    }

    TBusinessObject& loaded(int id) {
        TBusinessObject& bo = object();
        bo.Load(id);
        if (bo.IsEmpty())
            throw ERecordNotFound();
        return bo;
    }

    virtual QList<Column> Columns() const = 0;
    virtual TBusinessObject& object() = 0;
    virtual void TypeLines(const ImportRecord&) {}
    // A replaced document's stored lines, all marked deleted.
    virtual void ClearLines() {}
    virtual void SaveObject() { object().Save(); }
    // How the saved record is reported.
    virtual QString Label() {
        return QStringLiteral("Id %1").arg(
            object().Table.FieldByName(QStringLiteral("Id")).asInteger());
    }

    // Each line of the record appended to `lines`, its line columns typed in
    // the order given.
    void TypeLineColumns(DataSet& lines, const ImportRecord& r) {
        for (const ImportRecord& line : r.lines) {
            try {
                lines.Append();
                for (const Column& c : Columns())
                    if (c.field.line && line.has(c.field.name))
                        setText(lines, c.bufferField, c.field.name, line.value(c.field.name));
                lines.Post();
            } catch (...) {
                if (lines.Editing())
                    lines.Cancel();
                RethrowAt(line.fileLine);
            }
        }
    }
};

} // namespace importing
