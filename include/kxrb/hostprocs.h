/*
 * kxRBcore SDK: the named host procedures the library calls back.
 *
 * The host registers one resolver with kxDefineProc; the library asks it for these names
 * (exactly as listed, dots and parentheses included) whenever it needs the service and
 * calls the entry it gets with the argument list given here. A missing procedure is never
 * an error: the library falls back to a fixed value. The list is the contract with the
 * host; the library never checks that an entry really has this shape.
 *
 * Argument conventions:
 *   text             KxStr, borrowed (the callee adds a reference to keep it)
 *   text result      an extra last argument KxStr *result, owned by the library and already
 *                    holding the fallback: a procedure that does not assign keeps it
 *   8-bit text       KxAnsiStr (code page 1250), results through KxAnsiStr *result
 *   flag / byte      uint8_t;  character: char16_t;  integer / colour: int32_t
 *   currency         KxCurrency (value x 10,000);  extended: KxExtended;  date-time: KxDateTime
 *   object           void *, a boundary object of either side
 *   interface result an extra last argument void **result (IKxUnknown *, one reference)
 *   variant result   an extra last argument KxVariant *result, initialised empty
 *   array of variants  a pointer to the first variant and the index of the last (N - 1)
 *   short text buffer  uint8_t *buffer (buffer[0] = length, then up to capacity bytes) and
 *                      the capacity (255)
 */
#ifndef KXRB_HOSTPROCS_H
#define KXRB_HOSTPROCS_H

#include "kxrb/types.h"

#ifdef __cplusplus
/* Fixes the names and the call shapes of the procedures a host offers to the library.
   KXRB_HOST_PROCEDURES pairs a C identifier with the text handed to the resolver; the two differ
   where the text has dots or parentheses, which an identifier cannot contain. An entry arrives as
   a pointer-sized integer and is cast to the KxHP_ type of the same identifier, so nothing but
   these typedefs ties the caller's arguments to the callee's. A changed name, argument order or
   width therefore has to be changed on both sides together. */
struct iTkxReport;
#else
/* C does not make a struct tag a type name by itself, so the typedef lets C code write iTkxReport
   as C++ code can. */
typedef struct iTkxReport iTkxReport;
#endif

