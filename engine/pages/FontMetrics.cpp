// Font resolution through fontconfig, the metrics cache and word wrapping.
#include "engine/pages/FontMetrics.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/fonts/TrueTypeFont.h"
#include "rtl/casemap.h"
#include "rtl/exceptions.h"

namespace engine
{

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// Windows families the templates name, mapped to the metric-compatible fonts we ship with.
const char *mappedFamily(std::u16string_view family)
{
    struct Map {
        const char16_t *from;
        const char *to;
    };
    static const Map maps[] = {
        {u"arial", "Liberation Sans"},
        {u"helvetica", "Liberation Sans"},
        {u"ms sans serif", "Liberation Sans"},
        {u"tahoma", "Liberation Sans"},
        {u"times new roman", "Liberation Serif"},
        {u"times", "Liberation Serif"},
        {u"courier new", "Liberation Mono"},
        {u"courier", "Liberation Mono"},
    };
    std::u16string lower;
    for (char16_t c : family)
        lower += (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    for (const Map &m : maps)
        if (lower == m.from)
            return m.to;
    return nullptr;
}

bool matchFont(const std::string &family, uint8_t style, ResolvedFont &out)
{
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    bool ok = false;
    if (match) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            out.file = reinterpret_cast<const char *>(file);
            out.index = index;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    return ok;
}

std::shared_ptr<const TrueTypeFont> tryLoad(const ResolvedFont &rf)
{
    try {
        return TrueTypeFont::load(rf.file, rf.index);
    } catch (const rtl::Exception &) {
        return nullptr; // not a TrueType face we can embed: the caller falls back
    }
}

std::mutex g_mutex;

struct Key {
    std::u16string name;
    double size;
    uint8_t style;
    bool operator==(const Key &) const = default;
};
struct KeyHash {
    size_t operator()(const Key &k) const
    {
        return std::hash<std::u16string>()(k.name) ^ std::hash<double>()(k.size) * 31 ^ k.style;
    }
};
std::unordered_map<Key, std::unique_ptr<FontMetrics>, KeyHash> g_metrics;

// The fonts a job uses are few; the last one looked up on this thread answers most calls.
// The fonts asked for last: a report uses a handful of fonts, and a line of a list report
// switches between them for every cell. A hit compares a few numbers and the name (the same
// text object most of the time, so equal at the first character).
struct RecentFont {
    rtl::String name;
    double size = 0;
    uint8_t style = 0;
    const FontMetrics *metrics = nullptr;
};
constexpr size_t kRecentFonts = 8;
thread_local RecentFont t_recent[kRecentFonts];
thread_local size_t t_recentNext = 0;

thread_local size_t t_recentHit = 0;

const FontMetrics *recentFont(const FontSpec &spec)
{
    auto matches = [&](const RecentFont &r) {
        return r.metrics && r.size == spec.size && r.style == spec.style && r.name == spec.name;
    };
    // The font of the last hit first: the cells of a line mostly share one.
    if (matches(t_recent[t_recentHit]))
        return t_recent[t_recentHit].metrics;
    for (size_t i = 0; i < kRecentFonts; ++i)
        if (matches(t_recent[i])) {
            t_recentHit = i;
            return t_recent[i].metrics;
        }
    return nullptr;
}

void rememberFont(const FontSpec &spec, const FontMetrics *metrics)
{
    RecentFont &r = t_recent[t_recentNext];
    t_recentNext = (t_recentNext + 1) % kRecentFonts;
    r.name = spec.name;
    r.size = spec.size;
    r.style = spec.style;
    r.metrics = metrics;
}

} // namespace
} // namespace detail

ResolvedFont resolveFontFile(std::u16string_view family, uint8_t style)
{
    ResolvedFont rf;
    const char *mapped = detail::mappedFamily(family);
    std::string fam = mapped ? mapped : rtl::String(family).utf8();
    std::lock_guard lock(detail::g_mutex);
    if (detail::matchFont(fam, style, rf))
        return rf;
    if (detail::matchFont("DejaVu Sans", style, rf))
        return rf;
    rf.file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return rf;
}

FontMetrics::FontMetrics(std::shared_ptr<const TrueTypeFont> font, double size)
    : m_font(std::move(font)), m_size(size)
{
    m_unitScale = size * 25400.0 / 72.0 / m_font->unitsPerEm();
    m_ascent = unitsToMicron(m_font->winAscent());
    m_descent = unitsToMicron(m_font->winDescent());
}

