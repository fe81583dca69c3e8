/*
 * The class registry: a small vector searched linearly (a few hundred classes at most, looked
 * up once per streamed component).
 */
#include "rtl/classregistry.h"

#include <algorithm>
#include <vector>

#include "rtl/casemap.h"
#include "rtl/format.h"

namespace rtl
{

namespace
{

std::vector<TPersistentClassEntry> &registry()
{
    // Built on the first call, so a registration made during another source file's static
    // initialization already finds a constructed vector.
    static std::vector<TPersistentClassEntry> entries;
    return entries;
}

bool nameMatches(const KxClassDescriptor *d, std::u16string_view name)
{
    std::u16string_view cls = d->className ? d->className : u"";
    if (SameText(cls, name))
        return true;
    std::u16string_view unit = d->unitName ? d->unitName : u"";
    // The length test comes first and keeps the index and both substr calls in range:
    // "ppCtrls.TppLabel" has 7 + 1 + 8 = 16 units, with the dot at index 7.
    return !unit.empty() && name.size() == unit.size() + 1 + cls.size() &&
           name[unit.size()] == u'.' && SameText(name.substr(0, unit.size()), unit) &&
           SameText(name.substr(unit.size() + 1), cls);
}

} // namespace

void RegisterClass(const KxClassDescriptor *descriptor, TComponentFactory factory)
{
    if (!descriptor)
        return;
    std::u16string_view name = descriptor->className ? descriptor->className : u"";
    for (TPersistentClassEntry &e : registry()) {
        // Tested before the name, since a class registered again would otherwise clash with its
        // own entry; only its factory is replaced.
        if (e.descriptor == descriptor) {
            e.factory = factory;
            return;
        }
        // Only the bare name counts here, so equal class names from different units clash too.
        if (SameText(e.descriptor->className, name))
            throw EFilerError(Format(u"A class named %s already exists", {name}));
    }
    registry().push_back({descriptor, factory});
}

void UnRegisterClass(const KxClassDescriptor *descriptor)
{
    auto &r = registry();
    // Does nothing for a descriptor that was not registered.
    r.erase(
        std::remove_if(r.begin(), r.end(),
                       [&](const TPersistentClassEntry &e) { return e.descriptor == descriptor; }),
        r.end());
}

// The result points into the vector: a later registration or removal can invalidate it.
const TPersistentClassEntry *GetClass(std::u16string_view name)
{
    for (const TPersistentClassEntry &e : registry())
        if (nameMatches(e.descriptor, name))
            return &e;
    return nullptr;
}

const TPersistentClassEntry &FindClass(std::u16string_view name)
{
    if (const TPersistentClassEntry *e = GetClass(name))
        return *e;
    throw EClassNotFound(Format(u"Class %s not found", {name}));
}

} // namespace rtl
