/*
 * The data side of the reference host in one place: the directory of its databases, the
 * connection of each logical database, the two fixed database objects and the little
 * state the database-backed host procedures keep (the table list of the report's query
 * builder, the UTF-8 connection switch).
 *
 * A database directory holds "firma.db" (company: contractors, products, invoices and the
 * report templates) and "system.db" (users, the current user, configuration, field
 * descriptions). Files that do not exist yet are created with the demo data.
 */
#ifndef KXHOST_DATA_HOST_DATA_H
#define KXHOST_DATA_HOST_DATA_H

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/sqlite_connection.h"

namespace kxhost
{

class TkxDatabase;

inline constexpr std::u16string_view kCompanyDatabaseName = u"FirmaDatabase";
inline constexpr std::u16string_view kSystemDatabaseName = u"SystemDatabase";
inline constexpr const char *kTemplateTable = "RB_SZABLONY";

class HostData
{
  public:
    static HostData &instance();

    // Opens (and if needed creates) the databases in dir. Raises on failure.
    void open(const std::string &dir);
    void close();
    bool isOpen() const { return m_company != nullptr; }
    const std::string &directory() const { return m_dir; }

    // Connection of a logical database name (case-insensitive); raises for other names.
    std::shared_ptr<SqliteConnection> connectionFor(std::u16string_view logicalName);
    SqliteConnection &company();
    SqliteConnection &system();

    // The fixed database objects ("zg_FirmaDatabase", "zg_SystemDatabase"), or null for a
    // name that is neither.
    TkxDatabase *fixedDatabase(std::u16string_view logicalName);
    TkxDatabase *companyDatabase() { return fixedDatabase(kCompanyDatabaseName); }
    TkxDatabase *systemDatabase() { return fixedDatabase(kSystemDatabaseName); }

    // Tables the report's query builder has named ("G_AddProcDefRB"): table, alias.
    std::vector<std::pair<std::u16string, std::u16string>> &reportTables() { return m_tables; }
    bool useUtf8Connection = false;
    // Told when a report in report-server mode says the connection may be dropped (after
    // printing); kxhost --verbose logs it. The host keeps no connection to drop.
    std::function<void(bool)> onCanForceDisconnect;

  private:
    HostData() = default;
    ~HostData();

    std::string m_dir;
    std::shared_ptr<SqliteConnection> m_company, m_system;
    std::unique_ptr<TkxDatabase> m_companyDb, m_systemDb;
    std::vector<std::pair<std::u16string, std::u16string>> m_tables;
};

} // namespace kxhost

#endif
