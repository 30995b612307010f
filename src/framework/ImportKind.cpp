/*
 * Helpers the import kinds share while typing one file record into a business object: name
 * matching, line-prefixed messages, Id and kind parsing, lookups by value or Ref, typing text into
 * buffer fields by field type, and a save that answers its own questions. Each failure becomes an
 * Exception that adds the column, the value or the file line, so a bad value fails only its own
 * record. An engine error meaning the connection is lost passes through RethrowAt unchanged.
 * Lookups run in the application's current transaction. The base ImportKind's correction methods
 * refuse, naming the kind.
 */
#include "framework/ImportKind.h"

#include "core/UserPrompt.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/DataSet.h"
#include "framework/FieldDef.h"
#include "util/Money.h"
#include "util/Rounding.h"

#include <QDate>
#include <QDateTime>

namespace importing {

// Keeps only letters and digits, lowered, so "Unit_Price", "unit price" and "UNIT-PRICE" all give
// "unitprice".
QString Normalized(const QString& name) {
    QString out;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

QString Where(int fileLine) {
    return fileLine > 0 ? QStringLiteral("line %1: ").arg(fileLine) : QString();
}

// Must run inside a catch block: the bare throw rethrows the exception being handled. Exceptions
// of a type none of the three clauses catches propagate as they are.
void RethrowAt(int fileLine) {
    try {
        throw;
    } catch (const db::DbError& e) {
        if (e.isConnectionLost())
            throw;
        throw Exception(Where(fileLine) + e.message());
    } catch (const Exception& e) {
        throw Exception(Where(fileLine) + e.message());
    } catch (const std::exception& e) {
        throw Exception(Where(fileLine) + QString::fromUtf8(e.what()));
    }
}

int IdOf(const QString& text, const char* what) {
    bool ok = false;
    // Trimmed first, so " 41 " gives 41; a blank or "41a" fails the ok check and the error names
    // `what` with an excerpt of the text.
    const int id = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("invalid %1 '%2' (an Id is expected)")
                            .arg(QString::fromLatin1(what), ValueExcerpt(text)));
    return id;
}

bool existsWhere(const QString& sql, const QString& value, QVariantMap params) {
    // A blank value never counts as existing and runs no query, so a record without its key field
    // is never skipped.
    if (value.trimmed().isEmpty())
        return false;
    params.insert(QStringLiteral("Value"), value.trimmed());
    return !db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params).isEmpty();
}

// Unlike existsWhere, a blank Ref still queries. More than one row means the Ref is ambiguous, and
// the caller must narrow it through params.
int storedIdWhere(const QString& sql, const QString& ref, QVariantMap params) {
    params.insert(QStringLiteral("Value"), ref.trimmed());
    const auto rows = db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params);
    if (rows.size() > 1)
        throw Exception(QStringLiteral("Ref %1 names %2 documents: give the party too")
                            .arg(ref.trimmed())
                            .arg(rows.size()));
    return rows.isEmpty() ? 0 : rows.first().value(u"Id").toInt();
}

// CheckBrowseMode settles any pending edit first; the loop then deletes the first row each time
// until the set is empty.
void deleteAllLines(TLineSet& lines) {
    lines.tblLine.CheckBrowseMode();
    while (!lines.tblLine.IsEmpty()) {
        lines.tblLine.First();
        lines.DeleteCurrent();
    }
}

