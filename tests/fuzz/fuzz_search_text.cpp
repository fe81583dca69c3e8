// libFuzzer target: search texts applied to a report's search fields and written back.
//
// Input: two bytes pick the operators of the date and the text fields, the rest is the
// search text (UTF-8, lines TABLE.FIELD=VALUE, relative-date keywords). The host's date and
// number procedures are the reference host's, with a fixed today. Applying a text may be
// refused with the library's exception; writing the fields back must always work.
#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "bridge/HostProcResolver.h"
#include "engine/report/TppAutoSearchField.h"
#include "kxrb/exports.h"
#include "procs/dates.h"
#include "procs/text.h"
#include "report/kxSearchExpression.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"

namespace
{

using engine::TppAutoSearchFields;

// The reference host's own date and number procedures, with a fixed today (Monday
// 2022-06-13), so that what the library gets back is what a host answers.
KxDateTime KXRB_CALL getDateRF(int32_t code, uint8_t period, uint8_t start, int32_t count)
{
    using namespace std::chrono;
    return kxhost::relativeDate(code, period != 0, start != 0, count,
                                year_month_day{year{2022}, month{6}, day{13}});
}

int32_t KXRB_CALL strToInt0(KxStr text)
{
    return kxhost::parseInt0(std::u16string_view(text ? text : u"", size_t(kxStrLength(text))));
}

void KXRB_CALL zastapF(KxStr what, KxStr with, KxStr where, KxStr *result)
{
    std::u16string s(where ? where : u"", size_t(kxStrLength(where)));
    const std::u16string w(what ? what : u"", size_t(kxStrLength(what)));
    const std::u16string r(with ? with : u"", size_t(kxStrLength(with)));
    if (!w.empty())
        for (size_t p = s.find(w); p != std::u16string::npos; p = s.find(w, p + r.size()))
            s.replace(p, w.size(), r);
    kxStrRelease(*result);
    *result = kxStrNew(s.data(), int32_t(s.size()));
}

void KXRB_CALL resolver(const char16_t *name, KxVariant *entry)
{
    static const std::map<std::u16string, void *> procs = {
        {u"GetDateRF", reinterpret_cast<void *>(&getDateRF)},
        {u"StrToInt0", reinterpret_cast<void *>(&strToInt0)},
        {u"ZastapF", reinterpret_cast<void *>(&zastapF)}};
    auto it = procs.find(name);
    if (it != procs.end())
        kxVariantSetPointer(entry, it->second);
}

// True when a value of the written text still names a relative-date keyword.
bool holdsKeyword(std::u16string_view written)
{
    static constexpr std::u16string_view keywords[] = {
        u"DZISIAJ",     u"WCZORAJ",     u"JUTRO",       u"N_MIES_WSTECZ", u"N_DNI_WSTECZ",
        u"AKT_TYDZIEN", u"POP_TYDZIEN", u"AKT_MIESIAC", u"POP_MIESIAC",   u"AKT_KWARTAL",
        u"POP_KWARTAL"};
    for (std::u16string_view k : keywords)
        if (written.find(k) != written.npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        rtl::SetThreadLocalePolish();
        rtl::FormatSettings().ShortDateFormat = rtl::String(u"yyyy/MM/dd");
        rtl::FormatSettings().DateSeparator = u'-';
        kx::SetResolver(&resolver);
        return true;
    }();
    (void)ready;
    if (size < 2)
        return 0;
    const auto dateOp = TppSearchOperatorType(data[0] % (soNotBlank + 1));
    const auto textOp = TppSearchOperatorType(data[1] % (soNotBlank + 1));
    const rtl::String text =
        rtl::String::fromUtf8(std::string_view(reinterpret_cast<const char *>(data + 2), size - 2));

    TppAutoSearchFields fields;
    fields.Add(u"FAKTURY", u"NUMER", dtString, textOp);
    fields.Add(u"FAKTURY", u"DATA_WYSTAWIENIA", dtDate, dateOp);
    fields.Add(u"FAKTURY", u"DATA_WYSTAWIENIA", dtDate, dateOp)->SetMandatory(true);
    fields.Add(u"FAKTURY", u"TERMIN", dtDateTime, soBetween);
    fields.Add(u"FAKTURY", u"BRUTTO", dtCurrency, soGreaterThanOrEqualTo);
    fields.Add(u"POZYCJE", u"ILOSC", dtInteger, soInList);
    fields.Add(u"KONTRAHENCI", u"NAZWA", dtMemo, soLike);
    try {
        kx::SetSearchExpressionRF(fields, text);
    } catch (const rtl::Exception &) {
        return 0;
    }
    const rtl::String written = kx::GetSearchExpressionRF(fields);
    // What was written must apply again. One exception: a keyword inside another keyword's
    // parentheses ("WCZORAJ(N_MIES_WSTECZ(2 ))") is text to the outer one, so the value
    // written back holds it bare, and applied again it is a keyword whose count may be no
    // integer: a conversion error then, as the same count typed alone gives.
    try {
        kx::SetSearchExpressionRF(fields, written);
    } catch (const rtl::EConvertError &e) {
        if (!holdsKeyword(written.view())) {
            std::fprintf(stderr, "written search text does not apply: %s\n%s\n",
                         e.Message().utf8().c_str(), written.utf8().c_str());
            std::abort();
        }
    } catch (const rtl::Exception &e) {
        std::fprintf(stderr, "written search text does not apply: %s\n%s\n",
                     e.Message().utf8().c_str(), written.utf8().c_str());
        std::abort();
    }
    return 0;
}
