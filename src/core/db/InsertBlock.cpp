/*
 * Rewrites one plain INSERT with named parameters into an EXECUTE BLOCK that inserts up to `rows`
 * rows. It returns the block text and its marker names in the shape parseNamedParams gives, ready
 * for the Statement constructor that takes a ParsedSql. A regular expression matches the insert,
 * and its values are checked to be distinct bare parameters. Each row then adds a flag input, one
 * typed input per parameter and one guarded insert.
 */
#include "core/db/InsertBlock.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

std::optional<ParsedSql> insertBlock(const QString& insertSql, int rows) {
    // Neither list may hold parentheses, so a value such as a function call, or any text after the
    // value list, makes the match fail.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*insert\s+into\s+(\w+)\s*\(([^()]*)\)\s*values\s*\(([^()]*)\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression param(QStringLiteral(R"(^:(\w+)$)"));
    const QRegularExpressionMatch m = form.match(insertSql);
    if (!m.hasMatch())
        return std::nullopt;
    const QString table = m.captured(1);
    QStringList columns = m.captured(2).split(u',');
    const QStringList values = m.captured(3).split(u',');
    if (columns.size() != values.size())
        return std::nullopt;
    QStringList params;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Each value must be exactly one ":name" once trimmed, and no name may repeat, case aside,
        // since each becomes a block input of its own.
        const QRegularExpressionMatch p = param.match(values[i].trimmed());
        columns[i] = columns[i].trimmed();
        // Identifiers are at most 31 characters: "r31_" and the name.
        if (!p.hasMatch() || params.contains(p.captured(1), Qt::CaseInsensitive) ||
            p.captured(1).size() > 27)
            return std::nullopt;
        params << p.captured(1);
    }
    QStringList inputs, body;
    ParsedSql parsed;
    // For "insert into T (A, B) values (:X, :Y)" and rows 2, the inputs are r0_, then r0_X typed
    // as T.A and r0_Y typed as T.B, then the same for r1_; names lists them in that order, one per
    // "?".
    for (int r = 0; r < rows; ++r) {
        const QString row = QStringLiteral("r%1_").arg(r);
        inputs << row + QStringLiteral(" smallint = ?");
        parsed.names << row;
        QStringList refs;
        for (qsizetype i = 0; i < params.size(); ++i) {
            inputs << QStringLiteral("%1%2 type of column %3.%4 = ?")
                          .arg(row, params[i], table, columns[i]);
            parsed.names << row + params[i];
            refs << QStringLiteral(":%1%2").arg(row, params[i]);
        }
        body << QStringLiteral("if (%1 is not null) then insert into %2 (%3) values (%4);")
                    .arg(row, table, columns.join(QStringLiteral(", ")),
                         refs.join(QStringLiteral(", ")));
    }
    parsed.sql = QStringLiteral("execute block (") + inputs.join(QStringLiteral(", ")) +
                 QStringLiteral(") as begin ") + body.join(u' ') + QStringLiteral(" end");
    return parsed;
}

} // namespace db
