// Late-bound access to host objects for the dataset, field and data-source helpers:
// property reads and writes through the host, and method calls by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "kxrb/object.hpp"

namespace DB_RTTI
{

void WriteHostProperty(void *obj, std::u16string_view name, const kxrb::Variant &value);
kxrb::Variant ReadHostProperty(void *obj, std::u16string_view name);

// Calls obj.method(args...) by name; a missing method raises an error. The arguments are
// copied first, so the callee never sees (or changes) the caller's variants.
kxrb::Variant IntOrgFunction(void *obj, std::u16string_view method, const KxVariant *args,
                             int32_t count);

} // namespace DB_RTTI
