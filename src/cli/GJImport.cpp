/*
 * Reads general journal entries from CSV or JSON into GJImportFile values and posts one entry at a
 * time through a TboGJ. Both readers match column or key names after normalized and keep only raw
 * text. They leave checking to posting and report their own failures in file.error instead of
 * throwing. The CSV reader groups rows into entries by the Entry column, while JSON gives the
 * entries as an array. PostGJEntry starts an append, fills the header, adds each line with
 * typeLine and then saves. Every failure is rethrown as an Exception prefixed with the source line
 * when one is known.
 */
#include "cli/GJImport.h"

#include "core/Exceptions.h"
#include "ledger/GJBO.h"
#include "util/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <optional>

namespace {

// Column and key names are matched without case, blanks, '_' or '-'.
QString normalized(const QString& name) {
    // Keeps only letters and digits, lowercased; any other punctuation is dropped too. So
    // 'Account_Type', 'account type' and 'ACCOUNT-TYPE' all become 'accounttype'.
    QString out;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// Logical columns; columnOf maps several header spellings to one of them.
enum class Column {
    Entry,
    Date,
    Ref,
    Description,
    Kind,
    AccountType,
    Account,
    LineDescription,
    Debit,
    Credit,
    Tax,
    TaxType
};

std::optional<Column> columnOf(const QString& name) {
    // The keys are stored in normalized form, so a header is looked up through normalized. Ref
    // also accepts GJNo, Tax also accepts TaxId, and AccountType and TaxType accept their Kind
    // spellings.
    static const QHash<QString, Column> names = {
        {QStringLiteral("entry"), Column::Entry},
        {QStringLiteral("date"), Column::Date},
        {QStringLiteral("ref"), Column::Ref},
        {QStringLiteral("gjno"), Column::Ref},
        {QStringLiteral("description"), Column::Description},
        {QStringLiteral("kind"), Column::Kind},
        {QStringLiteral("accounttype"), Column::AccountType},
        {QStringLiteral("accountkind"), Column::AccountType},
        {QStringLiteral("account"), Column::Account},
        {QStringLiteral("linedescription"), Column::LineDescription},
        {QStringLiteral("debit"), Column::Debit},
        {QStringLiteral("credit"), Column::Credit},
        {QStringLiteral("tax"), Column::Tax},
        {QStringLiteral("taxid"), Column::Tax},
        {QStringLiteral("taxtype"), Column::TaxType},
        {QStringLiteral("taxkind"), Column::TaxType},
    };
    const auto it = names.constFind(normalized(name));
    if (it == names.constEnd())
        return std::nullopt;
    return *it;
}

// ---- CSV ----

struct CsvRow {
    // The source line on which the row began, used in error messages. A quoted field that spans
    // lines does not change it.
    int line = 0;
    QStringList fields;
};

// RFC 4180 style: fields separated by ',', optionally quoted with '"' (a quote
// inside doubled), quoted fields may span lines. Blank rows are skipped.
QVector<CsvRow> parseCsv(const QString& text) {
    QVector<CsvRow> rows;
    CsvRow row;
    QString field;
    bool quoted = false;
    // fieldStarted is set by a field's first character or its opening quote. A quote opens quoting
    // only when nothing came before it in the field, so a quote in mid-field is kept as a literal
    // character.
    bool fieldStarted = false;
    // Counts every newline, including those inside quoted fields, so the next row still gets the
    // right starting line.
    int line = 1;
    row.line = 1;
    const auto endField = [&] {
        row.fields << field;
        field.clear();
        fieldStarted = false;
    };
    // Closes the row's last field first. A row whose fields are all blank after trimming is
    // dropped. The next row takes the current line, which the newline has already advanced.
    const auto endRow = [&] {
        endField();
        bool blank = true;
        for (const QString& f : row.fields)
            blank = blank && f.trimmed().isEmpty();
        if (!blank)
            rows << row;
        row = CsvRow();
        row.line = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is one literal quote and a single quote ends
                // quoting. For example, "a""b" gives a"b. Characters after the closing quote still
                // join the same field until the next comma.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            ++line;
            endRow();
        } else if (c != u'\r') {
            field += c;
            fieldStarted = true;
        }
    }
    // Flushes a last row that has no trailing newline. After a final newline the row is empty and
    // fieldStarted is false, so no extra row is added.
    if (fieldStarted || !field.isEmpty() || !row.fields.isEmpty())
        endRow();
    return rows;
}

// ---- JSON ----

QString jsonText(const QJsonValue& v) {
    // Turns a scalar into the text a CSV cell would hold. Numbers use the shortest form, so 12.5
    // becomes '12.5'; null, arrays and objects become empty text.
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// The object's members by normalized key.
QHash<QString, QJsonValue> members(const QJsonObject& o) {
    // If two keys normalize alike, such as 'Tax_Type' and 'taxtype', the one iterated later wins.
    QHash<QString, QJsonValue> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(normalized(it.key()), it.value());
    return out;
}

// ---- typing an entry ----

QString messageOf(const std::exception& e) {
    // Keeps the program's own message; any other std::exception falls back to what() decoded as
    // UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->message();
    return QString::fromUtf8(e.what()); // an engine error
}

QString where(int fileLine) {
    // A non-positive line gives no prefix. ReadGJJson never sets fileLine.
    return fileLine > 0 ? QStringLiteral("line %1: ").arg(fileLine) : QString();
}

int accountTypeOf(const QString& text) {
    // Names and digits are compared after normalizing, so 'General Ledger' becomes 'generalledger'
    // and then 0.
    const QString t = normalized(text);
    if (t == u"0" || t == u"gl" || t == u"generalledger")
        return 0;
    if (t == u"1" || t == u"customer")
        return 1;
    if (t == u"2" || t == u"vendor")
        return 2;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        return n; // other numbers: the journal refuses them itself
    throw Exception(QStringLiteral("invalid account type '%1' (0 or GL, 1 or Customer, 2 or "
                                   "Vendor)")
                        .arg(text));
}

// what names the value in the message: idOf("x", "account") throws "invalid account 'x' (an Id is
// expected)".
int idOf(const QString& text, const char* what) {
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("invalid %1 '%2' (an Id is expected)")
                            .arg(QString::fromLatin1(what), text));
    return id;
}

std::optional<Money> amountOf(const QString& text) {
    // Blank text means that side has no amount, which is different from an explicit zero.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto m = Money::parse(text);
    if (!m)
        throw Exception(QStringLiteral("invalid amount '%1'").arg(text));
    return m;
}

void typeLine(TboGJ& gj, const GJImportLine& l) {
    DataSet& t = gj.tblLine;
    std::optional<Money> debit = amountOf(l.debit);
    std::optional<Money> credit = amountOf(l.credit);
    // Spreadsheets fill the unused side with 0.
    if (debit && credit && debit->isZero() && !credit->isZero())
        debit.reset();
    else if (debit && credit && credit->isZero())
        credit.reset();
    // Worked cases: debit 0 with credit 50 keeps only the credit; debit 50 with credit 0 keeps
    // only the debit; 0 and 0 keeps a debit of 0; two non-zero amounts are refused here.
    if (debit && credit)
        throw Exception(QStringLiteral("a line has a debit or a credit, not both"));
    // The line row is appended before any field is set. A throw from here on can leave it being
    // edited, and PostGJEntry then cancels it.
    t.Append();
    // The type also picks the Id field below: 1 means customer, 2 means vendor, and any other
    // value means GL.
    const int type = accountTypeOf(l.accountType);
    t.FieldByName(QStringLiteral("AccountKind")).setValue(type);
    // Refusals of a value name the column and the value.
    const auto set = [&](const char* field, const char* column, const QString& text,
                         const QVariant& value) {
        try {
            t.FieldByName(QString::fromLatin1(field)).setValue(value);
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("%1 %2: %3")
                                .arg(QString::fromLatin1(column), text.trimmed(), e.message()));
        }
    };
    if (!l.account.trimmed().isEmpty())
        set(type == 1   ? "CustAcctId"
            : type == 2 ? "VendAcctId"
                        : "GLAcctId",
            "Account", l.account, idOf(l.account, "account"));
    // An empty Tax or TaxType cell sets nothing. The tax type is stored trimmed and upper-cased.
    if (!l.tax.trimmed().isEmpty())
        set("TaxId", "Tax", l.tax, idOf(l.tax, "tax item"));
    if (!l.taxType.trimmed().isEmpty())
        set("TaxKind", "TaxType", l.taxType, l.taxType.trimmed().toUpper());
    // The line description is stored untrimmed and only when it is not empty.
    if (!l.description.isEmpty())
        t.FieldByName(QStringLiteral("Description")).setValue(l.description);
    if (debit)
        t.FieldByName(QStringLiteral("Debit")).setValue(QVariant::fromValue(*debit));
    if (credit)
        t.FieldByName(QStringLiteral("Credit")).setValue(QVariant::fromValue(*credit));
    // A refusal from Post reaches PostGJEntry's handler for this line.
    t.Post();
}

} // namespace