/* X(identifier, "name"): every procedure of the table, in the table's order. */
#define KXRB_HOST_PROCEDURES(X)                                                                    \
    X(G_WhereProcDefRB, "G_WhereProcDefRB")                                                        \
    X(G_AddProcDefRB, "G_AddProcDefRB")                                                            \
    X(G_ExecuteTableNameProc, "G_ExecuteTableNameProc")                                            \
    X(G_DrukDoPlikTekstowy, "G_DrukDoPlikTekstowy")                                                \
    X(SearchExpression_RUN, "SearchExpression_RUN")                                                \
    X(GetDateRF, "GetDateRF")                                                                      \
    X(StrToInt0, "StrToInt0")                                                                      \
    X(GetIloscPol, "GetIloscPol")                                                                  \
    X(GetNazwaPola, "GetNazwaPola")                                                                \
    X(PodajAliasZdefinicji, "PodajAliasZdefinicji")                                                \
    X(TGetIDNumer_Create, "TGetIDNumer_Create")                                                    \
    X(TGetIDNumer_CreateSelect, "TGetIDNumer_CreateSelect")                                        \
    X(Konfig_AktUserName, "Konfig_AktUserName")                                                    \
    X(zg_UserId, "zg_UserId")                                                                      \
    X(zg_SystemTransBrowse_PodajZQuery, "zg_SystemTransBrowse_PodajZQuery")                        \
    X(zg_NazProg_JestDysData, "zg_NazProg.JestDysData")                                            \
    X(zg_NazProg_DaneDystrybutora, "zg_NazProg.DaneDystrybutora(DANEDYSTRYB_NAZWA_PROGRAMU)")      \
    X(GetFileVersionInfoParam, "GetFileVersionInfoParam(fvFileVersion)")                           \
    X(GetZnakSterujacy, "GetZnakSterujacy")                                                        \
    X(Zastap, "Zastap")                                                                            \
    X(ZastapF, "ZastapF")                                                                          \
    X(convertToString, "convertToString")                                                          \
    X(convertToAnsiString, "convertToAnsiString")                                                  \
    X(PodajTekstAsk, "PodajTekstAsk")                                                              \
    X(Slownie, "Slownie")                                                                          \
    X(SlownieAng, "SlownieAng")                                                                    \
    X(StrStToCurr, "StrStToCurr")                                                                  \
    X(ZAOK, "ZAOK")                                                                                \
    X(ZaokGora, "ZaokGora")                                                                        \
    X(ZaokDol, "ZaokDol")                                                                          \
    X(GetKontoNpKoduStalegoINrKontrah, "GetKontoNpKoduStalegoINrKontrah")                          \
    X(AdresUlica, "AdresUlica")                                                                    \
    X(AdresPoczta, "AdresPoczta")                                                                  \
    X(AdresPelny, "AdresPelny")                                                                    \
    X(Miesiac, "Miesiac")                                                                          \
    X(DzienTygodnia, "DzienTygodnia")                                                              \
    X(DzienTygodniaSkrot, "DzienTygodniaSkrot")                                                    \
    X(SlowoDni, "SlowoDni")                                                                        \
    X(GetRomanMonthName, "GetRomanMonthName")                                                      \
    X(IloscCzasToStr, "IloscCzasToStr")                                                            \
    X(zgGodzinyUtil2Zmiana, "zgGodzinyUtil2Zmiana")                                                \
    X(zgGodzinyUtil3Zmiana, "zgGodzinyUtil3Zmiana")                                                \
    X(kxAnsiCompareStr, "kxAnsiCompareStr")                                                        \
    X(kxAnsiCompareTxt, "kxAnsiCompareTxt")                                                        \
    X(Inf, "Inf")                                                                                  \
    X(BladOk, "BladOk")                                                                            \
    X(KodujDekodujRF, "KodujDekodujRF")                                                            \
    X(KonfQIR_GmWydrDefTxtSeparator, "KonfQIR.GmWydrDefTxtSeparator")                              \
    X(zg_InterfaceProp_KolorEditInActiv, "zg_InterfaceProp.KolorEditInActiv")                      \
    X(zg_InterfaceProp_KolorEditActiv, "zg_InterfaceProp.KolorEditActiv")                          \
    X(ShowKlepsydra, "ShowKlepsydra")                                                              \
    X(HideKlepsydra, "HideKlepsydra")                                                              \
    X(CreateDBGrid, "CreateDBGrid")                                                                \
    X(PrepareDBGridColumn, "PrepareDBGridColumn")                                                  \
    X(DBGridSetDataSource, "DBGridSetDataSource")                                                  \
    X(UTF8_UseDatabaseForRB, "zg_UTF8ConnectionManager.UseDatabaseForRB")                          \
    X(UTF8_UseDatabaseForRB_set, "zg_UTF8ConnectionManager.UseDatabaseForRB_set")                  \
    X(UTF8_Connect, "zg_UTF8ConnectionManager.Connect")                                            \
    X(UTF8_Database, "zg_UTF8ConnectionManager.Database")                                          \
    X(UTF8_CanForceDisconnect_set, "zg_UTF8ConnectionManager.CanForceDisconnect_set")              \
    X(kxCrateOrginObject, "kxCrateOrginObject")                                                    \
    X(rttiPropertyExist, "rttiPropertyExist")                                                      \
    X(rttiPropertyRead, "rttiPropertyRead")                                                        \
    X(rttiPropertyWrite, "rttiPropertyWrite")

/* The entry types, one per procedure (KxHP_ + identifier). */
typedef void(KXRB_CALL *KxHP_G_WhereProcDefRB)(KxStr *result);
/* Both texts are only borrowed for the call, so an entry that collects tables for later use has to
   take its own reference to each. */
typedef void(KXRB_CALL *KxHP_G_AddProcDefRB)(KxStr tableName, KxStr tableAlias, uint8_t reset);
/* The interface comes back with one reference that now belongs to the library. */
typedef void(KXRB_CALL *KxHP_G_ExecuteTableNameProc)(void **result);
typedef uint8_t(KXRB_CALL *KxHP_G_DrukDoPlikTekstowy)(void);
/* Receives the report's interface pointer. Such interfaces do not count references, so holding on
   to the pointer does not keep the report alive. */
