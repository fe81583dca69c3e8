/*
 * TObject and the class descriptor helpers.
 */
#include "rtl/tobject.h"

#include <memory>
#include <vector>

#include "rtl/casemap.h"

namespace rtl
{

namespace
{
// Not a static object on purpose: static destructors may run before the module's shutdown
// has freed its last objects, which still need their descriptors.
std::vector<std::unique_ptr<kxrb::ClassBuilder>> *g_builders = nullptr;
} // namespace

// Destroys the builders and with them the descriptors they handed out. The static pointers inside
// the staticClass() functions are not reset and their classes are not built again, so no
// descriptor may be used after this call.
void ReleaseClassDescriptors()
{
    delete g_builders;
    g_builders = nullptr;
}

// Runs once per class, from the static in its staticClass(). RTL_DEFINE_CLASS passes
// Parent::staticClass() as an argument, so a parent is built before its children.
const KxClassDescriptor *buildClass(std::u16string_view className, std::u16string_view unitName,
                                    const KxClassDescriptor *parent,
                                    void (*describe)(kxrb::ClassBuilder &))
{
    if (!g_builders)
        g_builders = new std::vector<std::unique_ptr<kxrb::ClassBuilder>>();
    // The vector holds pointers, so a builder keeps its address when the vector grows, even if
    // describe leads to another class being built.
    g_builders->push_back(std::make_unique<kxrb::ClassBuilder>(className, unitName, parent));
    kxrb::ClassBuilder &builder = *g_builders->back();
    if (describe)
        describe(builder);
    return builder.build();
}

TObject::~TObject() = default;

const KxClassDescriptor *TObject::staticClass()
{
    // The null parent here is what ends the walks up the descriptor chain.
    static const KxClassDescriptor *const d = buildClass(u"TObject", u"System", nullptr, nullptr);
    return d;
}

String descriptorName(const KxClassDescriptor *cls)
{
    return cls && cls->className ? String(cls->className) : String();
}

String TObject::ClassName() const
{
    return descriptorName(kxClass());
}

String TObject::UnitName() const
{
    const KxClassDescriptor *d = kxClass();
    return d->unitName ? String(d->unitName) : String();
}

String TObject::QualifiedClassName() const
{
    String unit = UnitName();
    return unit.isEmpty() ? ClassName() : unit + u"." + ClassName();
}

const KxClassDescriptor *TObject::ClassParent() const
{
    return kxClass()->parent;
}

bool TObject::InheritsFrom(const KxClassDescriptor *cls) const
{
    return descriptorInheritsFrom(kxClass(), cls);
}

bool TObject::InheritsFrom(std::u16string_view className) const
{
    return descriptorInheritsFrom(kxClass(), className);
}

bool TObject::ClassNameIs(std::u16string_view className) const
{
    // Tests the object's own class only; InheritsFrom also looks at the ancestors.
    return SameText(ClassName().view(), className);
}

void TObject::Free()
{
    BeforeDestruction();
    delete this;
}

bool descriptorInheritsFrom(const KxClassDescriptor *cls, const KxClassDescriptor *ancestor)
{
    // A class counts as its own ancestor. Null on either side gives false, because the loop ends
    // before a null could be compared.
    for (; cls; cls = cls->parent)
        if (cls == ancestor)
            return true;
    return false;
}

bool descriptorInheritsFrom(const KxClassDescriptor *cls, std::u16string_view className)
{
    for (; cls; cls = cls->parent)
        if (cls->className && SameText(cls->className, className))
            return true;
    return false;
}

const KxPropertyInfo *findProperty(const KxClassDescriptor *cls, std::u16string_view name)
{
    // The nearest class is searched first, so a property declared again in a subclass hides its
    // parent's.
    for (; cls; cls = cls->parent)
        for (int32_t i = 0; i < cls->propertyCount; ++i)
            if (SameText(cls->properties[i].name, name))
                return &cls->properties[i];
    return nullptr;
}

const KxMethodInfo *findMethod(const KxClassDescriptor *cls, std::u16string_view name,
                               int paramCount)
{
    for (; cls; cls = cls->parent)
        for (int32_t i = 0; i < cls->methodCount; ++i) {
            const KxMethodInfo &m = cls->methods[i];
            // A negative paramCount accepts any number of parameters. Otherwise a method of the
            // right name but another count is passed over and the search goes on, into the parents
            // too.
            if (SameText(m.name, name) && (paramCount < 0 || m.paramCount == paramCount))
                return &m;
        }
    return nullptr;
}

} // namespace rtl
