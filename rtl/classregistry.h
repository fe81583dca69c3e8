/*
 * The class registry for component streaming: class name -> descriptor and factory.
 *
 * A reader that meets a class name in a template asks FindClass for the entry and creates the
 * component with the entry's factory. Names are looked up without regard to case, either bare
 * ("TppLabel") or qualified with the unit ("ppCtrls.TppLabel"). Registering the same class
 * again is harmless; another class under a registered name raises EFilerError "A class named
 * %s already exists".
 */
#ifndef RTL_CLASSREGISTRY_H
#define RTL_CLASSREGISTRY_H

#include <string_view>

#include "rtl/tcomponent.h"

namespace rtl
{

using TComponentFactory = TComponent *(*)(TComponent *owner);

struct TPersistentClassEntry {
    const KxClassDescriptor *descriptor;
    TComponentFactory factory;
};

void RegisterClass(const KxClassDescriptor *descriptor, TComponentFactory factory);
void UnRegisterClass(const KxClassDescriptor *descriptor);
// Null when the name is unknown.
const TPersistentClassEntry *GetClass(std::u16string_view name);
// EClassNotFound "Class %s not found" when the name is unknown.
const TPersistentClassEntry &FindClass(std::u16string_view name);

template <class T> void RegisterClass()
{
    RegisterClass(T::staticClass(), [](TComponent *owner) -> TComponent * { return new T(owner); });
}

template <class T> void UnRegisterClass()
{
    UnRegisterClass(T::staticClass());
}

} // namespace rtl

#endif // RTL_CLASSREGISTRY_H
