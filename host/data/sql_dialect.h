/*
 * The SQL dialect the library speaks (Firebird-flavoured) turned into what SQLite runs,
 * and the identifier helpers the host uses when it composes SQL itself.
 *
 * The library sends statements such as "SELECT FIRST 0 * FROM T" (field list of a table)
 * and "SELECT RDB$RELATION_NAME AS NAME FROM RDB$RELATIONS WHERE RDB$FLAGS = 1 ORDER BY
 * RDB$RELATION_NAME" (table list). translateToSqlite rewrites, token by token and outside
 * string literals, quoted identifiers and comments:
 *   SELECT FIRST n [SKIP m] ...        ->  SELECT ... LIMIT n [OFFSET m]   (per subquery)
 *   SELECT SKIP m ...                  ->  SELECT ... LIMIT -1 OFFSET m
 *   ... ROWS m                         ->  ... LIMIT m
 *   ... ROWS m TO n                    ->  ... LIMIT n-m+1 OFFSET m-1
 *   FROM RDB$RELATIONS                 ->  FROM (a view of sqlite_master) AS RDB$RELATIONS
 *   FROM RDB$RELATION_FIELDS           ->  the columns of every table, same way
 *   FROM RDB$DATABASE                  ->  a one-row table
 * Everything else passes unchanged. The translation never adds values to the text: it
 * only moves the integer literals of FIRST/SKIP/ROWS into a LIMIT clause.
 */
#ifndef KXHOST_DATA_SQL_DIALECT_H
#define KXHOST_DATA_SQL_DIALECT_H

#include <string>
#include <string_view>

namespace kxhost
{

// UTF-8 SQL in, UTF-8 SQL out.
std::string translateToSqlite(std::string_view firebirdSql);

// A letter or "_", then letters, digits, "_" or "$"; at most 63 characters. Names that pass
// may still be unknown: callers check them against the catalogue.
bool isPlainIdentifier(std::u16string_view name);

// "name" with inner quotes doubled: safe in any identifier position.
std::string quoteIdentifier(std::string_view name);

} // namespace kxhost

#endif
