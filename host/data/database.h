/*
 * The host's database component: a logical database name bound to an SQLite connection.
 *
 * Names are logical, never paths: "FirmaDatabase" (the company database) and
 * "SystemDatabase" (the system database) are the names the host knows (compared without
 * regard to case). A template or the designer can set any DatabaseName, so a name the host
 * does not know fails on connecting instead of opening or creating a file. Every database
 * object of one name shares that name's connection. Operations that need the connection
 * connect on first use.
 *
 * Class "TkxDatabase" (unit "kxHostData") under TComponent, implementing IKXDatabase;
 * published DatabaseName, Connected, DefaultTransaction and the methods Open, Close.
 * The two fixed objects the host hands out ("zg_FirmaDatabase", "zg_SystemDatabase")
 * ignore Free and cannot be renamed.
 */
#ifndef KXHOST_DATA_DATABASE_H
#define KXHOST_DATA_DATABASE_H

#include <memory>

#include "data/host_object.h"
#include "data/sqlite_connection.h"
#include "kxrb/ikxquery.h"

namespace kxhost
{

class TkxTransaction;

class TkxDatabase : public HostComponent, public IKXDatabase
{
  public:
    TkxDatabase() = default;
    // A fixed database of the host, connected to its name's connection.
    TkxDatabase(std::u16string logicalName, bool fixed);
    ~TkxDatabase() override;

    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();
    void Free() override;

    // IKXDatabase (reference counts are not kept: the host owns its objects)
    int32_t KXRB_CALL QueryInterface(const KxGUID *iid, void **obj) override;
    int32_t KXRB_CALL AddRef() override { return -1; }
    int32_t KXRB_CALL Release() override { return -1; }
    void *KXRB_CALL GetDefaultTransaction() override { return getDefaultTransaction(); }
    void KXRB_CALL SetDefaultTransaction(void *value) override { setDefaultTransaction(value); }
    uint8_t KXRB_CALL GetConnected() override { return getConnected(); }
    void KXRB_CALL SetConnected(uint8_t value) override { setConnected(value != 0); }
    void KXRB_CALL GetDatabaseName(KxStr *result) override;
    void KXRB_CALL SetDatabaseName(KxStr value) override { setDatabaseName(value); }

    // ---- published ----
    KxStr getDatabaseName() const;
    void setDatabaseName(KxStr name);
    bool getConnected() const { return m_connection != nullptr; }
    void setConnected(bool connected);
    void *getDefaultTransaction() const;
    void setDefaultTransaction(void *transaction);
    void Open() { setConnected(true); }
    void Close() { setConnected(false); }

    // ---- host side ----
    const std::u16string &databaseName() const { return m_databaseName; }
    SqliteConnection &connection();
    bool isFixed() const { return m_fixed; }

  private:
    std::u16string m_databaseName;
    std::shared_ptr<SqliteConnection> m_connection;
    void *m_defaultTransaction = nullptr;
    bool m_fixed = false;
};

// The host database behind a reference: one of the host's own database objects, or a
// component of the library that stands in for one (it is matched by its DatabaseName).
TkxDatabase *resolveDatabase(void *reference);

} // namespace kxhost

#endif
