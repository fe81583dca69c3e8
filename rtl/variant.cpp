/*
 * Variant conversions and comparison.
 */
#include "rtl/variant.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "rtl/ansistring.h"
#include "rtl/casemap.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/numconv.h"

namespace rtl
{

namespace
{

// Converts tagged values to numbers, dates, texts, booleans and pointers, compares two of them and
// names their types. Constructors set the tag together with its payload; copies go through
// kxVariantCopy, while moves, adopt() and release() hand the payload over bitwise. Conversions
// branch on the tag, read integers through integralValue() and texts through textOf(), and throw
// when no rule fits or the value is out of range. Comparison chooses a common type for both sides
// and uses the same conversions, so it can throw too. Null is dealt with before that step, because
// the conversions reject it.
[[noreturn]] void castError(uint16_t from, std::u16string_view to)
{
    throw EVariantTypeCastError(Format(u"Could not convert variant of type (%s) into type (%s)",
                                       {VarTypeAsText(from), to}));
}

[[noreturn]] void overflowError()
{
    throw EVariantOverflowError(u"Variant overflow");
}

// Must list the same types as integralValue(), which returns 0 for a tag it does not know. Boolean
// is left out, so each conversion handles it separately.
bool isIntegral(uint16_t vt)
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

bool isFloat(uint16_t vt)
{
    return vt == kxvarSingle || vt == kxvarDouble;
}

// Must match the cases of textOf(), which returns an empty text for other tags.
bool isText(uint16_t vt)
{
    return vt == kxvarOleStr || vt == kxvarString || vt == kxvarUString;
}

int64_t integralValue(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarSmallint:
        return v.vSmallint;
    case kxvarInteger:
        return v.vInteger;
    case kxvarShortInt:
        return v.vShortInt;
    case kxvarByte:
        return v.vByte;
    case kxvarWord:
        return v.vWord;
    case kxvarLongWord:
        return v.vLongWord;
    case kxvarInt64:
        return v.vInt64;
    case kxvarUInt64:
        if (v.vUInt64 > uint64_t(std::numeric_limits<int64_t>::max()))
            overflowError();
        return int64_t(v.vUInt64);
    default:
        return 0;
    }
}

String textOf(const KxVariant &v)
{
    switch (v.vt) {
    case kxvarUString:
        return String::fromKx(v.vUString);
    case kxvarOleStr:
        return String(v.vOleStr, size_t(kxOleStrLength(v.vOleStr)));
    case kxvarString:
        return AnsiString::fromKx(v.vString).toString();
    default:
        return String();
    }
}

int64_t roundToInt64(double d)
{
    // The test is negated so that NaN, for which both comparisons are false, also ends in the
    // overflow error. The limit is 2^63, the first value above the int64_t range.
    if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18))
        overflowError();
    return roundBankers(d);
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

Variant::Variant(double v)
{
    kxVariantInit(&m_v);
    m_v.vt = kxvarDouble;
    m_v.vDouble = v;
}

Variant::Variant(bool v)
{
    kxVariantInit(&m_v);
    m_v.vt = kxvarBoolean;
    // True is stored as -1, all bits set, and the numeric conversions return that same -1.
    // toBool() accepts any non-zero value.
    m_v.vBoolean = v ? -1 : 0;
}

Variant::Variant(Currency c)
{
    kxVariantInit(&m_v);
    m_v.vt = kxvarCurrency;
    // The payload counts ten-thousandths, so 1.5 is held as 15000.
    m_v.vCurrency = c.units;
}

Variant::Variant(const String &s)
{
    kxVariantInit(&m_v);
    m_v.vt = kxvarUString;
    // detach() adds a reference, so the variant has its own besides the one s keeps.
    m_v.vUString = s.detach();
}

Variant::Variant(std::u16string_view s) : Variant(String(s)) {}
Variant::Variant(const char16_t *s) : Variant(String(s)) {}
Variant::Variant(char16_t c) : Variant(String(std::u16string_view(&c, 1))) {}

Variant Variant::Null()
{
    Variant v;
    v.m_v.vt = kxvarNull;
    return v;
}

Variant Variant::fromDate(double dateTime)
{
    Variant v;
    // A date has the same double payload as a number; only the tag tells them apart.
    v.m_v.vt = kxvarDate;
    v.m_v.vDate = dateTime;
    return v;
}

