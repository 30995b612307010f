#pragma once

#include "util/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One transaction of a bank statement: money in is positive.
struct TStatementLine {
    int LineNo = 0; // where it stands in the file
    QDate Date;
    QString Description;
    Money Amount; // rounded to cents, halves away from zero
    // The amount as the file gives it (to a ten-thousandth); differs from
    // Amount only for a sub-cent amount, which is matched by this value.
    Money Exact;
    bool SubCent() const { return Exact != Amount; }
};

// One account's statement in a file (OFX and CAMT.053 files may hold several).
struct TStatement {
    QString FileName;
    int LineNo = 1;  // where the account's statement begins
    QString Account; // the account number or IBAN the file gives, if any
    QString Currency;
    QList<TStatementLine> Lines;
};

// A CSV column: by its number (0-based) or by its heading.
struct TStatementColumn {
    int Index = -1;
    QString Heading;
    bool Given() const { return Index >= 0 || !Heading.isEmpty(); }
};

// How a bank's CSV statement is read. Amounts come either from one signed
// Amount column, from a Debit (money out) and a Credit (money in) column, or
// from an unsigned Amount column with an indicator column (DebitCredit) whose
// two values mark money out and money in.
struct TStatementMapping {
    TStatementColumn Date{0, {}};
    QList<TStatementColumn> Description{{1, {}}}; // joined by a blank
    TStatementColumn Amount{2, {}};
    TStatementColumn Debit;
    TStatementColumn Credit;
    TStatementColumn Indicator;
    QString IndicatorDebit;
    QString IndicatorCredit;
    QString DateFormat; // a Qt date format; empty: the one reading that fits every line
    QChar Decimal;      // '.' or ','; null: the one the file's amounts show
    bool HasHeader = true;
    int SkipLines = 0; // lines above the heading (account name, balance, period)
    QChar Separator = u',';
    QString Encoding; // empty: a byte order mark, else UTF-8, else cp1252

    // A mapping saved as JSON, e.g.
    //   {"date": "Booking date", "description": ["Payee", "Purpose"],
    //    "amount": "Amount", "debitCredit": {"column": 5, "debit": "D",
    //    "credit": "C"}, "dateFormat": "dd.MM.yy", "decimal": ",",
    //    "separator": ";", "skipLines": 4, "encoding": "windows-1252"}
    // Columns are numbers (0-based) or headings; keys left out keep their
    // defaults. An unknown key or a value of the wrong kind is refused.
    static TStatementMapping FromJson(const QByteArray& json);
    QByteArray ToJson() const;
    static QStringList Keys();
};

// Reads a statement file: OFX (.ofx, .qfx; the SGML and the XML forms),
// CAMT.053 (ISO 20022 XML) or CSV by the mapping, each account's lines apart.
// A file that cannot be read rightly is refused whole with
// "<file> line N: <what>", and so is a file without any transaction.
QList<TStatement> ReadStatementFile(const QString& path, const TStatementMapping& mapping);
QList<TStatement> ReadOfx(const QByteArray& bytes, const QString& name);
QList<TStatement> ReadCamt053(const QByteArray& bytes, const QString& name);
TStatement ReadStatementCsv(const QByteArray& bytes, const TStatementMapping& mapping,
                            const QString& name);

// The one statement of a file: the account `account` names (compared without
// blanks), or the only one. Refuses a file of several accounts without one
// named, an account the file does not hold, and a statement with no lines.
TStatement PickStatement(const QList<TStatement>& statements, const QString& account);
// One statement file's lines, read and picked as above (the file's only account).
QList<TStatementLine> ReadBankStatement(const QString& path, const TStatementMapping& mapping);

// An amount as banks write it: "1,234.56", "1.234,56", "1'234.50", "-12.5",
// "(12.50)", "12.50-", "−2.00" (any dash counts as minus), with or without a
// currency sign or code. `decimal` is the decimal separator ('.' or ','); a
// null one takes the last separator as decimal unless it is the only one and
// three digits follow ("1,234"). Thousands separators must group by three.
// The result is exact to a ten-thousandth. False when it is no amount.
bool ParseStatementAmount(const QString& text, Money* amount, QChar decimal = {});

// Text of a statement file in its encoding: a byte order mark, else `encoding`
// (UTF-8, UTF-16, ISO-8859-1, windows-1252, or any name Qt knows), else UTF-8
// when the bytes are valid UTF-8, else windows-1252. Throws for an unknown
// encoding and for bytes the named encoding cannot hold.
QString DecodeStatementText(const QByteArray& bytes, const QString& encoding, const QString& name);
