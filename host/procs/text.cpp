/*
 * Text services of the host (see text.h).
 */
#include "procs/text.h"

#include <limits>

namespace kxhost
{

namespace
{

// Compares, converts, splits and parses UTF-16 text passed as views, returning new strings or
// numbers. Both comparisons rest on one weight per character: case is folded, then the position in
// this alphabet is looked up, so the order of letters here is the sort order. The two code page
// conversions share one table, indexed one way and searched the other. Input that cannot be
// handled yields an empty string, a question mark or 0.
constexpr std::u16string_view kAlphabet = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";

// Lower case of the Latin letters of code page 1250 and its neighbours: ASCII, Latin-1 and
// Latin Extended-A. Other characters are returned unchanged.
char16_t foldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : char16_t(c + 32);
    if (c < 0x100 || c > 0x17F)
        return c;
    if (c == 0x178)
        return 0xFF;
    // The parity rule below would turn 0130 into 0131, the dotless i.
    if (c == 0x130) // capital I with dot
        return u'i';
    // Capital and small letter sit side by side in this block, but the parity of capitals changes
    // by range: even here, odd in the ranges tested next. So 0104 gives 0105, and 0141 gives 0142.
    bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (evenUpper)
        return (c % 2 == 0) ? char16_t(c + 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? char16_t(c + 1) : c;
    return c;
}

// Primary weight: ASCII non-letters, then the Polish alphabet, then everything else.
uint32_t primaryWeight(char16_t c)
{
    char16_t lower = foldCase(c);
    size_t pos = kAlphabet.find(lower);
    if (pos != kAlphabet.npos)
        return 0x100 + uint32_t(pos);
    if (lower < 0x80)
        return lower;
    // The offset keeps these above the alphabet: in hex, the digit 0 weighs 30, a, ą and b weigh
    // 100 to 102, and é weighs 100E9.
    return 0x10000 + lower;
}

int comparePrimary(std::u16string_view a, std::u16string_view b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t wa = primaryWeight(a[i]), wb = primaryWeight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // A prefix sorts first. A result of 0 therefore implies equal lengths, which comparePolish
    // needs to index both texts together.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

// Indexed by byte minus 80 hex. Bytes without a character, such as 81, map to the same value and
// so survive conversion both ways.
const char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

int comparePolishIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    return comparePrimary(a, b);
}

int comparePolish(std::u16string_view a, std::u16string_view b)
{
    if (int r = comparePrimary(a, b))
        return r;
    // Same letters: the first difference in case decides, lower case first.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        bool upperA = foldCase(a[i]) != a[i], upperB = foldCase(b[i]) != b[i];
        if (upperA != upperB)
            return upperA ? 1 : -1;
        return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

std::u16string fromCp1250(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? char16_t(b) : kCp1250High[b - 0x80];
    }
    return out;
}

std::string toCp1250(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // Kept when the table lacks the unit; a surrogate pair gives two question marks.
        char mapped = '?';
        for (int i = 0; i < 128; ++i) {
            if (kCp1250High[i] == c) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

int32_t itemCount(std::u16string_view text, char16_t separator)
{
    if (text.empty())
        return 0;
    // Empty items count, so "a;b;" has 3.
    int32_t n = 1;
    for (char16_t c : text)
        n += c == separator;
    return n;
}

std::u16string itemAt(std::u16string_view text, int32_t index, char16_t separator)
{
    if (index < 1)
        return {};
    size_t start = 0;
    for (int32_t i = 1; i < index; ++i) {
        size_t sep = text.find(separator, start);
        if (sep == text.npos)
            return {};
        // After a trailing separator start equals the text size, which substr accepts, giving the
        // empty last item.
        start = sep + 1;
    }
    size_t end = text.find(separator, start);
    return std::u16string(text.substr(start, end == text.npos ? text.npos : end - start));
}

std::u16string replaceAll(std::u16string_view where, std::u16string_view what,
                          std::u16string_view with, int32_t *count)
{
    int32_t n = 0;
    std::u16string out;
    // An empty pattern would match without moving pos, and the loop would never end.
    if (what.empty()) {
        out = where;
    } else {
        size_t pos = 0;
        // The search resumes after the hit in the source, so inserted text is not searched again:
        // "aa" to "b" in "aaa" gives "ba", count 1.
        for (size_t hit; (hit = where.find(what, pos)) != where.npos; pos = hit + what.size()) {
            out.append(where.substr(pos, hit - pos));
            out.append(with);
            ++n;
        }
        out.append(where.substr(pos));
    }
    if (count)
        *count = n;
    return out;
}

int32_t parseInt0(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 0;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
        // One above the maximum passes so that -2147483648 can be read; the check after negation
        // turns a positive 2147483648 into 0. Testing at each digit keeps the 64-bit value from
        // overflowing.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(value);
}

} // namespace kxhost