Variant Variant::fromPointer(const void *p)
{
    Variant v;
    kxVariantSetPointer(&v.m_v, p);
    return v;
}

Variant Variant::fromKx(const KxVariant &src)
{
    Variant v;
    // src stays the caller's property; the result is a copy made by kxVariantCopy.
    kxVariantCopy(&v.m_v, &src);
    return v;
}

Variant Variant::adopt(const KxVariant &src)
{
    Variant v;
    // The bits are taken over without a copy, so the caller must not clear src afterwards. The
    // fresh v is empty, so overwriting it loses nothing.
    v.m_v = src;
    return v;
}

Variant::Variant(const Variant &o)
{
    // kxVariantCopy also serves assignment, where the target already holds a value, so the raw
    // member needs a valid state before the call.
    kxVariantInit(&m_v);
    kxVariantCopy(&m_v, &o.m_v);
}

Variant::Variant(Variant &&o) noexcept : m_v(o.m_v)
{
    // Emptying the source leaves the payload with a single owner.
    kxVariantInit(&o.m_v);
}

Variant &Variant::operator=(const Variant &o)
{
    kxVariantCopy(&m_v, &o.m_v);
    return *this;
}

Variant &Variant::operator=(Variant &&o) noexcept
{
    // The old value lives on in o until o is destroyed or reassigned.
    std::swap(m_v, o.m_v);
    return *this;
}

KxVariant Variant::detach() const
{
    // The caller receives a separate copy and has to clear it; this variant keeps its value.
    KxVariant v;
    kxVariantInit(&v);
    kxVariantCopy(&v, &m_v);
    return v;
}

KxVariant Variant::release()
{
    // Hands the payload itself to the caller and leaves this variant empty, so nothing is copied.
    KxVariant v = m_v;
    kxVariantInit(&m_v);
    return v;
}

// ---- Conversions
// ---------------------------------------------------------------------------------

int64_t Variant::toInt64() const
{
    const uint16_t vt = m_v.vt;
    if (vt == kxvarEmpty)
        return 0;
    if (isIntegral(vt))
        return integralValue(m_v);
    switch (vt) {
    case kxvarSingle:
        return roundToInt64(m_v.vSingle);
    case kxvarDouble:
        return roundToInt64(m_v.vDouble);
    case kxvarDate:
        return roundToInt64(m_v.vDate);
    case kxvarCurrency:
        // No range check is needed here: an int64_t divided by 10000 is far inside the range.
        return roundBankers(double(m_v.vCurrency) / 10000.0);
    case kxvarBoolean:
        return m_v.vBoolean ? -1 : 0;
    default:
        break;
    }
    if (isText(vt)) {
        String s = textOf(m_v);
        int64_t i;
        double d;
        bool b;
        // The integer reading comes first because a double holds whole numbers exactly only up to
        // 2^53, so long ones would lose digits. Boolean words come last and give -1 or 0.
        if (TryStrToInt64(s, i))
            return i;
        if (TryStrToFloat(s, d))
            return roundToInt64(d);
        if (TryStrToBool(s, b))
            return b ? -1 : 0;
    }
    // Null and all types without a rule above end here, as does text that none of the three
    // parsers accepts.
    castError(vt, u"Int64");
}

int32_t Variant::toInt() const
{
    const uint16_t vt = m_v.vt;
    // Rejecting unsuitable types up front makes the message name Integer. Text can still fail
    // inside toInt64(), and that cast error is caught below and thrown again with the same target
    // name.
    if (vt == kxvarNull || !(vt == kxvarEmpty || isIntegral(vt) || isFloat(vt) || isText(vt) ||
                             vt == kxvarDate || vt == kxvarCurrency || vt == kxvarBoolean))
        castError(vt, u"Integer");
    int64_t v;
    try {
        v = toInt64();
    } catch (const EVariantTypeCastError &) {
        castError(vt, u"Integer");
    }
    // A value can fit Int64 and still be too large here: 3000000000 exceeds 2147483647 and throws.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        overflowError();
    return int32_t(v);
}

