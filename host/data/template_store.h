/*
 * Report templates kept in the company database, table RB_SZABLONY: the name in "NAZWA"
 * (unique) and the template bytes in "TEMPLATE", the two fields the library reads and
 * writes through a query on that table.
 */
#ifndef KXHOST_DATA_TEMPLATE_STORE_H
#define KXHOST_DATA_TEMPLATE_STORE_H

#include <optional>
#include <string>
#include <vector>

#include "data/sqlite_connection.h"

namespace kxhost
{

struct TemplateInfo {
    std::string name;
    int64_t size = 0;
};

std::vector<TemplateInfo> listTemplates(SqliteConnection &db);
// Adds or replaces the template of that name.
void storeTemplate(SqliteConnection &db, const std::string &name, const std::string &bytes);
std::optional<std::string> loadTemplate(SqliteConnection &db, const std::string &name);
// The SQL of the query a report reads its templates through.
std::string templateQuerySql();

} // namespace kxhost

#endif
