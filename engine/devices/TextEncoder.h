// UTF-16 to the byte encodings of the text devices: code page 1250 (through a table built
// once from the run-time layer's conversion, so a character costs one lookup) or UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "engine/devices/TppDevice.h"

namespace engine
{

class TextEncoder
{
  public:
    explicit TextEncoder(TextEncoding encoding);
    // Appends the encoded text to out.
    void append(std::string &out, std::u16string_view text) const;
    void append(std::string &out, char16_t c) const;
    // The byte-order mark the encoding starts a file with (empty for CP1250 and plain UTF-8).
    std::string_view bom() const;

  private:
    TextEncoding m_encoding;
    const unsigned char *m_table; // CP1250: byte per BMP code unit
};

} // namespace engine
