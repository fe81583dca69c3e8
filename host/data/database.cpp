/*
 * The host's database component (see database.h).
 */
#include "data/database.h"

#include "data/host_data.h"
#include "data/transaction.h"
#include "data/values.h"
#include "kxrb/unknown.h"

namespace kxhost
{

// The component name is built from the member because logicalName has been moved from by then:
// "FirmaDatabase" gives "zg_FirmaDatabase". m_connection stays null until setConnected(true) or
// connection() asks for it.
TkxDatabase::TkxDatabase(std::u16string logicalName, bool fixed)
    : m_databaseName(std::move(logicalName)), m_fixed(fixed)
{
    setName(kxrb::Text(u"zg_" + m_databaseName).get());
}

TkxDatabase::~TkxDatabase() = default;

const KxClassDescriptor *TkxDatabase::classDescriptor()
{
    using D = TkxDatabase;
    static kxrb::ClassBuilder b(u"TkxDatabase", u"kxHostData", HostComponent::classDescriptor());
    static const KxClassDescriptor *d =
        b.property<&D::getDatabaseName, &D::setDatabaseName>(u"DatabaseName")
            .property<&D::getConnected, &D::setConnected>(u"Connected")
            .property<&D::getDefaultTransaction, &D::setDefaultTransaction>(u"DefaultTransaction")
            .method<&D::Open>(u"Open")
            .method<&D::Close>(u"Close")
            .implements<D, IKXDatabase>(IID_IKXDatabase)
            .build();
    return d;
}

void TkxDatabase::Free()
{
    // A fixed object survives Free; any other is deleted here, so the caller must not use it
    // afterwards.
    if (!m_fixed)
        delete this;
}

int32_t KXRB_CALL TkxDatabase::QueryInterface(const KxGUID *iid, void **obj)
{
    // The cast matters: the class has several bases, so the interface pointer may differ from the
    // object's own address.
    if (kxGuidEqual(iid, &IID_IKXDatabase) || kxGuidEqual(iid, &IID_IKxUnknown)) {
        *obj = static_cast<IKXDatabase *>(this);
        return KX_S_OK;
    }
    *obj = nullptr;
    return KX_E_NOINTERFACE;
}

void KXRB_CALL TkxDatabase::GetDatabaseName(KxStr *result)
{
    assignResult(result, m_databaseName);
}

KxStr TkxDatabase::getDatabaseName() const
{
    return newText(m_databaseName);
}

void TkxDatabase::setDatabaseName(KxStr name)
{
    std::u16string n(viewOf(name));
    // The comparison is exact and comes before the fixed check, so a fixed database accepts its
    // own name again, but the same name in other letter case counts as a rename and raises.
    if (n == m_databaseName)
        return;
    if (m_fixed)
        raiseDatabaseError(u"Nie można zmienić nazwy bazy danych " + m_databaseName);
    // The old connection is let go before the name changes; otherwise connection() would keep
    // serving the database of the old name.
    setConnected(false);
    m_databaseName = std::move(n);
}

void TkxDatabase::setConnected(bool connected)
{
    if (!connected) {
        // Closing gives up only this object's share of the connection; other objects of the same
        // name keep theirs. A fixed database ignores the request and stays connected.
        if (!m_fixed)
            m_connection.reset();
        return;
    }
    // If connectionFor() raises, the assignment never happens and the object stays unconnected, so
    // a later call tries again.
    if (!m_connection)
        m_connection = HostData::instance().connectionFor(m_databaseName);
}

SqliteConnection &TkxDatabase::connection()
{
    setConnected(true);
    return *m_connection;
}

void *TkxDatabase::getDefaultTransaction() const
{
    // The stored reference is resolved on each read, and one that does not lead to a
    // TkxTransaction reads as null.
    HostObject *t = HostObject::fromReference(m_defaultTransaction);
    return dynamic_cast<TkxTransaction *>(t) ? m_defaultTransaction : nullptr;
}

void TkxDatabase::setDefaultTransaction(void *transaction)
{
    TkxTransaction *t = dynamic_cast<TkxTransaction *>(HostObject::fromReference(transaction));
    // A reference to anything but a transaction clears the property without an error.
    m_defaultTransaction = t ? t->reference() : nullptr;
    // A transaction without a database takes this one; one that already has a database keeps it.
    if (t && !t->database())
        t->setDefaultDatabase(reference());
}

TkxDatabase *resolveDatabase(void *reference)
{
    if (!reference)
        return nullptr;
    // A host object of another class gives null at once; its DatabaseName is not looked at.
    if (HostObject *own = HostObject::fromReference(reference))
        return dynamic_cast<TkxDatabase *>(own);
    // A library component: its published DatabaseName says which host database it means.
    const KxPropertyInfo *p = findProperty(reference, u"DatabaseName");
    // The kind is checked before the getter runs, because the getter writes into a KxStr slot and
    // another kind would store something else there.
    if (!p || p->kind != kxtString || !p->get)
        return nullptr;
    KxStr s = nullptr;
    p->get(reference, &s);
    // adopt() takes over the string the getter returned, so it is released when name goes out of
    // scope.
    kxrb::Text name = kxrb::Text::adopt(s);
    return HostData::instance().fixedDatabase(name.view());
}

} // namespace kxhost
