// Raising the run-time layer's exceptions by class name.
#include "bridge/Errors.h"

#include <cstring>
#include <string>

#include "rtl/exceptions.h"

namespace kx
{

// Matches the class name exactly, including case, and throws the corresponding C++ type, so that
// handlers can catch it by type. Never returns. className must not be null, since strcmp reads it.
void raise(const char *className, std::u16string_view message)
{
    auto is = [&](const char *n) { return std::strcmp(className, n) == 0; };
    if (is("EInsufficientRtti"))
        throw rtl::EInsufficientRtti(message);
    if (is("EInvalidCast"))
        throw rtl::EInvalidCast(message);
    if (is("EConvertError"))
        throw rtl::EConvertError(message);
    if (is("EVariantTypeCastError"))
        throw rtl::EVariantTypeCastError(message);
    if (is("EDatabaseError"))
        throw rtl::EDatabaseError(message);
    if (is("EListError"))
        throw rtl::EListError(message);
    // An unlisted name still raises, but as the base class: handlers for a specific type will not
    // catch it, and the requested name is lost.
    throw rtl::Exception(message);
}

namespace
{

// Returns string literals, so the caller has nothing to free.
const char16_t *variantTypeName(uint16_t vt)
{
    // Bits outside the mask are dropped, so a type code with extra flags is named by its base
    // type.
    switch (vt & kxvarTypeMask) {
    case kxvarEmpty:
        return u"Empty";
    case kxvarNull:
        return u"Null";
    case kxvarSmallint:
        return u"Smallint";
    case kxvarInteger:
        return u"Integer";
    case kxvarSingle:
        return u"Single";
    case kxvarDouble:
        return u"Double";
    case kxvarCurrency:
        return u"Currency";
    case kxvarDate:
        return u"Date";
    case kxvarOleStr:
        return u"OleStr";
    case kxvarDispatch:
        return u"Dispatch";
    case kxvarError:
        return u"Error";
    case kxvarBoolean:
        return u"Boolean";
    case kxvarVariant:
        return u"Variant";
    case kxvarUnknown:
        return u"Unknown";
    case kxvarShortInt:
        return u"ShortInt";
    case kxvarByte:
        return u"Byte";
    case kxvarWord:
        return u"Word";
    case kxvarLongWord:
        return u"Cardinal";
    case kxvarInt64:
        return u"Int64";
    case kxvarUInt64:
        return u"UInt64";
    case kxvarString:
        return u"String";
    case kxvarUString:
        return u"UnicodeString";
    // An unlisted code shares its name with kxvarUnknown, so the message alone cannot tell the two
    // apart.
    default:
        return u"Unknown";
    }
}

} // namespace

// Takes type codes only, so the message names the types but not the value: kxvarUString to
// kxvarDouble gives "Could not convert variant of type (UnicodeString) into type (Double)".
void raiseVariantCast(uint16_t from, uint16_t to)
{
    std::u16string msg = u"Could not convert variant of type (";
    msg += variantTypeName(from);
    msg += u") into type (";
    msg += variantTypeName(to);
    msg += u")";
    throw rtl::EVariantTypeCastError(msg);
}

} // namespace kx