typedef uint8_t(KXRB_CALL *KxHP_SearchExpression_RUN)(struct iTkxReport *report);
/* period and periodStart are neighbouring bytes of the same type; exchanging them still compiles
   and changes the date asked for. */
typedef KxDateTime(KXRB_CALL *KxHP_GetDateRF)(int32_t code, uint8_t period, uint8_t periodStart,
                                              int32_t count);
/* There is no error result: with the host's reading rules " 42 " gives 42, while "4x" gives 0 just
   as "0" does. */
typedef int32_t(KXRB_CALL *KxHP_StrToInt0)(KxStr text);
/* Empty items count, so "a;b;" with ';' has 3 items, while the empty text has 0. */
typedef int32_t(KXRB_CALL *KxHP_GetIloscPol)(KxStr text, char16_t separator);
/* Items are numbered from 1, so a loop runs from 1 up to and including the number from
   GetIloscPol. Index 2 of "a;b;c" is "b"; an index without an item gives the empty text. */
typedef void(KXRB_CALL *KxHP_GetNazwaPola)(KxStr text, int32_t index, char16_t separator,
                                           KxStr *result);
typedef void(KXRB_CALL *KxHP_PodajAliasZdefinicji)(uint8_t autoDescription, KxStr tableAlias,
                                                   KxStr fieldName, KxStr *result);
typedef void *(KXRB_CALL *KxHP_TGetIDNumer_Create)(void);
/* resolver is an object pointer, not the TkxProcResolver registered with kxDefineProc. Being void
   *, it is accepted whatever object it points to, so the caller has to pass the right one. */
typedef void(KXRB_CALL *KxHP_TGetIDNumer_CreateSelect)(void *resolver, KxStr tableName, KxStr empty,
                                                       int32_t id, KxStr *result);
typedef void(KXRB_CALL *KxHP_Konfig_AktUserName)(KxStr *result);
typedef int32_t(KXRB_CALL *KxHP_zg_UserId)(void);
/* Column, table and condition have the same type, so only their order tells them apart. */
typedef void(KXRB_CALL *KxHP_zg_SystemTransBrowse_PodajZQuery)(KxStr column, KxStr table,
                                                               KxStr condition, KxStr *result);
typedef uint8_t(KXRB_CALL *KxHP_zg_NazProg_JestDysData)(void);
/* The parenthesised part of the listed name belongs to the name itself: it selects the entry
   during resolving and is not passed as an argument. The same holds for GetFileVersionInfoParam
   below. */
typedef void(KXRB_CALL *KxHP_zg_NazProg_DaneDystrybutora)(KxStr *result);
typedef void(KXRB_CALL *KxHP_GetFileVersionInfoParam)(KxStr *result);
/* code carries a TZnakiSterujace ordinal as int32_t, so the argument width does not depend on the
   size a compiler gives the enum. */
typedef void(KXRB_CALL *KxHP_GetZnakSterujacy)(int32_t code, KxStr *result);
/* where is passed by address and is the text to work on, not a result holding a fallback; the
   replaced text goes back through the same pointer. */
typedef int32_t(KXRB_CALL *KxHP_Zastap)(KxStr what, KxStr with, KxStr *where);
/* The order is what, with, where, unlike replaceAll in the host, which takes where first.
   Replacing "a" with "x" in "a-b-a" gives "x-b-x"; mixed-up arguments compile just as well. */
typedef void(KXRB_CALL *KxHP_ZastapF)(KxStr what, KxStr with, KxStr where, KxStr *result);
/* Bytes undefined in the code page become C1 controls of the same value, so text converted this
   way can be turned back into the same bytes. */
typedef void(KXRB_CALL *KxHP_convertToString)(KxAnsiStr text, KxStr *result);
/* This direction can lose data: a character outside code page 1250 arrives as "?". */
typedef void(KXRB_CALL *KxHP_convertToAnsiString)(KxStr text, KxAnsiStr *result);
/* The length byte comes before the text, so a capacity of 255 needs 256 bytes of memory, the last
   text byte being buffer[255]. "Jan" is stored as 3, 'J', 'a', 'n'; the length byte, not a
   terminator, marks the end. */
