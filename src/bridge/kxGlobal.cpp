// Wrappers of the named host procedures (see kxGlobal.h for the common rules).
#include "bridge/kxGlobal.h"

#include <ctime>
#include <sys/time.h>

#include "bridge/HostProcResolver.h"
#include "kxrb/unknown.h"

namespace kxGlobal
{

namespace
{

// Shared by several text wrappers as their fallback. Others name the missing procedure instead, so
// check the individual wrapper before testing for this text.
constexpr char16_t kReadError[] = u"Błąd odczytu zmiennej...";

// Text result: preset to the fallback, handed to the procedure as its result variable.
template <class Fn, kx::ProcName Name, class... A>
Text callText(const char16_t *fallback, A... args)
{
    // A null fallback means a default-constructed Text, for wrappers that should show no message
    // when the procedure is absent.
    Text result = fallback ? Text(fallback) : Text();
    // The result slot is passed after all other arguments, so Fn must declare its result variable
    // last. Name is a template argument, which lets the lookup use the stored, doubly terminated
    // text without copying it.
    if (auto fn = kx::ResolveHostProcAs<Fn, Name>())
        fn(args..., result.inout());
    return result;
}

// R is deduced from the fallback, not from Fn, and the host's answer is converted to it. That is
// why call sites spell the type out, as in uint8_t(0) or static_cast<void *>(nullptr): a plain 0
// would make R an int, and a plain nullptr would make it nullptr_t.
template <class Fn, kx::ProcName Name, class R, class... A> R callValue(R fallback, A... args)
{
    if (auto fn = kx::ResolveHostProcAs<Fn, Name>())
        return fn(args...);
    return fallback;
}

// With no procedure the call silently does nothing, and the caller gets no sign of it.
template <class Fn, kx::ProcName Name, class... A> void callVoid(A... args)
{
    if (auto fn = kx::ResolveHostProcAs<Fn, Name>())
        fn(args...);
}

// Booleans cross to the host as one byte holding exactly 0 or 1. In the other direction the
// wrappers compare with != 0, so any nonzero byte from the host counts as true.
uint8_t flag(bool b)
{
    return b ? 1 : 0;
}

} // namespace

// Builds a day count whose whole part is the local date and whose fraction is the local time of
// day. For example, 2000-01-01 18:00 gives 36526.75.
KxDateTime currentDateTime()
{
    // Seconds and microseconds come from one reading, so the fraction always belongs to the second
    // it is added to.
    timeval tv;
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    tm local;
    localtime_r(&secs, &local);
    // Days from 1899-12-30 to the local calendar date, plus the local time of day.
    int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
    // The year is counted from March, so that a leap day falls at its end; January and February
    // become months 10 and 11 of the year before. For 2000-01-01, a = 1, yy = 6799 and mm = 10.
    int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    // All divisions are integer divisions and must stay so. For 2000-01-01 the sum is 1 + 306 +
    // 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
    long jdn = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    // Subtracting the day number of the base date makes 1899-12-30 day 0; 2451545 becomes 36526.
    double days = double(jdn - 2415019); // JDN of 1899-12-30
    // Taken from the clock reading, not from seconds elapsed since midnight, so a daylight saving
    // change does not shift it: 18:00 is 64800 / 86400 = 0.75.
    double frac =
        (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6) / 86400.0;
    return days + frac;
}

Text G_WhereProcDefRB()
{
    return callText<KxHP_G_WhereProcDefRB, u"G_WhereProcDefRB">(nullptr);
}

// As in the other wrappers, get() hands over the caller's text handle; the references keep the
// texts alive for the duration of the call.
void G_AddProcDefRB(const Text &tableName, const Text &tableAlias, bool reset)
{
    callVoid<KxHP_G_AddProcDefRB, u"G_AddProcDefRB">(tableName.get(), tableAlias.get(),
                                                     flag(reset));
}

void G_ExecuteTableNameProc()
{
    if (auto fn = kx::ResolveHostProcAs<KxHP_G_ExecuteTableNameProc, u"G_ExecuteTableNameProc">()) {
        // Starts as null so that a procedure that sets nothing leaves nothing to release.
        void *intf = nullptr;
        fn(&intf);
        // The library has no use for the interface: its reference is released at once.
        if (intf)
            static_cast<IKxUnknown *>(intf)->Release();
    }
}

bool G_DrukDoPlikTekstowy()
{
    return callValue<KxHP_G_DrukDoPlikTekstowy, u"G_DrukDoPlikTekstowy">(uint8_t(0)) != 0;
}

bool SearchExpression_RUN(iTkxReport *report)
{
    return callValue<KxHP_SearchExpression_RUN, u"SearchExpression_RUN">(uint8_t(0), report) != 0;
}

KxDateTime GetDateRF(int32_t code, bool period, bool periodStart, int32_t count)
{
    // Written out rather than sent through callValue, whose fallback argument would be computed on
    // every call; here the clock is read only when the host has no procedure.
    if (auto fn = kx::ResolveHostProcAs<KxHP_GetDateRF, u"GetDateRF">())
        return fn(code, flag(period), flag(periodStart), count);
    return currentDateTime();
}

int32_t StrToInt0(const Text &text)
{
    return callValue<KxHP_StrToInt0, u"StrToInt0">(int32_t(0), text.get());
}

// Splitting is left entirely to the host: the separator goes over as a single UTF-16 unit, and
// without the procedure the count is 0.
int32_t GetIloscPol(const Text &text, char16_t separator)
{
    return callValue<KxHP_GetIloscPol, u"GetIloscPol">(int32_t(0), text.get(), separator);
}

// The index is passed on unchecked, so its base and range are whatever the host procedure expects.
Text GetNazwaPola(const Text &text, int32_t index, char16_t separator)
{
    return callText<KxHP_GetNazwaPola, u"GetNazwaPola">(kReadError, text.get(), index, separator);
}

Text PodajAliasZdefinicji(bool autoDescription, const Text &tableAlias, const Text &fieldName)
{
    return callText<KxHP_PodajAliasZdefinicji, u"PodajAliasZdefinicji">(
        nullptr, flag(autoDescription), tableAlias.get(), fieldName.get());
}

void *TGetIDNumer_Create()
{
    return callValue<KxHP_TGetIDNumer_Create, u"TGetIDNumer_Create">(static_cast<void *>(nullptr));
}

// Cannot use callText, because result belongs to the caller and may already hold text, which must
// survive when there is no procedure. The host's third argument is fixed to null and is not
// offered to callers.
void TGetIDNumer_CreateSelect(void *resolver, const Text &tableName, int32_t id, Text &result)
{
    if (auto fn =
            kx::ResolveHostProcAs<KxHP_TGetIDNumer_CreateSelect, u"TGetIDNumer_CreateSelect">())
        fn(resolver, tableName.get(), nullptr, id, result.inout());
}

Text Konfig_AktUserName()
{
    return callText<KxHP_Konfig_AktUserName, u"Konfig_AktUserName">(kReadError);
}

// Without the procedure the answer is -1, so a 0 can only have come from the host.
int32_t zg_UserId()
{
    return callValue<KxHP_zg_UserId, u"zg_UserId">(int32_t(-1));
}

// The fallback is a readable message naming the procedure, so a missing one shows up as text
// wherever the result is used. A caller cannot tell it from a genuine answer except by comparing
// the text.
Text zg_SystemTransBrowse_PodajZQuery(const Text &column, const Text &table, const Text &condition)
{
    return callText<KxHP_zg_SystemTransBrowse_PodajZQuery, u"zg_SystemTransBrowse_PodajZQuery">(
        u"Brak funkcji: zg_SystemTransBrowse_PodajZQuery", column.get(), table.get(),
        condition.get());
}

// The name looked up contains a dot where the C++ name has an underscore. The string is what the
// resolver receives, so it must not be altered to match the function.
bool zg_NazProg_JestDysData()
{
    return callValue<KxHP_zg_NazProg_JestDysData, u"zg_NazProg.JestDysData">(uint8_t(0)) != 0;
}

// The parenthesised part belongs to the name being looked up; it is not an argument, and the
// procedure receives only the result slot.
Text zg_NazProg_DaneDystrybutora()
{
    return callText<KxHP_zg_NazProg_DaneDystrybutora,
                    u"zg_NazProg.DaneDystrybutora(DANEDYSTRYB_NAZWA_PROGRAMU)">(kReadError);
}

Text GetFileVersionInfoParam()
{
    return callText<KxHP_GetFileVersionInfoParam, u"GetFileVersionInfoParam(fvFileVersion)">(
        kReadError);
}

Text GetZnakSterujacy(int32_t code)
{
    return callText<KxHP_GetZnakSterujacy, u"GetZnakSterujacy">(kReadError, code);
}

// Edits the caller's text through inout() and returns the host's own number; ZastapF is the
// variant that leaves its input alone.
int32_t Zastap(const Text &what, const Text &with, Text &where)
{
    if (auto fn = kx::ResolveHostProcAs<KxHP_Zastap, u"Zastap">())
        return fn(what.get(), with.get(), where.inout());
    return -1;
}

// The source text is only read and the outcome comes back as a new Text. When the procedure is
// missing, the caller gets the message and not the unmodified source.
Text ZastapF(const Text &what, const Text &with, const Text &where)
{
    return callText<KxHP_ZastapF, u"ZastapF">(u"Brak funkcji: ZastapF", what.get(), with.get(),
                                              where.get());
}

Text convertToString(std::string_view ansi)
{
    // The host takes a counted single-byte string, so a temporary one is made from the view; the
    // view itself need not be NUL-terminated.
    KxAnsiStr a = kxAnsiNew(ansi.data(), int32_t(ansi.size()));
    // Frees the temporary on every way out, including an exception from the host. The returned
    // Text is complete before this destructor runs.
    struct Release {
        KxAnsiStr a;
        ~Release() { kxAnsiRelease(a); }
    } release{a};
    return callText<KxHP_convertToString, u"convertToString">(kReadError, a);
}

std::string convertToAnsiString(const Text &text)
{
    static const char fallback[] = "Brak funkcji: convertToAnsiString";
    // The result variable is preset as in callText, but by hand, since it is a raw single-byte
    // string. The size leaves out the terminating NUL of the literal.
    KxAnsiStr result = kxAnsiNew(fallback, int32_t(sizeof fallback - 1));
    if (auto fn = kx::ResolveHostProcAs<KxHP_convertToAnsiString, u"convertToAnsiString">()) {
        try {
            // The host gets the address of the variable and may put another string there, so the
            // releases below act on whatever result holds by then.
            fn(text.get(), &result);
        } catch (...) {
            // No guard object owns result, so it has to be released here before the host's
            // exception travels on.
            kxAnsiRelease(result);
            throw;
        }
    }
    // The text is copied out before the release, since the bytes belong to result. A null string
    // is read through an empty literal.
    std::string out(result ? result : "", size_t(kxAnsiLength(result)));
    kxAnsiRelease(result);
    return out;
}

// The capacity of 255 is fixed here and does not come from the caller, so every buffer passed in
// must have the full 256 bytes, length byte included.
void PodajTekstAsk(uint8_t *buffer, const Text &caption)
{
    callVoid<KxHP_PodajTekstAsk, u"PodajTekstAsk">(buffer, int32_t(255), caption.get());
}

Text Slownie(bool withCurrencyWords, bool flag2, int32_t param1, KxCurrency amount, int32_t param2)
{
    return callText<KxHP_Slownie, u"Slownie">(u"Brak funkcji: Słownie!", flag(withCurrencyWords),
                                              flag(flag2), param1, amount, param2);
}

Text SlownieAng(bool withCurrencyWords, bool flag2, int32_t param1, KxCurrency amount,
                int32_t param2, bool flag3)
{
    return callText<KxHP_SlownieAng, u"SlownieAng">(u"Brak funkcji: SłownieAng!",
                                                    flag(withCurrencyWords), flag(flag2), param1,
                                                    amount, param2, flag(flag3));
}

// Returns zero both for a missing procedure and for a text the host converts to zero.
KxCurrency StrStToCurr(const Text &text)
{
    return callValue<KxHP_StrStToCurr, u"StrStToCurr">(KxCurrency(0), text.get());
}

// Without the procedure this returns 0, not the unrounded value. Use TryZAOK where a lost amount
// would matter.
KxCurrency ZAOK(uint8_t precision, KxExtended value)
{
    return callValue<KxHP_ZAOK, u"ZAOK">(KxCurrency(0), precision, value);
}

KxCurrency ZaokGora(uint8_t precision, KxExtended value)
{
    return callValue<KxHP_ZaokGora, u"ZaokGora">(KxCurrency(0), precision, value);
}

KxCurrency ZaokDol(uint8_t precision, KxExtended value)
{
    return callValue<KxHP_ZaokDol, u"ZaokDol">(KxCurrency(0), precision, value);
}

// The last argument the host receives is a flag fixed to 0, which callers cannot set.
Text GetKontoNpKoduStalegoINrKontrah(const Text &fixedAccountCode, int32_t contractorNumber)
{
    return callText<KxHP_GetKontoNpKoduStalegoINrKontrah, u"GetKontoNpKoduStalegoINrKontrah">(
        u"Brak funkcji: GetKontoNpKoduStalegoINrKontrah", fixedAccountCode.get(), contractorNumber,
        uint8_t(0));
}

Text AdresUlica(const Text &postOffice, const Text &locality, const Text &street,
                const Text &houseNumber, const Text &flatNumber)
{
    return callText<KxHP_AdresUlica, u"AdresUlica">(u"Brak funkcji: AdresUlica", postOffice.get(),
                                                    locality.get(), street.get(), houseNumber.get(),
                                                    flatNumber.get());
}

Text AdresPoczta(const Text &postalCode, const Text &postOffice)
{
    return callText<KxHP_AdresPoczta, u"AdresPoczta">(u"Brak funkcji: AdresPoczta",
                                                      postalCode.get(), postOffice.get());
}

Text AdresPelny(const Text &postalCode, const Text &postOffice, const Text &locality,
                const Text &street, const Text &houseNumber, const Text &flatNumber)
{
    return callText<KxHP_AdresPelny, u"AdresPelny">(u"Brak funkcji: AdresPelny", postalCode.get(),
                                                    postOffice.get(), locality.get(), street.get(),
                                                    houseNumber.get(), flatNumber.get());
}

// The number is not range-checked here; what an impossible month yields is up to the host
// procedure.
Text Miesiac(int32_t month)
{
    return callText<KxHP_Miesiac, u"Miesiac">(u"Brak funkcji: Miesiac", month);
}

Text DzienTygodnia(int32_t day)
{
    return callText<KxHP_DzienTygodnia, u"DzienTygodnia">(u"Brak funkcji: DzienTygodnia", day);
}

Text DzienTygodniaSkrot(int32_t day)
{
    return callText<KxHP_DzienTygodniaSkrot, u"DzienTygodniaSkrot">(
        u"Brak funkcji: DzienTygodniaSkrot", day);
}

Text SlowoDni(int32_t days, bool withNumber)
{
    return callText<KxHP_SlowoDni, u"SlowoDni">(u"Brak funkcji: SlowoDni", days, flag(withNumber));
}

Text GetRomanMonthName(int32_t month)
{
    return callText<KxHP_GetRomanMonthName, u"GetRomanMonthName">(
        u"Brak funkcji: GetRomanMonthName", month);
}

Text IloscCzasToStr(KxDateTime time)
{
    return callText<KxHP_IloscCzasToStr, u"IloscCzasToStr">(u"Brak funkcji: IloscCzasToStr", time);
}

KxCurrency zgGodzinyUtil2Zmiana(int32_t workingDayId)
{
    return callValue<KxHP_zgGodzinyUtil2Zmiana, u"zgGodzinyUtil2Zmiana">(KxCurrency(0),
                                                                         workingDayId);
}

KxCurrency zgGodzinyUtil3Zmiana(int32_t workingDayId)
{
    return callValue<KxHP_zgGodzinyUtil3Zmiana, u"zgGodzinyUtil3Zmiana">(KxCurrency(0),
                                                                         workingDayId);
}

// The fallback is -1 even for two equal texts, so without the host procedure nothing compares as
// equal. TryAnsiCompareStr lets the caller notice that and compare in another way.
int32_t kxAnsiCompareStr(const Text &first, const Text &second)
{
    return callValue<KxHP_kxAnsiCompareStr, u"kxAnsiCompareStr">(int32_t(-1), first.get(),
                                                                 second.get(), int32_t(1));
}

int32_t kxAnsiCompareTxt(const Text &first, const Text &second)
{
    return callValue<KxHP_kxAnsiCompareTxt, u"kxAnsiCompareTxt">(int32_t(-1), first.get(),
                                                                 second.get(), int32_t(1));
}

void Inf(const Text &message)
{
    callVoid<KxHP_Inf, u"Inf">(message.get(), int32_t(100));
}

void BladOk(const Text &message)
{
    callVoid<KxHP_BladOk, u"BladOk">(message.get(), int32_t(100));
}

// Passes the address of the caller's own pointer, so after the call the caller must use stream as
// it now stands and not an earlier copy of it.
void KodujDekodujRF(void *&stream)
{
    callVoid<KxHP_KodujDekodujRF, u"KodujDekodujRF">(&stream);
}

Text KonfQIR_GmWydrDefTxtSeparator()
{
    return callText<KxHP_KonfQIR_GmWydrDefTxtSeparator, u"KonfQIR.GmWydrDefTxtSeparator">(u"?");
}

int32_t zg_InterfaceProp_KolorEditInActiv()
{
    return callValue<KxHP_zg_InterfaceProp_KolorEditInActiv, u"zg_InterfaceProp.KolorEditInActiv">(
        int32_t(0));
}

int32_t zg_InterfaceProp_KolorEditActiv()
{
    return callValue<KxHP_zg_InterfaceProp_KolorEditActiv, u"zg_InterfaceProp.KolorEditActiv">(
        int32_t(0));
}

void ShowKlepsydra()
{
    callVoid<KxHP_ShowKlepsydra, u"ShowKlepsydra">();
}

void HideKlepsydra()
{
    callVoid<KxHP_HideKlepsydra, u"HideKlepsydra">();
}

// Null when the host has no such procedure. The other grid wrappers do not test their grid
// argument, so a null would go straight on to the host.
void *CreateDBGrid(void *parentWindow)
{
    return callValue<KxHP_CreateDBGrid, u"CreateDBGrid">(static_cast<void *>(nullptr),
                                                         parentWindow);
}

void PrepareDBGridColumn(void *grid, const Text &fieldName, const Text &displayLabel,
                         int32_t colour, bool flag2)
{
    callVoid<KxHP_PrepareDBGridColumn, u"PrepareDBGridColumn">(
        grid, fieldName.get(), displayLabel.get(), colour, flag(flag2));
}

void DBGridSetDataSource(void *grid, void *dataSource)
{
    callVoid<KxHP_DBGridSetDataSource, u"DBGridSetDataSource">(grid, dataSource);
}

// This and the following connection wrappers look up names prefixed with zg_UTF8ConnectionManager;
// the getter and the setter are two separate procedures, and a host may offer one without the
// other.
bool UTF8_UseDatabaseForRB()
{
    return callValue<KxHP_UTF8_UseDatabaseForRB, u"zg_UTF8ConnectionManager.UseDatabaseForRB">(
               uint8_t(0)) != 0;
}

void UTF8_UseDatabaseForRB_set(bool value)
{
    callVoid<KxHP_UTF8_UseDatabaseForRB_set, u"zg_UTF8ConnectionManager.UseDatabaseForRB_set">(
        flag(value));
}

bool UTF8_Connect()
{
    return callValue<KxHP_UTF8_Connect, u"zg_UTF8ConnectionManager.Connect">(uint8_t(0)) != 0;
}

// Gives the host's address as it stands, or null without the procedure; nothing here takes
// ownership or releases it.
void *UTF8_Database()
{
    return callValue<KxHP_UTF8_Database, u"zg_UTF8ConnectionManager.Database">(
        static_cast<void *>(nullptr));
}

void UTF8_CanForceDisconnect_set(bool value)
{
    callVoid<KxHP_UTF8_CanForceDisconnect_set, u"zg_UTF8ConnectionManager.CanForceDisconnect_set">(
        flag(value));
}

// The host is given the highest index of args, not the number of elements: 3 arguments are sent as
// 2, and none as -1. Callers pass the plain count.
void *kxCrateOrginObject(const Text &className, const KxVariant *args, int32_t count)
{
    return callValue<KxHP_kxCrateOrginObject, u"kxCrateOrginObject">(
        static_cast<void *>(nullptr), className.get(), args, count - 1);
}

bool rttiPropertyExist(void *object, const Text &propertyName)
{
    return callValue<KxHP_rttiPropertyExist, u"rttiPropertyExist">(uint8_t(0), object,
                                                                   propertyName.get()) != 0;
}

// Goes through rttiPropertyReadInto so that both forms share one lookup; with no procedure the
// fresh variant is returned untouched.
Variant rttiPropertyRead(void *object, const Text &propertyName)
{
    Variant result;
    rttiPropertyReadInto(object, propertyName.get(), result.get());
    return result;
}

// Takes a raw string handle, so a caller that already holds one needs no Text. A missing property
// can be told from a missing procedure only by asking separately, as neither is reported here.
void rttiPropertyReadInto(void *object, KxStr propertyName, KxVariant *result)
{
    if (auto fn = kx::ResolveHostProcAs<KxHP_rttiPropertyRead, u"rttiPropertyRead">())
        fn(object, propertyName, result);
}

void rttiPropertyWrite(void *object, const Text &propertyName, const Variant &value)
{
    // The lookup comes first, so the value is copied only when there is a procedure to receive it.
    if (auto fn = kx::ResolveHostProcAs<KxHP_rttiPropertyWrite, u"rttiPropertyWrite">()) {
        Variant copy = value; // passed by reference: the host may change its copy
        fn(object, propertyName.get(), copy.get());
    }
}

// Returns false and leaves result untouched when the procedure is missing, so the caller can
// preset its own substitute. The pointer is looked up once and used for both the call and the
// answer.
bool TryZAOK(uint8_t precision, KxExtended value, KxCurrency &result)
{
    auto fn = kx::ResolveHostProcAs<KxHP_ZAOK, u"ZAOK">();
    if (fn)
        result = fn(precision, value);
    return fn != nullptr;
}

// Success means only that the comparison was made; the ordering itself is in result, where -1 is
// then a real answer and not the fallback.
bool TryAnsiCompareTxt(const Text &first, const Text &second, int32_t &result)
{
    auto fn = kx::ResolveHostProcAs<KxHP_kxAnsiCompareTxt, u"kxAnsiCompareTxt">();
    if (fn)
        result = fn(first.get(), second.get(), 1);
    return fn != nullptr;
}

// Resolves the same name as kxAnsiCompareStr and passes the same trailing 1, so both give the same
// ordering whenever the procedure exists; keep the two in step.
bool TryAnsiCompareStr(const Text &first, const Text &second, int32_t &result)
{
    auto fn = kx::ResolveHostProcAs<KxHP_kxAnsiCompareStr, u"kxAnsiCompareStr">();
    if (fn)
        result = fn(first.get(), second.get(), 1);
    return fn != nullptr;
}

} // namespace kxGlobal
