// Property access by name: published properties first, then the host.
#include "bridge/EnginePropertyHelpers.h"

#include "bridge/VariantValues.h"
#include "bridge/kxGlobal.h"
#include "rtl/casemap.h"

namespace kx
{

namespace
{

// Makes an owned text from a view, because the host procedures take a kxrb::Text.
kxrb::Text text(std::u16string_view s)
{
    return kxrb::Text(s);
}

} // namespace

// Walks from the object's own class up through its parents, so a property redeclared in a
// descendant hides the ancestor's. Entries without a name are skipped. The result points into the
// class descriptor and is not the caller's to free. Callers here test obj for null before calling.
const KxPropertyInfo *FindPublishedProperty(const void *obj, std::u16string_view name)
{
    for (const KxClassDescriptor *d = kxClassOf(obj); d; d = d->parent)
        for (int32_t i = 0; i < d->propertyCount; ++i)
            if (d->properties[i].name && rtl::SameText(name, d->properties[i].name))
                return &d->properties[i];
    return nullptr;
}

// The getter writes a raw value through an untyped pointer, so each kind needs a local of matching
// width before the value is put into the variant. A property without a getter yields an empty
// variant.
kxrb::Variant ReadPublishedProperty(void *obj, const KxPropertyInfo &prop)
{
    kxrb::Variant r;
    KxVariant *v = r.get();
    if (!prop.get)
        return r;
    switch (prop.kind) {
    case kxtInteger:
    case kxtEnum: {
        int32_t x = 0;
        prop.get(obj, &x);
        kxVariantSetInteger(v, x);
        break;
    }
    case kxtInt64: {
        int64_t x = 0;
        prop.get(obj, &x);
        kxVariantSetInt64(v, x);
        break;
    }
    case kxtByte: {
        uint8_t x = 0;
        prop.get(obj, &x);
        kxVariantSetInteger(v, x);
        break;
    }
    case kxtBoolean: {
        uint8_t x = 0;
        prop.get(obj, &x);
        kxVariantSetBoolean(v, x != 0);
        break;
    }
    case kxtChar: {
        char16_t c = 0;
        prop.get(obj, &c);
        // A variant has no character kind here, so the single UTF-16 unit becomes a text of length
        // one.
        kxrb::Text t(std::u16string_view(&c, 1));
        kxVariantSetStr(v, t.get());
        break;
    }
    case kxtDouble:
    case kxtDateTime: {
        double x = 0;
        prop.get(obj, &x);
        // Both kinds are read as the same double; only the variant's tag tells a date from a
        // number.
        if (prop.kind == kxtDateTime)
            kxVariantSetDate(v, x);
        else
            kxVariantSetDouble(v, x);
        break;
    }
    case kxtExtended: {
        long double x = 0;
        prop.get(obj, &x);
        kxVariantSetDouble(v, double(x));
        break;
    }
    case kxtCurrency: {
        // Currency travels as an integer scaled by 10000, so 12.5 is read as 125000 and stored
        // without passing through floating point.
        int64_t x = 0;
        prop.get(obj, &x);
        kxVariantSetCurrency(v, x);
        break;
    }
    case kxtString: {
        KxStr s = nullptr;
        prop.get(obj, &s);
        kxVariantSetStr(v, s);
        // The getter handed over a reference of its own, which is released once the variant has
        // been given the text.
        kxStrRelease(s);
        break;
    }
    case kxtAnsiString: {
        KxAnsiStr s = nullptr;
        prop.get(obj, &s);
        v->vt = kxvarString;
        v->vString = s; // the getter's reference moves into the variant
        break;
    }
    case kxtVariant:
        prop.get(obj, v);
        break;
    case kxtMethod: {
        KxMethod m{nullptr, nullptr};
        prop.get(obj, &m);
        // Only the code address fits into the variant; the handler's data pointer is dropped, so
        // the result cannot stand in for the full KxMethod.
        kxVariantSetPointer(v, m.code);
        break;
    }
    default: {
        void *p = nullptr;
        prop.get(obj, &p);
        kxVariantSetPointer(v, p);
        break;
    }
    }
    return r;
}

// Converts the variant to the property's native form and passes the setter its address. A property
// without a setter is left unchanged, with no error.
void WritePublishedProperty(void *obj, const KxPropertyInfo &prop, const KxVariant &value)
{
    using namespace variants;
    if (!prop.set)
        return;
    switch (prop.kind) {
    case kxtInteger:
    case kxtEnum: {
        int32_t x = toInt32(value);
        prop.set(obj, &x);
        break;
    }
    case kxtInt64: {
        int64_t x = 0;
        // The 64-bit route is tried first so that wide integers are not squeezed through toInt32.
        if (!integerValue(value, x))
            x = toInt32(value);
        prop.set(obj, &x);
        break;
    }
    case kxtByte:
    case kxtBoolean: {
        uint8_t x = uint8_t(toInt32(value));
        // A variant's true is -1, which arrives here as 255 and is stored as 1.
        if (prop.kind == kxtBoolean)
            x = x ? 1 : 0;
        prop.set(obj, &x);
        break;
    }
    case kxtDouble:
    case kxtDateTime: {
        double x = double(floatValue(value));
        prop.set(obj, &x);
        break;
    }
    case kxtCurrency: {
        // A currency value is passed on as its scaled integer; any other number is scaled first,
        // so 12.5 becomes 125000.
        int64_t x =
            value.vt == kxvarCurrency ? value.vCurrency : int64_t(floatValue(value) * 10000);
        prop.set(obj, &x);
        break;
    }
    case kxtString: {
        // The setter gets only a handle, so t must stay alive until the call returns.
        kxrb::Text t(toText(value));
        KxStr s = t.get();
        prop.set(obj, &s);
        break;
    }
    case kxtVariant:
        prop.set(obj, &value);
        break;
    default: {
        int64_t x = 0;
        integerValue(value, x);
        void *p = reinterpret_cast<void *>(intptr_t(x));
        prop.set(obj, &p);
        break;
    }
    }
}

// A published property counts as existing even when it has no getter or setter.
bool PropertyExists(void *obj, std::u16string_view name)
{
    if (obj && FindPublishedProperty(obj, name))
        return true;
    return kxGlobal::rttiPropertyExist(obj, text(name));
}

// Returns 0 when neither the class nor the host knows the name, so a caller that must tell this
// from a real 0 has to ask PropertyExists.
int32_t GetOrdProperty(void *obj, std::u16string_view name)
{
    if (const KxPropertyInfo *p = obj ? FindPublishedProperty(obj, name) : nullptr) {
        // Ordinals are read natively: a Boolean is 0 or 1, not a variant's -1.
        if (p->kind == kxtBoolean || p->kind == kxtByte) {
            uint8_t x = 0;
            if (p->get)
                p->get(obj, &x);
            return x;
        }
        // A character gives its code, 65 for A; through a variant it would be a text instead.
        if (p->kind == kxtChar) {
            char16_t c = 0;
            if (p->get)
                p->get(obj, &c);
            return c;
        }
        return variants::toInt32(*ReadPublishedProperty(obj, *p).get());
    }
    kxrb::Text n = text(name);
    if (kxGlobal::rttiPropertyExist(obj, n))
        return variants::toInt32(*kxGlobal::rttiPropertyRead(obj, n).get());
    return 0;
}

kxrb::Text GetStrProperty(void *obj, std::u16string_view name)
{
    if (const KxPropertyInfo *p = obj ? FindPublishedProperty(obj, name) : nullptr)
        return kxrb::Text(variants::toText(*ReadPublishedProperty(obj, *p).get()));
    kxrb::Text n = text(name);
    if (kxGlobal::rttiPropertyExist(obj, n))
        return kxrb::Text(variants::toText(*kxGlobal::rttiPropertyRead(obj, n).get()));
    return kxrb::Text();
}

void SetOrdProperty(void *obj, std::u16string_view name, int32_t value)
{
    if (const KxPropertyInfo *p = obj ? FindPublishedProperty(obj, name) : nullptr) {
        // An integer variant holds no reference, so v needs initialising but no clearing.
        KxVariant v;
        kxVariantInit(&v);
        kxVariantSetInteger(&v, value);
        WritePublishedProperty(obj, *p, v);
        return;
    }
    kxrb::Text n = text(name);
    // A name unknown to the host as well is ignored silently.
    if (kxGlobal::rttiPropertyExist(obj, n))
        kxGlobal::rttiPropertyWrite(obj, n, kxrb::Variant::ofInt(value));
}

void SetMethodProperty(void *obj, std::u16string_view name, KxMethod handler)
{
    const KxPropertyInfo *p = obj ? FindPublishedProperty(obj, name) : nullptr;
    if (p && p->kind == kxtMethod && p->set)
        p->set(obj, &handler);
}

} // namespace kx
