// Host procedures for the text-printer component tests: the text-file flag, control sequences
// of an ESC/P printer (or readable markers), field splitting, replacing, the user and the
// program's name and version, each switchable off to see the library's fallback.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bridge/HostProcResolver.h"
#include "components/kxTextPrinter.h"
#include "kxrb/hostprocs.h"

namespace textprintertest
{

struct Host {
    bool toTextFile = false;
    bool distributor = false;
    bool markers = false; // readable "<12cpi>" instead of ESC/P bytes
    std::u16string user = u"jkowalski";
    std::u16string program = u"Księgowość Partner";
    std::u16string version = u"7.2.0.15";
    std::map<std::u16string, void *> procs;
};

inline Host &host()
{
    static Host h;
    return h;
}

inline std::u16string text(KxStr s)
{
    return s ? std::u16string(s, size_t(kxStrLength(s))) : std::u16string();
}

inline void put(KxStr *result, std::u16string_view value)
{
    kxStrRelease(*result);
    *result = kxStrNew(value.data(), int32_t(value.size()));
}

// Epson ESC/P: pica, elite, 15 cpi, condensed (SI), condensed elite; ESC E/F, ESC 4/5.
inline std::u16string escP(int32_t code)
{
    // \u001b takes exactly four digits, so a command letter may follow it directly.
    static const char16_t *const seq[] = {u"\u001bP", u"\u001bM",       u"\u001bg",
                                          u"\u000f",  u"\u001bM\u000f", u"\u001bE",
                                          u"\u001bF", u"\u001b4",       u"\u001b5"};
    return code >= 0 && code <= 8 ? seq[code] : u"?";
}

inline std::u16string marker(int32_t code)
{
    static const char16_t *const names[] = {u"<10cpi>", u"<12cpi>", u"<15cpi>",
                                            u"<17cpi>", u"<20cpi>", u"<b+>",
                                            u"<b->",    u"<i+>",    u"<i->"};
    return code >= 0 && code <= 8 ? names[code] : u"?";
}

inline uint8_t KXRB_CALL drukDoPlikTekstowy()
{
    return host().toTextFile ? 1 : 0;
}
inline void KXRB_CALL znakSterujacy(int32_t code, KxStr *result)
{
    put(result, host().markers ? marker(code) : escP(code));
}
// Field `index` (from 1) of the text split at the separator; empty beyond the last.
inline void KXRB_CALL nazwaPola(KxStr s, int32_t index, char16_t separator, KxStr *result)
{
    const std::u16string t = text(s);
    size_t at = 0;
    for (int32_t i = 1; i < index; ++i) {
        at = t.find(separator, at);
        if (at == t.npos) {
            put(result, u"");
            return;
        }
        ++at;
    }
    const size_t end = t.find(separator, at);
    put(result, std::u16string_view(t).substr(at, end == t.npos ? t.npos : end - at));
}
inline int32_t KXRB_CALL zastap(KxStr what, KxStr with, KxStr *where)
{
    const std::u16string w = text(what), r = text(with);
    std::u16string t = text(*where);
    int32_t count = 0;
    for (size_t at = t.find(w); !w.empty() && at != t.npos; at = t.find(w, at + r.size())) {
        t.replace(at, w.size(), r);
        ++count;
    }
    put(where, t);
    return count;
}
inline void KXRB_CALL aktUserName(KxStr *result)
{
    put(result, host().user);
}
inline uint8_t KXRB_CALL jestDysData()
{
    return host().distributor ? 1 : 0;
}
inline void KXRB_CALL daneDystrybutora(KxStr *result)
{
    put(result, host().program);
}
inline void KXRB_CALL fileVersion(KxStr *result)
{
    put(result, host().version);
}

inline void KXRB_CALL resolve(const char16_t *name, KxVariant *entry)
{
    auto it = host().procs.find(name);
    if (it != host().procs.end())
        kxVariantSetPointer(entry, it->second);
}

// Every procedure present; a test removes what it wants missing.
class WithTextPrinterHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        resetHost();
        kx::SetResolver(&resolve);
        RegisterTextPrinterComponents();
    }
    void TearDown() override
    {
        kx::SetResolver(nullptr);
        host() = Host();
    }
    // Back to a host with every procedure and the default answers.
    static void resetHost()
    {
        host() = Host();
        host().procs = {
            {u"G_DrukDoPlikTekstowy", reinterpret_cast<void *>(&drukDoPlikTekstowy)},
            {u"GetZnakSterujacy", reinterpret_cast<void *>(&znakSterujacy)},
            {u"GetNazwaPola", reinterpret_cast<void *>(&nazwaPola)},
            {u"Zastap", reinterpret_cast<void *>(&zastap)},
            {u"Konfig_AktUserName", reinterpret_cast<void *>(&aktUserName)},
            {u"zg_NazProg.JestDysData", reinterpret_cast<void *>(&jestDysData)},
            {u"zg_NazProg.DaneDystrybutora(DANEDYSTRYB_NAZWA_PROGRAMU)",
             reinterpret_cast<void *>(&daneDystrybutora)},
            {u"GetFileVersionInfoParam(fvFileVersion)", reinterpret_cast<void *>(&fileVersion)},
        };
    }
    static void removeProc(std::u16string_view name) { host().procs.erase(std::u16string(name)); }
};

} // namespace textprintertest
