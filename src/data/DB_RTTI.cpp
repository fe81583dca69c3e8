// Forwards of the late-bound host access used by the handle helpers.
#include "data/DB_RTTI.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bridge/kxGlobal.h"
#include "bridge/uRTTI.h"

namespace DB_RTTI
{

namespace detail
{

// Property names as constant texts (reference count -1, never freed), made once per name.
// Every dataset, field and link operation reads or writes a property by name; a constant
// spares each of them allocating and freeing its name (a host that keeps a name it was
// lent must copy it, as with every borrowed text). The names are the handles' own, a small
// fixed set; longer
// names or a table grown past its bound fall back to a text of their own.
class PropertyNames
{
  public:
    kxrb::Text text(std::u16string_view name)
    {
        if (name.empty() || name.size() > kMaxLength)
            return kxrb::Text(name);
        if (auto it = m_names.find(name); it != m_names.end())
            return kxrb::Text::borrow(it->second);
        if (m_names.size() >= kMaxNames)
            return kxrb::Text(name);
        auto &block = m_blocks.emplace_back(
            std::make_unique<char16_t[]>(sizeof(KxStrRec) / sizeof(char16_t) + name.size() + 1));
        auto *rec = reinterpret_cast<KxStrRec *>(block.get());
        rec->refCount = -1;
        rec->length = int32_t(name.size());
        KxStr s = reinterpret_cast<KxStr>(rec + 1);
        std::copy(name.begin(), name.end(), s);
        s[name.size()] = u'\0';
        m_names.emplace(std::u16string_view(s, name.size()), s);
        return kxrb::Text::borrow(s);
    }

  private:
    static constexpr size_t kMaxLength = 64, kMaxNames = 512;
    std::unordered_map<std::u16string_view, KxStr> m_names;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
};

kxrb::Text propertyName(std::u16string_view name)
{
    // Freed with the module's static storage, so that unloading the library leaks nothing.
    static PropertyNames names;
    return names.text(name);
}

} // namespace detail

void WriteHostProperty(void *obj, std::u16string_view name, const kxrb::Variant &value)
{
    kxGlobal::rttiPropertyWrite(obj, detail::propertyName(name), value);
}

kxrb::Variant ReadHostProperty(void *obj, std::u16string_view name)
{
    return kxGlobal::rttiPropertyRead(obj, detail::propertyName(name));
}

void WriteHostProperty(void *obj, ConstantText name, const kxrb::Variant &value)
{
    kxGlobal::rttiPropertyWrite(obj, kxrb::Text::borrow(name.text), value);
}

kxrb::Variant IntOrgFunction(void *obj, std::u16string_view method, const KxVariant *args,
                             int32_t count)
{
    // kxrb::Variant is exactly one KxVariant, so the copies are an array of them.
    static_assert(sizeof(kxrb::Variant) == sizeof(KxVariant));
    // The usual few arguments are copied on the stack, into as many variants as there are.
    constexpr int32_t kLocal = 4;
    if (count >= 0 && count <= kLocal) {
        struct Copies {
            KxVariant v[kLocal];
            int32_t n = 0;
            ~Copies()
            {
                for (int32_t i = 0; i < n; ++i)
                    kxVariantClear(&v[i]);
            }
        } local;
        for (; local.n < count; ++local.n) {
            kxVariantInit(&local.v[local.n]);
            kxVariantCopy(&local.v[local.n], &args[local.n]);
        }
        return uRTTI::InvokeByName(obj, method, local.v, count, nullptr);
    }
    std::vector<kxrb::Variant> copies;
    copies.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        copies.emplace_back(args[i]);
    return uRTTI::InvokeByName(
        obj, method, copies.empty() ? nullptr : reinterpret_cast<const KxVariant *>(copies.data()),
        count, nullptr);
}

kxrb::Variant IntOrgFunction(void *obj, std::u16string_view method, kxrb::Variant &&arg)
{
    const kxrb::Variant own = std::move(arg);
    return uRTTI::InvokeByName(obj, method, own.get(), 1, nullptr);
}

} // namespace DB_RTTI
