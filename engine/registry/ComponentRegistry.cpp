// The component palette.
#include "engine/registry/ComponentRegistry.h"

#include <algorithm>

#include "engine/registry/EngineHooks.h"

namespace engine
{

namespace
{

// Keeps the component palette in two process-wide lists, the registrations and the page names.
// Registering adds to both, while unregistering shrinks only the first, so listing the pages has
// to leave out those without components.
std::vector<TppComponentRegistration> &registrations()
{
    static std::vector<TppComponentRegistration> r;
    return r;
}

std::vector<rtl::String> &pages()
{
    static std::vector<rtl::String> p;
    return p;
}

} // namespace

void RegisterComponent(const KxClassDescriptor *descriptor, const rtl::String &page, int position,
                       const rtl::String &hint, rtl::TComponentFactory factory)
{
    // Without a factory, the one already registered with rtl under the class name is taken; if
    // there is none, the entry is still added, with a null factory.
    if (factory)
        rtl::RegisterClass(descriptor, factory);
    else if (const rtl::TPersistentClassEntry *e = rtl::GetClass(descriptor->className))
        factory = e->factory;
    // Removing first keeps one entry per descriptor; registering again moves it behind the others.
    UnregisterComponent(descriptor);
    registrations().push_back(TppComponentRegistration{descriptor, factory, page, position, hint});
    auto &p = pages();
    if (std::none_of(p.begin(), p.end(), [&](const rtl::String &x) { return sameName(x, page); }))
        p.push_back(page);
}

void UnregisterComponent(const KxClassDescriptor *descriptor)
{
    auto &r = registrations();
    r.erase(std::remove_if(
                r.begin(), r.end(),
                [&](const TppComponentRegistration &x) { return x.descriptor == descriptor; }),
            r.end());
}

const TppComponentRegistration *FindComponentRegistration(std::u16string_view className)
{
    // The result points into the vector, so a later registration or removal can invalidate it.
    for (auto &r : registrations())
        if (sameName(r.descriptor->className, className))
            return &r;
    return nullptr;
}

std::vector<rtl::String> PalettePages()
{
    // A page stays listed only while it has a component.
    std::vector<rtl::String> out;
    for (auto &p : pages())
        if (!PaletteComponents(p).empty())
            out.push_back(p);
    return out;
}

std::vector<TppComponentRegistration> PaletteComponents(const rtl::String &page)
{
    std::vector<TppComponentRegistration> out;
    for (auto &r : registrations())
        if (sameName(r.page, page))
            out.push_back(r);
    // Stable: positions 2, 1, 2 become 1, 2, 2, with the equal ones still in registration order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TppComponentRegistration &a, const TppComponentRegistration &b) {
                         return a.position < b.position;
                     });
    return out;
}

} // namespace engine