GJImportFile ReadGJCsv(const QByteArray& data) {
    GJImportFile file;
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QVector<CsvRow> rows = parseCsv(text);
    if (rows.isEmpty()) {
        file.error = QStringLiteral("the file has no header row");
        return file;
    }
    // Every header cell must name a known column; an unknown one fails the whole file instead of
    // being ignored. If a column is repeated, columns maps both indexes, so in each row the later
    // cell wins.
    QHash<int, Column> columns; // field index -> column
    QHash<Column, int> present;
    for (int i = 0; i < rows[0].fields.size(); ++i) {
        const QString name = rows[0].fields[i].trimmed();
        const auto c = columnOf(name);
        if (!c) {
            file.error = QStringLiteral("line %1: unknown column '%2'").arg(rows[0].line).arg(name);
            return file;
        }
        columns.insert(i, *c);
        present.insert(*c, i);
    }
    // Only Entry, AccountType and Account are required. Date, Ref and the other columns are
    // optional and read as empty when absent.
    for (Column c : {Column::Entry, Column::AccountType, Column::Account})
        if (!present.contains(c)) {
            file.error = QStringLiteral("the header needs the columns Entry, AccountType, Account "
                                        "and Debit or Credit");
            return file;
        }
    if (!present.contains(Column::Debit) && !present.contains(Column::Credit)) {
        file.error = QStringLiteral("the header needs a Debit or a Credit column");
        return file;
    }

    QString currentEntry;
    // Row 0 is the header, so data starts at row 1.
    for (int r = 1; r < rows.size(); ++r) {
        QHash<Column, QString> v;
        // Cells beyond the header's width are ignored, and a short row leaves its missing columns
        // empty.
        for (int i = 0; i < rows[r].fields.size(); ++i)
            if (columns.contains(i))
                v.insert(columns.value(i), rows[r].fields[i]);
        const QString entryName = v.value(Column::Entry).trimmed();
        // A new entry starts on the first data row and whenever a non-blank Entry differs from the
        // previous one; a blank Entry continues the current entry. Entry values A, blank, A, B
        // give two entries, but A, B, A give three, because only the previous name is compared.
        // Header fields come from an entry's first row only.
        if (file.entries.isEmpty() || (!entryName.isEmpty() && entryName != currentEntry)) {
            GJImportEntry e;
            e.number = int(file.entries.size()) + 1;
            e.fileLine = rows[r].line;
            e.date = v.value(Column::Date).trimmed();
            e.ref = v.value(Column::Ref).trimmed();
            e.description = v.value(Column::Description);
            e.kind = v.value(Column::Kind).trimmed();
            file.entries << e;
            currentEntry = entryName;
        }
        GJImportLine l;
        l.fileLine = rows[r].line;
        l.accountType = v.value(Column::AccountType);
        l.account = v.value(Column::Account);
        // LineDescription feeds the line, while Description feeds the entry header.
        l.description = v.value(Column::LineDescription);
        l.debit = v.value(Column::Debit);
        l.credit = v.value(Column::Credit);
        l.tax = v.value(Column::Tax);
        l.taxType = v.value(Column::TaxType);
        file.entries.last().lines << l;
    }
    return file;
}

