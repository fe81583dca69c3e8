// Engine steps that follow the host's rules: number rounding for display, name comparisons,
// a data pipeline that does not open, the proposed template file name and the label of the
// configured text-file separator.
//
// Two steps keep the engine's own behaviour when the host lacks the procedure, instead of
// the bare fallback: rounding (the fallback 0 would print every number as zero) and name
// comparisons (the fallback -1 would find no device, printer or font by name, so nothing
// could be printed). The rounding procedure returns currency, which carries four decimal
// places; display formats asking for more are rounded by the library itself.
#include "bridge/EngineHostSteps.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "bridge/kxGlobal.h"
#include "engine/registry/EngineHooks.h"
#include "rtl/casemap.h"

namespace kx
{

namespace
{

constexpr int kCurrencyPlaces = 4;

long double ownRounding(long double value, int places)
{
    // Powers of ten up to 10^18 are exact in long double, as pow's results are; a table
    // spares the call for the usual few places (numbers are rounded for every printed cell).
    static constexpr long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                             1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                             1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
    const long double scale =
        places >= 0 && places < int(std::size(kPow10)) ? kPow10[places] : std::pow(10.0L, places);
    return std::round(value * scale) / scale;
}

long double hostRoundForDisplay(long double value, int places)
{
    if (places < 0 || places > kCurrencyPlaces || !std::isfinite(double(value)))
        return ownRounding(value, places < 0 ? 0 : places);
    KxCurrency rounded = 0;
    if (!kxGlobal::TryZAOK(uint8_t(places), value, rounded))
        return ownRounding(value, places);
    return (long double)rounded / 10000.0L;
}

// A text lent to the host for one call. Names are compared by the host all the time (every
// field look-up by name), so a short text is a constant text (reference count -1) on the
// stack instead of an allocation; a host that keeps a text it was lent copies it.
class LentText
{
  public:
    explicit LentText(std::u16string_view s)
    {
        if (s.size() <= kMaxLocal) {
            m_local.rec = {-1, int32_t(s.size())};
            std::copy(s.begin(), s.end(), m_local.chars);
            m_local.chars[s.size()] = u'\0';
            m_text = kxrb::Text::borrow(m_local.chars);
        } else {
            m_text = kxrb::Text(s);
        }
    }
    LentText(const LentText &) = delete;
    LentText &operator=(const LentText &) = delete;
    const kxrb::Text &text() const { return m_text; }

  private:
    static constexpr size_t kMaxLocal = 63;
    struct {
        KxStrRec rec;
        char16_t chars[kMaxLocal + 1];
    } m_local;
    kxrb::Text m_text;
};

int hostCompareText(std::u16string_view a, std::u16string_view b)
{
    int32_t r = 0;
    if (kxGlobal::TryAnsiCompareTxt(LentText(a).text(), LentText(b).text(), r))
        return r;
    return rtl::AnsiCompareText(a, b);
}

int hostCompareStr(std::u16string_view a, std::u16string_view b)
{
    int32_t r = 0;
    if (kxGlobal::TryAnsiCompareStr(LentText(a).text(), LentText(b).text(), r))
        return r;
    return rtl::AnsiCompareStr(a, b);
}

void hostPipelineNotOpened(const rtl::String &)
{
    kxGlobal::Inf(kxrb::Text(u"Zestawienie można wygenerować tylko z okna słownikowego."));
}

rtl::String hostProposeFileName(const rtl::String &fileName)
{
    kxrb::Text r =
        kxGlobal::ZastapF(kxrb::Text(u"/"), kxrb::Text(u"_"), kxrb::Text::borrow(fileName.kx()));
    return rtl::String::fromKx(r.get());
}

rtl::String hostSeparatorLabel()
{
    kxrb::Text sep = kxGlobal::KonfQIR_GmWydrDefTxtSeparator();
    return rtl::String(u"Znak parametru konfiguracji: ") + sep.view();
}

} // namespace

void InstallEngineHostSteps()
{
    engine::EngineHooks &h = engine::engineHooks();
    h.roundForDisplay = hostRoundForDisplay;
    h.compareText = hostCompareText;
    h.compareStr = hostCompareStr;
    h.pipelineNotOpened = hostPipelineNotOpened;
    h.proposeTemplateFileName = hostProposeFileName;
    h.configuredSeparatorLabel = hostSeparatorLabel;
}

void RemoveEngineHostSteps()
{
    engine::resetEngineHooks();
}

} // namespace kx
