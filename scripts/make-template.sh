#!/usr/bin/env bash
# make-template.sh ISQL GBAK OUT.gdb OUT.gbk schema.sql...
# Creates a fresh UTF8 dialect-3 data file from the schema scripts, backs it up
# with gbak and keeps the data file for the tests. Fails on the first SQL error.
set -euo pipefail
isql=$1 gbak=$2 gdb=$3 gbk=$4
shift 4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work="$tmp/new.gdb"
{
  echo "SET SQL DIALECT 3;"
  echo "SET NAMES UTF8;"
  echo "SET BAIL ON;"
  echo "CREATE DATABASE '$work' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;"
  for f in "$@"; do
    echo "-- from $f"
    # Commit after every statement: a table that received rows can then be
    # referenced by a later foreign key in the same file.
    sed -E '/^[[:space:]]*--/!s/;[[:space:]]*$/;\nCOMMIT;/' "$f"
    echo
    echo "COMMIT;"
  done
  # Record ids come from one sequence per counter, starting after the
  # counter's value (Firebird 3 hands out start + 1 first).
  sed -n -E "s/^INSERT INTO LastId \(Name, LastId\) VALUES \('([A-Za-z0-9_]+)', ([0-9]+)\);.*/CREATE SEQUENCE ID_\1 START WITH \2;/p" "$@" \
    | awk '{ $3 = toupper($3); print }'
  echo "COMMIT;"
  # Index statistics computed over the rows the template ships with (built
  # over empty tables they are all 0), and the record-id total they go with.
  cat <<'SQL'
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE n VARCHAR(63);
  DECLARE v BIGINT;
  DECLARE total BIGINT = 0;
BEGIN
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :n DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || n || '"';
  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :n DO
  BEGIN
    EXECUTE STATEMENT 'SELECT GEN_ID("' || n || '", 0) FROM RDB$DATABASE' INTO :v;
    total = total + v;
  END
  UPDATE OR INSERT INTO Maintenance (Name, LastDone, IdTotal)
    VALUES ('IndexStatistics', CURRENT_TIMESTAMP, :total) MATCHING (Name);
END^
SET TERM ;^
COMMIT;
SQL
} > "$tmp/all.sql"
"$isql" -q -b -m -i "$tmp/all.sql" > "$tmp/isql.log" 2>&1 || { cat "$tmp/isql.log" >&2; echo "make-template: schema failed" >&2; exit 1; }
if grep -q -E 'Statement failed|SQLSTATE|error' "$tmp/isql.log"; then
  cat "$tmp/isql.log" >&2; echo "make-template: schema failed" >&2; exit 1
fi
rm -f "$gbk.tmp" "$gdb"
# Embedded gbak on the file itself: the embedded service manager of
# Firebird 3.0.11 crashes now and then at exit.
"$gbak" -b "$work" "$gbk.tmp"
mv "$gbk.tmp" "$gbk"
cp "$work" "$gdb"
