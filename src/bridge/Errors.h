// Raising the library's exceptions by class name from the bridge code.
#pragma once

#include <string_view>

#include <cstdint>

namespace kx
{

// Throws the run-time layer's exception of that class ("EInsufficientRtti",
// "EInvalidCast", "EConvertError", ...) with the message.
[[noreturn]] void raise(const char *className, std::u16string_view message);

// Throws the variant conversion error for a value of type from that cannot become to.
[[noreturn]] void raiseVariantCast(uint16_t from, uint16_t to);

} // namespace kx
