/*
 * The host's transaction component (see transaction.h).
 */
#include "data/transaction.h"

#include "data/database.h"

namespace kxhost
{

// Runs BEGIN, COMMIT and ROLLBACK on the connection of the assigned database. m_active decides
// which calls are accepted: StartTransaction sets it, and Commit and Rollback both clear it
// through finish. The database is kept as a reference that database() turns back into an object on
// each use. The destructor rolls back a transaction that is still active and swallows what that
// throws, since an exception must not leave a destructor.
TkxTransaction::~TkxTransaction()
{
    if (m_active) {
        try {
            finish("ROLLBACK");
        } catch (...) {
            // the connection may be gone already; nothing is left to undo then
        }
    }
}

const KxClassDescriptor *TkxTransaction::classDescriptor()
{
    using T = TkxTransaction;
    static kxrb::ClassBuilder b(u"TkxTransaction", u"kxHostData", HostComponent::classDescriptor());
    static const KxClassDescriptor *d =
        b.method<&T::StartTransaction>(u"StartTransaction")
            .method<&T::Commit>(u"Commit")
            .method<&T::Rollback>(u"Rollback")
            .method<&T::CommitRetaining>(u"CommitRetaining")
            .method<&T::RollbackRetaining>(u"RollbackRetaining")
            .property<&T::getDefaultDatabase, &T::setDefaultDatabase>(u"DefaultDatabase")
            .property<&T::getDefaultDatabase, &T::setDefaultDatabase>(u"Database")
            .property<&T::getActive, &T::setActive>(u"Active")
            .property<&T::getInTransaction>(u"InTransaction")
            .build();
    return d;
}

TkxDatabase *TkxTransaction::database() const
{
    return dynamic_cast<TkxDatabase *>(HostObject::fromReference(m_database));
}

void *TkxTransaction::getDefaultDatabase() const
{
    TkxDatabase *db = database();
    return db ? db->reference() : nullptr;
}

void TkxTransaction::setDefaultDatabase(void *database)
{
    // COMMIT or ROLLBACK has to reach the connection that BEGIN ran on, so the database stays
    // fixed while active.
    if (m_active)
        raiseDatabaseError(u"Nie można zmienić bazy danych aktywnej transakcji");
    TkxDatabase *db = resolveDatabase(database);
    m_database = db ? db->reference() : nullptr;
}

void TkxTransaction::setActive(bool active)
{
    if (active && !m_active)
        StartTransaction();
    else if (!active && m_active)
        Commit();
}

void TkxTransaction::StartTransaction()
{
    if (m_active)
        raiseDatabaseError(u"Transakcja jest już aktywna");
    TkxDatabase *db = database();
    if (!db)
        raiseDatabaseError(u"Transakcja nie ma przypisanej bazy danych");
    SqliteConnection &c = db->connection();
    // m_active knows only this object; the connection also reports a transaction opened through
    // another one.
    if (c.inTransaction())
        raiseDatabaseError(u"Na tej bazie danych trwa już inna transakcja");
    c.exec("BEGIN");
    // Set after BEGIN, so a BEGIN that throws leaves the component inactive.
    m_active = true;
}

void TkxTransaction::finish(const char *sql)
{
    if (!m_active)
        raiseDatabaseError(u"Transakcja nie jest aktywna");
    m_active = false;
    // When no database resolves, the transaction is only marked as ended and no SQL runs.
    if (TkxDatabase *db = database())
        db->connection().exec(sql);
}

void TkxTransaction::Commit()
{
    finish("COMMIT");
}
void TkxTransaction::Rollback()
{
    finish("ROLLBACK");
}

void TkxTransaction::CommitRetaining()
{
    // If Commit throws, no new transaction is started.
    Commit();
    StartTransaction();
}

void TkxTransaction::RollbackRetaining()
{
    Rollback();
    StartTransaction();
}

} // namespace kxhost
