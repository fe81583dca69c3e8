// Module resources, resource streams and the layout loading of components.
#include "engine/forms/Resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "engine/forms/TControl.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "rtl/casemap.h"

namespace engine
{

namespace
{

// Both kinds of blob are read through data and size. An added blob points data at the buffer of
// its own owned vector; moving an Entry hands that buffer over, so data stays right when the
// entries vector grows or closes a gap, whereas a copied Entry would still point at the bytes of
// the first.
struct Entry {
    std::u16string name; // upper case
    int32_t type;
    std::vector<uint8_t> owned; // empty for a foreign module's table
    const uint8_t *data;
    size_t size;
};

struct ModuleResources {
    bool tableRead = false;
    std::vector<Entry> entries;
};

struct Registry {
    std::map<TModuleHandle, ModuleResources> modules;
    std::vector<TModuleHandle> registered;
};

// UnregisterModule refuses the library's own module, so after the first call the list is not empty
// again and the library stays at its head.
Registry &registry()
{
    static Registry r;
    if (r.registered.empty())
        r.registered.push_back(LibraryModule());
    return r;
}

// Folds ASCII a to z only, so names that differ in the case of a letter such as ł do not match.
// Stored and searched names both pass through here, which lets plain equality compare them.
std::u16string upperName(std::u16string_view name)
{
    std::u16string s(name);
    for (char16_t &c : s)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return s;
}

ModuleResources &resourcesOf(TModuleHandle module)
{
    ModuleResources &m = registry().modules[module];
    if (!m.tableRead) {
        // Set before the lookup, so a module without a table is searched once. A reference into
        // the map survives the adding of other modules; it ends when UnregisterModule erases this
        // one.
        m.tableRead = true;
        // A foreign module publishes its blobs as an exported table; ours are added at run
        // time (looking the symbol up in our own handle could find a host's table instead).
        if (module && module != LibraryModule())
            if (auto *t =
                    static_cast<const KxResourceTableEntry *>(dlsym(module, "kxResourceTable")))
                for (; t->name; ++t)
                    m.entries.push_back(Entry{upperName(rtl::String::fromUtf8(t->name).view()),
                                              t->type,
                                              {},
                                              static_cast<const uint8_t *>(t->data),
                                              t->size});
    }
    return m;
}

Entry *findEntry(TModuleHandle module, std::u16string_view name, int32_t type)
{
    std::u16string key = upperName(name);
    for (Entry &e : resourcesOf(module).entries)
        if (e.type == type && e.name == key)
            return &e;
    return nullptr;
}

// Controls nested in controls move to the root: a form owns every control of its layout.
void adoptNestedControls(rtl::TComponent *root, rtl::TComponent *from)
{
    // The list is copied first because moving a component changes the ownership lists being
    // walked. If root owns a panel and the panel owns a button, the panel stays, the button goes
    // to root, and the walk descends into the button. Components that are not controls keep their
    // owner.
    std::vector<rtl::TComponent *> owned;
    for (int k = 0; k < from->ComponentCount(); ++k)
        owned.push_back(from->Components(k));
    for (rtl::TComponent *c : owned) {
        if (from != root && dynamic_cast<TControl *>(from) && dynamic_cast<TControl *>(c)) {
            from->RemoveComponent(c);
            root->InsertComponent(c);
        }
        if (dynamic_cast<TControl *>(c))
            adoptNestedControls(root, c);
    }
}

} // namespace

TModuleHandle LibraryModule()
{
    static TModuleHandle self = [] {
        Dl_info info{};
        void *h = nullptr;
        // The address of this very function leads to the file that holds it, and RTLD_NOLOAD turns
        // that file name into the handle already in use.
        if (dladdr(reinterpret_cast<void *>(&LibraryModule), &info) && info.dli_fname)
            h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (!h) // linked into the program itself
            h = dlopen(nullptr, RTLD_LAZY);
        // The handle stays valid while the module is loaded; keep no extra reference.
        if (h)
            dlclose(h);
        return h;
    }();
    return self;
}

TModuleHandle ModuleByFileName(const char *fileName)
{
    // dlopen takes a null name to mean the main program, so it must be turned away here.
    if (!fileName || !*fileName)
        return nullptr;
    void *h = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h;
}

std::vector<TModuleHandle> RegisteredModules()
{
    return registry().registered;
}

void RegisterModule(TModuleHandle module)
{
    auto &list = registry().registered;
    if (module && std::find(list.begin(), list.end(), module) == list.end())
        list.push_back(module);
}

void UnregisterModule(TModuleHandle module)
{
    if (module == LibraryModule())
        return;
    auto &r = registry();
    std::erase(r.registered, module);
    // Drops the blobs as well, so nothing may still read them; asking for the module again reads
    // its table anew.
    r.modules.erase(module);
}

void AddResource(TModuleHandle module, std::u16string_view name, int32_t type, const void *data,
                 size_t size)
{
    // findEntry returns the first match, so without this step the old blob would keep hiding the
    // new one.
    RemoveResource(module, name, type);
    Entry e{upperName(name), type, {}, nullptr, size};
    auto *bytes = static_cast<const uint8_t *>(data);
    e.owned.assign(bytes, bytes + size);
    e.data = e.owned.data();
    resourcesOf(module).entries.push_back(std::move(e));
}

void RemoveResource(TModuleHandle module, std::u16string_view name, int32_t type)
{
    auto &entries = resourcesOf(module).entries;
    std::u16string key = upperName(name);
    std::erase_if(entries, [&](const Entry &e) { return e.type == type && e.name == key; });
}

void RegisterTextLayout(TModuleHandle module, std::u16string_view className, std::string_view text)
{
    rtl::TMemoryStream in, out;
    in.WriteBuffer(text.data(), int64_t(text.size()));
    // Writing leaves the position at the end, and the conversion has to start at the first byte.
    in.SetPosition(0);
    TextToBinary(in, out);
    AddResource(module, className, RT_RCDATA, out.Memory(), size_t(out.Size()));
}

// The result points into the stored bytes. It holds until the entry is replaced or removed or its
// module is unregistered, and the same limit applies to a TResourceStream opened on it.
ResourceBlob FindResource(TModuleHandle module, std::u16string_view name, int32_t type)
{
    if (const Entry *e = findEntry(module, name, type))
        return ResourceBlob{e->data, e->size};
    return {};
}

// ---- TResourceStream --------------------------------------------------------------------

RTL_DEFINE_CLASS(TResourceStream, rtl::TStream, u"Classes", nullptr)

TResourceStream::TResourceStream(TModuleHandle module, std::u16string_view name, int32_t type)
{
    ResourceStreamInit(*this, module, name, type);
}

void TResourceStream::setMemory(const uint8_t *data, size_t size)
{
    m_data = data;
    m_size = size;
    m_position = 0;
}

// A read across the end is cut short: with 10 bytes, position 7 and count 5 it copies 3 and
// returns 3, and the next read returns 0.
int32_t TResourceStream::Read(void *buffer, int32_t count)
{
    if (count <= 0 || m_position >= int64_t(m_size))
        return 0;
    int64_t n = std::min<int64_t>(count, int64_t(m_size) - m_position);
    std::memcpy(buffer, m_data + m_position, size_t(n));
    m_position += n;
    return int32_t(n);
}

int32_t TResourceStream::Write(const void *, int32_t)
{
    throw rtl::EStreamError(u"Can't write to a read-only resource stream");
}

int64_t TResourceStream::Seek(int64_t offset, int32_t origin)
{
    int64_t base = origin == rtl::soBeginning ? 0
                   : origin == rtl::soCurrent ? m_position
                                              : int64_t(m_size);
    // Only the lower bound is kept: from the end of 100 bytes, -30 gives 70 and -130 gives 0. A
    // position past the end is allowed, and Read then returns 0.
    m_position = std::max<int64_t>(0, base + offset);
    return m_position;
}

void ResourceStreamInit(TResourceStream &stream, TModuleHandle module, std::u16string_view name,
                        int32_t type)
{
    ResourceBlob blob = FindResource(module, name, type);
    if (!blob.data)
        throw rtl::EResNotFound(u"Resource " + rtl::String(name) + u" not found");
    stream.setMemory(blob.data, blob.size);
}

TResourceStream *FindResourceStream(TModuleHandle module, std::u16string_view name)
{
    return new TResourceStream(module, name, RT_RCDATA);
}

// ---- layouts ----------------------------------------------------------------------------

bool InitInheritedComponent(rtl::TComponent *instance, const KxClassDescriptor *rootAncestor)
{
    RegisterFormClasses();
    std::vector<const KxClassDescriptor *> chain;
    // Gathered from the derived class upwards and read backwards below, so a base class's layout
    // comes first and the derived one is applied over it. A class without a layout is skipped.
    for (const KxClassDescriptor *c = instance->ClassType();
         c && c != rootAncestor && c != rtl::TComponent::staticClass(); c = c->parent)
        chain.push_back(c);
    bool loaded = false;
    TModuleHandle module = LibraryModule();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        rtl::String name = rtl::descriptorName(*it);
        if (!FindResource(module, name.view(), RT_RCDATA).data)
            continue;
        rtl::Owned<TResourceStream> stream(FindResourceStream(module, name.view()));
        ReadComponent(*stream, instance, name);
        loaded = true;
    }
    if (loaded)
        adoptNestedControls(instance, instance);
    return loaded;
}

} // namespace engine