GJImportFile ReadGJJson(const QByteArray& data) {
    GJImportFile file;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    // On a parse failure, the reported offset is a position in the raw input bytes.
    if (doc.isNull()) {
        file.error = QStringLiteral("JSON error at offset %1: %2")
                         .arg(parseError.offset)
                         .arg(parseError.errorString());
        return file;
    }
    // Accepts either a bare array of entries or an object whose key normalizes to 'entries' and
    // holds an array. Anything else is an error.
    QJsonArray entries;
    if (doc.isArray())
        entries = doc.array();
    else if (const auto m = members(doc.object()); m.value(QStringLiteral("entries")).isArray())
        entries = m.value(QStringLiteral("entries")).toArray();
    else {
        file.error = QStringLiteral("expected {\"entries\": [...]} or an array of entries");
        return file;
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A non-object element becomes an empty object, so it yields an entry with no fields or
        // lines instead of an error.
        const auto m = members(entries[i].toObject());
        GJImportEntry e;
        e.number = int(i) + 1;
        e.date = jsonText(m.value(QStringLiteral("date"))).trimmed();
        e.ref = jsonText(m.value(QStringLiteral("ref"))).trimmed();
        e.description = jsonText(m.value(QStringLiteral("description")));
        e.kind = jsonText(m.value(QStringLiteral("kind"))).trimmed();
        for (const QJsonValue& lv : m.value(QStringLiteral("lines")).toArray()) {
            const auto lm = members(lv.toObject());
            GJImportLine l;
            // Keys are looked up in normalized form. accounttype is preferred, and accountkind is
            // used only when accounttype gives empty text.
            l.accountType = jsonText(lm.value(QStringLiteral("accounttype")));
            if (l.accountType.isEmpty())
                l.accountType = jsonText(lm.value(QStringLiteral("accountkind")));
            l.account = jsonText(lm.value(QStringLiteral("account")));
            // In a line object the 'description' key is the line's own description.
            l.description = jsonText(lm.value(QStringLiteral("description")));
            l.debit = jsonText(lm.value(QStringLiteral("debit")));
            l.credit = jsonText(lm.value(QStringLiteral("credit")));
            l.tax = jsonText(lm.value(QStringLiteral("tax")));
            l.taxType = jsonText(lm.value(QStringLiteral("taxtype")));
            e.lines << l;
        }
        file.entries << e;
    }
    return file;
}