typedef void(KXRB_CALL *KxHP_PodajTekstAsk)(uint8_t *buffer, int32_t capacity, KxStr caption);
/* The amount is scaled: 123.45 is passed as 1234500 and reads "sto dwadzieścia trzy złote
   czterdzieści pięć groszy" with currency words, "sto dwadzieścia trzy 45/100" without. */
typedef void(KXRB_CALL *KxHP_Slownie)(uint8_t withCurrencyWords, uint8_t flag, int32_t param1,
                                      KxCurrency amount, int32_t param2, KxStr *result);
/* Not interchangeable with Slownie: flag2 stands before the result, so an entry of the Slownie
   shape would take that byte for the result pointer. */
typedef void(KXRB_CALL *KxHP_SlownieAng)(uint8_t withCurrencyWords, uint8_t flag, int32_t param1,
                                         KxCurrency amount, int32_t param2, uint8_t flag2,
                                         KxStr *result);
/* The return value is already scaled by 10,000, so 12.50 comes back as 125000 and must not be
   multiplied again. */
typedef KxCurrency(KXRB_CALL *KxHP_StrStToCurr)(KxStr text);
/* ZAOK, ZaokGora and ZaokDol have identical types, so resolving one in place of another goes
   unnoticed until the numbers differ. The value comes in as KxExtended but leaves as KxCurrency,
   which holds no more than four decimal places. */
typedef KxCurrency(KXRB_CALL *KxHP_ZAOK)(uint8_t precision, KxExtended value);
typedef KxCurrency(KXRB_CALL *KxHP_ZaokGora)(uint8_t precision, KxExtended value);
typedef KxCurrency(KXRB_CALL *KxHP_ZaokDol)(uint8_t precision, KxExtended value);
typedef void(KXRB_CALL *KxHP_GetKontoNpKoduStalegoINrKontrah)(KxStr fixedAccountCode,
                                                              int32_t contractorNumber,
                                                              uint8_t flag, KxStr *result);
/* These five texts appear in the same order in AdresPelny, which puts postalCode in front of them.
   Keep the two lists in step, as all the arguments have one type. */
typedef void(KXRB_CALL *KxHP_AdresUlica)(KxStr postOffice, KxStr locality, KxStr street,
                                         KxStr houseNumber, KxStr flatNumber, KxStr *result);
typedef void(KXRB_CALL *KxHP_AdresPoczta)(KxStr postalCode, KxStr postOffice, KxStr *result);
typedef void(KXRB_CALL *KxHP_AdresPelny)(KxStr postalCode, KxStr postOffice, KxStr locality,
                                         KxStr street, KxStr houseNumber, KxStr flatNumber,
                                         KxStr *result);
/* For a month it cannot name, an entry can leave *result alone, and the library's fallback then
   stays in place. */
typedef void(KXRB_CALL *KxHP_Miesiac)(int32_t month, KxStr *result);
typedef void(KXRB_CALL *KxHP_DzienTygodnia)(int32_t day, KxStr *result);
typedef void(KXRB_CALL *KxHP_DzienTygodniaSkrot)(int32_t day, KxStr *result);
typedef void(KXRB_CALL *KxHP_SlowoDni)(int32_t days, uint8_t withNumber, KxStr *result);
typedef void(KXRB_CALL *KxHP_GetRomanMonthName)(int32_t month, KxStr *result);
/* Date-times count in days, as the working-time code shows by multiplying them by 1440 to get
   minutes: an hour and a half is 0.0625. */
typedef void(KXRB_CALL *KxHP_IloscCzasToStr)(KxDateTime time, KxStr *result);
/* Only the identifier crosses the boundary; the host finds the start and end times itself and
   answers 0 for an unknown day. Hours are scaled like currency: 450 minutes on the shift are 7.5
   hours, returned as 75000. */
typedef KxCurrency(KXRB_CALL *KxHP_zgGodzinyUtil2Zmiana)(int32_t workingDayId);
/* Same scaling for the shift from 22:00 to 6:00; 20 minutes give 3333, a third of an hour cut to
   four decimal places. */
typedef KxCurrency(KXRB_CALL *KxHP_zgGodzinyUtil3Zmiana)(int32_t workingDayId);
/* The host has two Polish comparisons: one puts "ala" before "Ala", the other answers 0 for that
   pair. A sorted list and the search in it have to use the same one. */
