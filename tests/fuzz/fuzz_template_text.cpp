// libFuzzer target: the readable text form of templates (text -> binary -> read with the
// real report classes).
//
// A text that converts must give a binary template whose text converts back to the same
// binary: the text form is how templates are reviewed and edited by hand, so a round trip
// that changes a value would change the template.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/exceptions.h"
#include "rtl/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ignoreTemplateErrors();
    rtl::TMemoryStream text, binary;
    if (size)
        text.WriteBuffer(data, int64_t(size));
    text.SetPosition(0);
    try {
        engine::TextToBinary(text, binary);
    } catch (const rtl::Exception &) {
        return 0;
    }
    try {
        binary.SetPosition(0);
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        engine::ReadNewComponent(binary, owner.get(), u"fuzz");
    } catch (const rtl::Exception &) {
        // A text that converts may still name unknown classes or bad values.
    }
    rtl::TMemoryStream text2, binary2;
    binary.SetPosition(0);
    engine::BinaryToText(binary, text2);
    text2.SetPosition(0);
    engine::TextToBinary(text2, binary2);
    if (binary2.Size() != binary.Size() ||
        std::memcmp(binary2.Memory(), binary.Memory(), size_t(binary.Size())) != 0) {
        std::fprintf(stderr, "text round trip changed the template:\n%.*s\n", int(text2.Size()),
                     static_cast<const char *>(text2.Memory()));
        std::abort();
    }
    return 0;
}
