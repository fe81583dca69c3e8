// Published properties as template values.
#include "engine/streaming/PropertyAccess.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/streaming/PropertyTypes.h"
#include "rtl/ansistring.h"
#include "rtl/casemap.h"
#include "rtl/numconv.h"
#include "rtl/variant.h"

namespace engine::detail
{

namespace
{

// Storage for a native property value of any kind, zeroed as the getters expect.
struct Native {
    // Getters and setters work on raw memory, so the buffer has to be large enough and aligned for
    // every type used with as<T>(), long double and KxVariant included.
    alignas(16) unsigned char bytes[32] = {};
    template <class T> T &as() { return *reinterpret_cast<T *>(bytes); }
};

// Picks the most readable form for an ordinal: element names for a set, an identifier for an
// enumeration, otherwise the plain number. ordinalOf turns these forms back into numbers.
Value fromOrdinal(const KxClassDescriptor *cls, const KxPropertyInfo &p, int64_t ord)
{
    if (const auto *setNames = SetNamesOf(cls, p.name)) {
        // Going through uint32_t keeps a negative int32 from spreading its sign: INT32_MIN must
        // give bit 31 alone, not bits 31 to 63.
        uint64_t mask = uint64_t(uint32_t(ord));
        Value v;
        v.tag = vtSet;
        for (size_t bit = 0; bit < 64; ++bit) {
            if (!(mask & (uint64_t(1) << bit)))
                continue;
            // One bit without a name makes the whole set a mask, so nothing is lost. With three
            // names, 5 gives the first and third name, while 9 has bit 3 set and is returned as
            // mask 9.
            if (bit >= setNames->size()) {
                Value m;
                m.tag = vtSetMask;
                m.i = int64_t(mask);
                return m;
            }
            v.names.push_back((*setNames)[bit]);
        }
        return v;
    }
    if (const auto *enumNames = EnumNamesOf(cls, p.name)) {
        if (ord >= 0 && size_t(ord) < enumNames->size()) {
            Value v;
            v.tag = vtIdent;
            v.s = (*enumNames)[size_t(ord)];
            return v;
        }
    }
    // Also reached by an ordinal outside the registered names, which keeps its number.
    return Value::ofInt(ord);
}

// False means the variant holds a type with no template form, such as an array; getValue passes
// that on to its caller.
bool fromVariant(const rtl::Variant &var, Value &out)
{
    const KxVariant &k = var.kx();
    switch (k.vt) {
    case kxvarEmpty:
        out.tag = vtEmpty;
        return true;
    case kxvarNull:
        out.tag = vtNull;
        return true;
    case kxvarSmallint:
    case kxvarInteger:
    case kxvarShortInt:
    case kxvarByte:
    case kxvarWord:
    case kxvarLongWord:
    case kxvarInt64:
        out = Value::ofInt(var.toInt64());
        return true;
    case kxvarUInt64:
        // Value holds integers as signed 64-bit, so a larger number is refused, as it would turn
        // negative.
        if (k.vUInt64 > uint64_t(INT64_MAX))
            return false;
        out = Value::ofInt(int64_t(k.vUInt64));
        return true;
    case kxvarSingle:
    case kxvarDouble:
        out.tag = vtDouble;
        out.d = var.toDouble();
        return true;
    case kxvarCurrency:
        out.tag = vtCurrency;
        // Copies the count of ten-thousandths as an integer, so no rounding takes place.
        out.i = var.toCurrency().units;
        return true;
    case kxvarDate:
        out.tag = vtDateTime;
        out.d = k.vDate;
        return true;
    case kxvarBoolean:
        out.tag = k.vBoolean ? vtTrue : vtFalse;
        return true;
    case kxvarOleStr:
    case kxvarUString:
        out.tag = vtString;
        out.s = rtl::VarToStr(var);
        return true;
    case kxvarString:
        out.tag = vtAnsiString;
        // A null vString is an empty string; assign still needs a valid pointer, hence the "".
        out.bytes.assign(k.vString ? k.vString : "", size_t(kxAnsiLength(k.vString)));
        return true;
    default:
        return false;
    }
}

// The counterpart of fromVariant, though not an exact mirror: a byte or smallint comes back as a
// 32-bit integer. Identifiers, sets and masks have no variant form and clear ok.
rtl::Variant toVariant(const Value &v, bool &ok)
{
    ok = true;
    switch (v.tag) {
    case vtNull:
        return rtl::Variant::Null();
    case vtEmpty:
        return rtl::Variant();
    case vtFalse:
        return rtl::Variant(false);
    case vtTrue:
        return rtl::Variant(true);
    case vtInt8:
    case vtInt16:
    case vtInt32:
        return rtl::Variant(int32_t(v.i));
    case vtInt64:
        return rtl::Variant(int64_t(v.i));
    case vtDouble:
        return rtl::Variant(v.d);
    case vtExtended:
        // Narrows to double, so digits beyond double precision are lost.
        return rtl::Variant(double(v.x));
    case vtCurrency:
        return rtl::Variant(rtl::Currency::fromUnits(v.i));
    case vtDateTime:
        return rtl::Variant::fromDate(v.d);
    case vtString:
        return rtl::Variant(v.s);
    case vtChar:
        return rtl::Variant(char16_t(v.i));
    case vtAnsiString: {
        KxVariant k;
        kxVariantInit(&k);
        k.vt = kxvarString;
        // Allocates a new string from the bytes, which may contain zeros since the length is
        // passed along. The variant adopting k becomes its owner.
        k.vString = kxAnsiNew(v.bytes.data(), int32_t(v.bytes.size()));
        return rtl::Variant::adopt(k);
    }
    default:
        ok = false;
        return rtl::Variant();
    }
}

bool isInt(const Value &v)
{
    return v.tag == vtInt8 || v.tag == vtInt16 || v.tag == vtInt32 || v.tag == vtInt64;
}

// Widens any numeric tag to long double, which the range checks share. Currency is scaled back
// from its units: 12500 becomes 1.25. On false, out is not set.
bool numberOf(const Value &v, long double &out)
{
    if (isInt(v))
        out = (long double)v.i;
    else if (v.tag == vtDouble || v.tag == vtDateTime)
        out = v.d;
    else if (v.tag == vtExtended)
        out = v.x;
    else if (v.tag == vtCurrency)
        out = (long double)v.i / 10000.0L;
    else
        return false;
    return true;
}

// A char counts as a text of one character. Any other tag clears ok, so numbers are not silently
// turned into text.
rtl::String textOf(const Value &v, bool &ok)
{
    ok = true;
    if (v.tag == vtString)
        return v.s;
    if (v.tag == vtAnsiString)
        return rtl::AnsiString(v.bytes).toString();
    if (v.tag == vtChar)
        return rtl::String(size_t(1), char16_t(v.i));
    ok = false;
    return rtl::String();
}

const rtl::String kBadType = u"nieprawidłowy typ wartości";

// The ordinal for an integer, identifier or set value of an ordinal property.
rtl::String ordinalOf(const KxClassDescriptor *cls, const KxPropertyInfo &p, const Value &v,
                      int64_t &out)
{
    // Plain numbers pass unchecked here; setValue compares them with the names and ranges through
    // outsideOf.
    if (isInt(v)) {
        out = v.i;
        return {};
    }
    // Names match regardless of case. A property with no registered names ends in the same error
    // as an unknown identifier.
    if (v.tag == vtIdent) {
        if (const auto *names = EnumNamesOf(cls, p.name))
            for (size_t k = 0; k < names->size(); ++k)
                if (rtl::AnsiCompareText((*names)[k], v.s) == 0) {
                    out = int64_t(k);
                    return {};
                }
        return u"nieznana wartość \"" + v.s + u"\"";
    }
    if (v.tag == vtSet) {
        const auto *names = SetNamesOf(cls, p.name);
        if (!names)
            return kBadType;
        // Each name sets the bit of its index, so the first and third give 1 + 4 = 5. A repeated
        // name changes nothing, and an empty set gives 0.
        uint64_t mask = 0;
        for (auto &n : v.names) {
            size_t k = 0;
            while (k < names->size() && rtl::AnsiCompareText((*names)[k], n) != 0)
                ++k;
            // Elements from index 32 on are refused because the property has no bit for them.
            if (k >= names->size() || k >= 32)
                return u"nieznany element zbioru \"" + n + u"\"";
            mask |= uint64_t(1) << k;
        }
        out = int64_t(mask);
        return {};
    }
    if (v.tag == vtSetMask) {
        // The cast also turns a negative v.i into a huge number, so it is refused as well.
        if (uint64_t(v.i) > 0xFFFFFFFFu)
            return u"zbiór poza zakresem";
        out = int64_t(uint32_t(v.i));
        // For example 0x80000000 is 2147483648, which becomes -2147483648; without this setValue
        // would refuse it as too large for int32.
        if (out > INT32_MAX)
            out -= int64_t(1) << 32; // the mask's bits, as the int32 property holds them
        return {};
    }
    return kBadType;
}

rtl::String numberText(long double x)
{
    return rtl::FloatToStr(double(x));
}

// What is wrong with a number for the property: outside its registered range, not finite, or
// (an ordinal) no identifier of its enumeration or bits beyond the elements of its set. Empty
// when it is acceptable.
rtl::String outsideOf(const KxClassDescriptor *cls, const KxPropertyInfo &p, long double x,
                      bool ordinal)
{
    // Must come first: a NaN compares false with both limits and would pass the range check.
    if (!std::isfinite(x))
        return u"wartość nie jest liczbą skończoną";
    double lo, hi;
    // lo and hi are read only after ValueRangeOf has returned true; until then they are
    // uninitialised.
    if (ValueRangeOf(cls, p.name, lo, hi) && (x < lo || x > hi))
        return u"wartość " + numberText(x) + u" spoza zakresu " + numberText(lo) + u".." +
               numberText(hi);
    if (!ordinal)
        return {};
    // With four names, 0 to 3 are accepted and 4 is refused.
    if (const auto *names = EnumNamesOf(cls, p.name))
        if (x < 0 || x >= (long double)names->size())
            return u"wartość " + numberText(x) + u" spoza zakresu 0.." +
                   rtl::IntToStr(int64_t(names->size()) - 1);
    // Shifting out the named bits leaves only those without a name: with three names, 9 >> 3 is 1
    // and is refused. The size test comes first because shifting a 32-bit value by 32 is
    // undefined.
    if (const auto *names = SetNamesOf(cls, p.name))
        if (names->size() < 32 && (uint32_t(int64_t(x)) >> names->size()) != 0)
            return u"zbiór zawiera elementy spoza typu (wartość " + numberText(x) + u")";
    return {};
}

} // namespace

// Kinds that getValue can turn into a single Value. Objects are handled by getObject and setObject
// instead.
bool isScalarKind(int32_t kind)
{
    switch (kind) {
    case kxtInteger:
    case kxtInt64:
    case kxtByte:
    case kxtBoolean:
    case kxtChar:
    case kxtEnum:
    case kxtDouble:
    case kxtExtended:
    case kxtCurrency:
    case kxtDateTime:
    case kxtString:
    case kxtAnsiString:
    case kxtVariant:
        return true;
    default:
        return false;
    }
}

std::vector<const KxPropertyInfo *> publishedProperties(const KxClassDescriptor *cls)
{
    std::vector<const KxClassDescriptor *> chain;
    // Collected from the class up to its root, then walked backwards below, so that ancestors'
    // properties come first.
    for (const KxClassDescriptor *c = cls; c; c = c->parent)
        chain.push_back(c);
    std::vector<const KxPropertyInfo *> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const KxClassDescriptor *c = *it;
        for (int32_t k = 0; k < c->propertyCount; ++k) {
            const KxPropertyInfo *p = &c->properties[k];
            bool replaced = false;
            for (auto &q : out)
                if (rtl::AnsiCompareText(q->name, p->name) == 0) {
                    // A redeclared property takes over the ancestor's entry but keeps its place: a
                    // parent with A, B and a class with B, C give A, the class's B, C. Names are
                    // compared without regard to case.
                    q = p;
                    replaced = true;
                }
            if (!replaced)
                out.push_back(p);
        }
    }
    return out;
}

