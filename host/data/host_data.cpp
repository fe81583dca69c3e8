/*
 * The host's databases and their fixed objects (see host_data.h).
 */
#include "data/host_data.h"

#include <filesystem>

#include "data/database.h"
#include "demo/demo_database.h"

namespace kxhost
{

namespace
{

// A new database is built under a temporary name and renamed when complete, so that an
// interrupted first run never leaves a half-made database that later runs would accept.
void createIfMissing(const std::string &path, void (*build)(SqliteConnection &))
{
    // An existing file is accepted by its presence alone; its contents are not looked at.
    if (std::filesystem::exists(path))
        return;
    const std::string temporary = path + ".new";
    // A leftover from an interrupted run would otherwise be opened and built upon. Removing a file
    // that is not there is no error.
    std::filesystem::remove(temporary);
    try {
        {
            // The inner block ends the connection's life before the rename, since some platforms
            // refuse to rename an open file.
            SqliteConnection db(temporary);
            build(db);
        }
        std::filesystem::rename(temporary, path);
    } catch (...) {
        // The error_code overload does not throw, so the exception that stopped the build is the
        // one passed on.
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        throw;
    }
}

} // namespace

HostData &HostData::instance()
{
    static HostData data;
    return data;
}

HostData::~HostData()
{
    close();
}

void HostData::open(const std::string &dir)
{
    close();
    std::error_code ec;
    // With ec, a failed query counts as "not a directory" and raises the database error below
    // instead of a filesystem exception.
    if (!std::filesystem::is_directory(dir, ec))
        raiseDatabaseError(std::string_view("Katalog bazy danych nie istnieje: " + dir));
    const std::string companyPath = (std::filesystem::path(dir) / "firma.db").string();
    const std::string systemPath = (std::filesystem::path(dir) / "system.db").string();
    createIfMissing(companyPath, createCompanyDemo);
    createIfMissing(systemPath, createSystemDemo);
    // Both connections are opened into locals first: if the second one throws, m_company is still
    // null and isOpen() stays false.
    auto company = std::make_shared<SqliteConnection>(companyPath);
    auto system = std::make_shared<SqliteConnection>(systemPath);
    m_dir = dir;
    m_company = std::move(company);
    m_system = std::move(system);
    m_companyDb = std::make_unique<TkxDatabase>(std::u16string(kCompanyDatabaseName), true);
    m_systemDb = std::make_unique<TkxDatabase>(std::u16string(kSystemDatabaseName), true);
    m_companyDb->setConnected(true);
    m_systemDb->setConnected(true);
}

void HostData::close()
{
    // The database objects go before the connections. Resetting a connection drops only this
    // object's share, so a caller still holding one from connectionFor keeps it alive.
    m_companyDb.reset();
    m_systemDb.reset();
    m_company.reset();
    m_system.reset();
    m_tables.clear();
    m_dir.clear();
}

std::shared_ptr<SqliteConnection> HostData::connectionFor(std::u16string_view logicalName)
{
    // While closed, a known name fails this test as well and ends at the "not open" error rather
    // than the "unknown database" one.
    if (sameIdentifier(logicalName, kCompanyDatabaseName) && m_company)
        return m_company;
    if (sameIdentifier(logicalName, kSystemDatabaseName) && m_system)
        return m_system;
    if (!isOpen())
        raiseDatabaseError(u"Bazy danych programu nie są otwarte");
    raiseDatabaseError(u"Nieznana baza danych: '" + std::u16string(logicalName) +
                       u"' (dostępne: FirmaDatabase, SystemDatabase)");
}

SqliteConnection &HostData::company()
{
    // The reference outlives the temporary shared_ptr because the member holds its own share; it
    // must not be kept past close().
    return *connectionFor(kCompanyDatabaseName);
}
SqliteConnection &HostData::system()
{
    return *connectionFor(kSystemDatabaseName);
}

TkxDatabase *HostData::fixedDatabase(std::u16string_view logicalName)
{
    // The pointer stays owned by HostData, and is null for a known name too while the databases
    // are closed.
    if (sameIdentifier(logicalName, kCompanyDatabaseName))
        return m_companyDb.get();
    if (sameIdentifier(logicalName, kSystemDatabaseName))
        return m_systemDb.get();
    return nullptr;
}

} // namespace kxhost
