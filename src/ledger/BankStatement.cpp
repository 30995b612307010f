#include "ledger/BankStatement.h"

#include "core/Exceptions.h"
#include "util/Csv.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

Exception lineError(const QString& name, int line, const QString& what) {
    return Exception(QStringLiteral("%1 line %2: %3").arg(name).arg(line).arg(what));
}

QDate parseDate(const QString& text, const QString& format) {
    const QString t = text.trimmed();
    if (!format.isEmpty())
        return QDate::fromString(t, format);
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "dd.MM.yyyy", "MM/dd/yyyy", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

bool ParseStatementAmount(const QString& text, Money* amount) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.endsWith(u'-')) {
        negative = !negative;
        t.chop(1);
    }
    if (t.startsWith(u'-')) {
        negative = !negative;
        t.remove(0, 1);
    } else if (t.startsWith(u'+')) {
        t.remove(0, 1);
    }
    // Currency signs and blanks (also a blank as thousands separator).
    t.remove(QRegularExpression(QStringLiteral("[^0-9.,]")));
    if (t.isEmpty())
        return false;
    const int lastDot = t.lastIndexOf(u'.');
    const int lastComma = t.lastIndexOf(u',');
    const int last = std::max(lastDot, lastComma);
    QString whole = t, cents;
    if (last >= 0 && t.size() - last - 1 >= 1 && t.size() - last - 1 <= 2) {
        whole = t.left(last);
        cents = t.mid(last + 1);
    }
    whole.remove(u'.');
    whole.remove(u',');
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    bool ok = false;
    const qlonglong units = whole.toLongLong(&ok);
    if (!ok)
        return false;
    const qlonglong c = cents.isEmpty() ? 0 : (cents.size() == 1 ? cents.toInt() * 10 : cents.toInt());
    const Money m = Money::fromRaw((units * 100 + c) * (Money::Scale / 100));
    *amount = negative ? -m : m;
    return true;
}

TStatementMapping TStatementMapping::FromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject())
        throw Exception(QStringLiteral("The mapping is no JSON object: %1").arg(error.errorString()));
    const QJsonObject o = doc.object();
    TStatementMapping m;
    m.DateColumn = o.value(u"date").toInt(m.DateColumn);
    m.DescriptionColumn = o.value(u"description").toInt(m.DescriptionColumn);
    m.AmountColumn = o.value(u"amount").toInt(m.AmountColumn);
    m.DebitColumn = o.value(u"debit").toInt(m.DebitColumn);
    m.CreditColumn = o.value(u"credit").toInt(m.CreditColumn);
    m.DateFormat = o.value(u"dateFormat").toString(m.DateFormat);
    m.HasHeader = o.value(u"header").toBool(m.HasHeader);
    const QString separator = o.value(u"separator").toString();
    if (!separator.isEmpty())
        m.Separator = separator.at(0);
    return m;
}

QByteArray TStatementMapping::ToJson() const {
    QJsonObject o{{"date", DateColumn},           {"description", DescriptionColumn},
                  {"amount", AmountColumn},       {"debit", DebitColumn},
                  {"credit", CreditColumn},       {"dateFormat", DateFormat},
                  {"header", HasHeader},          {"separator", QString(Separator)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QList<TStatementLine> ReadStatementCsv(const QByteArray& text, const TStatementMapping& mapping,
                                       const QString& name) {
    const CsvText csv = ParseCsv(QString::fromUtf8(text), mapping.Separator);
    if (!csv.error.isEmpty())
        throw Exception(name + u' ' + csv.error);
    QList<TStatementLine> lines;
    for (int i = mapping.HasHeader ? 1 : 0; i < csv.rows.size(); ++i) {
        const int lineNo = csv.rows[i].line;
        QStringList f = csv.rows[i].fields;
        for (QString& field : f)
            field = field.trimmed();
        const auto column = [&](int c, const char* what) {
            if (c < 0 || c >= f.size())
                throw lineError(name, lineNo, QStringLiteral("no %1 column (%2 fields)")
                                                  .arg(QLatin1String(what))
                                                  .arg(f.size()));
            return f.at(c);
        };
        TStatementLine l;
        l.LineNo = lineNo;
        const QString date = column(mapping.DateColumn, "date");
        l.Date = parseDate(date, mapping.DateFormat);
        if (!l.Date.isValid())
            throw lineError(name, lineNo, QStringLiteral("\"%1\" is no date").arg(date));
        if (mapping.DescriptionColumn >= 0 && mapping.DescriptionColumn < f.size())
            l.Description = f.at(mapping.DescriptionColumn);
        if (mapping.DebitColumn >= 0 || mapping.CreditColumn >= 0) {
            Money out, in;
            const QString debit = column(mapping.DebitColumn, "debit");
            const QString credit = column(mapping.CreditColumn, "credit");
            if ((!debit.isEmpty() && !ParseStatementAmount(debit, &out)) ||
                (!credit.isEmpty() && !ParseStatementAmount(credit, &in)))
                throw lineError(name, lineNo, QStringLiteral("\"%1\" is no amount")
                                                  .arg(debit.isEmpty() ? credit : debit));
            l.Amount = in - (out < Money() ? -out : out);
        } else {
            const QString amount = column(mapping.AmountColumn, "amount");
            if (!ParseStatementAmount(amount, &l.Amount))
                throw lineError(name, lineNo, QStringLiteral("\"%1\" is no amount").arg(amount));
        }
        lines << l;
    }
    return lines;
}

// OFX: each <STMTTRN> block with <DTPOSTED>, <TRNAMT>, <NAME> / <MEMO>; the
// SGML form leaves its tags unclosed, the XML form closes them.
QList<TStatementLine> ReadOfx(const QByteArray& text, const QString& name) {
    const QString s = QString::fromUtf8(text);
    QList<TStatementLine> lines;
    static const QRegularExpression block(QStringLiteral("<STMTTRN>(.*?)</STMTTRN>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto tag = [](const QString& body, const char* t) {
        const QRegularExpression re(QStringLiteral("<%1>([^<\\r\\n]*)").arg(QLatin1String(t)),
                                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(body);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    auto it = block.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int lineNo = int(s.left(m.capturedStart()).count(u'\n')) + 1;
        const QString body = m.captured(1);
        TStatementLine l;
        l.LineNo = lineNo;
        l.Date = QDate::fromString(tag(body, "DTPOSTED").left(8), QStringLiteral("yyyyMMdd"));
        if (!l.Date.isValid())
            throw lineError(name, lineNo, QStringLiteral("a transaction without a date"));
        const QString amount = tag(body, "TRNAMT");
        if (!ParseStatementAmount(amount, &l.Amount))
            throw lineError(name, lineNo, QStringLiteral("\"%1\" is no amount").arg(amount));
        l.Description = tag(body, "NAME");
        const QString memo = tag(body, "MEMO");
        if (!memo.isEmpty())
            l.Description = l.Description.isEmpty() ? memo : l.Description + u' ' + memo;
        lines << l;
    }
    if (lines.isEmpty() && !s.contains(QLatin1String("<OFX>"), Qt::CaseInsensitive))
        throw lineError(name, 1, QStringLiteral("no OFX statement"));
    return lines;
}

QList<TStatementLine> ReadBankStatement(const QString& path, const TStatementMapping& mapping) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    const QString name = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx"))
        return ReadOfx(text, name);
    return ReadStatementCsv(text, mapping, name);
}
