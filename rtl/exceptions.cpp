/*
 * Raisers for the classic error texts that several units share.
 */
#include "rtl/exceptions.h"

#include <cstring>

#include "rtl/format.h"

namespace rtl
{

// Builds the shared error texts and throws each as its typed exception, so control never comes
// back to the caller.
void Abort()
{
    throw EAbort(u"Operation aborted");
}

void raiseListIndexError(int32_t index)
{
    throw EListError(Format(u"List index out of bounds (%d)", {index}));
}

void raiseInvalidCast()
{
    throw EInvalidCast(u"Invalid class typecast");
}

void raiseOSError(int errorCode, std::u16string_view context)
{
    String text = String::fromUtf8(std::strerror(errorCode));
    String msg = Format(u"System Error.  Code: %d.\r\n%s", {errorCode, text});
    // The context goes in front: "open" with code 2 starts "open: System Error.  Code: 2."
    if (!context.empty())
        msg = String(context) + u": " + msg;
    throw EOSError(msg, errorCode);
}

} // namespace rtl
