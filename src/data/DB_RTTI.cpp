// Forwards of the late-bound host access used by the handle helpers.
#include "data/DB_RTTI.h"

#include <vector>

#include "bridge/kxGlobal.h"
#include "bridge/uRTTI.h"

namespace DB_RTTI
{

void WriteHostProperty(void *obj, std::u16string_view name, const kxrb::Variant &value)
{
    kxGlobal::rttiPropertyWrite(obj, kxrb::Text(name), value);
}

kxrb::Variant ReadHostProperty(void *obj, std::u16string_view name)
{
    return kxGlobal::rttiPropertyRead(obj, kxrb::Text(name));
}

kxrb::Variant IntOrgFunction(void *obj, std::u16string_view method, const KxVariant *args,
                             int32_t count)
{
    std::vector<kxrb::Variant> copies;
    copies.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        copies.emplace_back(args[i]);
    // kxrb::Variant is exactly one KxVariant, so the vector is an array of them.
    static_assert(sizeof(kxrb::Variant) == sizeof(KxVariant));
    return uRTTI::InvokeByName(
        obj, method, copies.empty() ? nullptr : reinterpret_cast<const KxVariant *>(copies.data()),
        count, nullptr);
}

} // namespace DB_RTTI
