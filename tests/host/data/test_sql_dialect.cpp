/*
 * Translation of the library's SQL into SQLite's, identifier checks, and the delimited
 * form of line lists.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "data/delimited_text.h"
#include "data/sql_dialect.h"
#include "kxrb/object.hpp"

namespace
{

using kxhost::translateToSqlite;

// The rows are filled by position: source text, expected SQLite text, then the reason that is
// printed when the comparison fails.
struct Case {
    const char *in, *out, *why;
};

TEST(SqlDialect, Translation)
{
    // SQLite writes both limits at the end of a query, so FIRST, SKIP and ROWS move from where
    // they stood to LIMIT and OFFSET. ROWS 11 TO 20 is an inclusive range: 20 - 11 + 1 = 10 rows
    // after skipping the first 10. SQLite takes no OFFSET without a LIMIT, so SKIP alone gets
    // LIMIT -1, which means no upper bound.
    const Case cases[] = {
        {"SELECT FIRST 0 * FROM T", "SELECT * FROM T LIMIT 0", "field list of a table"},
        {"select first 10 skip 20 A from T order by A",
         "select A from T order by A LIMIT 10 OFFSET 20", "FIRST and SKIP in any case"},
        {"SELECT SKIP 5 A FROM T", "SELECT A FROM T LIMIT -1 OFFSET 5", "SKIP alone"},
        {"SELECT A FROM T ORDER BY A ROWS 3", "SELECT A FROM T ORDER BY A LIMIT 3", "ROWS n"},
        {"SELECT A FROM T ROWS 11 TO 20", "SELECT A FROM T LIMIT 10 OFFSET 10", "ROWS m TO n"},
        {"SELECT FIRST 1 A FROM T;", "SELECT A FROM T LIMIT 1;", "LIMIT before the semicolon"},
        {"SELECT A FROM T WHERE B IN (SELECT FIRST 2 B FROM U ORDER BY B) AND C = 1",
         "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY B LIMIT 2) AND C = 1",
         "a subquery keeps its own limit"},
        {"SELECT 'SELECT FIRST 5' AS X FROM T", "SELECT 'SELECT FIRST 5' AS X FROM T",
         "string literals are not touched"},
        {"SELECT \"FIRST\" FROM T -- SELECT FIRST 3", "SELECT \"FIRST\" FROM T -- SELECT FIRST 3",
         "quoted names and comments are not touched"},
        {"SELECT ROWS FROM T", "SELECT ROWS FROM T", "a column named ROWS stays"},
        {"SELECT A, ROWS FROM T", "SELECT A, ROWS FROM T", "also after a comma"},
        {"SELECT FIRST X FROM T", "SELECT FIRST X FROM T", "FIRST without a count is a name"},
    };
    // The comparison is exact, so the blanks and letter case of the parts that are not rewritten
    // count as well.
    for (const Case &c : cases)
        EXPECT_EQ(translateToSqlite(c.in), c.out) << c.why;
}

// The library's table-list query runs on SQLite and lists the user tables in order.
TEST(SqlDialect, TableListQueryRunsOnTheCatalogue)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // ZETA is created before ALFA, so the expected order can only come from the query's ORDER BY.
    // The index and the table that ANALYZE adds are entries the translated filter has to leave
    // out.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE ZETA (A INT); CREATE TABLE ALFA (B INT); "
                           "CREATE INDEX I ON ALFA(B); ANALYZE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // SQLite has no RDB$ tables, so the translation has to put something in their place that
    // SQLite can prepare and that still yields the table name as the first column.
    const std::string sql = translateToSqlite(
        "SELECT RDB$RELATION_NAME AS NAME FROM RDB$RELATIONS WHERE RDB$FLAGS = 1 ORDER BY "
        "RDB$RELATION_NAME");
    // The same list asked another way: columns qualified by an alias, the other flag in the
    // filter, and ordering by column position. It must give the same names.
    const std::string aliased = translateToSqlite(
        "SELECT R.RDB$RELATION_NAME FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0 "
        "ORDER BY 1");
    for (const std::string &q : {sql, aliased}) {
        sqlite3_stmt *st = nullptr;
        // A failed prepare leaves st null, so the test stops here instead of stepping a missing
        // statement.
        ASSERT_EQ(sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << "\n"
            << q;
        std::vector<std::string> names;
        // The text pointer is valid only until the next step or the finalize, so emplace_back
        // copies it into a string at once.
        while (sqlite3_step(st) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        // Indexes and SQLite's own tables (sqlite_stat1 after ANALYZE) are not listed.
        EXPECT_EQ(names, (std::vector<std::string>{"ALFA", "ZETA"})) << q;
    }
    const std::string fields = translateToSqlite(
        "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ALFA'");
    // This statement is outside the loop and has its own handle; the one in the loop was finalized
    // on each pass.
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, fields.c_str(), -1, &st, nullptr), SQLITE_OK) << fields;
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "B");
    // The column text has to be compared before this call frees it, and the statement must be
    // finalized before sqlite3_close, which refuses to close a connection with open statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(SqlDialect, Identifiers)
{
    EXPECT_TRUE(kxhost::isPlainIdentifier(u"KONTRAHENCI"));
    EXPECT_TRUE(kxhost::isPlainIdentifier(u"RDB$RELATIONS"));
    // One rule is broken by each name: empty, leading digit, blank, semicolon, quote, dash, and a
    // letter outside ASCII.
    for (const char16_t *bad : {u"", u"1A", u"A B", u"A;DROP", u"A\"", u"A--", u"Ą"})
        EXPECT_FALSE(kxhost::isPlainIdentifier(bad)) << kxrb::utf16ToUtf8(bad);
    // A quote inside the name is doubled and the whole is wrapped in quotes, so A"B becomes "A""B"
    // and stays a single identifier.
    EXPECT_EQ(kxhost::quoteIdentifier("A\"B"), "\"A\"\"B\"");
}

TEST(DelimitedText, RoundTripsAndParsesTheUsualForm)
{
    // A list with one empty item and a list with no items are both here, so their joined texts
    // must differ or the split could not tell them apart. The first list mixes commas, blanks and
    // both kinds of quote within one item.
    const std::vector<std::vector<std::u16string>> lists = {
        {u"SELECT *", u"FROM T", u"WHERE A = 'x, \"y\"'"}, {u"A"}, {u""}, {u"A", u"", u"B"}, {},
    };
    for (const auto &l : lists)
        EXPECT_EQ(kxhost::splitDelimited(kxhost::joinDelimited(l)), l);
    EXPECT_EQ(kxhost::joinDelimited({u"ID", u"NAZWA"}), u"ID,NAZWA");
    // Unquoted blanks separate items, as the usual non-strict reading does.
    EXPECT_EQ(kxhost::splitDelimited(u"ID, NAZWA \"a b\""),
              (std::vector<std::u16string>{u"ID", u"NAZWA", u"a b"}));
}

} // namespace
