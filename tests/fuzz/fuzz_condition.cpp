// libFuzzer target: the host's row conditions written in report code (compileCondition).
//
// Input: the condition in UTF-8. A condition may be refused with EDatabaseError; one that
// is accepted must be SQL that SQLite prepares against the table, with exactly one bound
// parameter for each value: nothing of the text may reach the SQL except checked columns.
#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

#include "data/condition_filter.h"
#include "kxrb/object.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static sqlite3 *db = [] {
        sqlite3 *h = nullptr;
        sqlite3_open(":memory:", &h);
        sqlite3_exec(h,
                     "CREATE TABLE FAKTURY (ID INTEGER, NUMER TEXT, \"DATA WYSTAWIENIA\" TEXT,"
                     " BRUTTO REAL, \"X\"\"Y\" TEXT)",
                     nullptr, nullptr, nullptr);
        return h;
    }();
    static const std::vector<std::string> columns = {"ID", "NUMER", "DATA WYSTAWIENIA", "BRUTTO",
                                                     "X\"Y"};
    const std::u16string condition = kxrb::utf8ToUtf16(
        std::string_view(reinterpret_cast<const char *>(data), size));
    kxhost::CompiledCondition c;
    try {
        c = kxhost::compileCondition(condition, "FAKTURY", columns);
    } catch (const kxrb::KxException &) {
        return 0;
    }
    const std::string sql = "SELECT count(*) FROM \"FAKTURY\"" +
                            (c.sql.empty() ? std::string() : " WHERE " + c.sql);
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, &tail) != SQLITE_OK ||
        !stmt || (tail && *tail) ||
        sqlite3_bind_parameter_count(stmt) != int(c.values.size())) {
        std::fprintf(stderr, "accepted condition gives bad SQL: %s (%s)\n", sql.c_str(),
                     sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_finalize(stmt);
    return 0;
}
