/*
 * The demo data of the reference host, created when a database directory is new.
 *
 * Company database: 40 contractors (KONTRAHENCI, each with the day it was added,
 * DATA_DODANIA, every ninth day from 2023-01-10), 60 products (TOWARY), 300 invoices
 * (FAKTURY) with 1 to 8 lines each (POZYCJE_FAKTURY), and the empty template table
 * RB_SZABLONY (NAZWA, TEMPLATE). System database: users (UZYTKOWNICY) with the current
 * user in KONFIGURACJA, field descriptions (OPISY_POL) and fixed accounts (KONTA_STALE).
 *
 * The data is pseudo-random but fixed: one seed, one generator, so every demo database
 * holds the same rows and reports made on one machine look the same on another.
 */
#ifndef KXHOST_DEMO_DEMO_DATABASE_H
#define KXHOST_DEMO_DEMO_DATABASE_H

#include "data/sqlite_connection.h"

namespace kxhost
{

void createCompanyDemo(SqliteConnection &db);
void createSystemDemo(SqliteConnection &db);

// Brings a company database made by an earlier kxhost up to date: a KONTRAHENCI without
// DATA_DODANIA gets the column with the demo's dates, and the sample templates are stored
// again (the shipped ones replaced, new ones added), since the earlier samples do not fit the
// host's forms any more. A database that is current, or has no KONTRAHENCI, is left alone.
// Returns true when it changed something.
bool upgradeCompanyDemo(SqliteConnection &db);

} // namespace kxhost

#endif