typedef int32_t(KXRB_CALL *KxHP_kxAnsiCompareStr)(KxStr first, KxStr second, int32_t mode);
typedef int32_t(KXRB_CALL *KxHP_kxAnsiCompareTxt)(KxStr first, KxStr second, int32_t mode);
typedef void(KXRB_CALL *KxHP_Inf)(KxStr message, int32_t param);
typedef void(KXRB_CALL *KxHP_BladOk)(KxStr message, int32_t param);
/* stream is the address of a pointer, so an entry has to dereference it once to reach the stream
   object. */
typedef void(KXRB_CALL *KxHP_KodujDekodujRF)(void **stream);
typedef void(KXRB_CALL *KxHP_KonfQIR_GmWydrDefTxtSeparator)(KxStr *result);
typedef int32_t(KXRB_CALL *KxHP_zg_InterfaceProp_KolorEditInActiv)(void);
typedef int32_t(KXRB_CALL *KxHP_zg_InterfaceProp_KolorEditActiv)(void);
/* Neither this nor HideKlepsydra carries a handle or a count, so the caller has to pair the calls
   itself, also when the work in between fails. */
typedef void(KXRB_CALL *KxHP_ShowKlepsydra)(void);
typedef void(KXRB_CALL *KxHP_HideKlepsydra)(void);
/* The returned object is the grid argument of PrepareDBGridColumn and DBGridSetDataSource, so this
   call has to come first. */
typedef void *(KXRB_CALL *KxHP_CreateDBGrid)(void *parentWindow);
typedef void(KXRB_CALL *KxHP_PrepareDBGridColumn)(void *grid, KxStr fieldName, KxStr displayLabel,
                                                  int32_t colour, uint8_t flag);
typedef void(KXRB_CALL *KxHP_DBGridSetDataSource)(void *grid, void *dataSource);
typedef uint8_t(KXRB_CALL *KxHP_UTF8_UseDatabaseForRB)(void);
/* Reading and writing the setting are two separately resolved entries, so a host may offer one
   without the other. */
typedef void(KXRB_CALL *KxHP_UTF8_UseDatabaseForRB_set)(uint8_t value);
typedef uint8_t(KXRB_CALL *KxHP_UTF8_Connect)(void);
typedef void *(KXRB_CALL *KxHP_UTF8_Database)(void);
typedef void(KXRB_CALL *KxHP_UTF8_CanForceDisconnect_set)(uint8_t value);
/* high is the index of the last argument, not their number: three variants give 2 and an empty
   list gives -1, so a loop has to run while i <= high. */
typedef void *(KXRB_CALL *KxHP_kxCrateOrginObject)(KxStr className, const KxVariant *args,
                                                   int32_t high);
typedef uint8_t(KXRB_CALL *KxHP_rttiPropertyExist)(void *object, KxStr propertyName);
/* *result starts empty, so an entry that finds nothing can leave it so; rttiPropertyExist is the
   way to tell a missing property from an empty value. */
typedef void(KXRB_CALL *KxHP_rttiPropertyRead)(void *object, KxStr propertyName, KxVariant *result);
/* The variant is passed by address although it is the input here, unlike texts, which are passed
   by value. */
typedef void(KXRB_CALL *KxHP_rttiPropertyWrite)(void *object, KxStr propertyName, KxVariant *value);

/* Control codes of text printers, the argument of GetZnakSterujacy (ordinals fixed): five
 * print pitches and the switches for bold and italic. */
typedef enum TZnakiSterujace {
    /* The number in a pitch name is not its code: for zs17CPI the procedure receives 3, not 17. */
    zs10CPI = 0,
    zs12CPI = 1,
    zs15CPI = 2,
    zs17CPI = 3,
    zs20CPI = 4,
    /* Bold and italic each have separate on and off codes, so text after a switched-on style needs
       the matching off code, 6 after 5 and 8 after 7. */
    zsBoldOn = 5,
    zsBoldOff = 6,
    zsItalicOn = 7,
    zsItalicOff = 8
} TZnakiSterujace;

#endif /* KXRB_HOSTPROCS_H */
