/*
 * Templates in the company database (see template_store.h).
 */
#include "data/template_store.h"

#include "data/host_data.h"

namespace kxhost
{

// Lists, saves and loads templates as blobs keyed by NAZWA, all in the table named by
// kTemplateTable; the table name is joined into the SQL because SQLite can't bind one, while names
// and contents are bound.
std::vector<TemplateInfo> listTemplates(SqliteConnection &db)
{
    std::vector<TemplateInfo> out;
    SqliteStatement s = db.prepare(std::string("SELECT NAZWA, length(TEMPLATE) FROM ") +
                                   kTemplateTable + " ORDER BY NAZWA");
    while (s.step())
        out.push_back({s.columnText(0), s.isNull(1) ? 0 : s.columnInt(1)});
    return out;
}

// Inserts a row or, when NAZWA exists, updates it in place, so its other columns keep their
// values. ON CONFLICT needs a unique index on NAZWA.
void storeTemplate(SqliteConnection &db, const std::string &name, const std::string &bytes)
{
    SqliteStatement s =
        db.prepare(std::string("INSERT INTO ") + kTemplateTable +
                   " (NAZWA, TEMPLATE, ZMIENIONO) VALUES (?1, ?2, "
                   "datetime('now', 'localtime')) ON CONFLICT(NAZWA) DO UPDATE "
                   "SET TEMPLATE = excluded.TEMPLATE, ZMIENIONO = excluded.ZMIENIONO");
    s.bindText(1, name);
    s.bindBlob(2, bytes.data(), bytes.size());
    // The write happens here, and a failure raises.
    s.step();
}

std::optional<std::string> loadTemplate(SqliteConnection &db, const std::string &name)
{
    SqliteStatement s =
        db.prepare(std::string("SELECT TEMPLATE FROM ") + kTemplateTable + " WHERE NAZWA = ?1");
    s.bindText(1, name);
    // No such row gives nullopt, while a stored empty template gives an empty string.
    if (!s.step())
        return std::nullopt;
    return s.columnText(0); // column text of a blob: the raw bytes
}

// Only composes the text; running it is left to the caller.
std::string templateQuerySql()
{
    return std::string("SELECT ID, NAZWA, TEMPLATE FROM ") + kTemplateTable + " ORDER BY NAZWA";
}

} // namespace kxhost
