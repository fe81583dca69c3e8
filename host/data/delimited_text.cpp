/*
 * Delimited form of a list of lines (see delimited_text.h).
 */
#include "data/delimited_text.h"

namespace kxhost
{

namespace
{

bool isBlank(char16_t c)
{
    // Control characters such as tab, CR and LF count as blanks too, so an item holding a line
    // break gets quoted.
    return c <= u' ';
}

bool needsQuotes(std::u16string_view s)
{
    if (s.empty())
        return true; // an empty line must survive a round trip
    for (char16_t c : s)
        if (isBlank(c) || c == u',' || c == u'"')
            return true;
    return false;
}

} // namespace

// Walks the text once with a single index. An empty or blank text gives no items, and a,,b gives
// an empty middle item, because a comma met where an item should start leaves that item empty. A
// quote left open runs to the end of the text without an error.
std::vector<std::u16string> splitDelimited(std::u16string_view text)
{
    std::vector<std::u16string> items;
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        std::u16string item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // The doubled quote has to be tested before the closing one, or the item would
                    // close at the first quote of the pair.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item.push_back(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item.push_back(text[i++]);
            }
            // Characters glued to a closing quote belong to the same item.
            while (i < n && !isBlank(text[i]) && text[i] != u',')
                item.push_back(text[i++]);
        } else {
            while (i < n && !isBlank(text[i]) && text[i] != u',')
                item.push_back(text[i++]);
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
            if (i == n)
                items.emplace_back(); // a trailing comma ends with an empty item
        }
    }
    return items;
}

// An empty list gives an empty text, while a list of one empty item gives a pair of quotes, so
// splitDelimited can tell the two apart.
std::u16string joinDelimited(const std::vector<std::u16string> &items)
{
    std::u16string out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k)
            out.push_back(u',');
        const std::u16string &s = items[k];
        if (!needsQuotes(s)) {
            out += s;
            continue;
        }
        out.push_back(u'"');
        for (char16_t c : s) {
            if (c == u'"')
                out.push_back(u'"');
            out.push_back(c);
        }
        out.push_back(u'"');
    }
    return out;
}

} // namespace kxhost
