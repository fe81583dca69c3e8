// libFuzzer target for the template reader and the text conversion.
//
// Any input may fail, but only with the library's own exceptions; an input that converts to
// text must convert back to the same bytes (up to the end marker).
#include <cstdlib>
#include <cstring>

#include "../engine/streaming/StreamTestClasses.h"
#include "engine/streaming/TemplateStream.h"
#include "engine/streaming/TemplateText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = [] {
        streamtest::registerTestClasses();
        fuzzsupport::ignoreTemplateErrors();
        return true;
    }();
    (void)ready;

    rtl::TMemoryStream in;
    if (size)
        in.WriteBuffer(data, int64_t(size));
    try {
        in.SetPosition(0);
        rtl::Owned<rtl::TComponent> owner(new rtl::TComponent(nullptr));
        engine::ReadNewComponent(in, owner.get(), u"fuzz");
    } catch (const rtl::Exception &) {
    }
    rtl::TMemoryStream text, back;
    try {
        in.SetPosition(0);
        engine::BinaryToText(in, text);
    } catch (const rtl::Exception &) {
        return 0;
    }
    text.SetPosition(0);
    engine::TextToBinary(text, back);
    size_t end = engine::TemplateEndOffset(data, size);
    if (size_t(back.Size()) != end || std::memcmp(back.Memory(), data, end) != 0)
        std::abort();
    return 0;
}
