// The engine steps that consult the host, as the library installs them at load.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "bridge/HostProcResolver.h"
#include "engine/registry/EngineHooks.h"
#include "kxrb/hostprocs.h"

namespace
{

// Plays the host for the engine's hooks. The resolver looks up names in this map, so a test
// decides which procedures exist by adding entries, then calls a hook and checks its result or
// what the fake procedure recorded. The fixture empties the shared globals before each test, and a
// name without an entry makes the hook use its fallback.
std::map<std::u16string, void *> g_procs;
int g_zaokCalls = 0;
std::u16string g_lastInf;

void KXRB_CALL resolver(const char16_t *name, KxVariant *entry)
{
    auto it = g_procs.find(name);
    // For an unknown name the entry is left untouched, which is how the library learns that the
    // host lacks the procedure.
    if (it != g_procs.end())
        kxVariantSetPointer(entry, it->second);
}

// Rounds half up on the cents, deliberately unlike the engine's own rule, so that the test
// sees whose rounding was used.
KxCurrency KXRB_CALL zaok(uint8_t places, KxExtended value)
{
    ++g_zaokCalls;
    long double scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // For -2.345 and two places: -234.5 plus 0.5 is -234, the floor keeps it, and dividing gives
    // -2.34. The last factor turns that into currency units of one ten-thousandth.
    return KxCurrency(std::floor(value * scale + 0.5L) / scale * 10000.0L);
}

void KXRB_CALL inf(KxStr message, int32_t)
{
    g_lastInf.assign(message ? message : u"", size_t(kxStrLength(message)));
}

void KXRB_CALL zastapF(KxStr what, KxStr with, KxStr where, KxStr *result)
{
    std::u16string s(where ? where : u"", size_t(kxStrLength(where)));
    std::u16string w(what, size_t(kxStrLength(what))), r(with, size_t(kxStrLength(with)));
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t p = s.find(w); p != std::u16string::npos; p = s.find(w, p + r.size()))
        s.replace(p, w.size(), r);
    // The result parameter may already hold a string; it is released before being overwritten, or
    // it would leak.
    kxStrRelease(*result);
    *result = kxStrNew(s.data(), int32_t(s.size()));
}

void KXRB_CALL separator(KxStr *result)
{
    kxStrRelease(*result);
    *result = kxStrFromZ(u";");
}

class EngineHostSteps : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_procs.clear();
        g_zaokCalls = 0;
        g_lastInf.clear();
        kx::SetResolver(&resolver);
    }
    // Unhooks the resolver so that tests outside this fixture do not reach these fakes.
    void TearDown() override { kx::SetResolver(nullptr); }
};

} // namespace

TEST_F(EngineHostSteps, RoundingGoesThroughTheHostUpToFourPlaces)
{
    g_procs[u"ZAOK"] = reinterpret_cast<void *>(&zaok);
    auto &h = engine::engineHooks();
    // Rounding half away from zero would give -2.35, so -2.34 proves that the host's answer was
    // used.
    EXPECT_DOUBLE_EQ(double(h.roundForDisplay(-2.345L, 2)), -2.34); // the host's half-up rule
    EXPECT_EQ(g_zaokCalls, 1);
    // More places than a currency value carries: the library rounds itself.
    EXPECT_DOUBLE_EQ(double(h.roundForDisplay(1.234567L, 5)), 1.23457);
    // The counter has not moved, so the host was not even asked for five places.
    EXPECT_EQ(g_zaokCalls, 1);
}

TEST_F(EngineHostSteps, WithoutTheHostNumbersAreStillRoundedNotZeroed)
{
    // With no ZAOK entry the engine rounds half away from zero, symmetrically for both signs.
    EXPECT_DOUBLE_EQ(double(engine::engineHooks().roundForDisplay(12.345L, 2)), 12.35);
    EXPECT_DOUBLE_EQ(double(engine::engineHooks().roundForDisplay(-12.345L, 2)), -12.35);
}

TEST_F(EngineHostSteps, NamesCompareByTheEnginesRuleWhenTheHostLacksIt)
{
    EXPECT_TRUE(engine::sameName(u"PDF", u"pdf"));
    // Case folding has to reach beyond ASCII: ó and ź must match Ó and Ź.
    EXPECT_TRUE(engine::sameName(u"Łódź", u"ŁÓDŹ"));
    EXPECT_FALSE(engine::sameName(u"PDF", u"RTF"));
}

TEST_F(EngineHostSteps, PipelineThatDoesNotOpenTellsTheHost)
{
    g_procs[u"Inf"] = reinterpret_cast<void *>(&inf);
    engine::engineHooks().pipelineNotOpened(rtl::String(u"plFaktury"));
    // The message is a fixed sentence; the pipeline's name does not appear in it.
    EXPECT_EQ(g_lastInf, u"Zestawienie można wygenerować tylko z okna słownikowego.");
}

TEST_F(EngineHostSteps, FileNameAndSeparatorLabel)
{
    auto &h = engine::engineHooks();
    // Asked before the procedures are registered, the hooks return placeholder texts instead of
    // failing. The same calls succeed further down, so an earlier miss must not be remembered.
    EXPECT_EQ(h.configuredSeparatorLabel(), u"Znak parametru konfiguracji: ?");
    EXPECT_EQ(h.proposeTemplateFileName(rtl::String(u"a/b")), u"Brak funkcji: ZastapF");
    g_procs[u"ZastapF"] = reinterpret_cast<void *>(&zastapF);
    g_procs[u"KonfQIR.GmWydrDefTxtSeparator"] = reinterpret_cast<void *>(&separator);
    EXPECT_EQ(h.proposeTemplateFileName(rtl::String(u"Faktury/2026/VAT.rtm")),
              u"Faktury_2026_VAT.rtm");
    EXPECT_EQ(h.configuredSeparatorLabel(), u"Znak parametru konfiguracji: ;");
}
