#pragma once

#include "util/Money.h"

#include <QDate>
#include <QList>
#include <QString>

// One transaction of a bank statement: money in is positive.
struct TStatementLine {
    int LineNo = 0; // where it stands in the file
    QDate Date;
    QString Description;
    Money Amount;
};

// Which columns of a bank's CSV statement hold what (0-based); a bank either
// gives one signed Amount column or a Debit (money out) and a Credit (money
// in) column. DateFormat is a Qt date format; empty tries the usual ones
// (yyyy-MM-dd, dd/MM/yyyy, dd.MM.yyyy, MM/dd/yyyy).
struct TStatementMapping {
    int DateColumn = 0;
    int DescriptionColumn = 1;
    int AmountColumn = 2;
    int DebitColumn = -1;
    int CreditColumn = -1;
    QString DateFormat;
    bool HasHeader = true;
    QChar Separator = u',';

    // A mapping saved as JSON ({"date": 0, "description": 1, "amount": 2,
    // "debit": -1, "credit": -1, "dateFormat": "dd/MM/yyyy", "header": true,
    // "separator": ";"}); keys left out keep their defaults.
    static TStatementMapping FromJson(const QByteArray& json);
    QByteArray ToJson() const;
};

// Reads a statement file: OFX (.ofx, .qfx; the SGML and the XML forms) or
// CSV by the mapping. A line that cannot be read refuses the whole file with
// "<file> line N: <what>".
QList<TStatementLine> ReadBankStatement(const QString& path, const TStatementMapping& mapping);
QList<TStatementLine> ReadOfx(const QByteArray& text, const QString& name);
QList<TStatementLine> ReadStatementCsv(const QByteArray& text, const TStatementMapping& mapping,
                                       const QString& name);

// An amount as banks write it: "1,234.56", "1.234,56", "-12.5", "(12.50)",
// "12.50-", with or without a currency sign; the last '.' or ',' followed by
// one or two digits is the decimal separator. False when it is no amount.
bool ParseStatementAmount(const QString& text, Money* amount);
