// The host's procedure resolver and the resolution of one procedure name.
//
// The host registers a single resolver (kxDefineProc); every host service is then found by
// name on each use: nothing is cached, so a host may change its answers at any time and a
// resolver registered late is seen by objects created before it.
#pragma once

#include <cstddef>
#include <string_view>

#include "kxrb/exports.h"

namespace kx
{

void SetResolver(TkxProcResolver resolver);
TkxProcResolver CurrentResolver();

// The entry address the resolver gives for name, or null when there is none (no resolver,
// an unknown name, the marker 10 or an empty answer). An answer that is not an integer
// raises the variant conversion error.
void *ResolveHostProc(std::u16string_view name);

// The same for a name that already ends in the two NUL units the resolver is handed.
void *ResolveHostProcTerminated(const char16_t *name);

// A procedure name written in the code, stored with its second NUL, so that resolving it
// copies nothing (every late-bound property access resolves its procedure again).
template <size_t N> struct ProcName {
    char16_t chars[N + 1]{};
    consteval ProcName(const char16_t (&s)[N])
    {
        for (size_t i = 0; i < N; ++i)
            chars[i] = s[i];
    }
};

template <class Fn> Fn ResolveHostProcAs(std::u16string_view name)
{
    return reinterpret_cast<Fn>(ResolveHostProc(name));
}

// ResolveHostProcAs<KxHP_ZAOK, u"ZAOK">().
template <class Fn, ProcName Name> Fn ResolveHostProcAs()
{
    return reinterpret_cast<Fn>(ResolveHostProcTerminated(Name.chars));
}

} // namespace kx
