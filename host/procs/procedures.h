/*
 * The host procedures of the reference host: one entry per procedure name, with the exact
 * argument list of the SDK (kxrb/hostprocs.h), and the table from name to entry that the
 * host's resolver answers from.
 *
 * The entries here are thin: they convert the boundary types (borrowed texts in, result
 * texts assigned over the library's fallback) and call the pure functions of this folder.
 * Procedures that need the host's database are added to the table by the code that owns
 * that database, with registerHostProcedure.
 */
#ifndef KXHOST_PROCS_PROCEDURES_H
#define KXHOST_PROCS_PROCEDURES_H

#include <string_view>
#include <type_traits>

#include "kxrb/hostprocs.h"

namespace kxhost
{

// The entry registered for a procedure name (exact, case-sensitive), or null.
const void *hostProcedureEntry(std::u16string_view name);
// The same for a name ending in two NUL units, as the resolver receives it (measured while
// hashed).
const void *hostProcedureEntryZ(const char16_t *name);
// The resolver's answer for such a name: the entry into entry as a pointer-sized integer;
// entry is left as it is for a name without one.
void answerProcedureZ(const char16_t *name, KxVariant *entry);

// Adds or replaces the entry of a name; a null entry removes it. The entry must have the
// argument list the SDK gives for that name.
void registerHostProcedure(std::u16string_view name, const void *entry);

// Typed form: registerHostProcedure<KxHP_zg_UserId>(u"zg_UserId", &myUserId).
template <class Entry>
requires std::is_function_v<std::remove_pointer_t<Entry>>
void registerHostProcedure(std::u16string_view name, Entry entry)
{
    registerHostProcedure(name, reinterpret_cast<const void *>(entry));
}

// The entries, named after the SDK identifiers of their procedures.
namespace hp
{

uint8_t KXRB_CALL G_DrukDoPlikTekstowy();
KxDateTime KXRB_CALL GetDateRF(int32_t code, uint8_t period, uint8_t periodStart, int32_t count);
int32_t KXRB_CALL StrToInt0(KxStr text);
int32_t KXRB_CALL GetIloscPol(KxStr text, char16_t separator);
void KXRB_CALL GetNazwaPola(KxStr text, int32_t index, char16_t separator, KxStr *result);
uint8_t KXRB_CALL zg_NazProg_JestDysData();
void KXRB_CALL zg_NazProg_DaneDystrybutora(KxStr *result);
void KXRB_CALL GetFileVersionInfoParam(KxStr *result);
void KXRB_CALL GetZnakSterujacy(int32_t code, KxStr *result);
int32_t KXRB_CALL Zastap(KxStr what, KxStr with, KxStr *where);
void KXRB_CALL ZastapF(KxStr what, KxStr with, KxStr where, KxStr *result);
void KXRB_CALL convertToString(KxAnsiStr text, KxStr *result);
void KXRB_CALL convertToAnsiString(KxStr text, KxAnsiStr *result);
void KXRB_CALL PodajTekstAsk(uint8_t *buffer, int32_t capacity, KxStr caption);
void KXRB_CALL Slownie(uint8_t withCurrencyWords, uint8_t flag, int32_t param1, KxCurrency amount,
                       int32_t param2, KxStr *result);
void KXRB_CALL SlownieAng(uint8_t withCurrencyWords, uint8_t flag, int32_t param1,
                          KxCurrency amount, int32_t param2, uint8_t flag2, KxStr *result);
KxCurrency KXRB_CALL StrStToCurr(KxStr text);
KxCurrency KXRB_CALL ZAOK(uint8_t precision, KxExtended value);
KxCurrency KXRB_CALL ZaokGora(uint8_t precision, KxExtended value);
KxCurrency KXRB_CALL ZaokDol(uint8_t precision, KxExtended value);
void KXRB_CALL AdresUlica(KxStr postOffice, KxStr locality, KxStr street, KxStr houseNumber,
                          KxStr flatNumber, KxStr *result);
void KXRB_CALL AdresPoczta(KxStr postalCode, KxStr postOffice, KxStr *result);
void KXRB_CALL AdresPelny(KxStr postalCode, KxStr postOffice, KxStr locality, KxStr street,
                          KxStr houseNumber, KxStr flatNumber, KxStr *result);
void KXRB_CALL Miesiac(int32_t month, KxStr *result);
void KXRB_CALL DzienTygodnia(int32_t day, KxStr *result);
void KXRB_CALL DzienTygodniaSkrot(int32_t day, KxStr *result);
void KXRB_CALL SlowoDni(int32_t days, uint8_t withNumber, KxStr *result);
void KXRB_CALL GetRomanMonthName(int32_t month, KxStr *result);
void KXRB_CALL IloscCzasToStr(KxDateTime time, KxStr *result);
KxCurrency KXRB_CALL zgGodzinyUtil2Zmiana(int32_t workingDayId);
KxCurrency KXRB_CALL zgGodzinyUtil3Zmiana(int32_t workingDayId);
int32_t KXRB_CALL kxAnsiCompareStr(KxStr first, KxStr second, int32_t mode);
int32_t KXRB_CALL kxAnsiCompareTxt(KxStr first, KxStr second, int32_t mode);
void KXRB_CALL Inf(KxStr message, int32_t param);
void KXRB_CALL BladOk(KxStr message, int32_t param);
void KXRB_CALL KonfQIR_GmWydrDefTxtSeparator(KxStr *result);
int32_t KXRB_CALL zg_InterfaceProp_KolorEditInActiv();
int32_t KXRB_CALL zg_InterfaceProp_KolorEditActiv();
void KXRB_CALL ShowKlepsydra();
void KXRB_CALL HideKlepsydra();

} // namespace hp

} // namespace kxhost

#endif
