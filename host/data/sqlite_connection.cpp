/*
 * SQLite connection and statement wrappers (see sqlite_connection.h).
 */
#include "data/sqlite_connection.h"

#include <sqlite3.h>

#include "data/values.h"
#include "kxrb/object.hpp"

namespace kxhost
{

// Wraps the SQLite C API so that failures leave as exceptions and handles are freed by
// destructors. A connection opens its file in the constructor and hands out statements through
// prepare; a statement is then bound, stepped until it returns false, and read column by column
// while a row is current. The catalogue lookups are built on the same prepare, bind and step path.
// A statement keeps a pointer to its connection for error messages, so the connection object must
// outlive its use.
void raiseDatabaseError(std::u16string_view message)
{
    throw kxrb::KxException("EDatabaseError", message);
}

// The explicit view selects the UTF-16 overload; converted text that is a temporary lives until
// that call ends.
void raiseDatabaseError(std::string_view utf8Message)
{
    raiseDatabaseError(std::u16string_view(kxrb::utf8ToUtf16(utf8Message)));
}

namespace
{

// Copies SQLite's message at once, since the buffer belongs to the connection and the next call on
// it may overwrite it.
[[noreturn]] void raiseSqlite(sqlite3 *db, const std::string &sql)
{
    std::string msg = db ? sqlite3_errmsg(db) : "brak połączenia";
    if (!sql.empty())
        msg += "\nSQL: " + sql;
    raiseDatabaseError(std::string_view(msg));
}

} // namespace

// NOMUTEX turns off SQLite's own locking for this connection, so two threads must not use it at
// the same time.
SqliteConnection::SqliteConnection(const std::string &path) : m_path(path)
{
    int rc =
        sqlite3_open_v2(path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed message and must
        // be closed. That has to happen here, after the message is copied: the destructor doesn't
        // run when a constructor throws.
        std::string msg = "Nie można otworzyć bazy danych " + path + ": " +
                          (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        raiseDatabaseError(std::string_view(msg));
    }
    // Waits up to 2000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite keeps this setting per connection, not in the file, so it is needed at every open.
    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
}

// The v2 close accepts statements that are still open: SQLite keeps the handle until the last of
// them is finalized.
SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

// The text may hold several statements. They run in order up to the first failure, and outside a
// transaction the earlier ones stay in effect.
void SqliteConnection::exec(const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied and then freed before the throw, as raiseDatabaseError never
        // returns.
        std::string msg = err ? err : "błąd SQLite";
        sqlite3_free(err);
        raiseDatabaseError(std::string_view(msg + "\nSQL: " + sql));
    }
}

SqliteStatement SqliteConnection::prepare(const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &stmt, &tail) != SQLITE_OK)
        raiseSqlite(m_db, sql);
    // Takes ownership before the checks below, so a throw from them still finalizes the statement.
    SqliteStatement s(*this, stmt, sql);
    // Empty text or a lone comment prepares without error but yields no statement.
    if (!stmt)
        raiseDatabaseError(std::u16string_view(u"Puste zapytanie SQL"));
    // Only semicolons and blanks may follow the statement. SELECT 1; passes, while SELECT 1;
    // SELECT 2 is refused at the second S.
    for (; tail && *tail; ++tail) {
        if (*tail == ';' || *tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n')
            continue;
        raiseDatabaseError(std::string_view("Dozwolona jest jedna instrukcja SQL\nSQL: " + sql));
    }
    return s;
}

// Returns an empty string when nothing matches. NOCASE folds only the ASCII letters, so accented
// letters must match exactly.
std::string SqliteConnection::catalogueTableName(std::string_view name)
{
    SqliteStatement s = prepare("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                "AND name = ?1 COLLATE NOCASE AND name NOT LIKE 'sqlite^_%' "
                                "ESCAPE '^'");
    s.bindText(1, name);
    return s.step() ? s.columnText(0) : std::string();
}

