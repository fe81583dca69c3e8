// The host's procedure resolver and the resolution of one procedure name.
//
// The host registers a single resolver (kxDefineProc); every host service is then found by
// name on each use: nothing is cached, so a host may change its answers at any time and a
// resolver registered late is seen by objects created before it.
#pragma once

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

template <class Fn> Fn ResolveHostProcAs(std::u16string_view name)
{
    return reinterpret_cast<Fn>(ResolveHostProc(name));
}

} // namespace kx
