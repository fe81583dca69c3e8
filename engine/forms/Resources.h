// Resources of modules, resource streams, and the loading of component layouts.
//
// A module (the library itself, or a shared object of the host) carries named blobs, each
// with a resource type; layouts are blobs of type RT_RCDATA named after their class, in
// the binary template format. The library's own blobs are added at run time
// (AddResource, or RegisterTextLayout for a layout kept in the readable text form); a
// foreign module exports its table as the C array "kxResourceTable" (KxResourceTableEntry,
// ended by an entry with a null name), which is read the first time the module is asked.
// Names compare without regard to case, as resource names always have.
//
// Modules are dlopen handles. The list of registered modules starts with the library's own
// module; ModuleByFileName finds an already loaded shared object without loading it.
//
// Two routines carry the roles that a later resource redirection takes over, and are
// therefore real out-of-line functions that every caller passes through:
//   InitInheritedComponent  every construction of a component from its layout
//   ResourceStreamInit      every opening of a resource stream by name
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rtl/streams.h"
#include "rtl/tcomponent.h"

namespace engine
{

using TModuleHandle = void *;
constexpr int32_t RT_RCDATA = 10;

// The exported resource table of a foreign module.
struct KxResourceTableEntry {
    const char *name;
    int32_t type;
    const void *data;
    uint32_t size;
};

// The module this code was linked into (the library, or a test program).
TModuleHandle LibraryModule();
// An already loaded shared object by file name, or null; never loads one.
TModuleHandle ModuleByFileName(const char *fileName);

// The registered modules in registration order, the library's own first.
std::vector<TModuleHandle> RegisteredModules();
void RegisterModule(TModuleHandle module);
void UnregisterModule(TModuleHandle module);

// Adds (or replaces) a blob; the bytes are copied.
void AddResource(TModuleHandle module, std::u16string_view name, int32_t type, const void *data,
                 size_t size);
void RemoveResource(TModuleHandle module, std::u16string_view name, int32_t type);
// A layout in the readable text form (UTF-8), stored as its binary form.
void RegisterTextLayout(TModuleHandle module, std::u16string_view className, std::string_view text);

struct ResourceBlob {
    const uint8_t *data = nullptr;
    size_t size = 0;
};
// Null data when the module has no such resource.
ResourceBlob FindResource(TModuleHandle module, std::u16string_view name, int32_t type);

// A read-only stream over a resource of a module.
class TResourceStream : public rtl::TStream
{
    RTL_CLASS(TResourceStream)
  public:
    // EResNotFound "Resource %s not found" when the module lacks it.
    TResourceStream(TModuleHandle module, std::u16string_view name, int32_t type = RT_RCDATA);

    int32_t Read(void *buffer, int32_t count) override;
    int32_t Write(const void *buffer, int32_t count) override; // EStreamError
    int64_t Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override { return int64_t(m_size); }

    // What the opening step fills in.
    void setMemory(const uint8_t *data, size_t size);
    const uint8_t *Memory() const { return m_data; }

  private:
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
    int64_t m_position = 0;
};

// The opening step of TResourceStream: finds the resource and points the stream at it.
[[gnu::noinline]] void ResourceStreamInit(TResourceStream &stream, TModuleHandle module,
                                          std::u16string_view name, int32_t type);

// A new stream over a layout (RT_RCDATA) resource; the caller owns it.
TResourceStream *FindResourceStream(TModuleHandle module, std::u16string_view name);

// Reads into instance the layouts named after the classes of its chain below rootAncestor,
// ancestors first, each from the library's module. Controls nested in controls end up
// owned by instance, the way a form owns every component of its layout. True when at least
// one layout was read.
[[gnu::noinline]] bool InitInheritedComponent(rtl::TComponent *instance,
                                              const KxClassDescriptor *rootAncestor);

} // namespace engine
