/*
 * A row condition written in report code, checked and turned into SQL with bound values.
 *
 * "zg_SystemTransBrowse_PodajZQuery" receives a condition as text from the report code of
 * a template, which is outside data. It is therefore never pasted into SQL: it is parsed
 * with a small grammar, every column is checked against the table's columns in the
 * catalogue, and every literal becomes a bound parameter. Anything outside the grammar is
 * refused with an error naming the offending text.
 *
 *   condition  := term { OR term }
 *   term       := factor { AND factor }
 *   factor     := NOT factor | "(" condition ")" | comparison
 *   comparison := column op literal | column IS [NOT] NULL | column [NOT] LIKE literal
 *               | column [NOT] BETWEEN literal AND literal | column [NOT] IN "(" literal {","
 * literal} ")" op         := "=" | "<>" | "!=" | "<" | ">" | "<=" | ">=" column     := name | table
 * "." name | "quoted name" literal    := 'text' | number | -number Keywords are case-insensitive.
 * An empty condition means every row.
 */
#ifndef KXHOST_DATA_CONDITION_FILTER_H
#define KXHOST_DATA_CONDITION_FILTER_H

#include <string>
#include <string_view>
#include <vector>

#include "data/values.h"

namespace kxhost
{

struct CompiledCondition {
    std::string sql;           // uses "?" for each value, columns quoted
    std::vector<Value> values; // in order of the "?"
};

// The deepest nesting of parentheses and NOT a condition may have; deeper is an error. SQLite
// parses a statement on a stack of 100 entries: the limit leaves room for the rest of it.
inline constexpr int kMaxConditionDepth = 64;

// columns: the table's columns as the catalogue spells them. Raises EDatabaseError.
CompiledCondition compileCondition(std::u16string_view condition, std::string_view table,
                                   const std::vector<std::string> &columns);

} // namespace kxhost

#endif
