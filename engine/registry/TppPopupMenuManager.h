// Popup menu classes of the designer per component class.
//
// A component's menu is the one registered for its class or the nearest ancestor that has
// one, so a component without its own menu gets its base class's.
#pragma once

#include "rtl/classregistry.h"

namespace engine
{

class TppPopupMenuManager
{
  public:
    // Registers (again: replaces) the menu class for a component class.
    static void RegisterMenuClass(const KxClassDescriptor *componentClass,
                                  const KxClassDescriptor *menuClass,
                                  rtl::TComponentFactory factory);
    static void UnregisterMenuClass(const KxClassDescriptor *componentClass);
    // The menu class for the component class or its nearest ancestor; null when none.
    static const KxClassDescriptor *MenuClassFor(const KxClassDescriptor *componentClass);
    // A new menu of that class, or null.
    static rtl::TComponent *CreateMenu(const KxClassDescriptor *componentClass,
                                       rtl::TComponent *owner);
};

} // namespace engine