Micron FontMetrics::unitsToMicron(int64_t units) const
{
    // A long text in a large font can be wider than a Micron counts: it saturates, far
    // beyond any page (a text that wide is cut at its box anyway), and the few lengths
    // layout adds to a width then still stay inside a Micron.
    constexpr double kSaturated = double(1 << 30);
    const double micron = double(units) * m_unitScale;
    if (!(micron < kSaturated))
        return Micron(1 << 30);
    if (!(micron > -kSaturated))
        return -Micron(1 << 30);
    return Micron(std::llround(micron));
}

const std::string &FontMetrics::fontFile() const
{
    return m_font->path();
}

Micron FontMetrics::textWidth(std::u16string_view text) const
{
    return unitsToMicron(m_font->advanceOf(text));
}

const FontMetrics &FontMetrics::of(const FontSpec &spec)
{
    if (const FontMetrics *recent = detail::recentFont(spec))
        return *recent;
    uint8_t style = spec.style & (fsBold | fsItalic);
    // A spec may come from anywhere (a page read from an archive): a size no page shows is
    // measured at the nearest one a page can, one that is not a number at the default.
    const double size =
        spec.size > 0 ? std::clamp(spec.size, kMinFontPoints, kMaxFontPoints) : 10.0;
    detail::Key key{spec.name.str(), size, style};
    const FontMetrics *found = nullptr;
    {
        std::lock_guard lock(detail::g_mutex);
        auto it = detail::g_metrics.find(key);
        if (it != detail::g_metrics.end())
            found = it->second.get();
    }
    if (!found) {
        ResolvedFont rf = resolveFontFile(spec.name.view(), style);
        auto font = detail::tryLoad(rf);
        if (!font) {
            ResolvedFont fallback = resolveFontFile(u"DejaVu Sans", style);
            font = detail::tryLoad(fallback);
            if (!font)
                throw rtl::EFOpenError(
                    rtl::String::fromUtf8("Nie znaleziono czcionki dla \"" + spec.name.utf8() +
                                          "\" ani czcionki zastępczej DejaVu Sans")
                        .view());
        }
        std::lock_guard lock(detail::g_mutex);
        auto &slot = detail::g_metrics[key];
        if (!slot)
            slot = std::make_unique<FontMetrics>(std::move(font), size);
        found = slot.get();
    }
    detail::rememberFont(spec, found);
    return *found;
}

std::vector<rtl::String> wrapText(const FontSpec &fontSpec, std::u16string_view text, Micron width,
                                  bool wordWrap)
{
    const FontMetrics &fm = FontMetrics::of(fontSpec);
    const TrueTypeFont &font = fm.font();
    std::vector<rtl::String> lines;
    // Width limit in font units, so that the loop adds integers only.
    const int64_t limit = int64_t(std::floor(width / fm.unitScale() + 1e-6));

    auto breakParagraph = [&](std::u16string_view para) {
        if (!wordWrap || para.empty()) {
            lines.emplace_back(para);
            return;
        }
        size_t start = 0;
        while (start < para.size()) {
            // Take characters while they fit; remember the last blank seen.
            int64_t w = 0;
            size_t i = start, lastBlank = std::u16string_view::npos;
            for (; i < para.size(); ++i) {
                char16_t c = para[i];
                if (c == u' ')
                    lastBlank = i;
                int64_t adv = font.advanceOfUnit(c);
                if (w + adv > limit && c != u' ')
                    break;
                w += adv;
            }
            if (i >= para.size()) {
                lines.emplace_back(para.substr(start));
                break;
            }
            size_t end, next;
            if (lastBlank != std::u16string_view::npos && lastBlank > start) {
                end = lastBlank;
                next = lastBlank + 1;
            } else {
                end = std::max(i, start + 1); // a word wider than the line: break it
                next = end;
            }
            size_t e = end;
            while (e > start && para[e - 1] == u' ')
                --e;
            lines.emplace_back(para.substr(start, e - start));
            while (next < para.size() && para[next] == u' ')
                ++next;
            start = next;
        }
    };

    size_t p = 0;
    while (true) {
        size_t nl = text.find_first_of(u"\r\n", p);
        if (nl == std::u16string_view::npos) {
            breakParagraph(text.substr(p));
            break;
        }
        breakParagraph(text.substr(p, nl - p));
        p = nl + ((text[nl] == u'\r' && nl + 1 < text.size() && text[nl + 1] == u'\n') ? 2 : 1);
        if (p >= text.size())
            break;
    }
    return lines;
}

} // namespace engine