// Yields null for an object whose class does not descend from rtl::TObject, since the cast below
// would be invalid for it.
rtl::TObject *libraryObject(void *ref)
{
    if (!ref)
        return nullptr;
    if (!rtl::descriptorInheritsFrom(kxClassOf(ref), rtl::TObject::staticClass()))
        return nullptr;
    // The untyped pointer is a KxObject pointer, so it goes back through that type first; casting
    // straight to TObject could give a wrong address.
    return static_cast<rtl::TObject *>(static_cast<kxrb::KxObject *>(ref));
}

rtl::TObject *getObject(rtl::TObject *obj, const KxPropertyInfo &p)
{
    if (p.kind != kxtObject || !p.get)
        return nullptr;
    // Stays null if the getter stores nothing, and libraryObject accepts that.
    void *ref = nullptr;
    p.get(static_cast<kxrb::KxObject *>(obj), &ref);
    return libraryObject(ref);
}

void setObject(rtl::TObject *obj, const KxPropertyInfo &p, rtl::TObject *value)
{
    // Converts to KxObject before losing the type, matching how libraryObject reads a reference
    // back. A null value clears the property. The caller must make sure that p.set exists.
    void *ref = value ? static_cast<void *>(static_cast<kxrb::KxObject *>(value)) : nullptr;
    p.set(static_cast<kxrb::KxObject *>(obj), &ref);
}

