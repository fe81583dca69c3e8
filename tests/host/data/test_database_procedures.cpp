/*
 * The database-backed host procedures through their SDK-shaped entries, as the library
 * calls them.
 */
#include <gtest/gtest.h>

#include "HostDataFixture.h"
#include "data/condition_filter.h"
#include "data/database.h"
#include "data/query.h"
#include "data/values.h"
#include "procs/procedures.h"

namespace
{

using namespace kxhost;

// Fetches host procedures by name, calls them through their SDK function types and checks the
// results against the fixture's demo database. The cast from the untyped entry is unchecked, so
// the type given as Fn must be the one belonging to the name. Text results usually start with a
// preset value, which tells a procedure that wrote its answer from one that left the text alone.
// Checks that need a second source go to the same HostData instance the procedures work on.
template <class Fn> Fn entry(std::u16string_view name)
{
    const void *p = hostProcedureEntry(name);
    EXPECT_NE(p, nullptr) << kxrb::utf16ToUtf8(name);
    return reinterpret_cast<Fn>(p);
}

class DatabaseProceduresTest : public HostDataFixture
{
  protected:
    // A text procedure with three text arguments, result pre-set to the library's fallback.
    std::string podajZQuery(std::u16string_view column, std::u16string_view table,
                            std::u16string_view condition)
    {
        auto fn = entry<KxHP_zg_SystemTransBrowse_PodajZQuery>(u"zg_SystemTransBrowse_PodajZQuery");
        // If the procedure left the result untouched, this text would come back and fail the
        // comparison, even where an empty answer is expected.
        kxrb::Text result(u"Brak funkcji: zg_SystemTransBrowse_PodajZQuery");
        // The temporary texts live until the end of the call statement, so the pointers taken from
        // them stay valid throughout the call.
        fn(kxrb::Text(column).get(), kxrb::Text(table).get(), kxrb::Text(condition).get(),
           result.inout());
        return result.utf8();
    }
};

TEST_F(DatabaseProceduresTest, CurrentUser)
{
    EXPECT_EQ(entry<KxHP_zg_UserId>(u"zg_UserId")(), 2);
    kxrb::Text name(u"Błąd odczytu zmiennej...");
    entry<KxHP_Konfig_AktUserName>(u"Konfig_AktUserName")(name.inout());
    EXPECT_EQ(name.utf8(), "Anna Kowalska");

    // A current user that is switched off counts as nobody.
    HostData::instance().system().exec("UPDATE UZYTKOWNICY SET AKTYWNY = 0 WHERE ID = 2");
    // The change made after the first call is seen at once, so the user's state must be read again
    // on each call.
    EXPECT_EQ(entry<KxHP_zg_UserId>(u"zg_UserId")(), -1);
}

TEST_F(DatabaseProceduresTest, ColumnLookupChecksNamesAndBindsValues)
{
    struct Ok {
        const char16_t *column, *table, *condition;
        const char *value;
    };
    // Names match in either case, and a column may carry its own table's name. In the condition
    // with doubled apostrophes the whole right side is one text value, x' OR '1'='1, which matches
    // no login and so gives an empty answer instead of widening the search.
    const Ok ok[] = {
        {u"NAZWA", u"UZYTKOWNICY", u"LOGIN = 'pnowak'", "Piotr Nowak"},
        {u"nazwa", u"uzytkownicy", u"id=3", "Piotr Nowak"},
        {u"LOGIN", u"UZYTKOWNICY", u"AKTYWNY = 0 AND (EMAIL IS NULL OR ID > 100)", "zwisniewska"},
        {u"LOGIN", u"UZYTKOWNICY", u"UZYTKOWNICY.ID IN (4, 5) AND NOT LOGIN LIKE 'a%'",
         "zwisniewska"},
        {u"WARTOSC", u"KONFIGURACJA", u"KLUCZ = 'FIRMA_NIP'", "525-000-00-00"},
        {u"NAZWA", u"UZYTKOWNICY", u"LOGIN = 'x'' OR ''1''=''1'", ""},
        {u"LOGIN", u"UZYTKOWNICY", u"", "admin"},
    };
    for (const Ok &c : ok)
        EXPECT_EQ(podajZQuery(c.column, c.table, c.condition), c.value)
            << kxrb::utf16ToUtf8(c.condition);

    struct Refused {
        const char16_t *column, *table, *condition;
        const char *why;
    };
    // The rows cover the table, the column and the condition in turn. sqlite_master does exist in
    // SQLite, so being readable there is not enough: a table has to be in the host's catalogue.
    const Refused refused[] = {
        {u"NAZWA", u"UZYTKOWNICY; DROP TABLE UZYTKOWNICY", u"", "table is no identifier"},
        {u"NAZWA", u"NIE_MA", u"", "table not in the catalogue"},
        {u"NAZWA", u"sqlite_master", u"", "catalogue internals are not tables"},
        {u"NAZWA, (SELECT 1)", u"UZYTKOWNICY", u"", "column is no identifier"},
        {u"HASLO", u"UZYTKOWNICY", u"", "column not in the table"},
        {u"NAZWA", u"UZYTKOWNICY", u"1 = 1", "a literal is no column"},
        {u"NAZWA", u"UZYTKOWNICY", u"ID = 1; DROP TABLE UZYTKOWNICY", "second statement"},
        {u"NAZWA", u"UZYTKOWNICY", u"ID = (SELECT 1)", "subquery"},
        {u"NAZWA", u"UZYTKOWNICY", u"LOGIN = 'a' -- ", "comment"},
        {u"NAZWA", u"UZYTKOWNICY", u"HASLO = 'x'", "unknown column in the condition"},
        {u"NAZWA", u"UZYTKOWNICY", u"KONFIGURACJA.KLUCZ = 'x'", "another table's column"},
        {u"NAZWA", u"UZYTKOWNICY", u"upper(LOGIN) = 'A'", "functions"},
        {u"NAZWA", u"UZYTKOWNICY", u"LOGIN = 'a", "unterminated text"},
    };
    // A refusal is an exception, which keeps it apart from a permitted condition that finds no row
    // and gives an empty text.
    for (const Refused &c : refused)
        EXPECT_THROW(podajZQuery(c.column, c.table, c.condition), kxrb::KxException) << c.why;
}

TEST_F(DatabaseProceduresTest, ColumnLookupLimitsNestingAndReadsLongConditionsWhole)
{
    auto repeat = [](std::u16string_view part, int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i)
            s += part;
        return s;
    };
    // For example, nested(2) gives ((ID = 4)), so depth counts the pairs of parentheses.
    auto nested = [&](int depth) { return repeat(u"(", depth) + u"ID = 4" + repeat(u")", depth); };
    // Up to the limit a condition nests as deep as it likes.
    EXPECT_EQ(podajZQuery(u"LOGIN", u"UZYTKOWNICY", nested(kMaxConditionDepth)), "zwisniewska");
    // Each NOT counts as one level, so half the limit in pairs reaches it exactly. The number of
    // NOTs is even, so they cancel out and the row with ID 4 is still the answer.
    EXPECT_EQ(podajZQuery(u"LOGIN", u"UZYTKOWNICY",
                          repeat(u"NOT NOT ", kMaxConditionDepth / 2) + u"ID = 4"),
              "zwisniewska");

