/*
 * Entries of the host procedures and the name table (see procedures.h).
 */
#include "procs/procedures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "kxrb/object.hpp"
#include "procs/addresses.h"
#include "procs/dates.h"
#include "procs/messages.h"
#include "procs/printer_codes.h"
#include "procs/rounding.h"
#include "procs/settings.h"
#include "procs/text.h"
#include "procs/words_en.h"
#include "procs/words_pl.h"
#include "procs/working_time.h"

namespace kxhost
{

namespace
{

// Procedure names exactly as the SDK spells them, by identifier.
#define KXHOST_PROC_NAME(id, name) inline constexpr std::u16string_view id = u"" name;
namespace names
{
KXRB_HOST_PROCEDURES(KXHOST_PROC_NAME)
}
#undef KXHOST_PROC_NAME

std::u16string_view view(KxStr s)
{
    return s ? std::u16string_view(s, size_t(kxStrLength(s))) : std::u16string_view();
}

// A result argument holds the library's fallback text; it is released and replaced.
void assign(KxStr *result, std::u16string_view value)
{
    KxStr s = kxStrNew(value.data(), int32_t(value.size()));
    kxStrRelease(*result);
    *result = s;
}

void assignAnsi(KxAnsiStr *result, std::string_view value)
{
    KxAnsiStr s = kxAnsiNew(value.data(), int32_t(value.size()));
    kxAnsiRelease(*result);
    *result = s;
}

// Names are looked up on every call the library makes into the host (it caches nothing, and
// a report makes dozens of calls per record), so the table is an open-addressing hash over
// the names: one pass over the name both hashes it and, for a NUL-terminated name as the
// resolver receives it, finds its end; a hit is then confirmed by length and one memcmp.
class ProcedureTable
{
  public:
    // FNV-1a over the code units.
    static uint32_t step(uint32_t h, char16_t c) { return (h ^ c) * 16777619u; }
    static constexpr uint32_t kSeed = 2166136261u;

    const void *find(std::u16string_view name) const
    {
        uint32_t h = kSeed;
        for (char16_t c : name)
            h = step(h, c);
        return findHashed(name, h);
    }

    // The library passes the same few constant names again and again, so a name is first
    // looked for by its address; a hit still compares the text (an address may be reused for
    // another name), which is cheaper than hashing it unit by unit.
    [[gnu::always_inline]] const void *findZ(const char16_t *name) const
    {
        const RecentName &recent = m_recent[recentSlot(name)];
        if (recent.text == name && sameTextZ(recent.known, recent.length, name))
            return recent.entry;
        return findAndRemember(name);
    }

    // Kept out of line so that the usual hit above stays short.
    [[gnu::noinline]] const void *findAndRemember(const char16_t *name) const
    {
        RecentName &recent = m_recent[recentSlot(name)];
        uint32_t h = kSeed;
        const char16_t *p = name;
        for (; *p; ++p)
            h = step(h, *p);
        const Named *named = findNamed(std::u16string_view(name, size_t(p - name)), h);
        if (!named)
            return nullptr;
        recent = {name, named->name.c_str(), named->name.size(), named->entry};
        return named->entry;
    }

    // A null entry removes the name.
    void set(std::u16string_view name, const void *entry)
    {
        auto it = std::find_if(m_names.begin(), m_names.end(),
                               [&](const Named &n) { return n.name == name; });
        if (it != m_names.end()) {
            if (entry)
                it->entry = entry;
            else
                m_names.erase(it);
        } else if (entry) {
            m_names.push_back({std::u16string(name), entry});
        }
        rebuild(); // registration happens at start-up; look-ups are what must be fast
    }

  private:
    struct Named {
        std::u16string name;
        const void *entry;
    };
    struct Slot {
        uint32_t hash = 0;
        const Named *named = nullptr;
    };

    // Whether the name is the known one. Names come as the resolver is handed them, ending
    // in two NUL units, so they are compared two units at a time: while the name has matched
    // so far it has no NUL before i, and units i and i + 1 are still inside it or its two
    // terminators. A known name has no NUL, and its string's own terminator closes an odd
    // length, so a longer or shorter name differs in the last pair.
    static bool sameTextZ(const char16_t *k, size_t n, const char16_t *name)
    {
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            if (unitPair(name + i) != unitPair(k + i) ||
                unitPair(name + i + 2) != unitPair(k + i + 2) ||
                unitPair(name + i + 4) != unitPair(k + i + 4) ||
                unitPair(name + i + 6) != unitPair(k + i + 6))
                return false;
        for (; i + 2 <= n; i += 2)
            if (unitPair(name + i) != unitPair(k + i))
                return false;
        return i < n ? unitPair(name + i) == unitPair(k + i) : name[n] == u'\0';
    }

