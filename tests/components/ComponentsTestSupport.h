// Host procedures for the component tests: a resolver over a table the test fills, and the
// conversions and the input dialog the components ask the host for.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "bridge/HostProcResolver.h"
#include "kxrb/hostprocs.h"
#include "rtl/ansistring.h"

namespace componentstest
{

inline std::map<std::u16string, void *> &hostProcs()
{
    static std::map<std::u16string, void *> procs;
    return procs;
}

inline void KXRB_CALL resolveProc(const char16_t *name, KxVariant *entry)
{
    auto it = hostProcs().find(name);
    if (it != hostProcs().end())
        kxVariantSetPointer(entry, it->second);
}

// The host's conversion to its single-byte code page (1250).
inline void KXRB_CALL convertToAnsi(KxStr text, KxAnsiStr *result)
{
    rtl::AnsiString a = rtl::AnsiString::fromString(
        std::u16string_view(text ? text : u"", size_t(kxStrLength(text))));
    kxAnsiRelease(*result);
    *result = a.detach();
}

// The host's input dialog: notes what it was shown and answers with the prepared text.
struct InputDialog {
    std::string shown; // the buffer's text when called
    std::u16string caption;
    int32_t capacity = 0;
    int calls = 0;
    std::string answer;
};
inline InputDialog &inputDialog()
{
    static InputDialog d;
    return d;
}
inline void KXRB_CALL podajTekstAsk(uint8_t *buffer, int32_t capacity, KxStr caption)
{
    InputDialog &d = inputDialog();
    ++d.calls;
    d.shown.assign(reinterpret_cast<const char *>(buffer + 1), buffer[0]);
    d.capacity = capacity;
    d.caption.assign(caption ? caption : u"", size_t(kxStrLength(caption)));
    buffer[0] = uint8_t(d.answer.size());
    std::memcpy(buffer + 1, d.answer.data(), d.answer.size());
}

// Registers the resolver with the conversion (and optionally the dialog) for each test.
class WithHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        hostProcs().clear();
        inputDialog() = InputDialog();
        hostProcs()[u"convertToAnsiString"] = reinterpret_cast<void *>(&convertToAnsi);
        hostProcs()[u"PodajTekstAsk"] = reinterpret_cast<void *>(&podajTekstAsk);
        kx::SetResolver(&resolveProc);
    }
    void TearDown() override
    {
        kx::SetResolver(nullptr);
        hostProcs().clear();
    }
    static rtl::AnsiString ansi(std::u16string_view s) { return rtl::AnsiString::fromString(s); }
};

} // namespace componentstest
