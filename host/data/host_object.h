/*
 * The base of every object the reference host hands to the library.
 *
 * A host object is reached by the library only through its address and its class
 * descriptor (kxrb::KxObject is the first base, so the address is the object reference).
 * HostObject keeps a registry of live objects: property requests, method calls and
 * object-valued properties coming from the library are checked against it, so that a
 * stale or foreign address is refused instead of being followed.
 *
 * Class chains: HostObject is "TObject" (unit "System"), with the method "Free";
 * HostPersistent adds nothing ("TPersistent", "System.Classes"); HostComponent adds
 * "Name", "Tag" and "Owner" ("TComponent", "System.Classes").
 *
 * Properties by name (the host procedures rttiPropertyExist/Read/Write): first the
 * published properties of the class chain, then what the object offers dynamically
 * (a dataset offers the values of its current record under the field names).
 */
#ifndef KXHOST_DATA_HOST_OBJECT_H
#define KXHOST_DATA_HOST_OBJECT_H

#include <string>
#include <string_view>

#include "kxrb/object.hpp"

namespace kxhost
{

namespace detail
{
class PropertyIndex;
}

class HostObject : public kxrb::KxObject
{
  public:
    HostObject();
    HostObject(const HostObject &) = delete;
    HostObject &operator=(const HostObject &) = delete;
    virtual ~HostObject();

    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    // "Free" as the library calls it by name. Objects the host keeps (the fixed databases,
    // the fields of a dataset) ignore it; everything else deletes itself.
    virtual void Free();

    virtual bool hasDynamicProperty(std::u16string_view name) const;
    virtual kxrb::Variant readDynamicProperty(std::u16string_view name) const;
    virtual bool writeDynamicProperty(std::u16string_view name, const KxVariant &value);

    // The live host object at a boundary reference, or null.
    static HostObject *fromReference(const void *ref);
    // Object references handed to the host as pointer-sized integers.
    static HostObject *fromVariant(const KxVariant &v);

    const void *reference() const { return static_cast<const kxrb::KxObject *>(this); }
    void *reference() { return static_cast<kxrb::KxObject *>(this); }

    // The property index of the object's class, kept with the object: look-ups by name
    // alternate between objects of different classes (a link, a field, a dataset), so one
    // index remembered for the whole program would be replaced at nearly every call.
    const detail::PropertyIndex &propertyIndex() const
    {
        const KxClassDescriptor *cls = kxClass();
        return cls == m_indexedClass ? *m_propertyIndex : indexClass(cls);
    }

  private:
    const detail::PropertyIndex &indexClass(const KxClassDescriptor *cls) const;

    mutable const KxClassDescriptor *m_indexedClass = nullptr;
    mutable const detail::PropertyIndex *m_propertyIndex = nullptr;
};

class HostPersistent : public HostObject
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();
};

class HostComponent : public HostPersistent
{
  public:
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return classDescriptor(); }
    static const KxClassDescriptor *classDescriptor();

    KxStr getName() const;
    void setName(KxStr name);
    int32_t getTag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }
    // The owner given at creation: any boundary object (a library object too); the host
    // never follows it unless it is one of its own live objects.
    void *getOwner() const { return m_owner; }
    void setOwner(void *owner) { m_owner = owner; }

    const std::u16string &name() const { return m_name; }

  private:
    std::u16string m_name;
    int32_t m_tag = 0;
    void *m_owner = nullptr;
};

// ---- properties by name ----
// The published property of that name in the object's class chain (case-insensitive).
const KxPropertyInfo *findProperty(const void *object, std::u16string_view name);
bool propertyExists(const void *object, std::u16string_view name);
// Empty variant when neither the class nor the object knows the name.
kxrb::Variant readProperty(void *object, std::u16string_view name);
// The same into result, whose old value is released: the form the host procedure answers in.
void readPropertyInto(void *object, std::u16string_view name, KxVariant *result);
// False when the property is unknown or read-only.
bool writeProperty(void *object, std::u16string_view name, const KxVariant &value);

// Whether the class or one of its ancestors has that name (case-insensitive).
bool inheritsFrom(const KxClassDescriptor *cls, std::u16string_view className);

bool sameIdentifier(std::u16string_view a, std::u16string_view b);

} // namespace kxhost

#endif
