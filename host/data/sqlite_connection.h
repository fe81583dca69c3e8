/*
 * A thin owner of an SQLite connection and its prepared statements (C API).
 *
 * Errors become the boundary exception with the class name "EDatabaseError", so that a
 * failing statement reaches the library (and the report user) with SQLite's message and
 * the statement text. Values are always bound, never pasted into SQL.
 */
#ifndef KXHOST_DATA_SQLITE_CONNECTION_H
#define KXHOST_DATA_SQLITE_CONNECTION_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kxhost
{

[[noreturn]] void raiseDatabaseError(std::u16string_view message);
[[noreturn]] void raiseDatabaseError(std::string_view utf8Message);

class SqliteStatement;
struct Value;

class SqliteConnection
{
  public:
    // Opens (creating if needed) the database file; ":memory:" for a private one.
    explicit SqliteConnection(const std::string &path);
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    ~SqliteConnection();

    sqlite3 *handle() const { return m_db; }
    const std::string &path() const { return m_path; }

    // Runs statements without results (schema, BEGIN/COMMIT).
    void exec(const std::string &sql);
    // Prepares one statement; text after it is an error (one statement per call).
    SqliteStatement prepare(const std::string &sql);

    bool tableExists(std::string_view name);
    // The catalogue spelling of a table (or view) name compared without regard to case.
    std::string catalogueTableName(std::string_view name);
    // The catalogue spelling of a column of a table; empty when there is none.
    std::string catalogueColumnName(std::string_view table, std::string_view column);
    // Column names of a table in declaration order.
    std::vector<std::string> columnsOf(std::string_view table);
    int64_t lastInsertRowId() const;

    bool inTransaction() const;

  private:
    sqlite3 *m_db = nullptr;
    std::string m_path;
};

// A prepared statement; bind indexes count from 1 as in SQLite.
class SqliteStatement
{
  public:
    SqliteStatement(SqliteConnection &db, sqlite3_stmt *stmt, std::string sql);
    SqliteStatement(SqliteStatement &&o) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    ~SqliteStatement();

    sqlite3_stmt *handle() const { return m_stmt; }
    void bindNull(int index);
    void bindInt(int index, int64_t value);
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view utf8);
    void bindBlob(int index, const void *data, size_t size);
    // The value in its own kind: null, integer, real, text or blob.
    void bind(int index, const Value &value);
    // True when a row is available, false when done; errors raise.
    bool step();
    void reset();

    int columnCount() const;
    std::string columnName(int col) const;
    bool isNull(int col) const;
    int64_t columnInt(int col) const;
    double columnDouble(int col) const;
    std::string columnText(int col) const;

  private:
    SqliteConnection *m_db;
    sqlite3_stmt *m_stmt;
    std::string m_sql;
};

} // namespace kxhost

#endif
