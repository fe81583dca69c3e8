// The registry of dialog classes: for each abstract dialog (by class name) the concrete
// class the engine instantiates whenever it needs such a dialog.
//
// The engine's standard dialogs are in the registry from its first use; the library may
// replace an entry (server mode puts silent classes there) or drop it, after which the
// engine has no class for that dialog. Abstract names are compared with
// engineHooks().compareText.
#pragma once

#include <vector>

#include "rtl/classregistry.h"

namespace engine
{

// Drops whatever was registered for abstractName, registers the class with the streaming
// class registry and records it.
void RegisterDialog(const rtl::String &abstractName, const KxClassDescriptor *descriptor,
                    rtl::TComponentFactory factory);
template <class T> void RegisterDialog(const rtl::String &abstractName)
{
    RegisterDialog(abstractName, T::staticClass(),
                   [](rtl::TComponent *owner) -> rtl::TComponent * { return new T(owner); });
}
void UnregisterDialog(const rtl::String &abstractName);
// The class registered for abstractName, or null.
const KxClassDescriptor *DialogClass(const rtl::String &abstractName);
// A new dialog of the registered class, or null when nothing is registered.
rtl::TComponent *CreateDialog(const rtl::String &abstractName, rtl::TComponent *owner);
template <class T> T *CreateDialogAs(const rtl::String &abstractName, rtl::TComponent *owner)
{
    rtl::TComponent *c = CreateDialog(abstractName, owner);
    if (!c)
        return nullptr;
    if (T *t = dynamic_cast<T *>(c))
        return t;
    c->Free();
    rtl::raiseInvalidCast();
}
// Puts the engine's standard dialogs back (tests; the registry starts with them).
void RegisterStandardDialogs();

} // namespace engine
