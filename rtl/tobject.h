/*
 * TObject: the root of the run-time layer's classes and their class descriptors.
 *
 * Every object that may cross the boundary answers one class descriptor (kxClass(), the first
 * virtual function, so that kxClassOf() of the SDK finds it). A class declares its descriptor
 * with RTL_CLASS in its body and defines it once with RTL_DEFINE_CLASS, giving its unit name,
 * its parent and, in a describer, the published properties and the methods callable by name:
 *
 *     class TThing : public TComponent {
 *         RTL_CLASS(TThing)
 *     public: ...
 *     };
 *     RTL_DEFINE_CLASS(TThing, TComponent, u"MyUnit", [](kxrb::ClassBuilder &b) {
 *         b.property<&TThing::count, &TThing::setCount>(u"Count");
 *     })
 *
 * Objects are destroyed with Free() (or rtl::FreeAndNil): it runs BeforeDestruction() while
 * the object is still complete, so a component can tell its owner and partners with their
 * overridden Notification() before any destructor runs. A plain delete still works but then
 * only the base part is alive during that teardown.
 */
#ifndef RTL_TOBJECT_H
#define RTL_TOBJECT_H

#include <memory>
#include <string_view>

#include "kxrb/object.hpp"
#include "rtl/exceptions.h"
#include "rtl/ustring.h"

namespace rtl
{

// Builds a descriptor that lives until ReleaseClassDescriptors(), which a module calls as
// the very last step of its shutdown, when no object is left (a library that is unloaded
// would otherwise leave its descriptors behind as leaked memory).
const KxClassDescriptor *buildClass(std::u16string_view className, std::u16string_view unitName,
                                    const KxClassDescriptor *parent,
                                    void (*describe)(kxrb::ClassBuilder &));
void ReleaseClassDescriptors();

#define RTL_CLASS(Cls)                                                                             \
  public:                                                                                          \
    static const KxClassDescriptor *staticClass();                                                 \
    const KxClassDescriptor *KXRB_CALL kxClass() const override                                    \
    {                                                                                              \
        return staticClass();                                                                      \
    }                                                                                              \
                                                                                                   \
  private:

#define RTL_DEFINE_CLASS(Cls, Parent, Unit, ...)                                                   \
    const KxClassDescriptor *Cls::staticClass()                                                    \
    {                                                                                              \
        static const KxClassDescriptor *const d =                                                  \
            ::rtl::buildClass(u"" #Cls, Unit, Parent::staticClass(), __VA_ARGS__);                 \
        return d;                                                                                  \
    }

class TObject : public kxrb::KxObject
{
  public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject();

    static const KxClassDescriptor *staticClass();
    const KxClassDescriptor *KXRB_CALL kxClass() const override { return staticClass(); }

    const KxClassDescriptor *ClassType() const { return kxClass(); }
    String ClassName() const;
    String UnitName() const;
    String QualifiedClassName() const; // "Unit.Class"
    const KxClassDescriptor *ClassParent() const;
    bool InheritsFrom(const KxClassDescriptor *cls) const;
    bool InheritsFrom(std::u16string_view className) const; // case-insensitive, whole chain
    bool ClassNameIs(std::u16string_view className) const;

    // Runs BeforeDestruction, then deletes the object.
    void Free();
    virtual void BeforeDestruction() {}
};

// Descriptor helpers shared with the late-bound layer (names compared case-insensitively,
// the search goes up the parent chain).
String descriptorName(const KxClassDescriptor *cls);
bool descriptorInheritsFrom(const KxClassDescriptor *cls, const KxClassDescriptor *ancestor);
bool descriptorInheritsFrom(const KxClassDescriptor *cls, std::u16string_view className);
const KxPropertyInfo *findProperty(const KxClassDescriptor *cls, std::u16string_view name);
const KxMethodInfo *findMethod(const KxClassDescriptor *cls, std::u16string_view name,
                               int paramCount = -1);

inline void Free(TObject *obj)
{
    if (obj)
        obj->Free();
}

template <class T> void FreeAndNil(T *&obj)
{
    T *o = obj;
    obj = nullptr;
    if (o)
        o->Free();
}

// For std::unique_ptr: destroys through Free().
struct FreeDeleter {
    void operator()(TObject *obj) const { rtl::Free(obj); }
};
template <class T> using Owned = std::unique_ptr<T, FreeDeleter>;

// The classic checked cast: null stays null, a wrong class raises EInvalidCast.
template <class T> T *as(TObject *obj)
{
    if (!obj)
        return nullptr;
    if (T *t = dynamic_cast<T *>(obj))
        return t;
    raiseInvalidCast();
}

} // namespace rtl

#endif // RTL_TOBJECT_H
