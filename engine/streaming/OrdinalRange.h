// The ordinals an enumeration property accepts.
//
// A template stores an enumeration as its ordinal, and any number can stand there. One outside
// the type must never become a value of it: what the code that switches over the value then
// does is undefined. Every enumeration of the report and data classes published as a property
// therefore states its last ordinal (ordinals run from 0 without gaps) with
// ENGINE_ORDINAL_RANGE next to its declaration (a test walks the registered classes for one
// that does not). The property setters convert through checkedOrdinal, whose error the
// template reader reports as a bad value of that property; an enumeration with identifiers
// registered (RegisterEnumNames) is checked by the reader against those.
#pragma once

#include <cstdint>

#include "kxrb/rbmgr.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace engine
{

template <class E> struct OrdinalRange; // deliberately undefined: see above

#define ENGINE_ORDINAL_RANGE(E, Last)                                                              \
    template <> struct OrdinalRange<E> {                                                           \
        static constexpr int32_t last = int32_t(Last);                                             \
    }

// EConvertError naming the value and the range when ord is no value of E.
template <class E> E checkedOrdinal(int32_t ord)
{
    constexpr int32_t last = OrdinalRange<E>::last;
    if (ord < 0 || ord > last)
        throw rtl::EConvertError(u"wartość " + rtl::IntToStr(ord) + u" spoza zakresu 0.." +
                                 rtl::IntToStr(last));
    return E(ord);
}

template <class E>
concept HasOrdinalRange = requires
{
    OrdinalRange<E>::last;
};

// checkedOrdinal where E states its range; otherwise the plain conversion (an int, or an
// enumeration of the forms, whose identifiers the reader checks against its registered names).
template <class E> E ordinalAs(int32_t ord)
{
    if constexpr (HasOrdinalRange<E>)
        return checkedOrdinal<E>(ord);
    else
        return E(ord);
}

// The boundary's enumerations, declared in the SDK's C header.
ENGINE_ORDINAL_RANGE(::TppDataType, ::dtGUID);
ENGINE_ORDINAL_RANGE(::TppSearchOperatorType, ::soNotBlank);

} // namespace engine