    // One level deeper, or fifty thousand (which once overflowed the stack), is one error
    // naming the limit, whether the levels are parentheses, NOT or both.
    const std::u16string tooDeep[] = {
        nested(kMaxConditionDepth + 1),
        nested(50000),
        repeat(u"NOT ", 50000) + u"ID = 4",
        repeat(u"NOT (", 40) + u"ID = 4" + repeat(u")", 40),
        repeat(u"(", 50000), // never closed: the depth is what stops it
    };
    // Forty times "NOT (" makes 80 levels, over the limit of 64 although neither kind reaches it
    // alone, so both must share one counter.
    for (const std::u16string &condition : tooDeep) {
        // The exception is caught by hand because its message is checked as well as its type.
        try {
            podajZQuery(u"LOGIN", u"UZYTKOWNICY", condition);
            ADD_FAILURE() << "accepted " << condition.size() << " characters";
        } catch (const kxrb::KxException &e) {
            const std::string message = kxrb::utf16ToUtf8(e.messageView());
            // The limit is spelled out in this text, so a change to kMaxConditionDepth needs a
            // change here too.
            EXPECT_NE(message.find("głębsze niż 64 poziomów"), std::string::npos) << message;
            EXPECT_NE(message.find("Niedozwolony warunek"), std::string::npos) << message;
        }
    }

