/*
 * The host procedures that answer from the host's databases and objects: the current
 * user, configuration look-ups, late-bound properties of host objects, object creation by
 * class name, the UTF-8 connection switches, the report query builder's table list,
 * identifier names, field descriptions and contractor accounts.
 *
 * registerDatabaseProcedures adds them to the procedure table of procs/procedures.h; the
 * host's databases must be open (HostData) before the library calls any of them.
 */
#ifndef KXHOST_DATA_DATABASE_PROCEDURES_H
#define KXHOST_DATA_DATABASE_PROCEDURES_H

#include <optional>
#include <string>

#include "kxrb/hostprocs.h"

namespace kxhost
{

void registerDatabaseProcedures();

// The pure parts, for the command line and the tests.
std::optional<std::u16string> lookupColumnValue(std::u16string_view column,
                                                std::u16string_view table,
                                                std::u16string_view condition);
std::u16string fieldDescription(bool autoDescription, std::u16string_view tableAlias,
                                std::u16string_view fieldName);
std::u16string contractorAccount(std::u16string_view fixedAccountCode, int32_t contractorNumber);
int32_t currentUserId();
std::u16string currentUserName();

namespace hp
{

void KXRB_CALL G_WhereProcDefRB(KxStr *result);
void KXRB_CALL G_AddProcDefRB(KxStr tableName, KxStr tableAlias, uint8_t reset);
void KXRB_CALL G_ExecuteTableNameProc(void **result);
uint8_t KXRB_CALL SearchExpression_RUN(struct iTkxReport *report);
void KXRB_CALL PodajAliasZdefinicji(uint8_t autoDescription, KxStr tableAlias, KxStr fieldName,
                                    KxStr *result);
void *KXRB_CALL TGetIDNumer_Create();
void KXRB_CALL TGetIDNumer_CreateSelect(void *resolver, KxStr tableName, KxStr empty, int32_t id,
                                        KxStr *result);
void KXRB_CALL Konfig_AktUserName(KxStr *result);
int32_t KXRB_CALL zg_UserId();
void KXRB_CALL zg_SystemTransBrowse_PodajZQuery(KxStr column, KxStr table, KxStr condition,
                                                KxStr *result);
void KXRB_CALL GetKontoNpKoduStalegoINrKontrah(KxStr fixedAccountCode, int32_t contractorNumber,
                                               uint8_t flag, KxStr *result);
uint8_t KXRB_CALL UTF8_UseDatabaseForRB();
void KXRB_CALL UTF8_UseDatabaseForRB_set(uint8_t value);
uint8_t KXRB_CALL UTF8_Connect();
void *KXRB_CALL UTF8_Database();
void KXRB_CALL UTF8_CanForceDisconnect_set(uint8_t value);
void *KXRB_CALL kxCrateOrginObject(KxStr className, const KxVariant *args, int32_t high);
uint8_t KXRB_CALL rttiPropertyExist(void *object, KxStr propertyName);
void KXRB_CALL rttiPropertyRead(void *object, KxStr propertyName, KxVariant *result);
void KXRB_CALL rttiPropertyWrite(void *object, KxStr propertyName, KxVariant *value);

} // namespace hp

} // namespace kxhost

#endif
