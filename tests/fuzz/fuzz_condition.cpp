// libFuzzer target: the host's conditions built from outside text: the row conditions
// written in report code (compileCondition) and the print command's search values, which
// become SQL text literals.
//
// Input: the text in UTF-8. A condition may be refused with EDatabaseError; one that is
// accepted must be SQL that SQLite prepares against the table, with exactly one bound
// parameter for each value: nothing of the text may reach the SQL except checked columns.
// The literal of a search value must be one SQLite literal whose value is that text.
#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

#include "app/print_command.h"
#include "data/condition_filter.h"
#include "kxrb/object.hpp"

namespace
{

void checkLiteral(sqlite3 *db, const std::u16string &text)
{
    if (text.find(u'\0') != std::u16string::npos)
        return; // SQLite's texts end there
    const std::string sql = "SELECT " + kxrb::utf16ToUtf8(kxhost::sqlTextLiteral(text));
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, &tail) != SQLITE_OK || !stmt ||
        (tail && *tail) || sqlite3_step(stmt) != SQLITE_ROW) {
        std::fprintf(stderr, "search literal is not one SQL literal: %s\n", sql.c_str());
        std::abort();
    }
    const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    if (!value || std::string_view(value) != kxrb::utf16ToUtf8(text)) {
        std::fprintf(stderr, "search literal reads back as %s: %s\n", value ? value : "(null)",
                     sql.c_str());
        std::abort();
    }
    sqlite3_finalize(stmt);
}

} // namespace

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
    const std::u16string condition =
        kxrb::utf8ToUtf16(std::string_view(reinterpret_cast<const char *>(data), size));
    checkLiteral(db, condition);
    kxhost::CompiledCondition c;
    try {
        c = kxhost::compileCondition(condition, "FAKTURY", columns);
    } catch (const kxrb::KxException &) {
        return 0;
    }
    const std::string sql =
        "SELECT count(*) FROM \"FAKTURY\"" + (c.sql.empty() ? std::string() : " WHERE " + c.sql);
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, &tail) != SQLITE_OK || !stmt ||
        (tail && *tail) || sqlite3_bind_parameter_count(stmt) != int(c.values.size())) {
        std::fprintf(stderr, "accepted condition gives bad SQL: %s (%s)\n", sql.c_str(),
                     sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_finalize(stmt);
    return 0;
}
