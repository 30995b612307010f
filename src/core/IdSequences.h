#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <unordered_map>

namespace db {
class Database;
class Statement;
class Transaction;
} // namespace db

// Record ids come from one database sequence per counter name ("ID_GLACCT"
// for "GLAcct"). Drawing an id takes no lock, so saves of different
// workstations never wait for each other over an id; an id drawn by a save
// that rolls back is simply not used (ids may have gaps, document numbers may
// not). A counter's sequence is created on its first use, starting after the
// value its LastId row holds, so files and counters that predate the
// sequences carry on where they stopped.
class TIdSequences {
public:
    explicit TIdSequences(db::Database& db);
    ~TIdSequences();
    TIdSequences(const TIdSequences&) = delete;
    TIdSequences& operator=(const TIdSequences&) = delete;

    // The next id of counter `name`; "<name> not found in DocRef!" when the
    // data file has no such counter.
    int Next(const QString& name, db::Transaction& tr);

    // The sequence's name for a counter (upper case; counter names are
    // identifiers of the program, never user input, but are checked anyway).
    static QString SequenceName(const QString& name);

private:
    void ensureSequence(const QString& name, const QString& sequence);

    db::Database& db_;
    std::unordered_map<std::string, std::unique_ptr<db::Statement>> next_;
};
