// libFuzzer target: answers texts of the fill-in dialog ("<question>=value" entries).
//
// Input: the text as UTF-16 code units. Every entry read back from an entry the library
// wrote must give the same question and value.
#include <cstdio>
#include <cstdlib>

#include "dialogs/AutoMemoAnswers.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::u16string text = fuzzsupport::utf16Of(data, size);
    rtl::String lastQuestion, lastValue;
    size_t applied = 0;
    try {
        AutoMemoAnswers::ReadAnswers(text, [&](const rtl::String &q, const rtl::String &v) {
            lastQuestion = q;
            lastValue = v;
            ++applied;
        });
    } catch (const rtl::Exception &) {
        return 0;
    }
    if (applied == 0 || lastQuestion.view().find(u">=") != std::u16string_view::npos ||
        lastValue.view().find(u"\r\n<") != std::u16string_view::npos || lastValue.isEmpty())
        return 0;
    // An entry whose question holds no ">=" and whose value starts no new entry on a later
    // line reads back as it was written.
    const rtl::String entry = AutoMemoAnswers::AnswerEntry(lastQuestion, lastValue);
    rtl::String q, v;
    AutoMemoAnswers::ReadAnswers(entry.view(), [&](const rtl::String &a, const rtl::String &b) {
        q = a;
        v = b;
    });
    if (q.view() != lastQuestion.view() || v.view() != lastValue.view()) {
        std::fprintf(stderr, "entry did not read back: <%s>=%s\n", lastQuestion.utf8().c_str(),
                     lastValue.utf8().c_str());
        std::abort();
    }
    return 0;
}
