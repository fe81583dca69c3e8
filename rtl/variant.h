/*
 * rtl::Variant: an owning KxVariant with the classic conversion and comparison rules.
 *
 * The value is the boundary's 16-byte variant itself, so it is handed to the host without
 * conversion (kx(), detach(), release()) and taken from it the same way (fromKx(), adopt()).
 * Objects and pointers travel as pointer-sized integers (kxvarNativeInt).
 *
 * Conversion rules, as report code expects them:
 *   - empty converts to 0, "" and false; null raises EVariantTypeCastError ("Could not convert
 *     variant of type (Null) into type (Integer)"), except VarToStr, which gives "";
 *   - floating point to integer rounds half to even; out of range raises EVariantOverflowError;
 *   - Boolean true is -1 as an integer (the OLE value); any non-zero number is true;
 *   - texts convert to numbers, Booleans and dates with the current format settings; a text
 *     that does not convert raises EVariantTypeCastError naming both types.
 * Comparison converts to a common type: integers compare as integers, any floating-point,
 * date or currency side makes it numeric, a text against a number is converted to a number,
 * texts compare by the locale collation; null equals null and orders below everything.
 */
#ifndef RTL_VARIANT_H
#define RTL_VARIANT_H

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kxrb/types.h"
#include "rtl/currency.h"
#include "rtl/ustring.h"

namespace rtl
{

class Variant
{
  public:
    Variant() { kxVariantInit(&m_v); }
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char16_t> && !std::same_as<T, char>)
        Variant(T v)
    {
        kxVariantInit(&m_v);
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            m_v.vt = kxvarInteger;
            m_v.vInteger = int32_t(v);
        } else if constexpr (std::is_unsigned_v<T> && sizeof(T) <= 2) {
            m_v.vt = kxvarInteger;
            m_v.vInteger = int32_t(v);
        } else if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
            m_v.vt = kxvarUInt64;
            m_v.vUInt64 = uint64_t(v);
        } else {
            m_v.vt = kxvarInt64;
            m_v.vInt64 = int64_t(v);
        }
    }
    Variant(double v);
    Variant(bool v);
    Variant(Currency c);
    Variant(const String &s);
    Variant(std::u16string_view s);
    Variant(const char16_t *s);
    Variant(char16_t c);
    // A pointer would silently become a Boolean; use fromPointer (or a text type).
    template <class T> Variant(T *) = delete;
    Variant(std::nullptr_t) = delete;

    static Variant Null();
    static Variant fromDate(double dateTime);
    static Variant fromPointer(const void *p);
    static Variant fromKx(const KxVariant &v); // copies
    static Variant adopt(const KxVariant &v);  // takes over; the source must not be cleared

    Variant(const Variant &o);
    Variant(Variant &&o) noexcept;
    Variant &operator=(const Variant &o);
    Variant &operator=(Variant &&o) noexcept;
    // Only a text or an interface has anything to release; the rest need no call.
    ~Variant()
    {
        if (kxVariantHoldsReference(&m_v))
            kxVariantClear(&m_v);
    }

    const KxVariant &kx() const { return m_v; }
    KxVariant *kxPtr() { return &m_v; } // for result arguments; clear() it first
    KxVariant detach() const;           // an owned copy for the receiver
    KxVariant release();                // gives up the value; this becomes empty
    void clear() { kxVariantClear(&m_v); }

    uint16_t VarType() const { return m_v.vt; }
    bool isEmpty() const { return m_v.vt == kxvarEmpty; }
    bool isNull() const { return m_v.vt == kxvarNull; }

    int32_t toInt() const;
    int64_t toInt64() const;
    double toDouble() const;
    bool toBool() const;
    Currency toCurrency() const;
    double toDate() const;
    String toString() const;
    void *toPointer() const;

    friend bool operator==(const Variant &a, const Variant &b);
    friend bool operator<(const Variant &a, const Variant &b);
    friend bool operator>(const Variant &a, const Variant &b) { return b < a; }
    friend bool operator<=(const Variant &a, const Variant &b) { return !(b < a); }
    friend bool operator>=(const Variant &a, const Variant &b) { return !(a < b); }

  private:
    KxVariant m_v;
};

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// vrNotEqual when exactly one side is null.
TVariantRelationship VarCompareValue(const Variant &a, const Variant &b);
bool VarSameValue(const Variant &a, const Variant &b);

String VarToStr(const Variant &v); // null gives ""
String VarToStrDef(const Variant &v, const String &def);
String VarTypeAsText(uint16_t vt); // "Integer", "UnicodeString", "Null", ...
Variant VarAsType(const Variant &v, uint16_t vt);
bool VarIsNull(const Variant &v);
bool VarIsEmpty(const Variant &v);
bool VarIsClear(const Variant &v);
bool VarIsNumeric(const Variant &v);
bool VarIsOrdinal(const Variant &v);
bool VarIsFloat(const Variant &v);
bool VarIsStr(const Variant &v);

} // namespace rtl

#endif // RTL_VARIANT_H
