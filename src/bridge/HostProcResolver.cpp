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

using detail::kNoProcedureMarker;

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

TkxProcResolver detail::g_resolver = nullptr;

void *detail::addressInAnswer(KxVariant &answer)
{
    struct Clear {
        KxVariant &v;
        ~Clear() { kxVariantClear(&v); }
    } clear{answer};
    if (equalsMarker(answer))
        return nullptr;
    return reinterpret_cast<void *>(toAddress(answer));
}

void SetResolver(TkxProcResolver resolver)
{
    detail::g_resolver = resolver;
}

TkxProcResolver CurrentResolver()
{
    return detail::g_resolver;
}

void *ResolveHostProc(std::u16string_view name)
{
    if (!detail::g_resolver)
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
