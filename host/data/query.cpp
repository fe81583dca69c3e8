/*
 * The host's query and table components (see query.h).
 */
#include "data/query.h"

#include <sqlite3.h>

#include <cstring>

#include "data/data_links.h"
#include "data/database.h"
#include "data/delimited_text.h"
#include "data/sql_dialect.h"
#include "data/transaction.h"
#include "kxrb/unknown.h"

namespace kxhost
{

namespace detail
{

// The detail query's link to its master's data source: every change the source passes on
// makes the query look at its parameters again.
class MasterLink : public DataLinkBase
{
  public:
    // Holds a plain reference: the query owns this link and destroys it first in its destructor,
    // so the reference stays valid for the link's whole life.
    explicit MasterLink(TkxQuery &query) : m_query(query) {}
    void activeChanged() override { m_query.masterChanged(); }
    void recordChanged() override { m_query.masterChanged(); }
    void dataSetChanged() override
    {
        // Also called when the source goes away (then there is none): the rows stay as they
        // are, since this may run while the host tears its objects down.
        if (dataSource())
            m_query.masterChanged();
    }

  private:
    TkxQuery &m_query;
};

} // namespace detail

TkxQuery::TkxQuery() : m_masterLink(std::make_unique<detail::MasterLink>(*this)) {}

// The link goes first: it must not call back into a query that is going away.
TkxQuery::~TkxQuery()
{
    m_masterLink.reset();
}

const KxClassDescriptor *TkxQuery::classDescriptor()
{
    using Q = TkxQuery;
    // Asked at every access by name: one guarded initialisation to pass, not two.
    static const KxClassDescriptor *const d = [] {
        static kxrb::ClassBuilder b(u"TkxQuery", u"kxHostData", TkxDataSet::classDescriptor());
        return b.property<&Q::getSQL, &Q::setSQL>(u"SQL")
            .property<&Q::getSQLText, &Q::setSQLText>(u"SQLText")
            .property<&Q::getPrepared>(u"Prepared")
            .property<&Q::getDataSource, &Q::setDataSource>(u"DataSource")
            .method<&Q::Prepare>(u"Prepare")
            .implements<Q, IKXQuery>(IID_IKXQuery)
            .build();
    }();
    return d;
}

int32_t KXRB_CALL TkxQuery::QueryInterface(const KxGUID *iid, void **obj)
{
    // Both identifiers get the same IKXQuery pointer, so a caller comparing the two sees one
    // object. Other identifiers null the output as well as failing.
    if (kxGuidEqual(iid, &IID_IKXQuery) || kxGuidEqual(iid, &IID_IKxUnknown)) {
        *obj = static_cast<IKXQuery *>(this);
        return KX_S_OK;
    }
    *obj = nullptr;
    return KX_E_NOINTERFACE;
}

void KXRB_CALL TkxQuery::GetDatabase(IKxUnknown **result)
{
    TkxDatabase *db = database();
    *result = db ? static_cast<IKXDatabase *>(db) : nullptr;
}

void KXRB_CALL TkxQuery::GetTransaction(IKxUnknown **result)
{
    // Transactions offer no interface; the slot answers none.
    *result = nullptr;
}

// Both SQL setters end here. Assigning equal lines leaves an open query open and still prepared; a
// real change closes it before the text is replaced, since the open rows belong to the old
// statement.
void TkxQuery::setSqlLines(std::vector<std::u16string> lines)
{
    if (lines == m_sql)
        return;
    Close();
    m_sql = std::move(lines);
    m_prepared = false;
}

KxStr TkxQuery::getSQL() const
{
    return newText(joinDelimited(m_sql));
}
void TkxQuery::setSQL(KxStr delimited)
{
    setSqlLines(splitDelimited(viewOf(delimited)));
}

KxStr TkxQuery::getSQLText() const
{
    std::u16string t;
    for (size_t i = 0; i < m_sql.size(); ++i) {
        if (i)
            t += u"\n";
        t += m_sql[i];
    }
    return newText(t);
}

void TkxQuery::setSQLText(KxStr text)
{
    std::vector<std::u16string> lines;
    std::u16string_view v = viewOf(text);
    size_t start = 0;
    // A line break at the very end yields a last empty line, so getSQLText gives it back:
    // "a\r\nb\n" becomes "a", "b" and "". Empty text yields no lines at all.
    while (start <= v.size() && !v.empty()) {
        size_t end = v.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = v.size();
        std::u16string line(v.substr(start, end - start));
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    setSqlLines(std::move(lines));
}

void KXRB_CALL TkxQuery::GetSQL(KxStr *result)
{
    // The new string is made before the old one is released, so if getSQL throws, the caller's
    // variable still holds its old value.
    KxStr s = getSQL();
    kxStrRelease(*result);
    *result = s;
}

// Lines are joined with real line breaks, so a "--" comment in the SQL ends with its own line
// instead of swallowing the next.
std::string TkxQuery::selectStatement() const
{
    std::u16string text;
    for (size_t i = 0; i < m_sql.size(); ++i) {
        if (i)
            text += u"\n";
        text += m_sql[i];
    }
    return translateToSqlite(kxrb::utf16ToUtf8(text));
}

TDataSource *TkxQuery::masterSource() const
{
    return m_masterLink->dataSource();
}

void *TkxQuery::getDataSource() const
{
    return m_masterLink->getDataSource();
}

void TkxQuery::setDataSource(void *dataSource)
{
    // A query that followed itself, directly or through its details, would run forever.
    const TDataSource *s = dynamic_cast<TDataSource *>(HostObject::fromReference(dataSource));
    // Follows the chain of masters upwards. If A already follows B and B is now given a source
    // over A, the walk meets A, then B, which is this query, and raises before the link is
    // changed. A data set that is not a query ends the chain; the cap of 64 steps ends the walk on
    // a loop that does not pass through this query.
    for (int depth = 0; s && s->dataSet() && depth < 64; ++depth) {
        const auto *q = dynamic_cast<const TkxQuery *>(s->dataSet());
        if (q == this)
            raiseDatabaseError(u"Zapytanie '" + name() +
                               u"' nie może być zbiorem nadrzędnym samego siebie");
        s = q ? q->masterSource() : nullptr;
    }
    m_masterLink->setDataSource(dataSource);
}

// A missing or disabled source, or a master that is absent or closed, gives null; an open master
// without the named field is an error. Both bindParameters and masterChanged read values through
// here, so they compare like with like.
Value TkxQuery::masterValue(std::u16string_view name) const
{
    const TDataSource *source = masterSource();
    TkxDataSet *master = source && source->getEnabled() ? source->dataSet() : nullptr;
    if (!master || !master->getActive())
        return Value::null();
    const TkxField *f = master->findField(name);
    if (!f)
        raiseDatabaseError(u"Zbiór nadrzędny '" + master->name() + u"' zapytania '" + this->name() +
                           u"' nie ma pola '" + std::u16string(name) + u"'");
    return master->fieldValue(f->index());
}

void TkxQuery::bindParameters(SqliteStatement &stmt)
{
    std::vector<std::pair<std::u16string, Value>> bound;
    sqlite3_stmt *h = stmt.handle();
    for (int i = 1, n = sqlite3_bind_parameter_count(h); i <= n; ++i) {
        const char *p = sqlite3_bind_parameter_name(h, i);
        // The prefix is dropped below, so ":ID" looks for the master's field "ID".
        if (!p || (*p != ':' && *p != '@'))
            continue; // "?" parameters have no name to take a value from
        std::u16string name = kxrb::utf8ToUtf16(p + 1);
        Value v = masterSource() ? masterValue(name) : Value::null();
        stmt.bind(i, v);
        bound.emplace_back(std::move(name), std::move(v));
    }
    // Kept for masterChanged to compare with. The list is replaced only after the loop, so an
    // error raised halfway leaves the previous one in place.
    m_boundParameters = std::move(bound);
}

void TkxQuery::masterChanged()
{
    // A closed query has nothing to refresh, and one without named parameters does not depend on
    // the master. The flag stops a second run when closing, opening or notifying leads back here.
    if (!getActive() || m_requerying || m_boundParameters.empty())
        return;
    // With ID bound as 7, a move to another master row whose ID is also 7 keeps the detail rows
    // and their position; a move to 8 runs the query again. A master that closes reads as null and
    // so counts as a change, unless null was bound already.
    bool same = true;
    for (const auto &[name, value] : m_boundParameters)
        if (!(masterValue(name) == value)) {
            same = false;
            break;
        }
    if (same)
        return;
    // Closing and opening tell the data sources as usual; the announcement of new rows
    // follows, so the library's pipeline rebuilds what it knows of the rows.
    m_requerying = true;
    // Clears the flag on every way out, also when Open throws; left set, it would make the query
    // ignore later master changes. It is destroyed after the notification, which is therefore
    // covered too.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_requerying};
    Close();
    Open();
    notifyObservers(&DataSetObserver::dataSetRequeried);
}

void KXRB_CALL TkxQuery::Prepare()
{
    // Compiling the statement checks the SQL and the names it uses, without running it.
    connection().prepare(selectStatement());
    // Not reached if compiling throws, so the flag then stays as it was. setSqlLines clears it
    // when the SQL changes.
    m_prepared = true;
}

TkxField *TkxQuery::ownField(void *reference) const
{
    TkxField *f = dynamic_cast<TkxField *>(HostObject::fromReference(reference));
    // A live field is not enough: it must name this query as its data set, and the query must
    // still hold that same object at the field's index.
    if (!f || &f->dataSet() != this || field(f->index()) != f)
        raiseDatabaseError(u"Pole nie należy do zbioru danych '" + name() + u"'");
    return f;
}

void *KXRB_CALL TkxQuery::GetField(int32_t index)
{
    TkxField *f = field(index);
    if (!f)
        raiseDatabaseError(u"Indeks pola poza zakresem: " +
                           kxrb::utf8ToUtf16(std::to_string(index)));
    // Returns the KxObject address, the form in which ownField takes a field back through
    // fromReference.
    return f->reference();
}

void KXRB_CALL TkxQuery::LoadFieldFromBuffer(void *field, void *buffer, int64_t size)
{
    TkxField *f = ownField(field);
    // A negative size would turn into a huge one in the cast below. A null buffer is accepted with
    // size 0, which stores an empty value.
    if (size < 0 || (size > 0 && !buffer))
        raiseDatabaseError(u"Nieprawidłowy bufor danych pola");
    setBlob(*f, std::string(static_cast<const char *>(buffer), size_t(size)));
}

void KXRB_CALL TkxQuery::SaveFieldToBuffer(void *field, void **buffer, int64_t *size)
{
    TkxField *f = ownField(field);
    std::string bytes = blobOf(*f);
    if (bytes.empty()) {
        *buffer = nullptr;
        *size = 0;
        return;
    }
    // The block comes from the library's memory manager and passes to the caller; the query keeps
    // no pointer to it. Empty data returned earlier, so the size requested here is above zero.
    void *p = kxMemoryManager()->GetMem(bytes.size());
    std::memcpy(p, bytes.data(), bytes.size());
    *buffer = p;
    *size = int64_t(bytes.size());
}

void KXRB_CALL TkxQuery::GetFieldNames(KxStr *result)
{
    KxStr s = newText(joinDelimited(fieldNames()));
    kxStrRelease(*result);
    *result = s;
}

uint8_t KXRB_CALL TkxQuery::InheritsFrom(KxStr className)
{
    // Starts from kxClass(), which is virtual, so a derived object answers for its own class and
    // its ancestors.
    return inheritsFrom(kxClass(), viewOf(className));
}

const KxClassDescriptor *TkxTable::classDescriptor()
{
    using T = TkxTable;
    static kxrb::ClassBuilder b(u"TkxTable", u"kxHostData", TkxDataSet::classDescriptor());
    static const KxClassDescriptor *d =
        b.property<&T::getTableName, &T::setTableName>(u"TableName").build();
    return d;
}

KxStr TkxTable::getTableName() const
{
    return newText(m_tableName);
}

void TkxTable::setTableName(KxStr name)
{
    // Checked before the assignment, so a refused change leaves the old name in place.
    checkInactive(u"TableName");
    m_tableName = std::u16string(viewOf(name));
}

std::string TkxTable::selectStatement() const
{
    // The name is looked up when the statement is needed, not when it is set, so setTableName
    // accepts a name without consulting the connection and an unknown table is reported here.
    std::string table = connection().catalogueTableName(kxrb::utf16ToUtf8(m_tableName));
    if (table.empty())
        raiseDatabaseError(u"Nie ma tabeli '" + m_tableName + u"'");
    return "SELECT * FROM " + quoteIdentifier(table);
}

} // namespace kxhost
