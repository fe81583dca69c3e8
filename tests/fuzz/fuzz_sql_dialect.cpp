// libFuzzer target: the host's translation of the library's SQL dialect to SQLite's, and its
// identifier helpers.
//
// Input: SQL in UTF-8. The translation must not fail or read outside the text; a name
// quoted with quoteIdentifier must come back from SQLite as exactly that name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sqlite3.h>

#include "data/sql_dialect.h"
#include "kxrb/object.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static sqlite3 *db = [] {
        sqlite3 *h = nullptr;
        sqlite3_open(":memory:", &h);
        return h;
    }();
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    (void)kxhost::translateToSqlite(text);
    (void)kxhost::isPlainIdentifier(kxrb::utf8ToUtf16(text));

    if (size > 200 || text.find('\0') != std::string_view::npos)
        return 0;
    const std::string sql = "SELECT 1 AS " + kxhost::quoteIdentifier(text);
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, &tail) != SQLITE_OK || !stmt ||
        (tail && *tail)) {
        std::fprintf(stderr, "quoted name is not one identifier: %s\n", sql.c_str());
        std::abort();
    }
    const char *name = sqlite3_column_name(stmt, 0);
    if (!name || std::string_view(name) != text) {
        std::fprintf(stderr, "quoted name comes back as %s: %s\n", name ? name : "(null)",
                     sql.c_str());
        std::abort();
    }
    sqlite3_finalize(stmt);
    return 0;
}
