// Publishing C++ accessors as properties of a class descriptor.
//
// A class descriptor's property takes raw accessors in the boundary's native layout (KxStr,
// KxVariant, int32_t ordinals, object references as KxObject addresses). The report classes
// have ordinary C++ accessors (rtl::String, rtl::Variant, enums, typed pointers); publish()
// generates the raw thunks from them, so a describer reads like the property list it is:
//
//     RTL_DEFINE_CLASS(TppLabel, TppCustomText, u"ppCtrls", [](kxrb::ClassBuilder &b) {
//         publish<&TppLabel::Caption, &TppLabel::SetCaption>(b, u"Caption");
//     })
//
// Enumerations publish as kxtEnum, Colour as kxtInteger, object pointers as kxtObject (a
// persistent sub-object such as Font, or a reference to another component such as
// DataPipeline; a setter given an object of another class raises EInvalidCast).
#pragma once

#include <string_view>
#include <type_traits>

#include "engine/streaming/OrdinalRange.h"
#include "kxrb/object.hpp"
#include "rtl/ansistring.h"
#include "rtl/tobject.h"
#include "rtl/ustring.h"
#include "rtl/variant.h"

namespace engine::detail
{

using engine::ordinalAs;

template <class T, class = void> struct PropertyValue;

template <> struct PropertyValue<rtl::String> {
    static constexpr int32_t kind = kxtString;
    static void put(void *raw, const rtl::String &v) { *static_cast<KxStr *>(raw) = v.detach(); }
    static rtl::String take(const void *raw)
    {
        return rtl::String::fromKx(*static_cast<const KxStr *>(raw));
    }
};

template <> struct PropertyValue<rtl::AnsiString> {
    static constexpr int32_t kind = kxtAnsiString;
    static void put(void *raw, const rtl::AnsiString &v)
    {
        *static_cast<KxAnsiStr *>(raw) = v.detach();
    }
    static rtl::AnsiString take(const void *raw)
    {
        return rtl::AnsiString::fromKx(*static_cast<const KxAnsiStr *>(raw));
    }
};

template <> struct PropertyValue<rtl::Variant> {
    static constexpr int32_t kind = kxtVariant;
    static void put(void *raw, const rtl::Variant &v)
    {
        *static_cast<KxVariant *>(raw) = v.detach();
    }
    static rtl::Variant take(const void *raw)
    {
        return rtl::Variant::fromKx(*static_cast<const KxVariant *>(raw));
    }
};

template <> struct PropertyValue<bool> {
    static constexpr int32_t kind = kxtBoolean;
    static void put(void *raw, bool v) { *static_cast<uint8_t *>(raw) = v ? 1 : 0; }
    static bool take(const void *raw) { return *static_cast<const uint8_t *>(raw) != 0; }
};

template <> struct PropertyValue<int32_t> {
    static constexpr int32_t kind = kxtInteger;
    static void put(void *raw, int32_t v) { *static_cast<int32_t *>(raw) = v; }
    static int32_t take(const void *raw) { return *static_cast<const int32_t *>(raw); }
};

// Colours (0x00BBGGRR) travel as 32-bit integers.
template <> struct PropertyValue<uint32_t> {
    static constexpr int32_t kind = kxtInteger;
    static void put(void *raw, uint32_t v) { *static_cast<int32_t *>(raw) = int32_t(v); }
    static uint32_t take(const void *raw) { return uint32_t(*static_cast<const int32_t *>(raw)); }
};

template <> struct PropertyValue<double> {
    static constexpr int32_t kind = kxtDouble;
    static void put(void *raw, double v) { *static_cast<double *>(raw) = v; }
    static double take(const void *raw) { return *static_cast<const double *>(raw); }
};

// An ordinal outside an enumeration that states its range raises EConvertError (see
// OrdinalRange.h).
template <class E> struct PropertyValue<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr int32_t kind = kxtEnum;
    static void put(void *raw, E v) { *static_cast<int32_t *>(raw) = int32_t(v); }
    static E take(const void *raw) { return ordinalAs<E>(*static_cast<const int32_t *>(raw)); }
};

template <class T> struct PropertyValue<T *, std::enable_if_t<std::is_base_of_v<rtl::TObject, T>>> {
    static constexpr int32_t kind = kxtObject;
    static void put(void *raw, T *v)
    {
        *static_cast<void **>(raw) =
            v ? static_cast<kxrb::KxObject *>(static_cast<rtl::TObject *>(v)) : nullptr;
    }
    static T *take(const void *raw)
    {
        void *p = *static_cast<void *const *>(raw);
        if (!p)
            return nullptr;
        auto *obj = static_cast<rtl::TObject *>(static_cast<kxrb::KxObject *>(p));
        return rtl::as<T>(obj);
    }
};

template <auto G> struct PropertyGetter;
template <class C, class R, R (C::*G)() const> struct PropertyGetter<G> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
    static void KXRB_CALL get(void *self, void *raw)
    {
        PropertyValue<Value>::put(raw, (kxrb::detail::self<C>(self)->*G)());
    }
};
template <class C, class R, R (C::*G)()> struct PropertyGetter<G> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
    static void KXRB_CALL get(void *self, void *raw)
    {
        PropertyValue<Value>::put(raw, (kxrb::detail::self<C>(self)->*G)());
    }
};

template <auto S> struct PropertySetter;
template <class C, class A, void (C::*S)(A)> struct PropertySetter<S> {
    using Value = std::remove_cvref_t<A>;
    static void KXRB_CALL set(void *self, const void *raw)
    {
        (kxrb::detail::self<C>(self)->*S)(PropertyValue<Value>::take(raw));
    }
};

} // namespace engine::detail

namespace engine
{

// A read-write property.
template <auto G, auto S> void publish(kxrb::ClassBuilder &b, std::u16string_view name)
{
    using Get = detail::PropertyGetter<G>;
    b.property(name, detail::PropertyValue<typename Get::Value>::kind, &Get::get,
               &detail::PropertySetter<S>::set);
}

// A read-only property.
template <auto G> void publishReadOnly(kxrb::ClassBuilder &b, std::u16string_view name)
{
    using Get = detail::PropertyGetter<G>;
    b.property(name, detail::PropertyValue<typename Get::Value>::kind, &Get::get, nullptr);
}

} // namespace engine