// Every type but String and Memo parses the trimmed text; those two keep it untrimmed. Any
// Exception, including one from setValue, is rewrapped as "<column> '<excerpt>': <reason>", such
// as "Qty 'abc': a whole number is expected".
void setText(DataSet& t, const QString& field, const QString& column, const QString& text) {
    const Field f = t.FieldByName(field);
    const QString v = text.trimmed();
    try {
        QVariant value;
        switch (f.def().type) {
        case FieldType::String:
        case FieldType::Memo:
            value = text; // as written: blanks may matter
            break;
        case FieldType::SmallInt:
        case FieldType::Integer: {
            bool ok = false;
            value = v.toInt(&ok);
            if (!ok)
                throw Exception(QStringLiteral("a whole number is expected"));
            break;
        }
        case FieldType::Float: {
            bool ok = false;
            value = v.toDouble(&ok);
            if (!ok)
                throw Exception(QStringLiteral("a number is expected"));
            break;
        }
        case FieldType::Currency: {
            const auto m = ParseMoneyEntry(v);
            if (!m)
                throw Exception(QStringLiteral("an amount such as 1234.56 is expected"));
            value = QVariant::fromValue(*m);
            break;
        }
        case FieldType::Boolean: {
            const QString b = v.toLower();
            // Stored as "T" or "F": "Yes" lowers to "yes" and gives "T"; a blank value matches
            // nothing and is refused.
            if (b == u"t" || b == u"true" || b == u"yes" || b == u"y" || b == u"1")
                value = QStringLiteral("T");
            else if (b == u"f" || b == u"false" || b == u"no" || b == u"n" || b == u"0")
                value = QStringLiteral("F");
            else
                throw Exception(QStringLiteral("T or F is expected"));
            break;
        }
        case FieldType::DateTime: {
            // Only the ISO yyyy-MM-dd form is accepted, and the value is stored at midnight.
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (!d.isValid())
                throw Exception(QStringLiteral("yyyy-MM-dd is expected"));
            value = QDateTime(d, QTime(0, 0));
            break;
        }
        default:
            value = text;
        }
        f.setValue(value);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("%1 '%2': %3").arg(column, ValueExcerpt(v), e.message()));
    }
}

// Numeric text comes back trimmed without checking the table. Otherwise every row's Name is
// compared after Normalized, so "raw material" matches "Raw_Material".
QString kindNumber(const QString& table, const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    if (ok)
        return text.trimmed();
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(),
                                           QStringLiteral("select Kind, Name from %1").arg(table)))
        if (Normalized(r.value(u"Name").toString()) == Normalized(text))
            return QString::number(r.value(u"Kind").toInt());
    // An unmatched name is returned unchanged, so setText on an integer field refuses it with the
    // column's own message.
    return text; // refused as not a number when typed
}

// A local prompt answers every question Ok or Cancel according to `ok`, keeps the last question
// asked and drops informs and errors.
void SaveAnswering(TBusinessObject& document, bool ok) {
    struct Answer : UserPrompt {
        bool ok = false;
        QString asked;
        void inform(const QString&) override {}
        void error(const QString&) override {}
        UserPrompt::Answer ask(const QString& question, Buttons) override {
            asked = question;
            return ok ? UserPrompt::Ok : UserPrompt::Cancel;
        }
        int pickFromList(const QString&, const QStringList&) override { return -1; }
    } prompt;
    prompt.ok = ok;
    // The prompt in force before comes back after the save (the caller's own).
    UserPrompt* const before = &userPrompt();
    setUserPrompt(&prompt);
    try {
        document.Save();
    } catch (const EAbort&) {
        setUserPrompt(before);
        throw Exception(prompt.asked.isEmpty()
                            ? QStringLiteral("The document was not saved.")
                            : QString(prompt.asked).replace(u'\n', u' ') +
                                  QStringLiteral(" (--yes-credit saves it)"));
    } catch (...) {
        // The earlier prompt is restored on each path: an abort, any other exception and a normal
        // return.
        setUserPrompt(before);
        throw;
    }
    setUserPrompt(before);
}

} // namespace importing


// These base versions only refuse, naming the kind.
int ImportKind::StoredId(const QString&, const QString&) {
    throw Exception(QStringLiteral("%1 are not documents kept by their Ref").arg(Name()));
}

QString ImportKind::Replace(const ImportRecord&, int) {
    throw Exception(QStringLiteral("%1 cannot be replaced").arg(Name()));
}

QString ImportKind::Delete(int) {
    throw Exception(QStringLiteral("%1 cannot be deleted here").arg(Name()));
}

QString ImportKind::Void(int) {
    throw Exception(QStringLiteral("%1 cannot be voided").arg(Name()));
}

