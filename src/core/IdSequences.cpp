#include "core/IdSequences.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"

#include <QRegularExpression>

namespace {

QString notFound(const QString& name) {
    return name + QStringLiteral(" not found in DocRef!");
}

bool sequenceExists(db::Database& db, db::Transaction& tr, const QString& sequence) {
    return !db::selectRows(db, tr,
                           QStringLiteral("select 1 from rdb$generators "
                                          "where rdb$generator_name = :Name"),
                           {{QStringLiteral("Name"), sequence}})
                .isEmpty();
}

} // namespace

TIdSequences::TIdSequences(db::Database& db) : db_(db) {}

TIdSequences::~TIdSequences() = default;

QString TIdSequences::SequenceName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,27}$"));
    if (!identifier.match(name).hasMatch())
        throw Exception(notFound(name));
    return QStringLiteral("ID_") + name.toUpper();
}

// Creates the sequence in a transaction of its own (definitions must be
// committed before use), starting after the counter's LastId value in the
// same statement (Firebird 3 hands out start + 1 first), so a workstation
// creating it at the same moment changes nothing: one of the two creations
// fails and the sequence is used as the other made it.
void TIdSequences::ensureSequence(const QString& name, const QString& sequence) {
    db::Transaction tr(db_);
    tr.start(db::Transaction::Mode::ReadWrite, 10); // another creator is waited for
    if (sequenceExists(db_, tr, sequence))
        return;
    const auto last = db::selectRows(db_, tr,
                                     QStringLiteral("select LastId from LastId where Name = :Name"),
                                     {{QStringLiteral("Name"), name}});
    if (last.size() != 1)
        throw Exception(notFound(name));
    const qint64 start = last.first().value(u"LastId").toLongLong();
    try {
        db::exec(db_, tr, QStringLiteral("create sequence %1 start with %2").arg(sequence).arg(start));
        tr.commit();
    } catch (const db::DbError&) {
        tr.rollback();
        db::Transaction check(db_);
        check.start(db::Transaction::Mode::ReadOnly);
        if (sequenceExists(db_, check, sequence))
            return; // created meanwhile by another workstation
        throw;
    }
}

int TIdSequences::Next(const QString& name, db::Transaction& tr) {
    const std::string key = name.toStdString();
    auto it = next_.find(key);
    if (it == next_.end()) {
        const QString sequence = SequenceName(name);
        ensureSequence(name, sequence);
        it = next_
                 .emplace(key, std::make_unique<db::Statement>(
                                   db_, QStringLiteral("select next value for %1 from rdb$database")
                                            .arg(sequence)))
                 .first;
    }
    db::Statement& next = *it->second;
    if (!next.selectOne(tr))
        throw Exception(notFound(name));
    return int(next.value(0).toLongLong());
}
