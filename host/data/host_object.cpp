/*
 * Host object base, live-object registry and property access by name (see host_object.h).
 */
#include "data/host_object.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/values.h"

namespace kxhost
{

namespace
{

std::unordered_set<const void *> &liveObjects()
{
    static std::unordered_set<const void *> set;
    return set;
}

char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

kxrb::Variant nativeToVariant(int32_t kind, void *object, const KxPropertyInfo &p)
{
    kxrb::Variant r;
    KxVariant *v = r.get();
    switch (kind) {
    case kxtInteger:
    case kxtEnum: {
        int32_t x = 0;
        p.get(object, &x);
        kxVariantSetInteger(v, x);
        break;
    }
    case kxtInt64: {
        int64_t x = 0;
        p.get(object, &x);
        kxVariantSetInt64(v, x);
        break;
    }
    case kxtByte: {
        uint8_t x = 0;
        p.get(object, &x);
        v->vt = kxvarByte;
        v->vByte = x;
        break;
    }
    case kxtBoolean: {
        uint8_t x = 0;
        p.get(object, &x);
        kxVariantSetBoolean(v, x != 0);
        break;
    }
    case kxtDouble: {
        double x = 0;
        p.get(object, &x);
        kxVariantSetDouble(v, x);
        break;
    }
    case kxtDateTime: {
        double x = 0;
        p.get(object, &x);
        kxVariantSetDate(v, x);
        break;
    }
    case kxtCurrency: {
        int64_t x = 0;
        p.get(object, &x);
        kxVariantSetCurrency(v, x);
        break;
    }
    case kxtString: {
        KxStr s = nullptr;
        p.get(object, &s);
        kxVariantSetStr(v, s);
        kxStrRelease(s);
        break;
    }
    case kxtVariant:
        p.get(object, v);
        break;
    default: { // objects and pointers as pointer-sized integers
        void *x = nullptr;
        p.get(object, &x);
        kxVariantSetPointer(v, x);
        break;
    }
    }
    return r;
}

} // namespace

bool sameIdentifier(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

HostObject::HostObject()
{
    liveObjects().insert(reference());
}

HostObject::~HostObject()
{
    liveObjects().erase(reference());
}

const KxClassDescriptor *HostObject::classDescriptor()
{
    static kxrb::ClassBuilder b(u"TObject", u"System", nullptr);
    static const KxClassDescriptor *d = b.method<&HostObject::Free>(u"Free").build();
    return d;
}

void HostObject::Free()
{
    delete this;
}

bool HostObject::hasDynamicProperty(std::u16string_view) const
{
    return false;
}
kxrb::Variant HostObject::readDynamicProperty(std::u16string_view) const
{
    return {};
}
bool HostObject::writeDynamicProperty(std::u16string_view, const KxVariant &)
{
    return false;
}

HostObject *HostObject::fromReference(const void *ref)
{
    if (!ref || !liveObjects().count(ref))
        return nullptr;
    return static_cast<HostObject *>(static_cast<kxrb::KxObject *>(const_cast<void *>(ref)));
}

HostObject *HostObject::fromVariant(const KxVariant &v)
{
    std::optional<int64_t> x = variantInteger(v);
    if (!x || v.vt == kxvarUString || v.vt == kxvarOleStr || v.vt == kxvarString)
        return nullptr;
    return fromReference(reinterpret_cast<const void *>(intptr_t(*x)));
}

const KxClassDescriptor *HostPersistent::classDescriptor()
{
    static kxrb::ClassBuilder b(u"TPersistent", u"System.Classes", HostObject::classDescriptor());
    static const KxClassDescriptor *d = b.build();
    return d;
}

const KxClassDescriptor *HostComponent::classDescriptor()
{
    static kxrb::ClassBuilder b(u"TComponent", u"System.Classes",
                                HostPersistent::classDescriptor());
    static const KxClassDescriptor *d =
        b.property<&HostComponent::getName, &HostComponent::setName>(u"Name")
            .property<&HostComponent::getTag, &HostComponent::setTag>(u"Tag")
            .property<&HostComponent::getOwner, &HostComponent::setOwner>(u"Owner")
            .build();
    return d;
}

KxStr HostComponent::getName() const
{
    return newText(m_name);
}
void HostComponent::setName(KxStr name)
{
    m_name = std::u16string(viewOf(name));
}

namespace
{

// sameIdentifier against a NUL-terminated name, without measuring it first: every property
// access by name scans the class chain, and most names differ in their first characters.
bool sameIdentifierZ(std::u16string_view a, const char16_t *b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (!b[i] || upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return b[a.size()] == u'\0';
}

} // namespace

namespace
{

// The published properties of a class chain by name: every property access by name goes
// through here, and a field's chain has dozens of properties. The index holds the chain's
// properties in chain order (the class's own first), sorted by a case-folded hash; among
// equal hashes chain order is kept, so the first match is the one a scan of the chain finds.
// The host's own class descriptors are static and never change once built, so an index
// made at the first look-up stays right for the life of the program. Objects of others (a
// library component, whose descriptor goes away when the library is unloaded) are scanned.
class PropertyIndex
{
  public:
    explicit PropertyIndex(const KxClassDescriptor *cls)
    {
        for (const KxClassDescriptor *d = cls; d; d = d->parent)
            for (int32_t i = 0; i < d->propertyCount; ++i)
                if (const char16_t *n = d->properties[i].name)
                    m_entries.push_back({hashZ(n), &d->properties[i]});
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry &a, const Entry &b) { return a.hash < b.hash; });
    }

    const KxPropertyInfo *find(std::u16string_view name) const
    {
        const uint32_t h = hash(name);
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), h,
                                   [](const Entry &e, uint32_t v) { return e.hash < v; });
        for (; it != m_entries.end() && it->hash == h; ++it)
            if (sameIdentifierZ(name, it->property->name))
                return it->property;
        return nullptr;
    }

