/*
 * Host object base, live-object registry and property access by name (see host_object.h).
 */
#include "data/host_object.h"

#include <algorithm>
#include <cstring>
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

// Addresses lately found in the registry, one per slot: every property access by name
// checks its object, and the same few objects are asked again and again. An object takes
// its address out of the cache when it goes, so an address found here is always live.
constexpr size_t kLiveCacheSlots = 64;
const void *g_liveCache[kLiveCacheSlots] = {};

size_t liveCacheSlot(const void *ref)
{
    return (reinterpret_cast<uintptr_t>(ref) >> 4) & (kLiveCacheSlots - 1);
}

char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// The value of a property into v, which holds nothing yet: the fields are written as they
// are, without clearing v first (a read by name is what a report does most, per record).
void nativeInto(int32_t kind, void *object, const KxPropertyInfo &p, KxVariant *v)
{
    switch (kind) {
    case kxtInteger:
    case kxtEnum: {
        int32_t x = 0;
        p.get(object, &x);
        v->vt = kxvarInteger;
        v->vInteger = x;
        break;
    }
    case kxtInt64: {
        int64_t x = 0;
        p.get(object, &x);
        v->vt = kxvarInt64;
        v->vInt64 = x;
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
        v->vt = kxvarBoolean;
        v->vBoolean = x ? -1 : 0;
        break;
    }
    case kxtDouble: {
        double x = 0;
        p.get(object, &x);
        v->vt = kxvarDouble;
        v->vDouble = x;
        break;
    }
    case kxtDateTime: {
        double x = 0;
        p.get(object, &x);
        v->vt = kxvarDate;
        v->vDate = x;
        break;
    }
    case kxtCurrency: {
        int64_t x = 0;
        p.get(object, &x);
        v->vt = kxvarCurrency;
        v->vCurrency = x;
        break;
    }
    case kxtString: {
        KxStr s = nullptr;
        p.get(object, &s);
        v->vt = kxvarUString; // the getter's new reference passes to the variant
        v->vUString = s;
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
}

// Whether the n code units at a and b are the same: four at a time, the last four read
// again from the end rather than one by one (a name is compared at every access by name).
inline bool sameUnits(const char16_t *a, const char16_t *b, size_t n)
{
    auto word = [](const char16_t *p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    for (size_t i = 0; i + 4 < n; i += 4)
        if (word(a + i) != word(b + i))
            return false;
    return word(a + n - 4) == word(b + n - 4);
}

[[gnu::noinline]] bool sameFoldedUnits(const char16_t *a, const char16_t *b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// sameIdentifier for this file's look-ups by name, inlined into them: names are mostly
// spelled alike, so the exact comparison settles the usual case (a name of another spelling
// usually differs in its first units) and only a miss is compared without regard to case.
inline bool sameName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && (sameUnits(a.data(), b.data(), a.size()) ||
                                    sameFoldedUnits(a.data(), b.data(), a.size()));
}

} // namespace

bool sameIdentifier(std::u16string_view a, std::u16string_view b)
{
    return sameName(a, b);
}

HostObject::HostObject()
{
    liveObjects().insert(reference());
}

HostObject::~HostObject()
{
    const void *ref = reference();
    if (g_liveCache[liveCacheSlot(ref)] == ref)
        g_liveCache[liveCacheSlot(ref)] = nullptr;
    liveObjects().erase(ref);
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
    if (!ref)
        return nullptr;
    const void *&cached = g_liveCache[liveCacheSlot(ref)];
    if (cached != ref) {
        if (!liveObjects().count(ref))
            return nullptr;
        cached = ref;
    }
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

// sameIdentifier against a NUL-terminated name, without measuring it first: properties of
// objects that are not the host's own are found by scanning their class chain.
bool sameIdentifierZ(std::u16string_view a, const char16_t *b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (!b[i] || upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return b[a.size()] == u'\0';
}

// A hash of a name that names equal without regard to (ASCII) case share: four code units
// at a time, each with bit 5 set (which folds 'A'..'Z' onto 'a'..'z'; the few other code
// units it merges only make a hash equal, the names are still compared).
uint64_t foldedHash(std::u16string_view s)
{
    constexpr uint64_t kFold = 0x0020002000200020ull;
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h = s.size() * kMul;
    const char16_t *p = s.data();
    size_t n = s.size();
    for (; n >= 4; n -= 4, p += 4) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        h = (h ^ (w | kFold)) * kMul;
        h ^= h >> 29;
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, p, n * sizeof(char16_t));
        const uint64_t fold = kFold >> (16 * (4 - n));
        h = (h ^ (w | fold)) * kMul;
        h ^= h >> 29;
    }
    return h;
}

} // namespace

namespace detail
{

// The published properties of a class chain by name: every property access by name goes
// through here, and a field's chain has dozens of properties. An open-addressing table keyed
// by the folded hash; a slot is compared on hash and length before its name is, and the name
// as spelled first (the usual case) before without regard to case. A name met again further
// up the chain is left out, so the property found is the one a scan of the chain finds first.
// The host's own class descriptors are static and never change once built, so an index made
// at the first look-up stays right for the life of the program. Objects of others (a library
// component, whose descriptor goes away when the library is unloaded) are scanned.
class PropertyIndex
{
  public:
    explicit PropertyIndex(const KxClassDescriptor *cls)
    {
        size_t count = 0;
        for (const KxClassDescriptor *d = cls; d; d = d->parent)
            count += size_t(std::max(d->propertyCount, 0));
        size_t capacity = 8;
        while (capacity < count * 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (const KxClassDescriptor *d = cls; d; d = d->parent)
            for (int32_t i = 0; i < d->propertyCount; ++i)
                if (const char16_t *n = d->properties[i].name)
                    add(&d->properties[i], std::u16string_view(n));
    }

    // A caller usually names a property with the same constant text every time, so the
    // property last found for a text's address is tried first; the name is still compared,
    // since an address may hold another name by now. Names are unique in the index without
    // regard to case, so a property whose name matches is the one the table would find.
    const KxPropertyInfo *find(std::u16string_view name) const
    {
        Recent &recent = m_recent[recentSlot(name.data())];
        if (recent.text == name.data() && recent.property) {
            const KxPropertyInfo *p = recent.property;
            if (recent.length == name.size() &&
                sameName(name, std::u16string_view(p->name, recent.length)))
                return p;
        }
        const KxPropertyInfo *p = findHashed(name);
        if (p)
            recent = Recent{name.data(), name.size(), p};
        return p;
    }

  private:
    struct Slot {
        uint64_t hash = 0;
        size_t length = 0;
        const KxPropertyInfo *property = nullptr;
    };
    struct Recent {
        const char16_t *text = nullptr;
        size_t length = 0;
        const KxPropertyInfo *property = nullptr;
    };
    static constexpr size_t kRecentSlots = 16;

    static size_t recentSlot(const char16_t *text)
    {
        const uintptr_t a = reinterpret_cast<uintptr_t>(text);
        return ((a >> 3) ^ (a >> 7)) & (kRecentSlots - 1);
    }

    const KxPropertyInfo *findHashed(std::u16string_view name) const
    {
        const uint64_t h = foldedHash(name);
        for (size_t i = size_t(h) & m_mask;; i = (i + 1) & m_mask) {
            const Slot &s = m_slots[i];
            if (!s.property)
                return nullptr;
            if (s.hash == h && s.length == name.size() &&
                sameName(name, std::u16string_view(s.property->name, s.length)))
                return s.property;
        }
    }

    void add(const KxPropertyInfo *p, std::u16string_view name)
    {
        if (findHashed(name))
            return; // hidden by the same name nearer the object's own class
        const uint64_t h = foldedHash(name);
        size_t i = size_t(h) & m_mask;
        while (m_slots[i].property)
            i = (i + 1) & m_mask;
        m_slots[i] = Slot{h, name.size(), p};
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    mutable Recent m_recent[kRecentSlots];
};

} // namespace detail

namespace
{

const detail::PropertyIndex &propertyIndexOf(const KxClassDescriptor *cls)
{
    static std::unordered_map<const KxClassDescriptor *, std::unique_ptr<detail::PropertyIndex>>
        indexes;
    std::unique_ptr<detail::PropertyIndex> &slot = indexes[cls];
    if (!slot)
        slot = std::make_unique<detail::PropertyIndex>(cls);
    return *slot;
}

// The property of a live host object.
inline const KxPropertyInfo *findOwnProperty(const HostObject &object, std::u16string_view name)
{
    return object.propertyIndex().find(name);
}

// HostObject::fromReference, answering an address lately found live without a call: every
// property access by name checks its object first.
inline HostObject *liveObject(const void *ref)
{
    if (ref && g_liveCache[liveCacheSlot(ref)] == ref)
        return static_cast<HostObject *>(static_cast<kxrb::KxObject *>(const_cast<void *>(ref)));
    return HostObject::fromReference(ref);
}

} // namespace

const detail::PropertyIndex &HostObject::indexClass(const KxClassDescriptor *cls) const
{
    m_propertyIndex = &propertyIndexOf(cls);
    m_indexedClass = cls;
    return *m_propertyIndex;
}

const KxPropertyInfo *findProperty(const void *object, std::u16string_view name)
{
    if (HostObject *obj = HostObject::fromReference(object))
        return findOwnProperty(*obj, name);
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
    return findOwnProperty(*obj, name) || obj->hasDynamicProperty(name);
}

kxrb::Variant readProperty(void *object, std::u16string_view name)
{
    kxrb::Variant r;
    readPropertyInto(object, name, r.get());
    return r;
}

void readPropertyInto(void *object, std::u16string_view name, KxVariant *result)
{
    KxVariant v;
    kxVariantInit(&v);
    if (HostObject *obj = liveObject(object)) {
        if (const KxPropertyInfo *p = findOwnProperty(*obj, name)) {
            if (p->get)
                nativeInto(p->kind, object, *p, &v);
        } else {
            v = obj->readDynamicProperty(name).release();
        }
    }
    if (kxVariantHoldsReference(result))
        kxVariantClear(result);
    *result = v;
}

bool writeProperty(void *object, std::u16string_view name, const KxVariant &value)
{
    HostObject *obj = HostObject::fromReference(object);
    if (!obj)
        return false;
    const KxPropertyInfo *p = findOwnProperty(*obj, name);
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