    // Long but flat conditions are read whole: an IN list of 20,000 values and a chain of
    // ORs that SQLite still takes.
    std::u16string list = u"ID IN (4";
    // The values added run from 1000 to 20999, and the 4 in front of them is what selects the
    // expected row.
    for (int i = 0; i < 20000; ++i)
        list += u", " + kxrb::utf8ToUtf16(std::to_string(1000 + i));
    EXPECT_EQ(podajZQuery(u"LOGIN", u"UZYTKOWNICY", list + u")"), "zwisniewska");
    // The only matching comparison comes after 500 others, so a condition cut short would miss it.
    // The chain stays below SQLite's default expression depth of 1000.
    EXPECT_EQ(podajZQuery(u"LOGIN", u"UZYTKOWNICY", repeat(u"ID = 999 OR ", 500) + u"ID = 4"),
              "zwisniewska");

    // Numbers are digits with at most one point and must fit a double.
    const std::u16string badNumbers[] = {u"ID = 1.2.3", u"ID = 1" + repeat(u"0", 400) + u".5"};
    // The second number is a 1 with 400 zeros, far beyond the largest double of about 1.8e308.
    // Only the start of the condition goes into the failure message.
    for (const std::u16string &condition : badNumbers)
        EXPECT_THROW(podajZQuery(u"LOGIN", u"UZYTKOWNICY", condition), kxrb::KxException)
            << kxrb::utf16ToUtf8(condition).substr(0, 20);
}

TEST_F(DatabaseProceduresTest, ColumnLookupLeavesTheTableIntact)
{
    EXPECT_THROW(podajZQuery(u"NAZWA", u"UZYTKOWNICY", u"ID = 1; DELETE FROM UZYTKOWNICY"),
                 kxrb::KxException);
    // The row can still be found, so the DELETE behind the semicolon did not run before the
    // refusal.
    EXPECT_EQ(podajZQuery(u"LOGIN", u"UZYTKOWNICY", u"ID = 4"), "zwisniewska");
}

TEST_F(DatabaseProceduresTest, CreateObjectsByName)
{
    auto create = entry<KxHP_kxCrateOrginObject>(u"kxCrateOrginObject");
    // This number is only a marker, to be recognised when the Owner property is read back below.
    kxrb::Variant owner = kxrb::Variant::ofInt64(0x1234);
    struct Case {
        const char16_t *name;
        const char16_t *className; // null: nothing made
    };
    // Lookup ignores case and accepts a unit prefix, but the object reports its plain class name:
    // Data.DB.TDataSource gives TDataSource. A prefix does not help a class the host does not
    // make, such as System.Classes.TComponent.
    const Case cases[] = {
        {u"TkxQuery", u"TkxQuery"},
        {u"tkxquery", u"TkxQuery"},
        {u"TkxDatabase", u"TkxDatabase"},
        {u"TkxTransaction", u"TkxTransaction"},
        {u"Data.DB.TDataSource", u"TDataSource"},
        {u"TDataSource", u"TDataSource"},
        {u"Vcl.DBCtrls.TFieldDataLink", u"TFieldDataLink"},
        {u"TKXppDBDataLink", u"TKXppDBDataLink"},
        {u"TppChildDataSource", u"TppChildDataSource"},
        {u"TNoSuchClass", nullptr},
        {u"System.Classes.TComponent", nullptr},
    };
    for (const Case &c : cases) {
        void *obj = create(kxrb::Text(c.name).get(), owner.get(), 0);
        if (!c.className) {
            EXPECT_EQ(obj, nullptr) << kxrb::utf16ToUtf8(c.name);
            continue;
        }
        // The lines below read through the object, so a null must end the test here.
        ASSERT_NE(obj, nullptr) << kxrb::utf16ToUtf8(c.name);
        EXPECT_EQ(std::u16string(kxClassOf(obj)->className), c.className);
        // Owner is compared only on objects that have such a property.
        if (propertyExists(obj, u"Owner")) {
            EXPECT_EQ(variantToInt64(*readProperty(obj, u"Owner").get()), 0x1234);
        }
        HostObject::fromReference(obj)->Free();
        // The old reference serves only as a key for the lookup, which gives null once the object
        // is released.
        EXPECT_EQ(HostObject::fromReference(obj), nullptr) << "Free releases it";
    }

    // The fixed databases are fetched, not made, and survive Free.
    void *firma = create(kxrb::Text(u"zg_FirmaDatabase").get(), nullptr, -1);
    void *system = create(kxrb::Text(u"ZG_SYSTEMDATABASE").get(), nullptr, -1);
    EXPECT_EQ(firma, HostData::instance().companyDatabase()->reference());
    EXPECT_EQ(system, HostData::instance().systemDatabase()->reference());
    HostObject::fromReference(firma)->Free();
    // The cast below is unchecked; it relies on this check and on the earlier comparison with the
    // company database's own reference.
    ASSERT_NE(HostObject::fromReference(firma), nullptr);
    auto *db = static_cast<TkxDatabase *>(HostObject::fromReference(firma));
    kxrb::Text dbName;
    db->GetDatabaseName(dbName.out());
    EXPECT_EQ(dbName.utf8(), "FirmaDatabase");
    // Free must leave the shared database connected as well as alive, since other objects use the
    // same one.
    EXPECT_TRUE(db->GetConnected());
}

