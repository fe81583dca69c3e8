// The readable text form of a template stream, for fixtures, samples and diffs.
//
//     object Report1: TppReport
//       PrinterSetup.PaperName = 'A4'
//       object Band1: TppDetailBand
//         Height = 12.5
//       end
//     end
//
// The conversion is lossless both ways: binary -> text -> binary gives the same bytes for
// every stream WriteComponent produces. Neither direction needs the classes: the text
// carries each value's stream type in its notation (see TemplateStream.cpp for the table).
// Text is UTF-8. Bytes after the binary end marker are not converted. Errors: EReadError
// with the byte offset (binary) or the line (text).
#pragma once

#include "rtl/streams.h"

namespace engine
{

void BinaryToText(rtl::TStream &in, rtl::TStream &out);
void TextToBinary(rtl::TStream &in, rtl::TStream &out);

} // namespace engine
