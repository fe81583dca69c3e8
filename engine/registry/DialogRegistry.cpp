// The dialog registry: abstract dialog name -> concrete class and factory.
#include "engine/registry/DialogRegistry.h"

#include "engine/registry/EngineHooks.h"
#include "engine/registry/StandardDialogs.h"

namespace engine
{

namespace
{

// Maps each abstract dialog name to one concrete class and its factory in a single list.
// Registration and the standard set both go through put, and DialogClass and CreateDialog through
// find. They share the list that entries() builds on first call. Names are matched with sameName,
// so the compare hook in force decides which entry a call replaces, removes or finds.
struct DialogEntry {
    rtl::String abstractName;
    const KxClassDescriptor *descriptor;
    rtl::TComponentFactory factory;
};

void put(std::vector<DialogEntry> &entries, const rtl::String &abstractName,
         const KxClassDescriptor *descriptor, rtl::TComponentFactory factory)
{
    // The loop must stop after the erase, which invalidates the iterator it would otherwise
    // advance.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (sameName(it->abstractName, abstractName)) {
            entries.erase(it);
            break;
        }
    rtl::RegisterClass(descriptor, factory);
    entries.push_back(DialogEntry{abstractName, descriptor, factory});
}

template <class T> rtl::TComponent *create(rtl::TComponent *owner)
{
    return new T(owner);
}

// Takes the list as a parameter because it also runs inside the initialiser of the static in
// entries(), where calling entries() again would re-enter an unfinished initialisation.
void putStandard(std::vector<DialogEntry> &entries)
{
    put(entries, u"TppCustomTemplateErrorDialog", TppTemplateErrorDialog::staticClass(),
        &create<TppTemplateErrorDialog>);
    put(entries, u"TppCustomCancelDialog", TppCancelDialog::staticClass(),
        &create<TppCancelDialog>);
    put(entries, u"TppCustomPrintDialog", TppPrintDialog::staticClass(), &create<TppPrintDialog>);
}

// Filled with the standard dialogs on first use, so that they are there from the start
// without depending on the order of static initialisation.
std::vector<DialogEntry> &entries()
{
    static std::vector<DialogEntry> e = [] {
        std::vector<DialogEntry> v;
        putStandard(v);
        return v;
    }();
    return e;
}

// The pointer leads into the vector, so use it before the next registration or removal, which may
// move or destroy the entry.
const DialogEntry *find(const rtl::String &abstractName)
{
    for (auto &e : entries())
        if (sameName(e.abstractName, abstractName))
            return &e;
    return nullptr;
}

} // namespace

void RegisterDialog(const rtl::String &abstractName, const KxClassDescriptor *descriptor,
                    rtl::TComponentFactory factory)
{
    put(entries(), abstractName, descriptor, factory);
}

void UnregisterDialog(const rtl::String &abstractName)
{
    auto &e = entries();
    for (auto it = e.begin(); it != e.end(); ++it)
        if (sameName(it->abstractName, abstractName)) {
            e.erase(it);
            return;
        }
}

const KxClassDescriptor *DialogClass(const rtl::String &abstractName)
{
    const DialogEntry *e = find(abstractName);
    return e ? e->descriptor : nullptr;
}

rtl::TComponent *CreateDialog(const rtl::String &abstractName, rtl::TComponent *owner)
{
    const DialogEntry *e = find(abstractName);
    return e ? e->factory(owner) : nullptr;
}

void RegisterStandardDialogs()
{
    // Replaces just the three standard names; entries under other names stay.
    putStandard(entries());
}

} // namespace engine
