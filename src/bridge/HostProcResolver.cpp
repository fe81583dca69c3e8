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

void *ResolveHostProc(std::u16string_view name)
{
    KxVariant v;
    kxVariantInit(&v);
    if (!g_resolver) {
        kxVariantSetInteger(&v, kNoProcedureMarker);
    } else {
        // The name goes over with one explicit NUL appended, so it ends in two NUL units.
        // Every late-bound call resolves its procedure anew, so the usual short names are
        // copied on the stack rather than into a new string.
        char16_t local[64];
        std::u16string longName;
        const char16_t *z = local;
        if (name.size() + 2 <= std::size(local)) {
            std::copy(name.begin(), name.end(), local);
            local[name.size()] = local[name.size() + 1] = u'\0';
        } else {
            longName.assign(name);
            longName.push_back(u'\0');
            z = longName.c_str();
        }
        g_resolver(z, &v);
    }
    struct Clear {
        KxVariant &v;
        ~Clear() { kxVariantClear(&v); }
    } clear{v};
    if (equalsMarker(v))
        return nullptr;
    return reinterpret_cast<void *>(toAddress(v));
}

} // namespace kx

// Registers (or with null removes) the host's procedure resolver.
extern "C" KXRB_API void KXRB_CALL kxDefineProc(TkxProcResolver resolver)
{
    kx::SetResolver(resolver);
}