    static uint32_t unitPair(const char16_t *p)
    {
        uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }

    // Names found lately by the address of the text they were asked with, with what a hit
    // needs at hand (the known name's text, ending in its NUL, and the entry).
    struct RecentName {
        const char16_t *text = nullptr;
        const char16_t *known = nullptr;
        size_t length = 0;
        const void *entry = nullptr;
    };
    static constexpr size_t kRecentSlots = 64;

    static size_t recentSlot(const char16_t *name)
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(name);
        return ((a >> 3) ^ (a >> 9)) & (kRecentSlots - 1);
    }

    const void *findHashed(std::u16string_view name, uint32_t h) const
    {
        const Named *named = findNamed(name, h);
        return named ? named->entry : nullptr;
    }

    const Named *findNamed(std::u16string_view name, uint32_t h) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot &s = m_slots[i];
            if (!s.named)
                return nullptr;
            if (s.hash == h && s.named->name.size() == name.size() &&
                std::memcmp(s.named->name.data(), name.data(), name.size() * sizeof(char16_t)) == 0)
                return s.named;
        }
    }

    void rebuild()
    {
        size_t capacity = 16;
        while (capacity < m_names.size() * 4)
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        std::fill(std::begin(m_recent), std::end(m_recent), RecentName{});
        for (const Named &n : m_names) {
            uint32_t h = kSeed;
            for (char16_t c : n.name)
                h = step(h, c);
            size_t i = h & m_mask;
            while (m_slots[i].named)
                i = (i + 1) & m_mask;
            m_slots[i] = {h, &n};
        }
    }

    // The slots point into m_names; they are rebuilt after every change to it.
    std::vector<Named> m_names;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    // Points into m_names as the slots do; emptied with every rebuild.
    mutable RecentName m_recent[kRecentSlots];
};

ProcedureTable &table();

} // namespace