// Uses the catalogue lookup, so views count as tables and names beginning with sqlite_ do not
// exist here.
bool SqliteConnection::tableExists(std::string_view name)
{
    return !catalogueTableName(name).empty();
}

std::vector<std::string> SqliteConnection::columnsOf(std::string_view table)
{
    std::vector<std::string> cols;
    SqliteStatement s = prepare("SELECT name FROM pragma_table_info(?1)");
    s.bindText(1, table);
    while (s.step())
        cols.push_back(s.columnText(0));
    return cols;
}

std::string SqliteConnection::catalogueColumnName(std::string_view table, std::string_view column)
{
    SqliteStatement s =
        prepare("SELECT name FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    s.bindText(1, table);
    s.bindText(2, column);
    return s.step() ? s.columnText(0) : std::string();
}

int64_t SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// Asks SQLite instead of keeping a flag, so a BEGIN sent through exec counts, and so does a
// rollback SQLite makes by itself after an error.
bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

SqliteStatement::SqliteStatement(SqliteConnection &db, sqlite3_stmt *stmt, std::string sql)
    : m_db(&db), m_stmt(stmt), m_sql(std::move(sql))
{
}

SqliteStatement::SqliteStatement(SqliteStatement &&o) noexcept
    : m_db(o.m_db), m_stmt(o.m_stmt), m_sql(std::move(o.m_sql))
{
    // Leaves the source empty so that the handle is finalized once; finalizing null does nothing.
    o.m_stmt = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}
void SqliteStatement::bindInt(int index, int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}
void SqliteStatement::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}
void SqliteStatement::bindText(int index, std::string_view utf8)
{
    // TRANSIENT makes SQLite copy the bytes before it returns, so the caller's buffer may go away
    // before step. The length is passed, so no terminator is needed.
    sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void SqliteStatement::bindBlob(int index, const void *data, size_t size)
{
    // A zero-length blob stays a blob, not NULL.
    static const char empty = 0;
    // SQLite binds NULL for a null pointer, hence the address of a static byte when there is no
    // data.
    sqlite3_bind_blob64(m_stmt, index, size ? data : &empty, size, SQLITE_TRANSIENT);
}

// Text and blob share the bytes member, and the kind decides between them. It matters because
// SQLite never treats a text and a blob as equal, even with the same bytes.
void SqliteStatement::bind(int index, const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Null:
        bindNull(index);
        break;
    case Value::Kind::Integer:
        bindInt(index, v.i);
        break;
    case Value::Kind::Real:
        bindDouble(index, v.r);
        break;
    case Value::Kind::Text:
        bindText(index, v.bytes);
        break;
    case Value::Kind::Blob:
        bindBlob(index, v.bytes.data(), v.bytes.size());
        break;
    }
}

bool SqliteStatement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result raises, including a lock that outlasts the busy timeout. raiseSqlite
    // doesn't return, so no value is needed here.
    raiseSqlite(m_db->handle(), m_sql);
}

void SqliteStatement::reset()
{
    // Makes the statement ready to run again; its bindings keep their values until they are bound
    // anew.
    sqlite3_reset(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}
std::string SqliteStatement::columnName(int col) const
{
    const char *n = sqlite3_column_name(m_stmt, col);
    return n ? n : "";
}
bool SqliteStatement::isNull(int col) const
{
    // Ask this before reading the column: the type is undefined after a read has converted the
    // value. The number readers give 0 for NULL, so only this tells the two apart.
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}
int64_t SqliteStatement::columnInt(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}
double SqliteStatement::columnDouble(int col) const
{
    return sqlite3_column_double(m_stmt, col);
}
std::string SqliteStatement::columnText(int col) const
{
    // The text must be fetched before its size, because the fetch may convert the value and change
    // its length. Using the size keeps zero bytes inside the data, and NULL becomes an empty
    // string.
    const unsigned char *t = sqlite3_column_text(m_stmt, col);
    return t ? std::string(reinterpret_cast<const char *>(t),
                           size_t(sqlite3_column_bytes(m_stmt, col)))
             : std::string();
}

} // namespace kxhost