  private:
    struct Entry {
        uint32_t hash;
        const KxPropertyInfo *property;
    };

    // FNV-1a over the upper-cased code units: names equal without regard to (ASCII) case
    // hash alike, as sameIdentifier compares them.
    static uint32_t step(uint32_t h, char16_t c) { return (h ^ upperAscii(c)) * 16777619u; }
    static uint32_t hash(std::u16string_view s)
    {
        uint32_t h = 2166136261u;
        for (char16_t c : s)
            h = step(h, c);
        return h;
    }
    static uint32_t hashZ(const char16_t *s)
    {
        uint32_t h = 2166136261u;
        for (; *s; ++s)
            h = step(h, *s);
        return h;
    }

    std::vector<Entry> m_entries;
};

const PropertyIndex &propertyIndexOf(const KxClassDescriptor *cls)
{
    static std::unordered_map<const KxClassDescriptor *, std::unique_ptr<PropertyIndex>> indexes;
    // Consecutive look-ups are mostly on objects of one class.
    static const KxClassDescriptor *lastClass = nullptr;
    static const PropertyIndex *last = nullptr;
    if (cls == lastClass && last)
        return *last;
    std::unique_ptr<PropertyIndex> &slot = indexes[cls];
    if (!slot)
        slot = std::make_unique<PropertyIndex>(cls);
    lastClass = cls;
    last = slot.get();
    return *slot;
}

// The property of a live host object.
const KxPropertyInfo *findOwnProperty(const void *object, std::u16string_view name)
{
    const KxClassDescriptor *cls = kxClassOf(object);
    return cls ? propertyIndexOf(cls).find(name) : nullptr;
}

} // namespace

const KxPropertyInfo *findProperty(const void *object, std::u16string_view name)
{
    if (HostObject::fromReference(object))
        return findOwnProperty(object, name);
    for (const KxClassDescriptor *d = kxClassOf(object); d; d = d->parent)
        for (int32_t i = 0; i < d->propertyCount; ++i)
            if (d->properties[i].name && sameIdentifierZ(name, d->properties[i].name))
                return &d->properties[i];
    return nullptr;
}

bool propertyExists(const void *object, std::u16string_view name)
{
    HostObject *obj = HostObject::fromReference(object);
    if (!obj)
        return false;
    return findOwnProperty(object, name) || obj->hasDynamicProperty(name);
}

kxrb::Variant readProperty(void *object, std::u16string_view name)
{
    HostObject *obj = HostObject::fromReference(object);
    if (!obj)
        return {};
    if (const KxPropertyInfo *p = findOwnProperty(object, name))
        return p->get ? nativeToVariant(p->kind, object, *p) : kxrb::Variant();
    return obj->readDynamicProperty(name);
}

bool writeProperty(void *object, std::u16string_view name, const KxVariant &value)
{
    HostObject *obj = HostObject::fromReference(object);
    if (!obj)
        return false;
    const KxPropertyInfo *p = findOwnProperty(object, name);
    if (!p)
        return obj->writeDynamicProperty(name, value);
    if (!p->set)
        return false;
    switch (p->kind) {
    case kxtInteger:
    case kxtEnum: {
        int32_t x = int32_t(variantToInt64(value));
        p->set(object, &x);
        break;
    }
    case kxtInt64: {
        int64_t x = variantToInt64(value);
        p->set(object, &x);
        break;
    }
    case kxtByte: {
        uint8_t x = uint8_t(variantToInt64(value));
        p->set(object, &x);
        break;
    }
    case kxtBoolean: {
        uint8_t x = variantToBool(value) ? 1 : 0;
        p->set(object, &x);
        break;
    }
    case kxtDouble:
    case kxtDateTime: {
        double x = variantToDouble(value);
        p->set(object, &x);
        break;
    }
    case kxtCurrency: {
        int64_t x = variantToCurrency(value);
        p->set(object, &x);
        break;
    }
    case kxtString: {
        kxrb::Text t(variantToText(value));
        KxStr s = t.get();
        p->set(object, &s);
        break;
    }
    case kxtVariant:
        p->set(object, &value);
        break;
    default: {
        // Object-valued properties take addresses; texts are no addresses.
        if (value.vt == kxvarUString || value.vt == kxvarOleStr || value.vt == kxvarString)
            return false;
        void *x = reinterpret_cast<void *>(intptr_t(variantToInt64(value)));
        p->set(object, &x);
        break;
    }
    }
    return true;
}

bool inheritsFrom(const KxClassDescriptor *cls, std::u16string_view className)
{
    for (const KxClassDescriptor *d = cls; d; d = d->parent)
        if (d->className && sameIdentifier(className, d->className))
            return true;
    return false;
}

} // namespace kxhost
