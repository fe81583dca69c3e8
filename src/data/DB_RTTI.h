// Late-bound access to host objects for the dataset, field and data-source helpers:
// property reads and writes through the host, and method calls by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "bridge/kxGlobal.h"
#include "kxrb/object.hpp"

namespace DB_RTTI
{

namespace detail
{

// A name written in the code, usable as a template argument.
template <size_t N> struct NameLiteral {
    char16_t chars[N]{};
    constexpr NameLiteral(const char16_t (&s)[N])
    {
        for (size_t i = 0; i < N; ++i)
            chars[i] = s[i];
    }
};

// The name as a constant text (reference count -1, laid out by the compiler): lending it to
// the host allocates nothing, and no reference counting ever writes to it. Every dataset,
// field and link operation names a property or a method; this keeps the name's cost out of
// each of them. (A host that keeps a name it was lent copies it, as with every borrowed text.)
template <NameLiteral L> struct ConstantName {
    struct Block {
        KxStrRec rec;
        char16_t chars[std::size(L.chars)];
    };
    static constexpr Block make()
    {
        Block b{{-1, int32_t(std::size(L.chars) - 1)}, {}};
        for (size_t i = 0; i < std::size(L.chars); ++i)
            b.chars[i] = L.chars[i];
        return b;
    }
    static inline Block block = make();
    static_assert(offsetof(Block, chars) == sizeof(KxStrRec));
};

} // namespace detail

// A constant text made by constantName (a type of its own, so that a plain string literal
// never passes for one).
struct ConstantText {
    KxStr text;
};

// The constant text of a name written in the code: constantName<u"Active">().
template <detail::NameLiteral L> ConstantText constantName()
{
    return {detail::ConstantName<L>::block.chars};
}

// Property access under a constant name.
void WriteHostProperty(void *obj, ConstantText name, const kxrb::Variant &value);
// The host writes the value straight into the variant returned (a constant name is lent as
// it is: nothing to count or release).
inline kxrb::Variant ReadHostProperty(void *obj, ConstantText name)
{
    kxrb::Variant result;
    kxGlobal::rttiPropertyReadInto(obj, name.text, result.get());
    return result;
}

void WriteHostProperty(void *obj, std::u16string_view name, const kxrb::Variant &value);
kxrb::Variant ReadHostProperty(void *obj, std::u16string_view name);

// Calls obj.method(args...) by name; a missing method raises an error. The arguments are
// copied first, so the callee never sees (or changes) the caller's variants.
kxrb::Variant IntOrgFunction(void *obj, std::u16string_view method, const KxVariant *args,
                             int32_t count);
// The same with one argument the caller gives up: it goes to the call as it is, uncopied.
kxrb::Variant IntOrgFunction(void *obj, std::u16string_view method, kxrb::Variant &&arg);

} // namespace DB_RTTI