void PostGJEntry(TboGJ& gj, const GJImportEntry& entry) {
    // StartAppend comes first; the header fields are then set only for values that are not empty,
    // so an empty value leaves a field as StartAppend left it.
    gj.StartAppend();
    try {
        DataSet& h = gj.Table;
        if (!entry.date.isEmpty()) {
            // Only Qt::ISODate text (yyyy-MM-dd) is accepted. The date is stored as a QDateTime at
            // midnight.
            const QDate date = QDate::fromString(entry.date, Qt::ISODate);
            if (!date.isValid())
                throw Exception(
                    QStringLiteral("invalid date '%1' (yyyy-MM-dd is expected)").arg(entry.date));
            h.FieldByName(QStringLiteral("Date_")).setValue(QDateTime(date, QTime(0, 0)));
        }
        if (!entry.ref.isEmpty())
            h.FieldByName(QStringLiteral("Ref")).setValue(entry.ref);
        if (!entry.description.isEmpty())
            h.FieldByName(QStringLiteral("Description")).setValue(entry.description);
        if (!entry.kind.isEmpty())
            h.FieldByName(QStringLiteral("Kind")).setValue(idOf(entry.kind, "kind"));
    } catch (const std::exception& e) {
        throw Exception(where(entry.fileLine) + messageOf(e));
    }
    // Lines are added in file order. The first line that fails stops the entry, and the error
    // carries that line's number.
    for (const GJImportLine& l : entry.lines) {
        try {
            typeLine(gj, l);
        } catch (const std::exception& e) {
            // Cancels the half-made line row if it is still being edited, then rethrows.
            if (gj.tblLine.Editing())
                gj.tblLine.Cancel();
            throw Exception(where(l.fileLine) + messageOf(e));
        }
    }
    try {
        // Save stores the header with all its lines. Its refusals are prefixed with the entry's
        // first line.
        gj.Save();
    } catch (const std::exception& e) {
        throw Exception(where(entry.fileLine) + messageOf(e));
    }
}
