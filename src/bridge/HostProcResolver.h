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

namespace detail
{
// What a resolver answers for a name it does not know.
inline constexpr int32_t kNoProcedureMarker = 10;
extern TkxProcResolver g_resolver;
// The address in an answer other than a pointer-sized integer (cleared afterwards).
void *addressInAnswer(KxVariant &answer);
} // namespace detail

// The same for a name that already ends in the two NUL units the resolver is handed. Inline:
// every late-bound property read resolves its procedure again, and the usual answer, an
// address as a pointer-sized integer, needs nothing more than this.
inline void *ResolveHostProcTerminated(const char16_t *name)
{
    const TkxProcResolver resolver = detail::g_resolver;
    if (!resolver)
        return nullptr; // the marker 10 that an empty slot stands for: no procedure
    KxVariant v;
    kxVariantInit(&v);
    resolver(name, &v);
    if (v.vt != kxvarNativeInt)
        return detail::addressInAnswer(v);
#if UINTPTR_MAX > 0xFFFFFFFFu
    const intptr_t address = intptr_t(v.vInt64);
#else
    const intptr_t address = intptr_t(v.vInteger);
#endif
    return address == detail::kNoProcedureMarker ? nullptr : reinterpret_cast<void *>(address);
}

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
