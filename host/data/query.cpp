/*
 * The host's query and table components (see query.h).
 */
#include "data/query.h"

#include <cstring>

#include "data/database.h"
#include "data/delimited_text.h"
#include "data/sql_dialect.h"
#include "data/transaction.h"
#include "kxrb/unknown.h"

namespace kxhost
{

const KxClassDescriptor *TkxQuery::classDescriptor()
{
    using Q = TkxQuery;
    static kxrb::ClassBuilder b(u"TkxQuery", u"kxHostData", TkxDataSet::classDescriptor());
    static const KxClassDescriptor *d = b.property<&Q::getSQL, &Q::setSQL>(u"SQL")
                                            .property<&Q::getSQLText, &Q::setSQLText>(u"SQLText")
                                            .property<&Q::getPrepared>(u"Prepared")
                                            .method<&Q::Prepare>(u"Prepare")
                                            .implements<Q, IKXQuery>(IID_IKXQuery)
                                            .build();
    return d;
}

int32_t KXRB_CALL TkxQuery::QueryInterface(const KxGUID *iid, void **obj)
{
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
    KxStr s = getSQL();
    kxStrRelease(*result);
    *result = s;
}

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

void KXRB_CALL TkxQuery::Prepare()
{
    // Compiling the statement checks the SQL and the names it uses, without running it.
    connection().prepare(selectStatement());
    m_prepared = true;
}

TkxField *TkxQuery::ownField(void *reference) const
{
    TkxField *f = dynamic_cast<TkxField *>(HostObject::fromReference(reference));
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
    return f->reference();
}

void KXRB_CALL TkxQuery::LoadFieldFromBuffer(void *field, void *buffer, int64_t size)
{
    TkxField *f = ownField(field);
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
    checkInactive(u"TableName");
    m_tableName = std::u16string(viewOf(name));
}

std::string TkxTable::selectStatement() const
{
    std::string table = connection().catalogueTableName(kxrb::utf16ToUtf8(m_tableName));
    if (table.empty())
        raiseDatabaseError(u"Nie ma tabeli '" + m_tableName + u"'");
    return "SELECT * FROM " + quoteIdentifier(table);
}

} // namespace kxhost