double Variant::toDouble() const
{
    const uint16_t vt = m_v.vt;
    if (vt == kxvarEmpty)
        return 0;
    // integralValue() would throw for the upper half of UInt64, so that type is converted
    // directly.
    if (isIntegral(vt))
        return vt == kxvarUInt64 ? double(m_v.vUInt64) : double(integralValue(m_v));
    switch (vt) {
    case kxvarSingle:
        return m_v.vSingle;
    case kxvarDouble:
        return m_v.vDouble;
    case kxvarDate:
        return m_v.vDate;
    case kxvarCurrency:
        return double(m_v.vCurrency) / 10000.0;
    case kxvarBoolean:
        return m_v.vBoolean ? -1 : 0;
    default:
        break;
    }
    if (isText(vt)) {
        // Unlike toInt64(), text is read only as a number here; boolean words are not tried.
        double d;
        if (TryStrToFloat(textOf(m_v), d))
            return d;
    }
    castError(vt, u"Double");
}

Currency Variant::toCurrency() const
{
    const uint16_t vt = m_v.vt;
    // Passing the units through avoids a detour over double, which could not hold the largest
    // amounts exactly.
    if (vt == kxvarCurrency)
        return Currency{m_v.vCurrency};
    if (isText(vt)) {
        Currency c;
        if (TryStrToCurr(textOf(m_v), c))
            return c;
        castError(vt, u"Currency");
    }
    if (isIntegral(vt)) {
        // The amount is kept in ten-thousandths, so the integer has to leave room for a factor of
        // 10000. The largest one accepted is 922337203685477.
        int64_t i = integralValue(m_v);
        if (i > INT64_MAX / 10000 || i < INT64_MIN / 10000)
            overflowError();
        return Currency::fromInt(i);
    }
    double d;
    try {
        d = toDouble();
    } catch (const EVariantTypeCastError &) {
        castError(vt, u"Currency");
    }
    // Floats, dates, booleans and empty arrive here as a double. The negated test also sends NaN
    // to the overflow error.
    if (!(std::fabs(d) < 922337203685477.0))
        overflowError();
    return Currency::fromDouble(d);
}

bool Variant::toBool() const
{
    const uint16_t vt = m_v.vt;
    if (vt == kxvarEmpty)
        return false;
    if (vt == kxvarBoolean)
        return m_v.vBoolean != 0;
    if (isIntegral(vt))
        return vt == kxvarUInt64 ? m_v.vUInt64 != 0 : integralValue(m_v) != 0;
    // The raw value is tested without rounding, so 0.5 counts as true although its integer
    // conversion may give 0.
    switch (vt) {
    case kxvarSingle:
        return m_v.vSingle != 0;
    case kxvarDouble:
        return m_v.vDouble != 0;
    case kxvarDate:
        return m_v.vDate != 0;
    case kxvarCurrency:
        return m_v.vCurrency != 0;
    default:
        break;
    }
    // Text has to be accepted by TryStrToBool; there is no second attempt to read it as a number.
    if (isText(vt)) {
        bool b;
        if (TryStrToBool(textOf(m_v), b))
            return b;
    }
    castError(vt, u"Boolean");
}

double Variant::toDate() const
{
    const uint16_t vt = m_v.vt;
    if (vt == kxvarDate)
        return m_v.vDate;
    // Text is parsed only as a date and time. If that fails, the cast error follows at once,
    // without trying it as a plain number.
    if (isText(vt)) {
        TDateTime d;
        if (TryStrToDateTime(textOf(m_v), d))
            return d;
        castError(vt, u"Date");
    }
    // For other types the number becomes the raw date value, so an Integer 2 gives 2.0 and empty
    // gives 0. A failure is reported again with Date as the target.
    try {
        return toDouble();
    } catch (const EVariantTypeCastError &) {
        castError(vt, u"Date");
    }
}

String Variant::toString() const
{
    const uint16_t vt = m_v.vt;
    if (vt == kxvarEmpty)
        return String();
    if (isText(vt))
        return textOf(m_v);
    // This test must precede isIntegral(), whose branch would throw for values above the int64_t
    // maximum.
    if (vt == kxvarUInt64)
        return UIntToStr(m_v.vUInt64);
    if (isIntegral(vt))
        return IntToStr(integralValue(m_v));
    switch (vt) {
    case kxvarSingle:
        return FloatToStr(m_v.vSingle);
    case kxvarDouble:
        return FloatToStr(m_v.vDouble);
    case kxvarDate:
        return DateTimeToStr(m_v.vDate);
    case kxvarCurrency:
        return CurrToStr(Currency{m_v.vCurrency});
    case kxvarBoolean:
        return BoolToStr(m_v.vBoolean != 0, true);
    default:
        break;
    }
    // Null ends here and throws; VarToStr() is the function that turns it into an empty text.
    castError(vt, u"UnicodeString");
}