namespace hp
{

uint8_t KXRB_CALL G_DrukDoPlikTekstowy()
{
    return hostSettings().printingToTextFile;
}

KxDateTime KXRB_CALL GetDateRF(int32_t code, uint8_t period, uint8_t periodStart, int32_t count)
{
    return relativeDate(code, period != 0, periodStart != 0, count, localToday());
}

int32_t KXRB_CALL StrToInt0(KxStr text)
{
    return parseInt0(view(text));
}

int32_t KXRB_CALL GetIloscPol(KxStr text, char16_t separator)
{
    return itemCount(view(text), separator);
}

void KXRB_CALL GetNazwaPola(KxStr text, int32_t index, char16_t separator, KxStr *result)
{
    assign(result, itemAt(view(text), index, separator));
}

uint8_t KXRB_CALL zg_NazProg_JestDysData()
{
    return hostSettings().distributorData;
}

void KXRB_CALL zg_NazProg_DaneDystrybutora(KxStr *result)
{
    assign(result, hostSettings().distributorProgramName);
}

void KXRB_CALL GetFileVersionInfoParam(KxStr *result)
{
    assign(result, hostSettings().fileVersion);
}

void KXRB_CALL GetZnakSterujacy(int32_t code, KxStr *result)
{
    assign(result, printerControlSequence(code));
}

int32_t KXRB_CALL Zastap(KxStr what, KxStr with, KxStr *where)
{
    int32_t count = 0;
    std::u16string replaced = replaceAll(view(*where), view(what), view(with), &count);
    if (count > 0)
        assign(where, replaced);
    return count;
}

void KXRB_CALL ZastapF(KxStr what, KxStr with, KxStr where, KxStr *result)
{
    assign(result, replaceAll(view(where), view(what), view(with)));
}

void KXRB_CALL convertToString(KxAnsiStr text, KxStr *result)
{
    assign(result, fromCp1250(std::string_view(text ? text : "", size_t(kxAnsiLength(text)))));
}

void KXRB_CALL convertToAnsiString(KxStr text, KxAnsiStr *result)
{
    assignAnsi(result, toCp1250(view(text)));
}

void KXRB_CALL PodajTekstAsk(uint8_t *buffer, int32_t capacity, KxStr caption)
{
    promptShortText(buffer, capacity, view(caption));
}

// The flag and integer arguments after the first are reserved: the wording depends only on
// the amount and on whether currency words are wanted.
void KXRB_CALL Slownie(uint8_t withCurrencyWords, uint8_t, int32_t, KxCurrency amount, int32_t,
                       KxStr *result)
{
    assign(result, amountInPolishWords(amount, withCurrencyWords != 0));
}

void KXRB_CALL SlownieAng(uint8_t withCurrencyWords, uint8_t, int32_t, KxCurrency amount, int32_t,
                          uint8_t, KxStr *result)
{
    assign(result, amountInEnglishWords(amount, withCurrencyWords != 0));
}

KxCurrency KXRB_CALL StrStToCurr(KxStr text)
{
    if (std::optional<KxCurrency> amount = parseAmount(view(text)))
        return *amount;
    // The amount-in-words components print their text unchanged when this raises.
    throw kxrb::KxException("EConvertError",
                            u"'" + std::u16string(view(text)) + u"' nie jest poprawną kwotą");
}

KxCurrency KXRB_CALL ZAOK(uint8_t precision, KxExtended value)
{
    return roundToCurrency(precision, value, RoundingMode::HalfAwayFromZero);
}

KxCurrency KXRB_CALL ZaokGora(uint8_t precision, KxExtended value)
{
    return roundToCurrency(precision, value, RoundingMode::Up);
}

KxCurrency KXRB_CALL ZaokDol(uint8_t precision, KxExtended value)
{
    return roundToCurrency(precision, value, RoundingMode::Down);
}

void KXRB_CALL AdresUlica(KxStr postOffice, KxStr locality, KxStr street, KxStr houseNumber,
                          KxStr flatNumber, KxStr *result)
{
    assign(result, addressStreetLine(view(postOffice), view(locality), view(street),
                                     view(houseNumber), view(flatNumber)));
}

void KXRB_CALL AdresPoczta(KxStr postalCode, KxStr postOffice, KxStr *result)
{
    assign(result, addressPostalLine(view(postalCode), view(postOffice)));
}

void KXRB_CALL AdresPelny(KxStr postalCode, KxStr postOffice, KxStr locality, KxStr street,
                          KxStr houseNumber, KxStr flatNumber, KxStr *result)
{
    assign(result, addressFull(view(postalCode), view(postOffice), view(locality), view(street),
                               view(houseNumber), view(flatNumber)));
}

void KXRB_CALL Miesiac(int32_t month, KxStr *result)
{
    assign(result, monthName(month));
}

void KXRB_CALL DzienTygodnia(int32_t day, KxStr *result)
{
    assign(result, weekdayName(day));
}

void KXRB_CALL DzienTygodniaSkrot(int32_t day, KxStr *result)
{
    assign(result, weekdayAbbreviation(day));
}

void KXRB_CALL SlowoDni(int32_t days, uint8_t withNumber, KxStr *result)
{
    assign(result, daysWord(days, withNumber != 0));
}

void KXRB_CALL GetRomanMonthName(int32_t month, KxStr *result)
{
    assign(result, romanMonth(month));
}

void KXRB_CALL IloscCzasToStr(KxDateTime time, KxStr *result)
{
    assign(result, timeAmountText(time));
}

KxCurrency KXRB_CALL zgGodzinyUtil2Zmiana(int32_t workingDayId)
{
    return shiftHoursOfWorkingDay(workingDayId, 2);
}

KxCurrency KXRB_CALL zgGodzinyUtil3Zmiana(int32_t workingDayId)
{
    return shiftHoursOfWorkingDay(workingDayId, 3);
}

// The mode argument is always 1 (the host's default comparison); it selects nothing here.
int32_t KXRB_CALL kxAnsiCompareStr(KxStr first, KxStr second, int32_t)
{
    return comparePolish(view(first), view(second));
}

int32_t KXRB_CALL kxAnsiCompareTxt(KxStr first, KxStr second, int32_t)
{
    return comparePolishIgnoreCase(view(first), view(second));
}

// The integer argument (always 100) is a display option of the host's message boxes that
// the reference host does not use.
void KXRB_CALL Inf(KxStr message, int32_t)
{
    showMessage(MessageKind::Information, view(message));
}

void KXRB_CALL BladOk(KxStr message, int32_t)
{
    showMessage(MessageKind::Error, view(message));
}

void KXRB_CALL KonfQIR_GmWydrDefTxtSeparator(KxStr *result)
{
    assign(result, hostSettings().textFileSeparator);
}

int32_t KXRB_CALL zg_InterfaceProp_KolorEditInActiv()
{
    return hostSettings().editColourInactive;
}

int32_t KXRB_CALL zg_InterfaceProp_KolorEditActiv()
{
    return hostSettings().editColourActive;
}

void KXRB_CALL ShowKlepsydra()
{
    showBusyCursor();
}

void KXRB_CALL HideKlepsydra()
{
    hideBusyCursor();
}

} // namespace hp

