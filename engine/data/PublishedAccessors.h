// Accessor thunks for published properties of the pipeline classes.
//
// Class descriptors take plain get/set functions over native values (types.h); these
// templates turn the classes' ordinary getters and setters into such functions for texts,
// ordinals (enumerations as 32-bit ordinals), flags and component references.
#pragma once

#include <cstdint>

#include "engine/streaming/OrdinalRange.h"
#include "kxrb/object.hpp"
#include "rtl/tobject.h"
#include "rtl/ustring.h"

namespace engine::detail
{

template <class C> C *selfOf(void *p)
{
    return kxrb::detail::self<C>(p);
}

template <class C, auto G> void KXRB_CALL getText(void *self, void *value)
{
    *static_cast<KxStr *>(value) = rtl::String((selfOf<C>(self)->*G)()).detach();
}
template <class C, auto S> void KXRB_CALL setText(void *self, const void *value)
{
    (selfOf<C>(self)->*S)(rtl::String::fromKx(*static_cast<const KxStr *>(value)));
}
template <class C, auto G> void KXRB_CALL getOrd(void *self, void *value)
{
    *static_cast<int32_t *>(value) = int32_t((selfOf<C>(self)->*G)());
}
template <class C, class E, auto S> void KXRB_CALL setOrd(void *self, const void *value)
{
    (selfOf<C>(self)->*S)(ordinalAs<E>(*static_cast<const int32_t *>(value)));
}
template <class C, auto G> void KXRB_CALL getFlag(void *self, void *value)
{
    *static_cast<uint8_t *>(value) = (selfOf<C>(self)->*G)() ? 1 : 0;
}
template <class C, auto S> void KXRB_CALL setFlag(void *self, const void *value)
{
    (selfOf<C>(self)->*S)(*static_cast<const uint8_t *>(value) != 0);
}
// Object references travel as the address of the object's KxObject part.
template <class C, auto G> void KXRB_CALL getObject(void *self, void *value)
{
    auto *obj = (selfOf<C>(self)->*G)();
    *static_cast<void **>(value) = obj ? static_cast<kxrb::KxObject *>(obj) : nullptr;
}
template <class C, class T, auto S> void KXRB_CALL setObject(void *self, const void *value)
{
    auto *obj = static_cast<kxrb::KxObject *>(*static_cast<void *const *>(value));
    (selfOf<C>(self)->*S)(obj ? dynamic_cast<T *>(obj) : nullptr);
}

} // namespace engine::detail