void *Variant::toPointer() const
{
    if (m_v.vt == kxvarEmpty)
        return nullptr;
    // An unsigned value is cast rather than range-checked, so an address with its top bit set
    // keeps its bit pattern.
    if (isIntegral(m_v.vt))
        return reinterpret_cast<void *>(
            intptr_t(m_v.vt == kxvarUInt64 ? int64_t(m_v.vUInt64) : integralValue(m_v)));
    castError(m_v.vt, u"Pointer");
}

// ---- Comparison
// ----------------------------------------------------------------------------------

namespace
{

int sign(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}
int sign64(int64_t a, int64_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Both sides are neither null nor a mix with null.
int compareValues(const Variant &a, const Variant &b)
{
    // The order of the tests decides the common type: the special pairs come first, and whatever
    // is left is compared as double. Two texts are compared as texts even when both look like
    // numbers.
    const uint16_t ta = a.VarType(), tb = b.VarType();
    if (isText(ta) && isText(tb))
        return AnsiCompareStr(a.toString(), b.toString());
    if (ta == kxvarEmpty && tb == kxvarEmpty)
        return 0;
    // Empty takes the other side's type: 0, "" or false.
    if (ta == kxvarEmpty)
        return isText(tb) ? AnsiCompareStr(u"", b.toString()) : -compareValues(b, Variant(0));
    // Variant(0) is not empty, so the recursion goes only one level deep. With empty on the left
    // the sides are swapped and the sign is turned: empty against 5 becomes the negated result of
    // 5 against 0, which is -1.
    if (tb == kxvarEmpty)
        return isText(ta) ? AnsiCompareStr(a.toString(), u"") : compareValues(a, Variant(0));
    // Mapping to 1 and 0 puts false below true; the stored -1 would reverse that order.
    if (ta == kxvarBoolean && tb == kxvarBoolean)
        return sign64(a.toBool() ? 1 : 0, b.toBool() ? 1 : 0);
    // The text must read as a boolean here, otherwise toBool() throws a cast error.
    if ((ta == kxvarBoolean && isText(tb)) || (tb == kxvarBoolean && isText(ta)))
        return sign64(a.toBool() ? 1 : 0, b.toBool() ? 1 : 0);
    // Comparing as int64_t keeps neighbouring values above 2^53 distinct, which double could not.
    if (isIntegral(ta) && isIntegral(tb))
        return sign64(a.toInt64(), b.toInt64());
    if ((ta == kxvarDate || tb == kxvarDate) && (isText(ta) || isText(tb)))
        return sign(a.toDate(), b.toDate());
    if (ta == kxvarCurrency && tb == kxvarCurrency)
        return sign64(a.toCurrency().units, b.toCurrency().units);
    // A boolean against a number also ends here and counts as -1 or 0, so true equals -1 and not
    // 1.
    return sign(a.toDouble(), b.toDouble());
}

} // namespace

TVariantRelationship VarCompareValue(const Variant &a, const Variant &b)
{
    // Null equals only null. Against any other value the result is vrNotEqual, which says nothing
    // about order.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? vrEqual : vrNotEqual;
    int r = compareValues(a, b);
    return r < 0 ? vrLessThan : r > 0 ? vrGreaterThan : vrEqual;
}

bool VarSameValue(const Variant &a, const Variant &b)
{
    // Empty compares equal to 0 or an empty text in VarCompareValue(), so null and empty are ruled
    // out first when the types differ. Integer 1 and Double 1 still count as the same value.
    if (a.VarType() != b.VarType() && (a.isNull() || b.isNull() || a.isEmpty() || b.isEmpty()))
        return false;
    return VarCompareValue(a, b) == vrEqual;
}

bool operator==(const Variant &a, const Variant &b)
{
    return VarCompareValue(a, b) == vrEqual;
}

bool operator<(const Variant &a, const Variant &b)
{
    // Null against null gives false, as a strict ordering requires, and compareValues() is not
    // reached with a null.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull(); // null orders below everything
    return compareValues(a, b) < 0;
}

// ---- Helpers
// -------------------------------------------------------------------------------------

String VarToStr(const Variant &v)
{
    return v.isNull() ? String() : v.toString();
}

String VarToStrDef(const Variant &v, const String &def)
{
    // Empty is replaced by def as well, whereas VarToStr() turns it into an empty text.
    return v.isNull() || v.isEmpty() ? def : v.toString();
}

String VarTypeAsText(uint16_t vt)
{
    std::u16string prefix;
    // The flags are tested apart from the base type and can both apply: an Integer with both set
    // reads "Array ByRef Integer".
    if (vt & kxvarArray)
        prefix = u"Array ";
    if (vt & kxvarByRef)
        prefix += u"ByRef ";
    const char16_t *name;
    switch (vt & kxvarTypeMask) {
    case kxvarEmpty:
        name = u"Empty";
        break;
    case kxvarNull:
        name = u"Null";
        break;
    case kxvarSmallint:
        name = u"Smallint";
        break;
    case kxvarInteger:
        name = u"Integer";
        break;
    case kxvarSingle:
        name = u"Single";
        break;
    case kxvarDouble:
        name = u"Double";
        break;
    case kxvarCurrency:
        name = u"Currency";
        break;
    case kxvarDate:
        name = u"Date";
        break;
    case kxvarOleStr:
        name = u"OleStr";
        break;
    case kxvarDispatch:
        name = u"Dispatch";
        break;
    case kxvarError:
        name = u"Error";
        break;
    case kxvarBoolean:
        name = u"Boolean";
        break;
    case kxvarVariant:
        name = u"Variant";
        break;
    case kxvarUnknown:
        name = u"Unknown";
        break;
    case kxvarShortInt:
        name = u"ShortInt";
        break;
    case kxvarByte:
        name = u"Byte";
        break;
    case kxvarWord:
        name = u"Word";
        break;
    case kxvarLongWord:
        name = u"Cardinal";
        break;
    case kxvarInt64:
        name = u"Int64";
        break;
    case kxvarUInt64:
        name = u"UInt64";
        break;
    case kxvarString:
        name = u"AnsiString";
        break;
    case kxvarUString:
        name = u"UnicodeString";
        break;
    default:
        // A type code without a name is shown as at least four hexadecimal digits, so a message
        // can still identify it.
        return String(prefix) + Format(u"$%.4x", {int(vt & kxvarTypeMask)});
    }
    return String(prefix) + name;
}

Variant VarAsType(const Variant &v, uint16_t vt)
{
    // The result has the type its constructor sets, which may differ from vt: asking for
    // kxvarSingle yields kxvarDouble, and kxvarOleStr yields kxvarUString. Null converts only to
    // empty or null; other targets throw.
    switch (vt) {
    case kxvarEmpty:
        return Variant();
    case kxvarNull:
        return Variant::Null();
    case kxvarSmallint:
    case kxvarShortInt:
    case kxvarByte:
    case kxvarWord:
    case kxvarInteger:
        return Variant(v.toInt());
    // LongWord goes through Int64 because its upper half, such as 4294967295, does not fit a
    // 32-bit signed integer.
    case kxvarLongWord:
    case kxvarInt64:
        return Variant(v.toInt64());
    case kxvarSingle:
    case kxvarDouble:
        return Variant(v.toDouble());
    case kxvarCurrency:
        return Variant(v.toCurrency());
    case kxvarDate:
        return Variant::fromDate(v.toDate());
    case kxvarBoolean:
        return Variant(v.toBool());
    case kxvarOleStr:
    case kxvarString:
    case kxvarUString:
        return Variant(v.toString());
    default:
        castError(v.VarType(), VarTypeAsText(vt));
    }
}

bool VarIsNull(const Variant &v)
{
    return v.isNull();
}
bool VarIsEmpty(const Variant &v)
{
    return v.isEmpty();
}
bool VarIsClear(const Variant &v)
{
    // Null does not count as clear; the test is the same as in VarIsEmpty().
    return v.isEmpty();
}
bool VarIsNumeric(const Variant &v)
{
    return isIntegral(v.VarType()) || isFloat(v.VarType()) || v.VarType() == kxvarCurrency;
}
bool VarIsOrdinal(const Variant &v)
{
    // Boolean is added explicitly because isIntegral() leaves it out.
    return isIntegral(v.VarType()) || v.VarType() == kxvarBoolean;
}
bool VarIsFloat(const Variant &v)
{
    // Wider than isFloat(): Currency counts although it is stored as an integer, and so does Date.
    return isFloat(v.VarType()) || v.VarType() == kxvarCurrency || v.VarType() == kxvarDate;
}
bool VarIsStr(const Variant &v)
{
    return isText(v.VarType());
}

} // namespace rtl
