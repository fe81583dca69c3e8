// Property access by name for engine and host objects alike.
//
// A property is looked up first in the object's own published properties (its class
// descriptor and ancestors); only when the class does not publish it is the host asked
// through the rtti host procedures. A null object counts as not found, and the host is then
// asked with a null object.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxrb/object.hpp"

namespace kx
{

// The published property of that name on obj's class or an ancestor, or null.
const KxPropertyInfo *FindPublishedProperty(const void *obj, std::u16string_view name);

bool PropertyExists(void *obj, std::u16string_view name);
int32_t GetOrdProperty(void *obj, std::u16string_view name);
kxrb::Text GetStrProperty(void *obj, std::u16string_view name);
void SetOrdProperty(void *obj, std::u16string_view name, int32_t value);
// Event properties are set only when published; the host is never asked.
void SetMethodProperty(void *obj, std::u16string_view name, KxMethod handler);

// The published property's value as a variant (empty when not published).
kxrb::Variant ReadPublishedProperty(void *obj, const KxPropertyInfo &prop);
void WritePublishedProperty(void *obj, const KxPropertyInfo &prop, const KxVariant &value);

} // namespace kx