namespace
{

// Each entry is checked against the SDK's type of its procedure.
#define KXHOST_ENTRY(id)                                                                           \
    static_assert(std::is_same_v<decltype(&hp::id), KxHP_##id>, "entry " #id " of wrong shape");   \
    m.set(names::id, reinterpret_cast<const void *>(&hp::id));

ProcedureTable &table()
{
    static ProcedureTable t = [] {
        ProcedureTable m;
        KXHOST_ENTRY(G_DrukDoPlikTekstowy)
        KXHOST_ENTRY(GetDateRF)
        KXHOST_ENTRY(StrToInt0)
        KXHOST_ENTRY(GetIloscPol)
        KXHOST_ENTRY(GetNazwaPola)
        KXHOST_ENTRY(zg_NazProg_JestDysData)
        KXHOST_ENTRY(zg_NazProg_DaneDystrybutora)
        KXHOST_ENTRY(GetFileVersionInfoParam)
        KXHOST_ENTRY(GetZnakSterujacy)
        KXHOST_ENTRY(Zastap)
        KXHOST_ENTRY(ZastapF)
        KXHOST_ENTRY(convertToString)
        KXHOST_ENTRY(convertToAnsiString)
        KXHOST_ENTRY(PodajTekstAsk)
        KXHOST_ENTRY(Slownie)
        KXHOST_ENTRY(SlownieAng)
        KXHOST_ENTRY(StrStToCurr)
        KXHOST_ENTRY(ZAOK)
        KXHOST_ENTRY(ZaokGora)
        KXHOST_ENTRY(ZaokDol)
        KXHOST_ENTRY(AdresUlica)
        KXHOST_ENTRY(AdresPoczta)
        KXHOST_ENTRY(AdresPelny)
        KXHOST_ENTRY(Miesiac)
        KXHOST_ENTRY(DzienTygodnia)
        KXHOST_ENTRY(DzienTygodniaSkrot)
        KXHOST_ENTRY(SlowoDni)
        KXHOST_ENTRY(GetRomanMonthName)
        KXHOST_ENTRY(IloscCzasToStr)
        KXHOST_ENTRY(zgGodzinyUtil2Zmiana)
        KXHOST_ENTRY(zgGodzinyUtil3Zmiana)
        KXHOST_ENTRY(kxAnsiCompareStr)
        KXHOST_ENTRY(kxAnsiCompareTxt)
        KXHOST_ENTRY(Inf)
        KXHOST_ENTRY(BladOk)
        KXHOST_ENTRY(KonfQIR_GmWydrDefTxtSeparator)
        KXHOST_ENTRY(zg_InterfaceProp_KolorEditInActiv)
        KXHOST_ENTRY(zg_InterfaceProp_KolorEditActiv)
        KXHOST_ENTRY(ShowKlepsydra)
        KXHOST_ENTRY(HideKlepsydra)
        return m;
    }();
    return t;
}

#undef KXHOST_ENTRY

} // namespace

const void *hostProcedureEntry(std::u16string_view name)
{
    return table().find(name);
}

namespace
{
// Reached for every call the library makes, so the table's address is kept once made rather
// than going through the guard of its first construction each time.
const ProcedureTable *g_table = nullptr;
} // namespace

const void *hostProcedureEntryZ(const char16_t *name)
{
    if (!g_table) [[unlikely]]
        g_table = &table();
    return g_table->findZ(name);
}

void answerProcedureZ(const char16_t *name, KxVariant *entry)
{
    if (!g_table) [[unlikely]]
        g_table = &table();
    if (const void *p = g_table->findZ(name))
        kxVariantSetPointer(entry, p);
}

void registerHostProcedure(std::u16string_view name, const void *entry)
{
    table().set(name, entry);
}

} // namespace kxhost
