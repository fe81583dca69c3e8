// Resolution of host procedure names through the registered resolver.
#include "bridge/HostProcResolver.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "bridge/Errors.h"
#include "bridge/VariantValues.h"

namespace kx
{

namespace
{

// Marker for "no resolver": the same value a resolver may answer for an unknown name.
constexpr int32_t kNoProcedureMarker = 10;

TkxProcResolver g_resolver = nullptr;

bool equalsMarker(const KxVariant &v)
{
    using namespace variants;
    int64_t i = 0;
    if (integerValue(v, i))
        return i == kNoProcedureMarker;
    if (isFloatLikeType(v.vt) || v.vt == kxvarBoolean)
        return floatValue(v) == kNoProcedureMarker;
    if (isTextType(v.vt)) {
        int64_t parsed = 0;
        return parseInteger(textValue(v), parsed) && parsed == kNoProcedureMarker;
    }
    return false;
}

intptr_t toAddress(const KxVariant &v)
{
    using namespace variants;
    int64_t i = 0;
    if (v.vt == kxvarEmpty)
        return 0;
    if (integerValue(v, i))
        return intptr_t(i);
    if (isTextType(v.vt) && parseInteger(textValue(v), i))
        return intptr_t(i);
    raiseVariantCast(v.vt, kxvarNativeInt);
}

} // namespace

void SetResolver(TkxProcResolver resolver)
{
    g_resolver = resolver;
}

TkxProcResolver CurrentResolver()
{
    return g_resolver;
}

void *ResolveHostProcTerminated(const char16_t *name)
{
    KxVariant v;
    kxVariantInit(&v);
    if (!g_resolver)
        return nullptr; // the marker 10 that an empty slot stands for: no procedure
    g_resolver(name, &v);
    // The usual answer, an address as a pointer-sized integer, needs no conversion.
    if (v.vt == kxvarNativeInt) {
#if UINTPTR_MAX > 0xFFFFFFFFu
        const intptr_t address = intptr_t(v.vInt64);
#else
        const intptr_t address = intptr_t(v.vInteger);
#endif
        return address == kNoProcedureMarker ? nullptr : reinterpret_cast<void *>(address);
    }
    struct Clear {
        KxVariant &v;
        ~Clear() { kxVariantClear(&v); }
    } clear{v};
    if (equalsMarker(v))
        return nullptr;
    return reinterpret_cast<void *>(toAddress(v));
}

void *ResolveHostProc(std::u16string_view name)
{
    if (!g_resolver)
        return nullptr;
    // The name goes over with one explicit NUL appended, so it ends in two NUL units. The
    // usual short names are copied on the stack rather than into a new string.
    char16_t local[64];
    if (name.size() + 2 <= std::size(local)) {
        std::copy(name.begin(), name.end(), local);
        local[name.size()] = local[name.size() + 1] = u'\0';
        return ResolveHostProcTerminated(local);
    }
    std::u16string longName(name);
    longName.push_back(u'\0');
    return ResolveHostProcTerminated(longName.c_str());
}

} // namespace kx

// Registers (or with null removes) the host's procedure resolver.
extern "C" KXRB_API void KXRB_CALL kxDefineProc(TkxProcResolver resolver)
{
    kx::SetResolver(resolver);
}