// Returns false for a property without a getter, a kind that is no scalar, or a variant whose
// content has no template form.
bool getValue(rtl::TObject *obj, const KxPropertyInfo &p, Value &out)
{
    if (!p.get || !isScalarKind(p.kind))
        return false;
    void *self = static_cast<kxrb::KxObject *>(obj);
    const KxClassDescriptor *cls = obj->ClassType();
    Native n;
    // Resets all fields, since each case fills only the tag and the member that goes with it.
    out = Value();
    switch (p.kind) {
    case kxtInteger:
    case kxtEnum:
        p.get(self, n.bytes);
        // Only these ordinal kinds consult the registered names, looked up by the object's actual
        // class rather than the one declaring the property.
        out = fromOrdinal(cls, p, n.as<int32_t>());
        return true;
    case kxtByte:
        p.get(self, n.bytes);
        out = fromOrdinal(cls, p, n.as<uint8_t>());
        return true;
    case kxtInt64:
        p.get(self, n.bytes);
        out = Value::ofInt(n.as<int64_t>());
        return true;
    case kxtBoolean:
        p.get(self, n.bytes);
        out.tag = n.as<uint8_t>() ? vtTrue : vtFalse;
        return true;
    case kxtChar:
        p.get(self, n.bytes);
        out.tag = vtChar;
        out.i = n.as<char16_t>();
        return true;
    case kxtDouble:
    case kxtDateTime:
        p.get(self, n.bytes);
        out.tag = p.kind == kxtDouble ? vtDouble : vtDateTime;
        out.d = n.as<double>();
        return true;
    case kxtExtended:
        p.get(self, n.bytes);
        out.tag = vtExtended;
        out.x = n.as<long double>();
        return true;
    case kxtCurrency:
        p.get(self, n.bytes);
        out.tag = vtCurrency;
        out.i = n.as<int64_t>();
        return true;
    case kxtString:
        p.get(self, n.bytes);
        out.tag = vtString;
        // Takes over the string handle the getter stored, so it is released with the value.
        out.s = rtl::String::adopt(n.as<KxStr>());
        return true;
    case kxtAnsiString: {
        p.get(self, n.bytes);
        rtl::AnsiString a = rtl::AnsiString::adopt(n.as<KxAnsiStr>());
        out.tag = vtAnsiString;
        out.bytes.assign(a.view());
        return true;
    }
    case kxtVariant: {
        // Turns the raw buffer into a valid empty variant before the getter writes to it.
        kxVariantInit(&n.as<KxVariant>());
        p.get(self, n.bytes);
        rtl::Variant var = rtl::Variant::adopt(n.as<KxVariant>());
        return fromVariant(var, out);
    }
    default:
        return false;
    }
}

