// Reading and writing the answers text of the fill-in dialog.
#include "dialogs/AutoMemoAnswers.h"

#include <string>

namespace AutoMemoAnswers
{

void ReadAnswers(
    std::u16string_view text,
    const std::function<void(const rtl::String &question, const rtl::String &value)> &apply)
{
    // Lines end at CR LF, a lone CR or a lone LF; a line break at the very end starts no
    // line of its own.
    std::u16string_view question;
    std::u16string value;
    bool open = false; // an entry has been started (an empty-question one included)
    auto flush = [&] {
        if (open)
            apply(rtl::String(question), rtl::String(value));
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        const std::u16string_view line = text.substr(start, i - start);
        if (i < text.size() && text[i] == u'\r')
            ++i;
        if (i < text.size() && text[i] == u'\n')
            ++i;
        const size_t sep = line.find(u">=");
        if (!line.empty() && line[0] == u'<' && sep != std::u16string_view::npos) {
            flush();
            question = line.substr(1, sep - 1);
            value.assign(line.substr(sep + 2));
        } else {
            value += u"\r\n";
            value += line;
        }
        open = true;
    }
    flush();
}

rtl::String AnswerEntry(const rtl::String &question, const rtl::String &value)
{
    return u"<" + question + u">=" + value + u"\r\n";
}

} // namespace AutoMemoAnswers
