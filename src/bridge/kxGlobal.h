// The library's side of the named host procedures: one wrapper per procedure.
//
// Each wrapper resolves its name on every call, calls the host procedure when there is
// one, and otherwise yields the fixed fallback without a message or an error. Text results
// are preset to the fallback before the call, so a procedure that does not assign its
// result leaves the fallback in place. Errors raised by a host procedure propagate.
// No other code of the library calls the resolver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kxrb/hostprocs.h"
#include "kxrb/object.hpp"

namespace kxGlobal
{

using kxrb::Text;
using kxrb::Variant;

Text G_WhereProcDefRB();
void G_AddProcDefRB(const Text &tableName, const Text &tableAlias, bool reset);
void G_ExecuteTableNameProc();
bool G_DrukDoPlikTekstowy();
bool SearchExpression_RUN(iTkxReport *report);
KxDateTime GetDateRF(int32_t code, bool period, bool periodStart, int32_t count);
int32_t StrToInt0(const Text &text);
int32_t GetIloscPol(const Text &text, char16_t separator);
Text GetNazwaPola(const Text &text, int32_t index, char16_t separator);
Text PodajAliasZdefinicji(bool autoDescription, const Text &tableAlias, const Text &fieldName);
void *TGetIDNumer_Create();
// Leaves result unchanged when the host lacks the procedure.
void TGetIDNumer_CreateSelect(void *resolver, const Text &tableName, int32_t id, Text &result);
Text Konfig_AktUserName();
int32_t zg_UserId();
Text zg_SystemTransBrowse_PodajZQuery(const Text &column, const Text &table, const Text &condition);
bool zg_NazProg_JestDysData();
Text zg_NazProg_DaneDystrybutora();
Text GetFileVersionInfoParam();
Text GetZnakSterujacy(int32_t code);
// Rewrites where in place; -1 and where unchanged when the host lacks it.
int32_t Zastap(const Text &what, const Text &with, Text &where);
Text ZastapF(const Text &what, const Text &with, const Text &where);
Text convertToString(std::string_view ansi);
std::string convertToAnsiString(const Text &text);
// buffer: a length-prefixed single-byte text of capacity 255 (256 bytes).
void PodajTekstAsk(uint8_t *buffer, const Text &caption);
Text Slownie(bool withCurrencyWords, bool flag, int32_t param1, KxCurrency amount, int32_t param2);
Text SlownieAng(bool withCurrencyWords, bool flag, int32_t param1, KxCurrency amount,
                int32_t param2, bool flag2);
KxCurrency StrStToCurr(const Text &text);
KxCurrency ZAOK(uint8_t precision, KxExtended value);
KxCurrency ZaokGora(uint8_t precision, KxExtended value);
KxCurrency ZaokDol(uint8_t precision, KxExtended value);
Text GetKontoNpKoduStalegoINrKontrah(const Text &fixedAccountCode, int32_t contractorNumber);
Text AdresUlica(const Text &postOffice, const Text &locality, const Text &street,
                const Text &houseNumber, const Text &flatNumber);
Text AdresPoczta(const Text &postalCode, const Text &postOffice);
Text AdresPelny(const Text &postalCode, const Text &postOffice, const Text &locality,
                const Text &street, const Text &houseNumber, const Text &flatNumber);
Text Miesiac(int32_t month);
Text DzienTygodnia(int32_t day);
Text DzienTygodniaSkrot(int32_t day);
Text SlowoDni(int32_t days, bool withNumber);
Text GetRomanMonthName(int32_t month);
Text IloscCzasToStr(KxDateTime time);
KxCurrency zgGodzinyUtil2Zmiana(int32_t workingDayId);
KxCurrency zgGodzinyUtil3Zmiana(int32_t workingDayId);
int32_t kxAnsiCompareStr(const Text &first, const Text &second);
int32_t kxAnsiCompareTxt(const Text &first, const Text &second);
void Inf(const Text &message);
void BladOk(const Text &message);
// stream: a library stream object, passed by reference so the host may replace it.
void KodujDekodujRF(void *&stream);
Text KonfQIR_GmWydrDefTxtSeparator();
int32_t zg_InterfaceProp_KolorEditInActiv();
int32_t zg_InterfaceProp_KolorEditActiv();
void ShowKlepsydra();
void HideKlepsydra();
void *CreateDBGrid(void *parentWindow);
void PrepareDBGridColumn(void *grid, const Text &fieldName, const Text &displayLabel,
                         int32_t colour, bool flag);
void DBGridSetDataSource(void *grid, void *dataSource);
bool UTF8_UseDatabaseForRB();
void UTF8_UseDatabaseForRB_set(bool value);
bool UTF8_Connect();
void *UTF8_Database();
void UTF8_CanForceDisconnect_set(bool value);
void *kxCrateOrginObject(const Text &className, const KxVariant *args, int32_t count);
bool rttiPropertyExist(void *object, const Text &propertyName);
Variant rttiPropertyRead(void *object, const Text &propertyName);
// The same, written straight into result (an empty variant of the caller's; it stays empty
// when the host lacks the procedure).
void rttiPropertyReadInto(void *object, KxStr propertyName, KxVariant *result);
void rttiPropertyWrite(void *object, const Text &propertyName, const Variant &value);

// The same calls, telling whether the host has the procedure at all (for the few steps
// whose fixed fallback would make the output plainly wrong, see EngineHostSteps.cpp).
bool TryZAOK(uint8_t precision, KxExtended value, KxCurrency &result);
bool TryAnsiCompareTxt(const Text &first, const Text &second, int32_t &result);
bool TryAnsiCompareStr(const Text &first, const Text &second, int32_t &result);

// The current local date and time, the fallback of GetDateRF.
KxDateTime currentDateTime();

} // namespace kxGlobal
