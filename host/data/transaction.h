/*
 * The host's transaction component over its database's SQLite connection.
 *
 * SQLite has one transaction per connection, and every database object of one logical
 * name shares a connection; so starting a second transaction on the same database while
 * one runs is refused. Freeing an active transaction rolls it back.
 *
 * Class "TkxTransaction" (unit "kxHostData") under TComponent; published DefaultDatabase
 * (also as Database), Active, InTransaction and the methods StartTransaction, Commit,
 * Rollback, CommitRetaining, RollbackRetaining.
 */
#ifndef KXHOST_DATA_TRANSACTION_H
#define KXHOST_DATA_TRANSACTION_H

#include "data/host_object.h"

namespace kxhost
{

class TkxDatabase;

class TkxTransaction : public HostComponent
{
  public:
    ~TkxTransaction() override;
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    void StartTransaction();
    void Commit();
    void Rollback();
    void CommitRetaining();
    void RollbackRetaining();

    void *getDefaultDatabase() const;
    void setDefaultDatabase(void *database);
    bool getActive() const { return m_active; }
    void setActive(bool active);
    bool getInTransaction() const { return m_active; }

    TkxDatabase *database() const;

  private:
    void finish(const char *sql);
    void *m_database = nullptr;
    bool m_active = false;
};

} // namespace kxhost

#endif
