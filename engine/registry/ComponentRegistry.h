// The designer's component palette: registered component classes with their palette page,
// position on the page and hint ("Standard Components", 10, "CheckBox").
#pragma once

#include <vector>

#include "rtl/classregistry.h"

namespace engine
{

struct TppComponentRegistration {
    const KxClassDescriptor *descriptor = nullptr;
    rtl::TComponentFactory factory = nullptr;
    rtl::String page;
    int position = 0;
    rtl::String hint;
};

// Registers (again: replaces) the class on a page. With a factory the class is also
// registered with the streaming class registry; without one it must be there already.
void RegisterComponent(const KxClassDescriptor *descriptor, const rtl::String &page, int position,
                       const rtl::String &hint, rtl::TComponentFactory factory = nullptr);
template <class T>
void RegisterComponent(const rtl::String &page, int position, const rtl::String &hint)
{
    RegisterComponent(T::staticClass(), page, position, hint,
                      [](rtl::TComponent *owner) -> rtl::TComponent * { return new T(owner); });
}
// Takes the class off the palette (the class registry keeps it).
void UnregisterComponent(const KxClassDescriptor *descriptor);

// Null when the class (by name, compareText) is not on the palette.
const TppComponentRegistration *FindComponentRegistration(std::u16string_view className);
// Pages in the order they first appeared.
std::vector<rtl::String> PalettePages();
// The classes of a page ordered by position (registration order among equal positions).
std::vector<TppComponentRegistration> PaletteComponents(const rtl::String &page);

} // namespace engine
