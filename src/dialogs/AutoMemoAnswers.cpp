// Reading and writing the answers text of the fill-in dialog.
#include "dialogs/AutoMemoAnswers.h"

#include "rtl/tstrings.h"

namespace AutoMemoAnswers
{

void ReadAnswers(
    std::u16string_view text,
    const std::function<void(const rtl::String &question, const rtl::String &value)> &apply)
{
    rtl::TStringList lines;
    lines.SetText(text);
    rtl::String question, value;
    for (int k = 0; k < lines.Count(); ++k) {
        rtl::String line = lines.Get(k);
        std::u16string_view v = line.view();
        size_t sep = v.find(u">=");
        if (!v.empty() && v[0] == u'<' && sep != std::u16string_view::npos) {
            question = rtl::String(v.substr(1, sep - 1));
            value = rtl::String(v.substr(sep + 2));
        } else {
            value += u"\r\n";
            value += line;
        }
        apply(question, value);
    }
}

rtl::String AnswerEntry(const rtl::String &question, const rtl::String &value)
{
    return u"<" + question + u">=" + value + u"\r\n";
}

} // namespace AutoMemoAnswers
