// A minimal in-process host for the report tests: host procedures registered by name with
// the library's resolver, and the calls they received.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bridge/HostProcResolver.h"
#include "kxrb/hostprocs.h"

namespace reporttest
{

inline std::map<std::u16string, void *> &procedures()
{
    static std::map<std::u16string, void *> m;
    return m;
}

inline void KXRB_CALL resolve(const char16_t *name, KxVariant *entry)
{
    auto it = procedures().find(name);
    if (it != procedures().end())
        kxVariantSetPointer(entry, it->second);
}

// Registers the resolver with the given procedures for the lifetime of the object.
struct HostProcedures {
    explicit HostProcedures(std::map<std::u16string, void *> procs = {})
    {
        procedures() = std::move(procs);
        kx::SetResolver(&resolve);
    }
    ~HostProcedures()
    {
        kx::SetResolver(nullptr);
        procedures().clear();
    }
    void set(const std::u16string &name, void *entry) { procedures()[name] = entry; }
    void remove(const std::u16string &name) { procedures().erase(name); }
};

inline std::u16string text(KxStr s)
{
    return s ? std::u16string(s, size_t(kxStrLength(s))) : std::u16string();
}

} // namespace reporttest