TEST_F(DatabaseProceduresTest, DatabaseNamesAreLogicalNeverPaths)
{
    TkxDatabase db;
    db.SetDatabaseName(kxrb::Text(u"systemdatabase").get());
    db.SetConnected(1);
    EXPECT_TRUE(db.GetConnected());
    TkxDatabase file;
    file.SetDatabaseName(kxrb::Text(u"/tmp/evil.db").get());
    // Setting the name accepts any text; it is connecting that refuses an unknown one. The file
    // check after it matters because SQLite can create a missing file when it opens one.
    EXPECT_THROW(file.SetConnected(1), kxrb::KxException);
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.db"));
}

TEST_F(DatabaseProceduresTest, LateBoundProperties)
{
    auto exist = entry<KxHP_rttiPropertyExist>(u"rttiPropertyExist");
    auto read = entry<KxHP_rttiPropertyRead>(u"rttiPropertyRead");
    auto write = entry<KxHP_rttiPropertyWrite>(u"rttiPropertyWrite");
    // The reference belongs to this local query and is good only while q exists.
    TkxQuery q;
    void *obj = q.reference();
    kxrb::Variant tag = kxrb::Variant::ofInt(7);
    write(obj, kxrb::Text(u"Tag").get(), tag.get());
    kxrb::Variant v;
    // Written as Tag and read as tag: property names ignore case, and the value comes back with
    // its integer type.
    read(obj, kxrb::Text(u"tag").get(), v.get());
    EXPECT_EQ(v.type(), kxvarInteger);
    EXPECT_EQ(v.get()->vInteger, 7);
    EXPECT_TRUE(exist(obj, kxrb::Text(u"Active").get()));
    EXPECT_FALSE(exist(obj, kxrb::Text(u"NoSuchProperty").get()));
    // Not a host object: nothing is read from or written to it.
    int foreign = 5;
    // The address of a plain int must be recognised as foreign before anything is read through it;
    // the write below would otherwise change the 5.
    EXPECT_FALSE(exist(&foreign, kxrb::Text(u"Tag").get()));
    kxrb::Variant none;
    read(&foreign, kxrb::Text(u"Tag").get(), none.get());
    EXPECT_EQ(none.type(), kxvarEmpty);
    write(&foreign, kxrb::Text(u"Tag").get(), tag.get());
    EXPECT_EQ(foreign, 5);
}

