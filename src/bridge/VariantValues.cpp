// Classification of boundary variants, and the usual conversions through rtl::Variant.
#include "bridge/VariantValues.h"

#include "rtl/ansistring.h"
#include "rtl/numconv.h"
#include "rtl/variant.h"

namespace kx::variants
{

namespace
{

// A read-only view of a boundary variant as an rtl::Variant (no copy, no ownership).
class View
{
  public:
    // The adopted variant shares the caller's string pointers, so v must outlive the View and must
    // not be changed or cleared while one exists.
    explicit View(const KxVariant &v) : m_v(rtl::Variant::adopt(v)) {}
    // Gives the value up before m_v's own destructor runs; without this the caller's string would
    // be freed while v still refers to it.
    ~View() { m_v.release(); }
    const rtl::Variant &operator*() const { return m_v; }
    const rtl::Variant *operator->() const { return &m_v; }

  private:
    rtl::Variant m_v;
};

} // namespace

// Boolean is left out on purpose of the callers: HostProcResolver.cpp tests it separately and
// reads it through floatValue.
bool isIntegerType(uint16_t vt)
{
    switch (vt) {
    case kxvarSmallint:
    case kxvarInteger:
    case kxvarShortInt:
    case kxvarByte:
    case kxvarWord:
    case kxvarLongWord:
    case kxvarInt64:
    case kxvarUInt64:
        return true;
    default:
        return false;
    }
}

bool isFloatLikeType(uint16_t vt)
{
    return vt == kxvarDouble || vt == kxvarSingle || vt == kxvarCurrency || vt == kxvarDate;
}

bool isTextType(uint16_t vt)
{
    return vt == kxvarUString || vt == kxvarOleStr || vt == kxvarString;
}

bool integerValue(const KxVariant &v, int64_t &out)
{
    switch (v.vt) {
    case kxvarSmallint:
        out = v.vSmallint;
        return true;
    case kxvarInteger:
        out = v.vInteger;
        return true;
    case kxvarShortInt:
        out = v.vShortInt;
        return true;
    case kxvarByte:
        out = v.vByte;
        return true;
    case kxvarWord:
        out = v.vWord;
        return true;
    case kxvarLongWord:
        out = v.vLongWord;
        return true;
    case kxvarInt64:
        out = v.vInt64;
        return true;
    case kxvarUInt64:
        // Values above the signed range keep their bits and turn negative: 18446744073709551615
        // comes out as -1.
        out = int64_t(v.vUInt64);
        return true;
    default:
        out = 0;
        return false;
    }
}

// Reads any numeric kind or a boolean. Text and other kinds give 0 rather than an error, so a
// caller that must tell them from a real zero checks the type first.
long double floatValue(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarDouble:
        return v.vDouble;
    case kxvarSingle:
        return v.vSingle;
    case kxvarCurrency:
        // Currency is held as a whole number of ten-thousandths: 12500 reads as 1.25.
        return (long double)v.vCurrency / 10000.0L;
    case kxvarDate:
        return v.vDate;
    case kxvarBoolean:
        // True is -1 here, not 1, so a boolean can never equal the marker 10 in equalsMarker.
        return v.vBoolean ? -1 : 0;
    default: {
        int64_t i = 0;
        if (integerValue(v, i))
            return (long double)i;
        return 0;
    }
    }
}

std::u16string textValue(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarUString:
        // The length comes from the string itself, not from a search for a terminator, so embedded
        // NULs survive. The empty literal stands in for a null pointer, which std::u16string must
        // not be given.
        return std::u16string(v.vUString ? v.vUString : u"", size_t(kxStrLength(v.vUString)));
    case kxvarOleStr:
        return std::u16string(v.vOleStr ? v.vOleStr : u"", size_t(kxOleStrLength(v.vOleStr)));
    case kxvarString:
        return rtl::AnsiString::fromKx(v.vString).toString().str();
    default:
        return std::u16string();
    }
}

std::string ansiValue(const KxVariant &v)
{
    // Single-byte text is copied byte for byte; only the other kinds go through UTF-16, and those
    // that are not text end up empty.
    if (v.vt == kxvarString)
        return std::string(v.vString ? v.vString : "", size_t(kxAnsiLength(v.vString)));
    return std::string(rtl::AnsiString::fromString(textValue(v)).view());
}

bool parseInteger(std::u16string_view text, int64_t &out)
{
    return rtl::TryStrToInt64(text, out);
}

// The kinds the host usually answers with take a direct path; the rest convert as variants.
int32_t detail::toInt32Other(const KxVariant &v)
{
    // The View is a temporary that lasts until the end of the return statement, so the conversion
    // must finish within it, as it does here.
    return View(v)->toInt();
}
int64_t toInt64(const KxVariant &v)
{
    return View(v)->toInt64();
}
bool detail::toBoolOther(const KxVariant &v)
{
    return View(v)->toBool();
}
double detail::toDoubleOther(const KxVariant &v)
{
    return View(v)->toDouble();
}
KxCurrency toCurrency(const KxVariant &v)
{
    if (v.vt == kxvarCurrency)
        return v.vCurrency;
    // The result is in ten-thousandths, the same scale as the direct return above.
    return View(v)->toCurrency().units;
}
KxDateTime detail::toDateTimeOther(const KxVariant &v)
{
    return View(v)->toDate();
}
std::u16string toText(const KxVariant &v)
{
    return View(v)->toString().str();
}
rtl::String toString(const KxVariant &v)
{
    if (v.vt == kxvarUString)
        return rtl::String::fromKx(v.vUString);
    return View(v)->toString();
}

void *detail::toPointerOther(const KxVariant &v)
{
    int64_t i = 0;
    // Every integer width is accepted as an address; only the remaining kinds are left to the
    // variant's own conversion.
    if (integerValue(v, i))
        return reinterpret_cast<void *>(intptr_t(i));
    return View(v)->toPointer();
}

} // namespace kx::variants
