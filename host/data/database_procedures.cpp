/*
 * Database-backed host procedures (see database_procedures.h).
 */
#include "data/database_procedures.h"

#include <cctype>
#include <type_traits>

#include "data/condition_filter.h"
#include "data/host_data.h"
#include "data/host_object.h"
#include "data/id_resolver.h"
#include "data/object_factory.h"
#include "data/sql_dialect.h"
#include "data/values.h"
#include "procs/procedures.h"

namespace kxhost
{

namespace
{

std::optional<std::string> configValue(std::string_view key)
{
    SqliteStatement s =
        HostData::instance().system().prepare("SELECT WARTOSC FROM KONFIGURACJA WHERE KLUCZ = ?1");
    s.bindText(1, key);
    // A missing key and a NULL value both come back as no value, so callers have one case to
    // handle.
    if (!s.step() || s.isNull(0))
        return std::nullopt;
    return s.columnText(0);
}

// Turns a column name into a readable label: "NAZWA_KLIENTA" becomes "Nazwa klienta". Only A-Z and
// a-z change case; other letters, such as Polish ones, pass through as they are.
std::u16string prettyFieldName(std::u16string_view name)
{
    std::u16string out;
    bool first = true;
    for (char16_t c : name) {
        if (c == u'_') {
            // An underscore does not use up the capital: "_NAZWA" becomes " Nazwa".
            out.push_back(u' ');
            continue;
        }
        if (first)
            out.push_back(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        else
            out.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        first = false;
    }
    return out;
}

} // namespace

// Gives -1 if no user is configured, and also if the configured one has no row or is not active.
// The check runs on each call, so deactivating a user takes effect at once.
int32_t currentUserId()
{
    std::optional<std::string> id = configValue("AKT_UZYTKOWNIK_ID");
    if (!id)
        return -1;
    SqliteStatement s = HostData::instance().system().prepare(
        "SELECT ID FROM UZYTKOWNICY WHERE ID = ?1 AND AKTYWNY = 1");
    s.bindText(1, *id);
    return s.step() ? int32_t(s.columnInt(0)) : -1;
}

std::u16string currentUserName()
{
    SqliteStatement s =
        HostData::instance().system().prepare("SELECT NAZWA FROM UZYTKOWNICY WHERE ID = ?1");
    // Without a valid user the id is -1; when no row has that id, the name is empty.
    s.bindInt(1, currentUserId());
    return s.step() ? kxrb::utf8ToUtf16(s.columnText(0)) : std::u16string();
}

std::optional<std::u16string> lookupColumnValue(std::u16string_view column,
                                                std::u16string_view table,
                                                std::u16string_view condition)
{
    SqliteConnection &db = HostData::instance().system();
    // Table and column names cannot be bound as parameters, so they enter the SQL as text. That is
    // why each must be a plain identifier found in the catalogue, and why the catalogue's spelling
    // is used instead of the caller's. The table comes first, since the column is looked up within
    // it.
    const std::string t =
        isPlainIdentifier(table) ? db.catalogueTableName(kxrb::utf16ToUtf8(table)) : std::string();
    if (t.empty())
        raiseDatabaseError(u"Nieznana tabela: '" + std::u16string(table) + u"'");
    const std::string c = isPlainIdentifier(column)
                              ? db.catalogueColumnName(t, kxrb::utf16ToUtf8(column))
                              : std::string();
    if (c.empty())
        raiseDatabaseError(u"Nieznana kolumna: '" + std::u16string(column) + u"' w tabeli " +
                           std::u16string(table));
    // Raises on text outside the grammar, before any statement is prepared.
    CompiledCondition where = compileCondition(condition, t, db.columnsOf(t));
    std::string sql = "SELECT " + quoteIdentifier(c) + " FROM " + quoteIdentifier(t);
    // An empty condition compiles to empty SQL; a bare WHERE would be a syntax error.
    if (!where.sql.empty())
        sql += " WHERE " + where.sql;
    // There is no ORDER BY, so if several rows match, which one is returned is up to SQLite. A
    // caller that needs a certain row must give a condition only that row meets.
    sql += " LIMIT 1";
    SqliteStatement s = db.prepare(sql);
    // SQLite numbers parameters from 1, and values are in the order of the "?" marks, so the first
    // value goes to 1, the second to 2. The order must not change between compiling and binding.
    int i = 1;
    for (const Value &v : where.values) {
        if (v.kind == Value::Kind::Integer)
            s.bindInt(i++, v.i);
        else if (v.kind == Value::Kind::Real)
            s.bindDouble(i++, v.r);
        else
            s.bindText(i++, v.bytes);
    }
    if (!s.step())
        return std::nullopt;
    return kxrb::utf8ToUtf16(s.columnText(0));
}

// In the query, TABELA = '' is 0 for a row of the given table and 1 for a general one, so
// ascending order puts the specific row first and LIMIT 1 keeps it. SQLite's built-in upper()
// folds ASCII letters only, so names with other letters must match in case. Without a row, the
// result is the prettified name or the name unchanged, depending on autoDescription.
std::u16string fieldDescription(bool autoDescription, std::u16string_view tableAlias,
                                std::u16string_view fieldName)
{
    // A description for the table first, then one for the field in any table.
    SqliteStatement s = HostData::instance().system().prepare(
        "SELECT OPIS FROM OPISY_POL WHERE upper(POLE) = upper(?2) "
        "AND (upper(TABELA) = upper(?1) OR TABELA = '') ORDER BY TABELA = '' LIMIT 1");
    // Bound by number: ?1 is the table although ?2 comes first in the text.
    s.bindText(1, kxrb::utf16ToUtf8(tableAlias));
    s.bindText(2, kxrb::utf16ToUtf8(fieldName));
    if (s.step())
        return kxrb::utf8ToUtf16(s.columnText(0));
    return autoDescription ? prettyFieldName(fieldName) : std::u16string(fieldName);
}

// Builds an account number from a code and a contractor. If "201" has no row in KONTA_STALE, it is
// taken as the account itself, and contractor 42 gives "201-00042". A row in the table takes
// precedence over reading the code as an account.
std::u16string contractorAccount(std::u16string_view fixedAccountCode, int32_t contractorNumber)
{
    std::string code = kxrb::utf16ToUtf8(fixedAccountCode);
    SqliteStatement s = HostData::instance().system().prepare(
        "SELECT KONTO FROM KONTA_STALE WHERE KOD = ?1 COLLATE NOCASE");
    s.bindText(1, code);
    std::string account;
    if (s.step()) {
        account = s.columnText(0);
    } else {
        // A code that is itself an account number ("201", "202-1") is taken as it stands.
        bool isAccount = !code.empty();
        // Digits and hyphens only; an empty code does not count. The cast to unsigned char is
        // needed because std::isdigit is undefined for negative values, which bytes of non-ASCII
        // UTF-8 text can be.
        for (char ch : code)
            isAccount = isAccount && (std::isdigit((unsigned char)ch) || ch == '-');
        // An unknown code gives empty text, without a contractor suffix.
        if (!isAccount)
            return {};
        account = code;
    }
    // Zero or a negative number means no contractor, and the account is returned without a suffix.
    if (contractorNumber > 0) {
        std::string n = std::to_string(contractorNumber);
        // Padding sets a minimum of five digits and never cuts: 7 becomes "00007", 123456 stays
        // whole.
        if (n.size() < 5)
            n.insert(0, 5 - n.size(), '0');
        account += "-" + n;
    }
    return kxrb::utf8ToUtf16(account);
}

namespace hp
{

void KXRB_CALL G_WhereProcDefRB(KxStr *result)
{
    // The reference host adds no condition of its own to the report query builder.
    assignResult(result, u"");
}

void KXRB_CALL G_AddProcDefRB(KxStr tableName, KxStr tableAlias, uint8_t reset)
{
    auto &tables = HostData::instance().reportTables();
    // The list is kept in HostData and grows from call to call until a call with reset. Clearing
    // comes first, so reset with a table name leaves just that table, and reset with an empty name
    // leaves none.
    if (reset)
        tables.clear();
    if (kxStrLength(tableName) > 0)
        tables.emplace_back(viewOf(tableName), viewOf(tableAlias));
}

void KXRB_CALL G_ExecuteTableNameProc(void **result)
{
    // The collected tables need no further action here; no interface is handed back.
    *result = nullptr;
}

uint8_t KXRB_CALL SearchExpression_RUN(struct iTkxReport *)
{
    return 0;
}

void KXRB_CALL PodajAliasZdefinicji(uint8_t autoDescription, KxStr tableAlias, KxStr fieldName,
                                    KxStr *result)
{
    assignResult(result,
                 fieldDescription(autoDescription != 0, viewOf(tableAlias), viewOf(fieldName)));
}

void *KXRB_CALL TGetIDNumer_Create()
{
    // No pointer to the new object is kept here; the caller holds the only reference this function
    // gives out.
    return (new TGetIDNumer())->reference();
}

void KXRB_CALL TGetIDNumer_CreateSelect(void *resolver, KxStr tableName, KxStr, int32_t id,
                                        KxStr *result)
{
    // The reference comes from the caller, so its class is checked before use; an object of
    // another class raises.
    auto *r = dynamic_cast<TGetIDNumer *>(HostObject::fromReference(resolver));
    if (!r)
        raiseDatabaseError(u"TGetIDNumer_CreateSelect: nieprawidłowy obiekt");
    // A row that does not exist leaves the caller's text (normally the identifier).
    if (std::optional<std::u16string> name = r->nameOf(viewOf(tableName), id))
        assignResult(result, *name);
}

void KXRB_CALL Konfig_AktUserName(KxStr *result)
{
    assignResult(result, currentUserName());
}

int32_t KXRB_CALL zg_UserId()
{
    return currentUserId();
}

void KXRB_CALL zg_SystemTransBrowse_PodajZQuery(KxStr column, KxStr table, KxStr condition,
                                                KxStr *result)
{
    // No matching row becomes empty text, so the caller cannot tell it from a row whose value is
    // empty.
    assignResult(result,
                 lookupColumnValue(viewOf(column), viewOf(table), viewOf(condition)).value_or(u""));
}

void KXRB_CALL GetKontoNpKoduStalegoINrKontrah(KxStr fixedAccountCode, int32_t contractorNumber,
                                               uint8_t, KxStr *result)
{
    assignResult(result, contractorAccount(viewOf(fixedAccountCode), contractorNumber));
}

// The reference host has no separate UTF-8 connection: reports use the company database.
uint8_t KXRB_CALL UTF8_UseDatabaseForRB()
{
    // The flag is only stored and read back here; UTF8_Connect and UTF8_Database answer the same
    // whatever it holds.
    return HostData::instance().useUtf8Connection;
}
void KXRB_CALL UTF8_UseDatabaseForRB_set(uint8_t value)
{
    HostData::instance().useUtf8Connection = value != 0;
}
uint8_t KXRB_CALL UTF8_Connect()
{
    return 0;
}
void *KXRB_CALL UTF8_Database()
{
    return nullptr;
}
void KXRB_CALL UTF8_CanForceDisconnect_set(uint8_t value)
{
    // The callback is optional; when none is set, the value is dropped and not remembered.
    if (HostData::instance().onCanForceDisconnect)
        HostData::instance().onCanForceDisconnect(value != 0);
}

void *KXRB_CALL kxCrateOrginObject(KxStr className, const KxVariant *args, int32_t high)
{
    // high is the last index of args, not their number: 2 means three arguments and -1 means none,
    // hence the + 1.
    HostObject *obj = createHostObject(viewOf(className), args, high + 1);
    return obj ? obj->reference() : nullptr;
}

uint8_t KXRB_CALL rttiPropertyExist(void *object, KxStr propertyName)
{
    return propertyExists(object, viewOf(propertyName));
}

void KXRB_CALL rttiPropertyRead(void *object, KxStr propertyName, KxVariant *result)
{
    readPropertyInto(object, viewOf(propertyName), result);
}

void KXRB_CALL rttiPropertyWrite(void *object, KxStr propertyName, KxVariant *value)
{
    // A null value pointer skips the write without an error.
    if (value)
        writeProperty(object, viewOf(propertyName), *value);
}

} // namespace hp

// The assertion compares the function's type with the declared KxHP_ type, so a wrong parameter or
// calling convention fails to compile instead of corrupting a call through the table. The u"" in
// front joins with the plain literal and makes the whole name UTF-16, so name must be a string
// literal.
#define KXHOST_DB_ENTRY(id, name)                                                                  \
    static_assert(std::is_same_v<decltype(&hp::id), KxHP_##id>, "entry " #id " of wrong shape");   \
    registerHostProcedure(u"" name, &hp::id);

// A new entry needs a function in hp and a KxHP_ type with the same id. The registered name is
// separate and may differ, as with the UTF8_ functions, whose public names contain a dot that no
// C++ identifier can have.
void registerDatabaseProcedures()
{
    KXHOST_DB_ENTRY(G_WhereProcDefRB, "G_WhereProcDefRB")
    KXHOST_DB_ENTRY(G_AddProcDefRB, "G_AddProcDefRB")
    KXHOST_DB_ENTRY(G_ExecuteTableNameProc, "G_ExecuteTableNameProc")
    KXHOST_DB_ENTRY(SearchExpression_RUN, "SearchExpression_RUN")
    KXHOST_DB_ENTRY(PodajAliasZdefinicji, "PodajAliasZdefinicji")
    KXHOST_DB_ENTRY(TGetIDNumer_Create, "TGetIDNumer_Create")
    KXHOST_DB_ENTRY(TGetIDNumer_CreateSelect, "TGetIDNumer_CreateSelect")
    KXHOST_DB_ENTRY(Konfig_AktUserName, "Konfig_AktUserName")
    KXHOST_DB_ENTRY(zg_UserId, "zg_UserId")
    KXHOST_DB_ENTRY(zg_SystemTransBrowse_PodajZQuery, "zg_SystemTransBrowse_PodajZQuery")
    KXHOST_DB_ENTRY(GetKontoNpKoduStalegoINrKontrah, "GetKontoNpKoduStalegoINrKontrah")
    KXHOST_DB_ENTRY(UTF8_UseDatabaseForRB, "zg_UTF8ConnectionManager.UseDatabaseForRB")
    KXHOST_DB_ENTRY(UTF8_UseDatabaseForRB_set, "zg_UTF8ConnectionManager.UseDatabaseForRB_set")
    KXHOST_DB_ENTRY(UTF8_Connect, "zg_UTF8ConnectionManager.Connect")
    KXHOST_DB_ENTRY(UTF8_Database, "zg_UTF8ConnectionManager.Database")
    KXHOST_DB_ENTRY(UTF8_CanForceDisconnect_set, "zg_UTF8ConnectionManager.CanForceDisconnect_set")
    KXHOST_DB_ENTRY(kxCrateOrginObject, "kxCrateOrginObject")
    KXHOST_DB_ENTRY(rttiPropertyExist, "rttiPropertyExist")
    KXHOST_DB_ENTRY(rttiPropertyRead, "rttiPropertyRead")
    KXHOST_DB_ENTRY(rttiPropertyWrite, "rttiPropertyWrite")
}

#undef KXHOST_DB_ENTRY

} // namespace kxhost