TEST_F(DatabaseProceduresTest, NamesDescriptionsAccountsAndQueryBuilder)
{
    void *resolver = entry<KxHP_TGetIDNumer_Create>(u"TGetIDNumer_Create")();
    auto select = entry<KxHP_TGetIDNumer_CreateSelect>(u"TGetIDNumer_CreateSelect");
    // The caller passes the number as text beforehand, and it remains as the answer when no row is
    // found.
    kxrb::Text name(u"7");
    select(resolver, kxrb::Text(u"towary").get(), nullptr, 7, name.inout());
    // A query of its own reads the same row, so the expected name comes from the database and is
    // not written into the test. Database and SQL are set before Open.
    auto q = std::make_unique<TkxQuery>();
    q->setDatabase(HostData::instance().companyDatabase()->reference());
    q->setSqlLines({u"SELECT NAZWA FROM TOWARY WHERE ID = 7"});
    q->Open();
    EXPECT_EQ(name.view(), q->field(0)->text());
    kxrb::Text missing(u"999");
    select(resolver, kxrb::Text(u"TOWARY").get(), nullptr, 999, missing.inout());
    EXPECT_EQ(missing.utf8(), "999") << "an unknown row keeps the caller's text";
    // An unknown number is tolerated, but a table argument that is more than a name is an error.
    EXPECT_THROW(
        select(resolver, kxrb::Text(u"TOWARY WHERE 1=1 --").get(), nullptr, 1, missing.inout()),
        kxrb::KxException);
    HostObject::fromReference(resolver)->Free();

    auto alias = entry<KxHP_PodajAliasZdefinicji>(u"PodajAliasZdefinicji");
    struct Alias {
        uint8_t automatic;
        const char16_t *table, *field;
        const char *description;
    };
    // The readable name turns underscores into blanks and keeps only the first capital: STAWKA_VAT
    // becomes Stawka vat. The table text with apostrophes matches no table, so the description for
    // any table applies.
    const Alias aliases[] = {
        {0, u"FAKTURY", u"DATA_WYSTAWIENIA", "Data wystawienia"},
        {0, u"kontrahenci", u"kod", "Kod kontrahenta"},
        {0, u"TOWARY", u"NAZWA", "Nazwa"},           // the description for any table
        {0, u"TOWARY", u"STAWKA_VAT", "STAWKA_VAT"}, // none: the field name
        {1, u"TOWARY", u"STAWKA_VAT", "Stawka vat"}, // none, automatic: readable name
        {0, u"X' OR '1'='1", u"NAZWA", "Nazwa"},
    };
    for (const Alias &a : aliases) {
        kxrb::Text r;
        alias(a.automatic, kxrb::Text(a.table).get(), kxrb::Text(a.field).get(), r.inout());
        EXPECT_EQ(r.utf8(), a.description) << kxrb::utf16ToUtf8(a.field);
    }

    auto account = entry<KxHP_GetKontoNpKoduStalegoINrKontrah>(u"GetKontoNpKoduStalegoINrKontrah");
    struct Account {
        const char16_t *code;
        int32_t contractor;
        const char *account;
    };
    // The contractor number is padded to five digits and never cut: 12 gives 00012, while 123456
    // keeps all six. An account number such as 201 works in place of a code, KASA gives an account
    // with no contractor part, and an unknown code gives an empty text.
    const Account accounts[] = {{u"ODBIORCY", 12, "201-00012"},
                                {u"dostawcy", 123456, "202-123456"},
                                {u"201", 3, "201-00003"},
                                {u"KASA", 0, "100"},
                                {u"NIEZNANY", 5, ""}};
    for (const Account &a : accounts) {
        kxrb::Text r(u"Brak funkcji: GetKontoNpKoduStalegoINrKontrah");
        account(kxrb::Text(a.code).get(), a.contractor, 0, r.inout());
        EXPECT_EQ(r.utf8(), a.account) << kxrb::utf16ToUtf8(a.code);
    }

    auto add = entry<KxHP_G_AddProcDefRB>(u"G_AddProcDefRB");
    add(kxrb::Text(u"FAKTURY").get(), kxrb::Text(u"F").get(), 0);
    add(kxrb::Text(u"KONTRAHENCI").get(), kxrb::Text(u"K").get(), 0);
    // Additions accumulate in HostData across calls until the reset that follows.
    EXPECT_EQ(HostData::instance().reportTables().size(), 2u);
    add(nullptr, nullptr, 1);
    EXPECT_TRUE(HostData::instance().reportTables().empty()) << "two empty texts and true reset";
    // The preset x must be replaced by an empty text, not merely left alone.
    kxrb::Text where(u"x");
    entry<KxHP_G_WhereProcDefRB>(u"G_WhereProcDefRB")(where.inout());
    EXPECT_TRUE(where.empty());
    // These entries have to exist, as entry reports a missing name, and they answer 0 or null
    // here; the first must also accept a null argument.
    EXPECT_EQ(entry<KxHP_SearchExpression_RUN>(u"SearchExpression_RUN")(nullptr), 0);
    EXPECT_EQ(entry<KxHP_UTF8_Connect>(u"zg_UTF8ConnectionManager.Connect")(), 0);
    EXPECT_EQ(entry<KxHP_UTF8_Database>(u"zg_UTF8ConnectionManager.Database")(), nullptr);
    EXPECT_EQ(entry<KxHP_UTF8_UseDatabaseForRB>(u"zg_UTF8ConnectionManager.UseDatabaseForRB")(), 0);
}

} // namespace
