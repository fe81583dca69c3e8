// A minimal in-process host for the report tests: host procedures registered by name with
// the library's resolver, the names the library resolved, and the calls they received.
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

// Every name the library resolved, in order, whether the host has it or not: the library
// resolves a host procedure on each call, so this is the list of the calls it tried.
inline std::vector<std::u16string> &resolved()
{
    static std::vector<std::u16string> names;
    return names;
}

inline void KXRB_CALL resolve(const char16_t *name, KxVariant *entry)
{
    resolved().push_back(name);
    auto it = procedures().find(name);
    if (it != procedures().end())
        kxVariantSetPointer(entry, it->second);
}

// Registers the resolver with the given procedures for the lifetime of the object.
struct HostProcedures {
    explicit HostProcedures(std::map<std::u16string, void *> procs = {})
    {
        procedures() = std::move(procs);
        resolved().clear();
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
