#pragma once

#include "core/db/NamedParams.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace db {

class Database;
class Transaction;

// A prepared SQL statement with named parameters (":Name", ":OLD_Name").
// It is prepared once, at its first use, and reused for every execution.
// Values travel as QVariant: a null QVariant is SQL NULL; NUMERIC(18,4) reads
// and writes as Money, exactly; TIMESTAMP as QDateTime; DATE as QDate;
// CHAR columns come back without their trailing blanks.
class Statement;

// The rows a statement's run affected, asked of the engine only when read:
// through a server the question is a round trip of its own, which a caller
// that does not look at the count never pays. Read it before the statement
// runs again.
class AffectedRows {
public:
    operator qint64() const;

private:
    friend class Statement;
    AffectedRows(const Statement& s, quint64 run) : s_(&s), run_(run) {}
    const Statement* s_;
    quint64 run_;
};

class Statement {
public:
    Statement(Database& db, QString sql);
    // SQL whose "?" markers the caller names itself; its text is sent as it
    // stands (a block whose body refers to its inputs as ":name").
    Statement(Database& db, ParsedSql parsed);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    // Replaces the text; the statement is prepared again at its next use.
    void setSql(const QString& sql);

    void prepare(Transaction& tr);
    bool isPrepared() const { return stmt_ != nullptr; }

    const QStringList& paramNames() const { return parsed_.names; }
    bool hasParam(QStringView name) const;
    // Sets every occurrence of the parameter; an unknown name throws.
    void setParam(QStringView name, const QVariant& value);
    // Sets the value of the i-th marker (statements built with their
    // markers named by the caller, where the order is known).
    void setParamAt(int marker, const QVariant& value) { params_[marker] = value; }
    void clearParams();

    // Runs a statement that returns no cursor; returns the rows it affected
    // (matched rows for UPDATE and DELETE). With RETURNING its row is
    // readable, every column null when no row matched: a column that is
    // never null tells that without asking for the count.
    AffectedRows execute(Transaction& tr);

    // Runs a SELECT that yields one row at most (by its key, or "first 1")
    // and makes that row readable; false when there is none. Through a
    // server it costs one round trip, where open, fetch and close cost
    // several. A SELECT that yields more rows fails.
    bool selectOne(Transaction& tr);

    // Opens the result of a SELECT; fetch() moves to the next row.
    void open(Transaction& tr);
    bool fetch();
    void close();
    bool isOpen() const { return cursor_ != nullptr; }

    int columnCount() const;
    QString columnName(int i) const;         // the alias, as the engine reports it (upper case)
    int columnIndex(QStringView name) const; // case-insensitive; -1 when absent
    // What a column holds, so callers can build typed buffers for results.
    enum class ColumnKind {
        Text,
        SmallInt,
        Integer,
        BigInt,
        Money,
        Float,
        DateTime,
        Date,
        Time,
        Boolean,
        Memo,
        Binary
    };
    ColumnKind columnKind(int i) const;
    int columnChars(int i) const; // text columns: the most characters; else 0
    QVariant value(int i) const;
    QVariant value(QStringView name) const; // throws for an unknown column

    // Blob handles open right now, across all statements (none outside a
    // transfer, also when one failed).
    static int OpenBlobs();

private:
    friend class AffectedRows;
    struct Column;
    void bindInput(Transaction& tr);
    void startRun(Transaction& tr);
    qint64 affectedRows(quint64 run) const;
    QVariant readColumn(int i, Transaction* tr) const;

    Database& db_;
    QString sql_;
    ParsedSql parsed_;
    QVector<QVariant> params_; // one per marker
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    std::vector<unsigned char> inBuf_;
    std::vector<unsigned char> outBuf_;
    std::vector<Column> columns_;
    Transaction* cursorTr_ = nullptr; // for reading blobs of the current row
    bool hasRow_ = false;
    unsigned type_ = 0;
    quint64 runs_ = 0; // executes so far, to tell a count asked too late
};

// Counts, per SQL text, how often statements were prepared and run, for the
// benchmarks to show which statements a save repeats. Off unless switched on;
// counting costs a hash lookup per run.
struct StatementProfile {
    struct Count {
        qint64 prepares = 0;
        qint64 runs = 0;
    };
    static void setEnabled(bool on);
    static bool enabled();
    static QHash<QString, Count> counts();
    static void reset();
};

// Convenience for one-off statements: runs SQL with the given parameters and
// returns the affected rows.
qint64 exec(Database& db, Transaction& tr, const QString& sql, const QVariantMap& params = {});

} // namespace db
