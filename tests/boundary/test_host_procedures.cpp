// The host procedure bridge across a real dlopen boundary: names handed to the resolver,
// the fallback of every procedure, results written by the host, errors and ownership of
// texts allocated on either side.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <set>

#include "ProbeFixture.h"

using namespace testhost;

namespace
{

// Each value picks the variant type that expectFallback demands and how the content is compared.
// Void requires an empty variant, and Now is compared with a tolerance because the clock moves on
// during the test.
enum class Expect { Void, Text, Int, Bool, Curr, Ptr, Now };

// One row of the table. The name selects the wrapper to call and is also the exact name the
// resolver must be asked for. The kind decides which other field counts: text for Text, number for
// Int, Bool and Curr, neither for Void, Ptr and Now. A Text row must set text, because the
// comparison builds a string from it.
struct Fallback {
    const char *name;
    Expect kind;
    const char16_t *text = nullptr;
    // For Curr this is the raw stored integer with four implied decimals, so an amount of 1 would
    // be written as 10000.
    int64_t number = 0;
};

const char16_t kReadError[] = u"Błąd odczytu zmiennej...";

// What every wrapper yields when the host lacks the procedure (the probe calls each with
// fixed arguments; see probe.cpp).
const Fallback kFallbacks[] = {
    {"G_WhereProcDefRB", Expect::Text, u""},
    {"G_AddProcDefRB", Expect::Void},
    {"G_ExecuteTableNameProc", Expect::Void},
    {"G_DrukDoPlikTekstowy", Expect::Bool, nullptr, 0},
    {"SearchExpression_RUN", Expect::Bool, nullptr, 0},
    {"GetDateRF", Expect::Now},
    {"StrToInt0", Expect::Int, nullptr, 0},
    {"GetIloscPol", Expect::Int, nullptr, 0},
    {"GetNazwaPola", Expect::Text, kReadError},
    {"PodajAliasZdefinicji", Expect::Text, u""},
    {"TGetIDNumer_Create", Expect::Ptr},
    {"TGetIDNumer_CreateSelect", Expect::Text, u"bez zmian"},
    {"Konfig_AktUserName", Expect::Text, kReadError},
    {"zg_UserId", Expect::Int, nullptr, -1},
    {"zg_SystemTransBrowse_PodajZQuery", Expect::Text,
     u"Brak funkcji: zg_SystemTransBrowse_PodajZQuery"},
    {"zg_NazProg.JestDysData", Expect::Bool, nullptr, 0},
    {"zg_NazProg.DaneDystrybutora(DANEDYSTRYB_NAZWA_PROGRAMU)", Expect::Text, kReadError},
    {"GetFileVersionInfoParam(fvFileVersion)", Expect::Text, kReadError},
    {"GetZnakSterujacy", Expect::Text, kReadError},
    {"Zastap", Expect::Text, u"-1|xax"},
    {"ZastapF", Expect::Text, u"Brak funkcji: ZastapF"},
    {"convertToString", Expect::Text, kReadError},
    {"convertToAnsiString", Expect::Text, u"Brak funkcji: convertToAnsiString"},
    {"PodajTekstAsk", Expect::Text, u"abc"},
    {"Slownie", Expect::Text, u"Brak funkcji: Słownie!"},
    {"SlownieAng", Expect::Text, u"Brak funkcji: SłownieAng!"},
    {"StrStToCurr", Expect::Curr, nullptr, 0},
    {"ZAOK", Expect::Curr, nullptr, 0},
    {"ZaokGora", Expect::Curr, nullptr, 0},
    {"ZaokDol", Expect::Curr, nullptr, 0},
    {"GetKontoNpKoduStalegoINrKontrah", Expect::Text,
     u"Brak funkcji: GetKontoNpKoduStalegoINrKontrah"},
    {"AdresUlica", Expect::Text, u"Brak funkcji: AdresUlica"},
    {"AdresPoczta", Expect::Text, u"Brak funkcji: AdresPoczta"},
    {"AdresPelny", Expect::Text, u"Brak funkcji: AdresPelny"},
    {"Miesiac", Expect::Text, u"Brak funkcji: Miesiac"},
    {"DzienTygodnia", Expect::Text, u"Brak funkcji: DzienTygodnia"},
    {"DzienTygodniaSkrot", Expect::Text, u"Brak funkcji: DzienTygodniaSkrot"},
    {"SlowoDni", Expect::Text, u"Brak funkcji: SlowoDni"},
    {"GetRomanMonthName", Expect::Text, u"Brak funkcji: GetRomanMonthName"},
    {"IloscCzasToStr", Expect::Text, u"Brak funkcji: IloscCzasToStr"},
    {"zgGodzinyUtil2Zmiana", Expect::Curr, nullptr, 0},
    {"zgGodzinyUtil3Zmiana", Expect::Curr, nullptr, 0},
    {"kxAnsiCompareStr", Expect::Int, nullptr, -1}, // two equal texts compare as different
    {"kxAnsiCompareTxt", Expect::Int, nullptr, -1},
    {"Inf", Expect::Void},
    {"BladOk", Expect::Void},
    {"KodujDekodujRF", Expect::Ptr},
    {"KonfQIR.GmWydrDefTxtSeparator", Expect::Text, u"?"},
    {"zg_InterfaceProp.KolorEditInActiv", Expect::Int, nullptr, 0},
    {"zg_InterfaceProp.KolorEditActiv", Expect::Int, nullptr, 0},
    {"ShowKlepsydra", Expect::Void},
    {"HideKlepsydra", Expect::Void},
    {"CreateDBGrid", Expect::Ptr},
    {"PrepareDBGridColumn", Expect::Void},
    {"DBGridSetDataSource", Expect::Void},
    {"zg_UTF8ConnectionManager.UseDatabaseForRB", Expect::Bool, nullptr, 0},
    {"zg_UTF8ConnectionManager.UseDatabaseForRB_set", Expect::Void},
    {"zg_UTF8ConnectionManager.Connect", Expect::Bool, nullptr, 0},
    {"zg_UTF8ConnectionManager.Database", Expect::Ptr},
    {"zg_UTF8ConnectionManager.CanForceDisconnect_set", Expect::Void},
    {"kxCrateOrginObject", Expect::Ptr},
    {"rttiPropertyExist", Expect::Bool, nullptr, 0},
    {"rttiPropertyRead", Expect::Void},
    {"rttiPropertyWrite", Expect::Void},
};

// Local wall clock time as a day count from 30 December 1899 with the time of day as the fraction.
// Noon on 1 January 1900 gives 2.5.
double nowAsDateTime()
{
    time_t t = time(nullptr);
    tm local;
    localtime_r(&t, &local);
    // Whole days by calendar arithmetic, independent of time zones.
    auto days = [](int y, int m, int d) {
        // The year is counted from March so that the leap day falls at its end. January and
        // February become months 10 and 11 of the year before (a is 1), while March to December
        // become 0 to 9 (a is 0).
        int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
        // The term (153 * mm + 2) / 5 is the number of days before the month: for April mm is 1
        // and 155 / 5 gives 31, the length of March. The divisions must stay integer divisions.
        // The closing constant cancels out, since only the difference of two results is used.
        return long(d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
    };
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. The divisor is a
    // floating-point number so that the fraction survives: 18:00:00 is 64800 seconds and gives
    // 0.75.
    return double(days(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) -
                  days(1899, 12, 30)) +
           (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// Checks the type first and reads the matching member only if it is right. A failed ASSERT leaves
// this function alone, so a loop over the table goes on with the next row; the row's name in each
// message tells which wrapper failed. Later tests also use it with rows made on the spot for
// results that are not fallbacks.
void expectFallback(const Fallback &f, const kxrb::Variant &v)
{
    const KxVariant &x = *v.get();
    switch (f.kind) {
    case Expect::Void:
        EXPECT_EQ(x.vt, kxvarEmpty) << f.name;
        break;
    case Expect::Text: {
        ASSERT_EQ(x.vt, kxvarUString) << f.name;
        // An empty text may arrive as a null pointer, which a string cannot be built from, so an
        // empty literal takes its place. The explicit length keeps characters after an embedded
        // NUL in the comparison.
        std::u16string got(x.vUString ? x.vUString : u"", size_t(kxStrLength(x.vUString)));
        EXPECT_EQ(kxrb::utf16ToUtf8(got), kxrb::utf16ToUtf8(f.text)) << f.name;
        break;
    }
    case Expect::Int:
        ASSERT_EQ(x.vt, kxvarInteger) << f.name;
        EXPECT_EQ(x.vInteger, f.number) << f.name;
        break;
    case Expect::Bool:
        ASSERT_EQ(x.vt, kxvarBoolean) << f.name;
        // Only the truth value is compared, so any nonzero byte counts as true.
        EXPECT_EQ(x.vBoolean != 0, f.number != 0) << f.name;
        break;
    case Expect::Curr:
        ASSERT_EQ(x.vt, kxvarCurrency) << f.name;
        EXPECT_EQ(x.vCurrency, f.number) << f.name;
        break;
    case Expect::Ptr:
        ASSERT_EQ(x.vt, kxvarNativeInt) << f.name;
        EXPECT_EQ(x.vInt64, 0) << f.name;
        break;
    case Expect::Now:
        ASSERT_EQ(x.vt, kxvarDate) << f.name;
        // The tolerance is five seconds expressed in days. The wrapper has read its clock before
        // nowAsDateTime runs here, so the two may differ slightly.
        EXPECT_NEAR(x.vDate, nowAsDateTime(), 5.0 / 86400) << f.name;
        break;
    }
}

} // namespace

// The comparison works both ways: a procedure of the SDK without a row fails, and so does a row
// whose name the SDK does not list. Because both sides are sets, a name listed twice counts once.
TEST(HostProcedureTable, CoversEveryProcedureOfTheSdk)
{
    std::set<std::string> sdk, table;
// The SDK's list macro applies KX_NAME to its entries. Only the name is kept, and the identifier
// is dropped.
#define KX_NAME(id, name) sdk.insert(name);
    KXRB_HOST_PROCEDURES(KX_NAME)
#undef KX_NAME
    for (const auto &f : kFallbacks)
        table.insert(f.name);
    EXPECT_EQ(sdk, table);
}

// Each mode in which no procedure is found must give every wrapper its fallback; the
// resolver, when there is one, must have been asked for exactly that name.
TEST_F(ProbeTest, EveryWrapperYieldsItsFallbackWhenTheHostLacksTheProcedure)
{
    // The mode is ignored when resolver is false, so the first row's value is a filler. In the
    // last row Table finds nothing because this test registers no procedures.
    struct Mode {
        const char *what;
        bool resolver;
        ResolverMode mode;
    } modes[] = {{"no resolver", false, ResolverMode::Table},
                 {"resolver answering 10", true, ResolverMode::AnswerTen},
                 {"resolver leaving the variant empty", true, ResolverMode::LeaveEmpty},
                 {"resolver not knowing the name", true, ResolverMode::Table}};
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.what);
        probe->defineProc(m.resolver ? &Resolver::callback : nullptr);
        Resolver::instance().reset();
        // Set after reset() so that the mode holds for the whole inner loop, whatever reset() does
        // to it.
        Resolver::instance().mode = m.mode;
        for (const Fallback &f : kFallbacks) {
            // Cleared before each wrapper so that the single name expected below belongs to this
            // call. Finding one again in each resolver mode also shows that a failed lookup is not
            // remembered across defineProc.
            Resolver::instance().names.clear();
            expectFallback(f, probe->callWrapper(f.name));
            if (m.resolver) {
                // Must be an ASSERT, because the next line reads element 0.
                ASSERT_EQ(Resolver::instance().names.size(), 1u) << f.name;
                EXPECT_EQ(kxrb::utf16ToUtf8(Resolver::instance().names[0]), f.name);
            } else {
                EXPECT_TRUE(Resolver::instance().names.empty());
            }
        }
        EXPECT_TRUE(Resolver::instance().allNamesDoubleNul);
    }
}

namespace
{

// Leaves *result untouched, so the text the library put there before the call is what comes back.
void KXRB_CALL slownieLeavesResult(uint8_t, uint8_t, int32_t, KxCurrency, int32_t, KxStr *) {}

void KXRB_CALL slownieAssigns(uint8_t withWords, uint8_t, int32_t, KxCurrency amount, int32_t,
                              KxStr *result)
{
    // 10000 is the amount 1.0000. With any other amount, or without the flag, the result is a
    // question mark and the test fails, so the right text proves that both arguments arrived.
    std::u16string s = amount == 10000 && withWords ? u"jeden złoty" : u"?";
    KxStr fresh = kxStrNew(s.data(), int32_t(s.size())); // allocated by the host
    // The result parameter comes in holding a live text. It must be released before the pointer is
    // overwritten, or that block would leak. The new text then belongs to the library.
    kxStrRelease(*result);                               // the library's fallback
    *result = fresh;
}

int32_t KXRB_CALL userId()
{
    return 7;
}

int32_t g_compareMode = 0;
int32_t KXRB_CALL compareTxt(KxStr a, KxStr b, int32_t mode)
{
    g_compareMode = mode;
    // Only lengths are compared, which is enough here: two equal texts give 0, where the fallback
    // for the same call is -1.
    return kxStrLength(a) - kxStrLength(b);
}

KxDateTime KXRB_CALL dateRF(int32_t code, uint8_t period, uint8_t start, int32_t count)
{
    // Packs the four arguments into one number so that a single comparison checks them all. Code 1
    // with zeros gives 1000, while a count of 3 would give 1003.
    return code * 1000.0 + period * 100 + start * 10 + count;
}

KxCurrency KXRB_CALL zaok(uint8_t precision, KxExtended value)
{
    // Scales to the raw currency form and adds the precision, making both arguments visible: 1.005
    // gives 10050, and 2 places make it 10052. Rounding absorbs the inexact binary form of 1.005.
    return KxCurrency(std::llround(value * 10000.0L)) + precision;
}

void KXRB_CALL failingInf(KxStr, int32_t)
{
    throw kxrb::KxException("EAbort", u"przerwano w hoście");
}

int32_t KXRB_CALL zastap(KxStr, KxStr, KxStr *where)
{
    kxrb::Text t(u"zmienione");
    kxStrAssign(where, t.get());
    // The wrapper reports this value and the changed text together as "1|zmienione"; its fallback
    // has -1 in front.
    return 1;
}

} // namespace

TEST_F(ProbeTest, HostResultsReachTheLibraryWithTheirArguments)
{
    auto &r = Resolver::instance();
    // The casts discard the signatures and nothing checks them later, so each function must match
    // exactly what the library calls under that name.
    r.procedures[u"Slownie"] = reinterpret_cast<void *>(&slownieAssigns);
    r.procedures[u"zg_UserId"] = reinterpret_cast<void *>(&userId);
    r.procedures[u"kxAnsiCompareTxt"] = reinterpret_cast<void *>(&compareTxt);
    r.procedures[u"GetDateRF"] = reinterpret_cast<void *>(&dateRF);
    r.procedures[u"ZAOK"] = reinterpret_cast<void *>(&zaok);
    r.procedures[u"Zastap"] = reinterpret_cast<void *>(&zastap);
    useResolver();

    expectFallback({"Slownie", Expect::Text, u"jeden złoty"}, probe->callWrapper("Slownie"));
    expectFallback({"zg_UserId", Expect::Int, nullptr, 7}, probe->callWrapper("zg_UserId"));
    expectFallback({"kxAnsiCompareTxt", Expect::Int, nullptr, 0},
                   probe->callWrapper("kxAnsiCompareTxt"));
    // The variable starts at 0, so 1 can only have come from the wrapper's argument.
    EXPECT_EQ(g_compareMode, 1);
    EXPECT_EQ(probe->callWrapper("GetDateRF").get()->vDate, 1000.0);
    // 1.005 as an 80-bit value, 2 places: the host gets both arguments intact.
    EXPECT_EQ(probe->callWrapper("ZAOK").get()->vCurrency, 10050 + 2);
    expectFallback({"Zastap", Expect::Text, u"1|zmienione"}, probe->callWrapper("Zastap"));
}

// The wrapper passes its fallback in the result parameter, so a host procedure that returns
// without assigning it still yields a proper text.
TEST_F(ProbeTest, ProcedureLeavingItsTextResultUnassignedKeepsTheFallback)
{
    Resolver::instance().procedures[u"Slownie"] = reinterpret_cast<void *>(&slownieLeavesResult);
    useResolver();
    expectFallback({"Slownie", Expect::Text, u"Brak funkcji: Słownie!"},
                   probe->callWrapper("Slownie"));
}

TEST_F(ProbeTest, SecondResolverReplacesTheFirstAndNullTurnsAllOff)
{
    Resolver::instance().procedures[u"zg_UserId"] = reinterpret_cast<void *>(&userId);
    useResolver();
    EXPECT_EQ(probe->callWrapper("zg_UserId").get()->vInteger, 7);

    // Static so that the lambda can use it without a capture; a lambda with captures would not
    // convert to the plain function pointer defineProc takes.
    static int32_t asked = 0;
    probe->defineProc([](const char16_t *, KxVariant *entry) {
        ++asked;
        // An answer of 10 means that the procedure was not found, so the wrapper falls back to -1
        // even though the first resolver had supplied userId.
        kxVariantSetInteger(entry, 10);
    });
    EXPECT_EQ(probe->callWrapper("zg_UserId").get()->vInteger, -1);
    EXPECT_EQ(asked, 1);

    probe->defineProc(nullptr);
    EXPECT_EQ(probe->callWrapper("zg_UserId").get()->vInteger, -1);
    // Still 1: after the null resolver the wrapper does not go back to the one set before.
    EXPECT_EQ(asked, 1);
}

TEST_F(ProbeTest, ResolverAnswerThatIsNoIntegerRaisesConversionError)
{
    Resolver::instance().mode = ResolverMode::AnswerText;
    useResolver();
    kxrb::Variant v;
    try {
        probe->wrapper("zg_UserId", v.get());
        // FAIL() returns from the test and does not throw, so the handler below sees only errors
        // raised by the call.
        FAIL() << "expected a conversion error";
    } catch (const kxrb::KxException &e) {
        EXPECT_STREQ(e.className(), "EVariantTypeCastError");
    }
}

TEST_F(ProbeTest, ErrorRaisedInHostProcedurePropagatesUnchanged)
{
    Resolver::instance().procedures[u"Inf"] = reinterpret_cast<void *>(&failingInf);
    useResolver();
    kxrb::Variant v;
    try {
        probe->wrapper("Inf", v.get());
        FAIL() << "expected the host's error";
    } catch (const kxrb::KxException &e) {
        EXPECT_STREQ(e.className(), "EAbort");
        EXPECT_EQ(kxrb::utf16ToUtf8(e.messageView()), "przerwano w hoście");
    }
}

// Texts cross both ways: the host frees the library's fallback and the library frees the
// host's text. Every block allocated through the shared manager must be freed again.
TEST_F(ProbeTest, TextsAllocatedOnOneSideAreReleasedOnTheOther)
{
    Resolver::instance().procedures[u"Slownie"] = reinterpret_cast<void *>(&slownieAssigns);
    useResolver();
    probe->callWrapper("Slownie"); // the probe's own argument texts are made on first use
    int64_t before = liveAllocations();
    for (int i = 0; i < 100; ++i) {
        // The variant is destroyed at the end of each pass, which frees the host's text. One block
        // lost per pass would leave the count 100 higher at the end.
        kxrb::Variant v = probe->callWrapper("Slownie");
        EXPECT_EQ(v.type(), kxvarUString);
    }
    EXPECT_EQ(liveAllocations(), before);
}
