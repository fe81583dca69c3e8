// libFuzzer target: the archive reader. The input is an archive file; every page it yields
// goes to a device that reads every text. A damaged archive must raise EReadError (the
// library's exception), never read outside what the file holds.
#include <cstdio>

#include "engine/devices/TppArchiveDevice.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = fuzzsupport::scratchPath("in.kxa");
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    fuzzsupport::InspectingDevice device;
    try {
        engine::ArchiveReader::Print(rtl::String::fromUtf8(path), device);
    } catch (const rtl::Exception &) {
    }
    return 0;
}
