#pragma once

#include "core/db/NamedParams.h"

#include <QString>

#include <optional>

namespace db {

// Many rows of one plain insert, "insert into T (C1, C2) values (:P1, :P2)",
// in one execution: an EXECUTE BLOCK of `rows` such inserts whose inputs take
// their types from the table's columns. Row i's parameters are named
// "r<i>_<P>", and its flag "r<i>_": a row whose flag is null is passed over,
// so one block serves any number of rows up to its size. None for an insert
// of another form (expressions among the values, a RETURNING clause).
std::optional<ParsedSql> insertBlock(const QString& insertSql, int rows);

} // namespace db
