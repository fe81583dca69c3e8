/*
 * Identifier-to-name resolution over the company database (see id_resolver.h).
 */
#include "data/id_resolver.h"

#include <sqlite3.h>

#include "data/host_data.h"
#include "data/sql_dialect.h"
#include "data/values.h"

namespace kxhost
{

const KxClassDescriptor *TGetIDNumer::classDescriptor()
{
    // Both statics are set once, the builder before the descriptor taken from it, so repeated
    // calls return the same pointer; HostObject::propertyIndex compares descriptors by address.
    static kxrb::ClassBuilder b(u"TGetIDNumer", u"kxHostData", HostObject::classDescriptor());
    static const KxClassDescriptor *d =
        b.method<&TGetIDNumer::Select>(u"Select", {u"TableName", u"ID"}).build();
    return d;
}

KxStr TGetIDNumer::Select(KxStr tableName, int32_t id)
{
    std::optional<std::u16string> n = nameOf(viewOf(tableName), id);
    return n ? newText(*n) : nullptr;
}

std::optional<std::u16string> TGetIDNumer::nameOf(std::u16string_view tableName, int64_t id)
{
    SqliteConnection &db = HostData::instance().company();
    // A name that fails the identifier test and one the catalogue does not know both end as an
    // empty string, so one error covers both.
    std::string table = isPlainIdentifier(tableName)
                            ? db.catalogueTableName(kxrb::utf16ToUtf8(tableName))
                            : std::string();
    if (table.empty())
        raiseDatabaseError(u"Nieznana tabela: '" + std::u16string(tableName) + u"'");
    std::vector<std::string> columns = db.columnsOf(table);
    std::string key, nameColumn;
    {
        // The loop leaves the last key column in key and counts them. With exactly one, that
        // column stands; with none, or two as in a composite key, it is replaced by the table's ID
        // column, which may be missing too.
        SqliteStatement s = db.prepare("SELECT name FROM pragma_table_info(?1) WHERE pk > 0");
        s.bindText(1, table);
        int keys = 0;
        while (s.step()) {
            key = s.columnText(0);
            ++keys;
        }
        if (keys != 1)
            key = db.catalogueColumnName(table, "ID");
    }
    for (const char *candidate : {"NAZWA", "NAZWA_SKROCONA", "SKROT", "NUMER", "KOD"}) {
        nameColumn = db.catalogueColumnName(table, candidate);
        if (!nameColumn.empty())
            break;
    }
    // A table with a single column has no second one to fall back on, so nameColumn stays empty
    // and the error below is raised.
    if (nameColumn.empty() && columns.size() > 1)
        nameColumn = columns[1];
    if (key.empty() || nameColumn.empty())
        raiseDatabaseError(u"Tabela '" + std::u16string(tableName) + u"' nie ma kolumny nazwy");
    // Column and table names cannot be bound in SQL, so they are quoted, in the spelling the
    // catalogue gave; the identifier alone is bound.
    SqliteStatement s =
        db.prepare("SELECT " + quoteIdentifier(nameColumn) + " FROM " + quoteIdentifier(table) +
                   " WHERE " + quoteIdentifier(key) + " = ?1");
    s.bindInt(1, id);
    if (!s.step())
        return std::nullopt;
    return kxrb::utf8ToUtf16(s.columnText(0));
}

} // namespace kxhost
