// Popup menu classes per component class.
#include "engine/registry/TppPopupMenuManager.h"

#include <vector>

namespace engine
{

namespace
{

// Keeps one program-wide list that ties a component class to a menu class and a factory, and
// answers queries by walking up the component's parent chain. Registering first removes the entry
// of that same class, so a class has at most one. MenuClassFor and CreateMenu share one lookup, so
// both draw on the same entry.
struct MenuEntry {
    const KxClassDescriptor *componentClass;
    const KxClassDescriptor *menuClass;
    rtl::TComponentFactory factory;
};

std::vector<MenuEntry> &menus()
{
    // Built on first use, so a static initializer elsewhere can register before this file's own
    // statics would be ready.
    static std::vector<MenuEntry> m;
    return m;
}

const MenuEntry *nearest(const KxClassDescriptor *componentClass)
{
    // The class chain is the outer loop, so the closest ancestor wins whatever the registration
    // order.
    for (const KxClassDescriptor *c = componentClass; c; c = c->parent)
        for (auto &e : menus())
            if (e.componentClass == c)
                return &e;
    return nullptr;
}

} // namespace

void TppPopupMenuManager::RegisterMenuClass(const KxClassDescriptor *componentClass,
                                            const KxClassDescriptor *menuClass,
                                            rtl::TComponentFactory factory)
{
    UnregisterMenuClass(componentClass);
    menus().push_back(MenuEntry{componentClass, menuClass, factory});
}

void TppPopupMenuManager::UnregisterMenuClass(const KxClassDescriptor *componentClass)
{
    auto &m = menus();
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->componentClass == componentClass) {
            m.erase(it);
            return;
        }
}

const KxClassDescriptor *TppPopupMenuManager::MenuClassFor(const KxClassDescriptor *componentClass)
{
    const MenuEntry *e = nearest(componentClass);
    return e ? e->menuClass : nullptr;
}

rtl::TComponent *TppPopupMenuManager::CreateMenu(const KxClassDescriptor *componentClass,
                                                 rtl::TComponent *owner)
{
    const MenuEntry *e = nearest(componentClass);
    // An entry without a factory yields null here, although MenuClassFor still reports its class.
    return e && e->factory ? e->factory(owner) : nullptr;
}

} // namespace engine
