// The streaming type information of published properties, by class and property name.
#include "engine/streaming/PropertyTypes.h"

#include <map>

#include "rtl/casemap.h"

namespace engine
{

namespace
{

// Keeps what was registered about published properties beyond their kind, in one shared map keyed
// by class and upper-cased name. Register calls for the same class and property fill different
// fields of a single Info, while the queries go through lookup, which climbs from the class to its
// ancestors. Name lists are returned as pointers into the map; they survive changes to other
// entries but not the unregistering of the class that registered them.
struct Info {
    std::vector<rtl::String> enumNames;
    std::vector<rtl::String> setNames;
    bool isSet = false;
    bool hasEnum = false;
    bool notStored = false;
    bool hasRange = false;
    double lo = 0, hi = 0;
};

struct Key {
    const KxClassDescriptor *cls;
    std::u16string name; // upper case: property names compare without regard to case
    friend bool operator<(const Key &a, const Key &b)
    {
        return a.cls != b.cls ? a.cls < b.cls : a.name < b.name;
    }
};

std::map<Key, Info> &table()
{
    static std::map<Key, Info> t;
    return t;
}

Key keyOf(const KxClassDescriptor *cls, std::u16string_view property)
{
    return Key{cls, rtl::UpperCase(rtl::String(property)).str()};
}

const Info *lookup(const KxClassDescriptor *cls, std::u16string_view property)
{
    auto &t = table();
    if (t.empty())
        return nullptr;
    // The walk stops at the first entry, whichever facts it holds. If a descendant registers only
    // a range for a property whose ancestor registered enumeration names, EnumNamesOf finds the
    // descendant's entry, sees hasEnum false and returns null.
    for (; cls; cls = cls->parent) {
        auto it = t.find(keyOf(cls, property));
        if (it != t.end())
            return &it->second;
    }
    return nullptr;
}

} // namespace

void RegisterEnumNames(const KxClassDescriptor *cls, std::u16string_view property,
                       std::vector<rtl::String> names)
{
    Info &i = table()[keyOf(cls, property)];
    i.enumNames = std::move(names);
    // The flag, not the list's size, says that names were registered, so an empty list still comes
    // back as a non-null pointer.
    i.hasEnum = true;
}

void RegisterSetNames(const KxClassDescriptor *cls, std::u16string_view property,
                      std::vector<rtl::String> names)
{
    Info &i = table()[keyOf(cls, property)];
    i.setNames = std::move(names);
    i.isSet = true;
}

void RegisterNotStored(const KxClassDescriptor *cls, std::u16string_view property)
{
    table()[keyOf(cls, property)].notStored = true;
}

void RegisterValueRange(const KxClassDescriptor *cls, std::u16string_view property, double lo,
                        double hi)
{
    Info &i = table()[keyOf(cls, property)];
    i.hasRange = true;
    i.lo = lo;
    i.hi = hi;
}

void UnregisterPropertyTypes(const KxClassDescriptor *cls)
{
    auto &t = table();
    // Only entries keyed by this very class go; those of ancestors and descendants stay. erase
    // hands back the next iterator, so the loop must not advance again after it.
    for (auto it = t.begin(); it != t.end();)
        it = it->first.cls == cls ? t.erase(it) : std::next(it);
}

const std::vector<rtl::String> *EnumNamesOf(const KxClassDescriptor *cls,
                                            std::u16string_view property)
{
    const Info *i = lookup(cls, property);
    return i && i->hasEnum ? &i->enumNames : nullptr;
}

const std::vector<rtl::String> *SetNamesOf(const KxClassDescriptor *cls,
                                           std::u16string_view property)
{
    const Info *i = lookup(cls, property);
    return i && i->isSet ? &i->setNames : nullptr;
}

bool IsPropertyStored(const KxClassDescriptor *cls, std::u16string_view property)
{
    const Info *i = lookup(cls, property);
    // A property without any entry counts as stored.
    return !(i && i->notStored);
}

bool ValueRangeOf(const KxClassDescriptor *cls, std::u16string_view property, double &lo,
                  double &hi)
{
    // The nearest class that registers anything for the property decides, as for the rest.
    const Info *i = lookup(cls, property);
    if (!i || !i->hasRange)
        return false;
    lo = i->lo;
    hi = i->hi;
    return true;
}

} // namespace engine
