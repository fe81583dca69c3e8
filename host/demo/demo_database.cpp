/*
 * Builder of the demo databases (see demo_database.h).
 */
#include "demo/demo_database.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "data/template_store.h"
#include "data/values.h"
#include "demo/sample_templates.h"

namespace kxhost
{

namespace
{

// A small deterministic generator (64-bit LCG, upper bits): the data must not depend on
// the platform's random library.
class Generator
{
  public:
    // The seed is the whole initial state, so equal seeds give equal sequences.
    explicit Generator(uint64_t seed) : m_state(seed) {}
    uint32_t next()
    {
        // Unsigned arithmetic wraps at 2^64, and that wrap is the modulus of the generator.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits, because the low bits of such a generator repeat after short
        // periods.
        return uint32_t(m_state >> 33);
    }
    // Both ends are included: range(1, 8) is 1 plus a remainder of 0 to 7. hi must not be below
    // lo; hi = lo - 1 would divide by zero.
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    // The array size is deduced, so a list can grow without other edits, but a new length changes
    // which items are picked from it.
    template <class T, size_t N> const T &pick(const T (&items)[N]) { return items[next() % N]; }

  private:
    uint64_t m_state;
};

const char *const kSurnames[] = {
    "Nowak",     "Kowalski",   "Wiśniewski", "Wójcik",    "Kowalczyk", "Kamiński",  "Lewandowski",
    "Zieliński", "Szymański",  "Woźniak",    "Dąbrowski", "Kozłowski", "Jankowski", "Mazur",
    "Krawczyk",  "Piotrowski", "Grabowski",  "Pawłowski", "Michalski", "Król"};
const char *const kFirstNames[] = {"Anna",      "Piotr",    "Krzysztof", "Małgorzata", "Tomasz",
                                   "Agnieszka", "Paweł",    "Katarzyna", "Michał",     "Łukasz",
                                   "Joanna",    "Grzegorz", "Zofia",     "Jerzy",      "Barbara"};
const char *const kCompanyKinds[] = {"Hurtownia", "Zakład", "Pracownia",    "Przedsiębiorstwo",
                                     "Sklep",     "Biuro",  "Spółdzielnia", "Warsztat"};
const char *const kCompanyTrades[] = {"Budowlana", "Spożywcza",    "Elektryczna", "Stolarska",
                                      "Handlowa",  "Transportowa", "Ogrodnicza",  "Papiernicza"};
struct Town {
    const char *name, *postalCode;
};
const Town kTowns[] = {{"Warszawa", "00-950"},  {"Kraków", "30-001"},       {"Łódź", "90-001"},
                       {"Wrocław", "50-001"},   {"Poznań", "60-001"},       {"Gdańsk", "80-001"},
                       {"Szczecin", "70-001"},  {"Bydgoszcz", "85-001"},    {"Lublin", "20-001"},
                       {"Białystok", "15-001"}, {"Zielona Góra", "65-001"}, {"Żyrardów", "96-300"}};
const char *const kStreets[] = {"Marszałkowska", "Długa",      "Polna",       "Leśna",
                                "Słoneczna",     "Krótka",     "Szkolna",     "Ogrodowa",
                                "Lipowa",        "Kościuszki", "Mickiewicza", "Żeromskiego",
                                "Piłsudskiego",  "Źródlana"};
const char *const kProductNouns[] = {"Śruba", "Wkręt",   "Kabel",   "Płytka",  "Farba",
                                     "Klej",  "Deska",   "Rura",    "Zawór",   "Łącznik",
                                     "Taśma", "Żarówka", "Gniazdo", "Wiertło", "Młotek"};
const char *const kProductTraits[] = {"stalowa",     "ocynkowana",  "miedziana",  "akrylowa",
                                      "sosnowa",     "PCV",         "mosiężna",   "LED",
                                      "uniwersalna", "żaroodporna", "wodoodporna"};
const char *const kUnits[] = {"szt.", "kg", "m", "opak.", "l"};
// Repeated entries act as weights: 23 is picked about three times in five.
const int kVatRates[] = {23, 23, 23, 8, 5};
// Weighted the same way, with "przelew" in three of five places. The invoice code compares against
// that exact word for the due date and the paid flag.
const char *const kPayments[] = {"przelew", "gotówka", "karta", "przelew", "przelew"};

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string text(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char *fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    // Output beyond 255 bytes is cut, and the buffer is still terminated. Polish letters take two
    // bytes each in UTF-8.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

double round2(double x)
{
    // Halves go away from zero; 13.7931 becomes 1379.31, then 1379, then 13.79.
    return std::round(x * 100.0) / 100.0;
}

// The day each contractor was added: fixed dates, one every ninth day.
const char *const kDateAddedUpdate =
    "UPDATE KONTRAHENCI SET DATA_DODANIA = date('2023-01-01', '+' || (ID * 9) || ' days')";

// Overwrites templates stored under the sample names, so an upgrade has to call
// keepPreviousSamples first.
void storeSampleTemplates(SqliteConnection &db)
{
    for (const SampleTemplate &t : sampleTemplates())
        storeTemplate(db, t.name, t.bytes);
}

// Before the samples are replaced, a stored sample that differs from the new one (the user
// may have changed it) is kept under "NAME (poprzednia wersja)", numbered when that is taken.
void keepPreviousSamples(SqliteConnection &db)
{
    for (const SampleTemplate &t : sampleTemplates()) {
        const std::optional<std::string> previous = loadTemplate(db, t.name);
        // A sample that is absent or unchanged needs no copy, so only real differences add a
        // template.
        if (!previous || *previous == t.bytes)
            continue;
        std::string name = t.name + " (poprzednia wersja)";
        // Looks for the first free name: after "NAME (poprzednia wersja)" comes "NAME (poprzednia
        // wersja 2)", then 3 and so on, so an earlier copy is not overwritten.
        for (int n = 2; loadTemplate(db, name); ++n)
            name = t.name + " (poprzednia wersja " + std::to_string(n) + ")";
        storeTemplate(db, name, *previous);
    }
}

} // namespace

// Expects a database without these tables, as CREATE TABLE fails on an existing one. Contractors
// and products are inserted before the invoices that reference them, and invoices before their
// lines, which keeps the foreign keys satisfied at each insert. One transaction covers it all,
// which also spares a separate commit for each row.
void createCompanyDemo(SqliteConnection &db)
{
    db.exec("BEGIN");
    // SQLite accepts these type names freely and does not enforce the VARCHAR lengths. A DATE
    // column has numeric affinity, but an ISO date does not look like a number and so stays stored
    // as text.
    db.exec(R"(
CREATE TABLE KONTRAHENCI (
    ID INTEGER PRIMARY KEY, KOD VARCHAR(20) NOT NULL UNIQUE, NAZWA VARCHAR(120) NOT NULL,
    NIP VARCHAR(13), KOD_POCZTOWY VARCHAR(6), POCZTA VARCHAR(40), MIEJSCOWOSC VARCHAR(40),
    ULICA VARCHAR(60), NR_DOMU VARCHAR(10), NR_LOKALU VARCHAR(10), TELEFON VARCHAR(20),
    EMAIL VARCHAR(80), DOSTAWCA BOOLEAN NOT NULL DEFAULT 0, DATA_DODANIA DATE);
CREATE TABLE TOWARY (
    ID INTEGER PRIMARY KEY, INDEKS VARCHAR(20) NOT NULL UNIQUE, NAZWA VARCHAR(120) NOT NULL,
    JM VARCHAR(10) NOT NULL, CENA NUMERIC(15,2) NOT NULL, STAWKA_VAT INTEGER NOT NULL,
    OPIS BLOB SUB_TYPE TEXT, ZDJECIE GRAPHIC);
CREATE TABLE FAKTURY (
    ID INTEGER PRIMARY KEY, NUMER VARCHAR(30) NOT NULL UNIQUE, DATA_WYSTAWIENIA DATE NOT NULL,
    DATA_SPRZEDAZY DATE NOT NULL, TERMIN_PLATNOSCI DATE NOT NULL,
    ID_KONTRAHENTA INTEGER NOT NULL REFERENCES KONTRAHENCI(ID),
    FORMA_PLATNOSCI VARCHAR(20) NOT NULL, ZAPLACONA BOOLEAN NOT NULL DEFAULT 0,
    WARTOSC_NETTO NUMERIC(15,2) NOT NULL, WARTOSC_VAT NUMERIC(15,2) NOT NULL,
    WARTOSC_BRUTTO NUMERIC(15,2) NOT NULL, UWAGI BLOB SUB_TYPE TEXT);
CREATE TABLE POZYCJE_FAKTURY (
    ID INTEGER PRIMARY KEY, ID_FAKTURY INTEGER NOT NULL REFERENCES FAKTURY(ID) ON DELETE CASCADE,
    LP INTEGER NOT NULL, ID_TOWARU INTEGER NOT NULL REFERENCES TOWARY(ID),
    NAZWA VARCHAR(120) NOT NULL, JM VARCHAR(10) NOT NULL, ILOSC NUMERIC(15,3) NOT NULL,
    CENA_NETTO NUMERIC(15,2) NOT NULL, STAWKA_VAT INTEGER NOT NULL,
    WARTOSC_NETTO NUMERIC(15,2) NOT NULL, WARTOSC_VAT NUMERIC(15,2) NOT NULL,
    WARTOSC_BRUTTO NUMERIC(15,2) NOT NULL);
CREATE INDEX POZYCJE_FAKTURY_FAKTURA ON POZYCJE_FAKTURY(ID_FAKTURY);
CREATE TABLE RB_SZABLONY (
    ID INTEGER PRIMARY KEY, NAZWA VARCHAR(100) NOT NULL UNIQUE, TEMPLATE BLOB,
    ZMIENIONO TIMESTAMP);
)");
    // A fixed seed makes each run draw the same sequence. The draws below share this one
    // generator, so adding, removing or moving one changes the data drawn after it.
    Generator g(20240601);

    {
        // Parameter 6 is used twice, giving the post office and the locality the same town name.
        // DATA_DODANIA is left out here and filled by the UPDATE after the loop.
        SqliteStatement s = db.prepare(
            "INSERT INTO KONTRAHENCI (ID, KOD, NAZWA, NIP, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, "
            "ULICA, NR_DOMU, NR_LOKALU, TELEFON, EMAIL, DOSTAWCA) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        for (int id = 1; id <= 40; ++id) {
            std::string name;
            // Every third contractor is a person with first name and surname, the others are
            // companies.
            if (id % 3 == 0)
                name = text("%s %s", g.pick(kFirstNames), g.pick(kSurnames));
            else
                name = text("%s %s \"%s\" Sp. z o.o.", g.pick(kCompanyKinds),
                            g.pick(kCompanyTrades), g.pick(kSurnames));
            // Name and postal code are taken from one entry, so the two match in the address.
            const Town &town = g.pick(kTowns);
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the reset comes before the binds.
            s.reset();
            s.bindInt(1, id);
            s.bindText(2, text("K%04d", id));
            s.bindText(3, name);
            s.bindText(4, text("%03d-%03d-%02d-%02d", g.range(100, 999), g.range(100, 999),
                               g.range(10, 99), g.range(10, 99)));
            s.bindText(5, town.postalCode);
            s.bindText(6, town.name);
            s.bindText(7, text("ul. %s", g.pick(kStreets)));
            s.bindText(8, std::to_string(g.range(1, 120)));
            // About one address in three has a flat number. The other branch must bind NULL
            // explicitly, because a reset keeps old bindings and the previous contractor's number
            // would be stored again.
            if (g.range(0, 2) == 0)
                s.bindText(9, std::to_string(g.range(1, 40)));
            else
                s.bindNull(9);
            s.bindText(10, text("+48 %02d %03d %02d %02d", g.range(12, 99), g.range(100, 999),
                                g.range(10, 99), g.range(10, 99)));
            s.bindText(11, text("biuro%d@example.pl", id));
            // Ids divisible by 5 are suppliers, 8 of the 40.
            s.bindInt(12, id % 5 == 0 ? 1 : 0);
            s.step();
        }
        // ID 1 gets 2023-01-10 and ID 40 gets 2023-12-27. The upgrade runs the same statement, so
        // new and upgraded databases follow one rule.
        db.exec(kDateAddedUpdate);
    }

    struct Product {
        std::string name, unit;
        double price;
        int vat;
    };
    // Kept for the invoice lines, which copy name, unit, price and VAT rate from here. The product
    // with a given ID sits at index ID - 1, so the insert loop has to append in ID order.
    std::vector<Product> products;
    {
        SqliteStatement s = db.prepare("INSERT INTO TOWARY (ID, INDEKS, NAZWA, JM, CENA, "
                                       "STAWKA_VAT, OPIS) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (int id = 1; id <= 60; ++id) {
            // Members in a braced list are evaluated from left to right, which fixes the order of
            // the draws. Prices are drawn in hundredths, from 0.50 to 2500.00.
            Product p{
                text("%s %s %d", g.pick(kProductNouns), g.pick(kProductTraits), g.range(2, 60)),
                g.pick(kUnits), round2(g.range(50, 250000) / 100.0), g.pick(kVatRates)};
            s.reset();
            s.bindInt(1, id);
            // Multiplying by 7 leaves gaps but keeps the values unique: T-00007, T-00014, up to
            // T-00420.
            s.bindText(2, text("T-%05d", id * 7));
            s.bindText(3, p.name);
            s.bindText(4, p.unit);
            s.bindDouble(5, p.price);
            s.bindInt(6, p.vat);
            s.bindText(7, "Towar z magazynu głównego. Dostawa w ciągu " +
                              std::to_string(g.range(1, 14)) + " dni.");
            s.step();
            products.push_back(p);
        }
    }

    {
        SqliteStatement inv = db.prepare(
            "INSERT INTO FAKTURY (ID, NUMER, DATA_WYSTAWIENIA, DATA_SPRZEDAZY, TERMIN_PLATNOSCI, "
            "ID_KONTRAHENTA, FORMA_PLATNOSCI, ZAPLACONA, WARTOSC_NETTO, WARTOSC_VAT, "
            "WARTOSC_BRUTTO, UWAGI) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        // The ID column is not listed, so SQLite assigns it as the INTEGER PRIMARY KEY.
        SqliteStatement line =
            db.prepare("INSERT INTO POZYCJE_FAKTURY (ID_FAKTURY, LP, ID_TOWARU, NAZWA, JM, ILOSC, "
                       "CENA_NETTO, STAWKA_VAT, WARTOSC_NETTO, WARTOSC_VAT, WARTOSC_BRUTTO) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        const double firstDay = *parseIsoDateTime("2024-01-02");
        // Indexed by month 1 to 12; element 0 stays unused.
        int perMonth[13] = {};
        for (int id = 1; id <= 300; ++id) {
            // Spreads 300 invoices over the year in steps of about 1.21 days: ID 1 falls on
            // 2024-01-02, ID 2 on 2024-01-03 and ID 300 on 2024-12-29. All stay within 2024, which
            // the invoice number has written in as fixed text.
            double issued = firstDay + (id - 1) * 364.0 / 300.0;
            // Cuts the fraction off, so the dates derived from it below are whole days.
            issued = std::floor(issued);
            std::string date = formatIsoDateTime(issued, DateTimePart::Date);
            // Characters 5 and 6 of "2024-03-15" are the month; stoi reads "03" as decimal 3.
            int month = std::stoi(date.substr(5, 2));
            std::string payment = g.pick(kPayments);
            // Lines first, in memory: the invoice row carries their totals and must exist
            // before them (foreign key).
            struct Line {
                int product;
                double qty, net, vat;
            };
            std::vector<Line> lines(size_t(g.range(1, 8)));
            double net = 0, vat = 0;
            for (Line &l : lines) {
                // The upper bound must match the number of products created above, as the value
                // serves both as an index into products and as a foreign key.
                l.product = g.range(1, 60);
                const Product &p = products[size_t(l.product - 1)];
                // Goods counted in pieces or packs get whole quantities from 1 to 50, the others
                // 1.00 to 200.00 in hundredths.
                l.qty = p.unit == "szt." || p.unit == "opak." ? g.range(1, 50)
                                                              : g.range(100, 20000) / 100.0;
                // Each line is rounded before it is summed, so the invoice totals agree with the
                // stored lines. 3 pieces at 19.99 with 23% VAT give net 59.97, VAT 13.79 and gross
                // 73.76.
                l.net = round2(l.qty * p.price);
                l.vat = round2(l.net * p.vat / 100.0);
                net += l.net;
                vat += l.vat;
            }
            inv.reset();
            inv.bindInt(1, id);
            // Numbering restarts each month, the first being FV/1/01/2024. Issue dates never go
            // backwards as id grows, so numbers within a month follow the dates.
            inv.bindText(2, text("FV/%d/%02d/2024", ++perMonth[month], month));
            inv.bindText(3, date);
            // The sale is 0 to 3 days before the issue date, so the first invoices can show a sale
            // in late 2023.
            inv.bindText(4, formatIsoDateTime(issued - g.range(0, 3), DateTimePart::Date));
            // A transfer is due 14 days after issue, other payments on the same day.
            inv.bindText(
                5, formatIsoDateTime(issued + (payment == "przelew" ? 14 : 0), DateTimePart::Date));
            // Must stay within the 40 contractors inserted above for the foreign key to hold.
            inv.bindInt(6, g.range(1, 40));
            inv.bindText(7, payment);
            // Unpaid invoices are the transfers from ID 240 on; everything else is paid.
            inv.bindInt(8, payment != "przelew" || id < 240 ? 1 : 0);
            // Summing rounded doubles can leave a tiny binary remainder, so the totals are rounded
            // once more.
            inv.bindDouble(9, round2(net));
            inv.bindDouble(10, round2(vat));
            inv.bindDouble(11, round2(net + vat));
            // Every seventh invoice carries a note; the others bind NULL, or the previous note
            // would be repeated.
            if (id % 7 == 0)
                inv.bindText(12, "Dostawa na adres budowy. Prosimy o kontakt telefoniczny.");
            else
                inv.bindNull(12);
            inv.step();
            int lp = 0;
            for (const Line &l : lines) {
                const Product &p = products[size_t(l.product - 1)];
                line.reset();
                line.bindInt(1, id);
                line.bindInt(2, ++lp);
                line.bindInt(3, l.product);
                line.bindText(4, p.name);
                line.bindText(5, p.unit);
                line.bindDouble(6, l.qty);
                line.bindDouble(7, p.price);
                line.bindInt(8, p.vat);
                line.bindDouble(9, l.net);
                line.bindDouble(10, l.vat);
                line.bindDouble(11, round2(l.net + l.vat));
                line.step();
            }
        }
    }
    // The sample templates (host/samples/), so that the demo database prints out of the box.
    storeSampleTemplates(db);
    db.exec("COMMIT");
}

// The presence of DATA_DODANIA tells whether the upgrade is due, so a second call finds the column
// and returns false. True means the database was changed; a failure is rolled back and passed on
// to the caller.
bool upgradeCompanyDemo(SqliteConnection &db)
{
    bool hasTable = false, hasDateAdded = false;
    {
        SqliteStatement s = db.prepare("SELECT name FROM pragma_table_info('KONTRAHENCI')");
        while (s.step()) {
            hasTable = true;
            hasDateAdded = hasDateAdded || s.columnText(0) == "DATA_DODANIA";
        }
    }
    if (!hasTable || hasDateAdded)
        return false;
    // SQLite also undoes ALTER TABLE on a rollback. A failure in a later step therefore removes
    // the column again, and the next call retries the whole upgrade.
    db.exec("BEGIN");
    try {
        db.exec("ALTER TABLE KONTRAHENCI ADD COLUMN DATA_DODANIA DATE");
        // Sets the date in every row, including contractors added by the user, as the new column
        // holds only NULL at this point.
        db.exec(kDateAddedUpdate);
        // Has to run before the new samples are stored, while the old bytes can still be read
        // under their names.
        keepPreviousSamples(db);
        storeSampleTemplates(db);
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
    return true;
}

// Creates the tables and their literal rows in a single script with its own BEGIN and COMMIT, so
// it must not be called inside an open transaction: SQLite does not nest BEGIN. It also needs a
// database where these tables do not exist yet.
void createSystemDemo(SqliteConnection &db)
{
    // TABELA is NOT NULL because SQLite treats NULLs as distinct in a UNIQUE constraint; with NULL
    // allowed, the same POLE could be entered twice.
    db.exec(R"(
BEGIN;
CREATE TABLE UZYTKOWNICY (
    ID INTEGER PRIMARY KEY, LOGIN VARCHAR(30) NOT NULL UNIQUE, NAZWA VARCHAR(80) NOT NULL,
    EMAIL VARCHAR(80), AKTYWNY BOOLEAN NOT NULL DEFAULT 1);
CREATE TABLE KONFIGURACJA (KLUCZ VARCHAR(60) PRIMARY KEY, WARTOSC VARCHAR(255));
CREATE TABLE OPISY_POL (
    ID INTEGER PRIMARY KEY, TABELA VARCHAR(40) NOT NULL DEFAULT '', POLE VARCHAR(40) NOT NULL,
    OPIS VARCHAR(80) NOT NULL, UNIQUE (TABELA, POLE));
CREATE TABLE KONTA_STALE (KOD VARCHAR(20) PRIMARY KEY, KONTO VARCHAR(20) NOT NULL,
    OPIS VARCHAR(80));
INSERT INTO UZYTKOWNICY (ID, LOGIN, NAZWA, EMAIL, AKTYWNY) VALUES
    (1, 'admin', 'Administrator', 'admin@example.pl', 1),
    (2, 'akowalska', 'Anna Kowalska', 'anna.kowalska@example.pl', 1),
    (3, 'pnowak', 'Piotr Nowak', 'piotr.nowak@example.pl', 1),
    (4, 'zwisniewska', 'Zofia Wiśniewska', NULL, 0);
INSERT INTO KONFIGURACJA (KLUCZ, WARTOSC) VALUES
    ('AKT_UZYTKOWNIK_ID', '2'),
    ('FIRMA_NAZWA', 'Przedsiębiorstwo Handlowe "Demo" Sp. z o.o.'),
    ('FIRMA_NIP', '525-000-00-00'),
    ('FIRMA_ADRES', 'ul. Przykładowa 1, 00-950 Warszawa');
INSERT INTO OPISY_POL (TABELA, POLE, OPIS) VALUES
    ('', 'ID', 'Identyfikator'),
    ('', 'NAZWA', 'Nazwa'),
    ('', 'NIP', 'NIP'),
    ('', 'KOD_POCZTOWY', 'Kod pocztowy'),
    ('', 'MIEJSCOWOSC', 'Miejscowość'),
    ('', 'ULICA', 'Ulica'),
    ('KONTRAHENCI', 'KOD', 'Kod kontrahenta'),
    ('KONTRAHENCI', 'DOSTAWCA', 'Dostawca'),
    ('TOWARY', 'INDEKS', 'Indeks towaru'),
    ('TOWARY', 'CENA', 'Cena netto'),
    ('FAKTURY', 'NUMER', 'Numer faktury'),
    ('FAKTURY', 'DATA_WYSTAWIENIA', 'Data wystawienia'),
    ('FAKTURY', 'DATA_SPRZEDAZY', 'Data sprzedaży'),
    ('FAKTURY', 'TERMIN_PLATNOSCI', 'Termin płatności'),
    ('FAKTURY', 'ID_KONTRAHENTA', 'Kontrahent'),
    ('FAKTURY', 'ZAPLACONA', 'Zapłacona'),
    ('FAKTURY', 'WARTOSC_BRUTTO', 'Wartość brutto');
INSERT INTO KONTA_STALE (KOD, KONTO, OPIS) VALUES
    ('ODBIORCY', '201', 'Rozrachunki z odbiorcami'),
    ('DOSTAWCY', '202', 'Rozrachunki z dostawcami'),
    ('KASA', '100', 'Kasa'),
    ('BANK', '130', 'Rachunek bankowy');
COMMIT;
)");
}

} // namespace kxhost