// Returns an empty string on success, otherwise the reason for the refusal. Every check runs
// before the setter, so a refused value leaves the property as it was. Exceptions from the setter
// itself, such as the one checkedOrdinal throws, pass through to the caller.
rtl::String setValue(rtl::TObject *obj, const KxPropertyInfo &p, const Value &v)
{
    if (!p.set)
        return u"właściwość tylko do odczytu";
    void *self = static_cast<kxrb::KxObject *>(obj);
    const KxClassDescriptor *cls = obj->ClassType();
    Native n;
    switch (p.kind) {
    case kxtInteger:
    case kxtEnum:
    case kxtByte: {
        int64_t ord = 0;
        rtl::String err = ordinalOf(cls, p, v, ord);
        if (!err.isEmpty())
            return err;
        // Identifiers and sets are checked here as well as plain numbers, so a registered range
        // applies however the ordinal was written.
        err = outsideOf(cls, p, (long double)ord, true);
        if (!err.isEmpty())
            return err;
        if (p.kind == kxtByte) {
            if (ord < 0 || ord > 255)
                return u"wartość poza zakresem";
            n.as<uint8_t>() = uint8_t(ord);
        } else {
            // Needed for plain integers without names or a range, where nothing before this limits
            // the size; the cast would otherwise cut off the upper bits.
            if (ord < INT32_MIN || ord > INT32_MAX)
                return u"wartość poza zakresem";
            n.as<int32_t>() = int32_t(ord);
        }
        break;
    }
    case kxtInt64:
        if (!isInt(v))
            return kBadType;
        if (rtl::String err = outsideOf(cls, p, (long double)v.i, false); !err.isEmpty())
            return err;
        n.as<int64_t>() = v.i;
        break;
    case kxtBoolean:
        // Numbers are not accepted, so 0 and 1 do not stand for false and true.
        if (v.tag != vtTrue && v.tag != vtFalse)
            return kBadType;
        n.as<uint8_t>() = v.tag == vtTrue;
        break;
    case kxtChar: {
        // A string is accepted only if it holds exactly one character; an empty one is refused.
        if (v.tag == vtChar)
            n.as<char16_t>() = char16_t(v.i);
        else if (v.tag == vtString && v.s.length() == 1)
            n.as<char16_t>() = v.s[0];
        else
            return kBadType;
        break;
    }
    case kxtDouble:
    case kxtDateTime:
    case kxtExtended: {
        long double x;
        if (!numberOf(v, x))
            return kBadType;
        if (rtl::String err = outsideOf(cls, p, x, false); !err.isEmpty())
            return err;
        // A long double may be finite and still too large for a double, for example 1e400 where
        // the type is wider.
        if (p.kind == kxtDouble && std::fabs(x) > std::numeric_limits<double>::max())
            return u"wartość " + numberText(x) + u" spoza zakresu liczby zmiennoprzecinkowej";
        // A value that was a double already is copied directly; other numbers are narrowed from
        // long double.
        if (p.kind == kxtExtended)
            n.as<long double>() = x;
        else
            n.as<double>() = v.tag == vtDouble || v.tag == vtDateTime ? v.d : double(x);
        break;
    }
    case kxtCurrency: {
        // Already in units, so it is stored as it is, without a trip through floating point.
        if (v.tag == vtCurrency) {
            n.as<int64_t>() = v.i;
            break;
        }
        long double x;
        if (!numberOf(v, x))
            return kBadType;
        if (rtl::String err = outsideOf(cls, p, x, false); !err.isEmpty())
            return err;
        // Rounds to whole ten-thousandths, so 1.25 gives 12500. Truncating would lose a unit
        // whenever the product falls just below the whole number.
        long double units = std::nearbyint(x * 10000.0L);
        // The limits lie slightly inside the int64 range, so the cast below cannot overflow.
        if (!(units > -9.2e18L && units < 9.2e18L))
            return u"wartość poza zakresem";
        n.as<int64_t>() = int64_t(units);
        break;
    }
    case kxtString: {
        bool ok;
        rtl::String s = textOf(v, ok);
        if (!ok)
            return kBadType;
        n.as<KxStr>() = s.kx();
        p.set(self, n.bytes); // borrowed: s outlives the call
        return {};
    }
    case kxtAnsiString: {
        rtl::AnsiString a;
        if (v.tag == vtAnsiString)
            a = rtl::AnsiString(v.bytes);
        else if (v.tag == vtString)
            a = rtl::AnsiString::fromString(v.s.view());
        else
            return kBadType;
        // An empty string is passed as null. Otherwise the setter gets a's own buffer, which is
        // valid only while a lives, so the call is made within this block.
        n.as<KxAnsiStr>() = a.isEmpty() ? nullptr : const_cast<KxAnsiStr>(a.c_str());
        p.set(self, n.bytes);
        return {};
    }
    case kxtVariant: {
        bool ok;
        rtl::Variant var = toVariant(v, ok);
        if (!ok)
            return kBadType;
        p.set(self, &var.kx()); // variants go by address
        return {};
    }
    default:
        return u"właściwość nie jest zapisywana w szablonie";
    }
    // Shared by the kinds that only filled the buffer; strings and variants have already called
    // the setter and returned.
    p.set(self, n.bytes);
    return {};
}

} // namespace engine::detail
