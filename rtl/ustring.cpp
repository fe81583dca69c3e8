/*
 * rtl::String storage management and the classic text helpers.
 *
 * All storage goes through the shared memory manager (kxStrNew / kxStrRelease), so a text
 * allocated here may be released by the host and the other way round.
 */
#include "rtl/ustring.h"

#include <algorithm>
#include <cstring>

#include "kxrb/object.hpp"
#include "rtl/casemap.h"

namespace rtl
{

namespace detail
{

// Creates, copies, edits and converts handle-based UTF-16 texts, and offers searching, trimming,
// replacing and quoting functions on top of them. Constructors and factories allocate a new block,
// add a reference or take one over; members that change units first make sure that no other holder
// shares the block they write to. The helpers read through views and shift 1-based positions to
// 0-based offsets. Many of them return the input's own handle when nothing changes, which saves an
// allocation.
KxStr newText(std::u16string_view s)
{
    return kxStrNew(s.data(), int32_t(s.size()));
}

} // namespace detail

String::String(const char16_t *z) : m_s(kxStrFromZ(z)) {}

String::String(std::u16string_view s) : m_s(detail::newText(s)) {}

String::String(size_t count, char16_t c) : m_s(kxStrNew(nullptr, int32_t(count)))
{
    // The block was allocated without source characters, so each unit gets its value here.
    for (size_t i = 0; i < count; ++i)
        m_s[i] = c;
}

String String::fromUtf8(std::string_view s)
{
    return String(kxrb::utf8ToUtf16(s));
}

String String::fromLatin1(std::string_view s)
{
    String r;
    r.m_s = kxStrNew(nullptr, int32_t(s.size()));
    // Latin-1 byte values equal the first 256 Unicode code points, so one byte becomes one unit.
    // The cast to uint8_t must come first: where char is signed, byte 0xE9 would otherwise widen
    // to 0xFFE9.
    for (size_t i = 0; i < s.size(); ++i)
        r.m_s[i] = char16_t(uint8_t(s[i]));
    return r;
}

String String::fromKx(KxStr borrowed)
{
    String r;
    r.m_s = kxStrAddRef(borrowed);
    return r;
}

String String::adopt(KxStr owned)
{
    // No reference is added. The destructor of the result releases the one passed in, so the
    // caller must not release it again.
    String r;
    r.m_s = owned;
    return r;
}

KxStr String::release()
{
    // Clearing m_s keeps the destructor from releasing a reference that now belongs to the caller.
    // Unlike detach(), this leaves the String empty.
    KxStr s = m_s;
    m_s = nullptr;
    return s;
}

String &String::operator=(const String &o)
{
    kxStrAssign(&m_s, o.m_s);
    return *this;
}

String &String::operator=(String &&o) noexcept
{
    // The old text moves into o and is released when o is destroyed or reassigned; moving a String
    // onto itself changes nothing.
    std::swap(m_s, o.m_s);
    return *this;
}

std::string String::utf8() const
{
    return kxrb::utf16ToUtf8(view());
}

std::string String::latin1() const
{
    std::string r(size(), '\0');
    // Units are converted one by one, so a surrogate pair gives two question marks.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = m_s[i] <= 0xFF ? char(m_s[i]) : '?';
    return r;
}

char16_t *String::data()
{
    if (!m_s)
        return nullptr;
    // Constants (refCount -1) and shared texts are copied before the first write.
    if (kxStrRec(m_s)->refCount != 1) {
        // The copy comes before the release because view() still reads the old block.
        KxStr copy = detail::newText(view());
        kxStrRelease(m_s);
        m_s = copy;
    }
    return m_s;
}

void String::setLength(int32_t len)
{
    if (len <= 0) {
        kxStrRelease(m_s);
        m_s = nullptr;
        return;
    }
    if (len == length())
        return;
    // Any real change of length moves the text to a new block, even for a sole owner, so earlier
    // pointers from data() or c_str() no longer hold. The smaller length limits the copy: going
    // from 5 to 3 units or from 3 to 5 copies 3.
    KxStr n = kxStrNew(nullptr, len);
    std::memcpy(n, m_s ? m_s : u"", size_t(std::min(len, length())) * 2);
    kxStrRelease(m_s);
    m_s = n;
}

String &String::operator+=(std::u16string_view s)
{
    if (s.empty())
        return *this;
    int32_t old = length();
    int32_t len = old + int32_t(s.size());
    // A view into this very block must not take the in-place path, since ReallocMem may move the
    // block and leave s dangling. Appending a text to itself therefore uses the copy below.
    if (m_s && kxStrRec(m_s)->refCount == 1 && !(s.data() >= m_s && s.data() < m_s + old)) {
        // Sole owner: grow in place, which keeps appending loops linear on most allocators.
        KxStrRec *rec = static_cast<KxStrRec *>(
            kxMemoryManager()->ReallocMem(kxStrRec(m_s), sizeof(KxStrRec) + (size_t(len) + 1) * 2));
        // The block may have moved, so the handle is derived again from the header. The size
        // includes a terminator: 4 units plus 3 give length 7 and room for 8.
        rec->length = len;
        m_s = reinterpret_cast<KxStr>(rec + 1);
        std::memcpy(m_s + old, s.data(), s.size() * 2);
        m_s[len] = 0;
        return *this;
    }
    KxStr n = kxStrNew(nullptr, len);
    if (old)
        std::memcpy(n, m_s, size_t(old) * 2);
    // s may lie inside the old block, so it is copied before that block is released.
    std::memcpy(n + old, s.data(), s.size() * 2);
    kxStrRelease(m_s);
    m_s = n;
    return *this;
}

String operator+(const String &a, std::u16string_view b)
{
    if (b.empty())
        return a;
    if (a.isEmpty())
        return String(b);
    String r;
    r.m_s = kxStrNew(nullptr, a.length() + int32_t(b.size()));
    std::memcpy(r.m_s, a.m_s, a.size() * 2);
    std::memcpy(r.m_s + a.size(), b.data(), b.size() * 2);
    return r;
}

String operator+(std::u16string_view a, const String &b)
{
    if (a.empty())
        return b;
    String r;
    r.m_s = kxStrNew(nullptr, int32_t(a.size()) + b.length());
    std::memcpy(r.m_s, a.data(), a.size() * 2);
    if (!b.isEmpty())
        std::memcpy(r.m_s + a.size(), b.m_s, b.size() * 2);
    return r;
}

// ---- Helpers ---------------------------------------------------------------------------------

int32_t Pos(std::u16string_view sub, std::u16string_view s)
{
    return PosEx(sub, s, 1);
}

int32_t PosEx(std::u16string_view sub, std::u16string_view s, int32_t offset)
{
    if (sub.empty() || offset < 1 || size_t(offset) > s.size())
        return 0;
    // The result counts from the start of s, not from offset: "b" in "abcb" with offset 3 searches
    // from index 2, finds index 3 and returns 4.
    size_t p = s.find(sub, size_t(offset - 1));
    return p == std::u16string_view::npos ? 0 : int32_t(p + 1);
}

String Copy(const String &s, int32_t index, int32_t count)
{
    int32_t len = s.length();
    if (index < 1)
        index = 1;
    if (count <= 0 || index > len)
        return String();
    // Subtracting avoids the overflow that index + count could cause with a very large count. For
    // "abcdef", index 5 and count 10, count becomes 2.
    if (count > len - index + 1)
        count = len - index + 1;
    if (index == 1 && count == len)
        return s;
    return String(s.view().substr(size_t(index - 1), size_t(count)));
}

void Delete(String &s, int32_t index, int32_t count)
{
    int32_t len = s.length();
    // Unlike Copy(), an index below 1 is not moved to 1; the text stays unchanged.
    if (index < 1 || index > len || count <= 0)
        return;
    if (count > len - index + 1)
        count = len - index + 1;
    std::u16string t = s.str();
    t.erase(size_t(index - 1), size_t(count));
    s = String(t);
}

void Insert(std::u16string_view sub, String &s, int32_t index)
{
    if (sub.empty())
        return;
    int32_t len = s.length();
    if (index < 1)
        index = 1;
    if (index > len + 1)
        index = len + 1;
    // Working on a separate buffer leaves other holders of the handle untouched and lets sub be a
    // view into s, which is replaced last.
    std::u16string t = s.str();
    t.insert(size_t(index - 1), sub);
    s = String(t);
}

String Trim(const String &s)
{
    std::u16string_view v = s.view();
    size_t b = 0, e = v.size();
    // The b < e test also stops an all-blank text, where both ends meet and the range is empty.
    // For " a " the loops end with b = 1 and e = 2.
    while (b < e && v[b] <= u' ')
        ++b;
    while (e > b && v[e - 1] <= u' ')
        --e;
    return b == 0 && e == v.size() ? s : String(v.substr(b, e - b));
}

String TrimLeft(const String &s)
{
    std::u16string_view v = s.view();
    size_t b = 0;
    while (b < v.size() && v[b] <= u' ')
        ++b;
    return b == 0 ? s : String(v.substr(b));
}

String TrimRight(const String &s)
{
    std::u16string_view v = s.view();
    size_t e = v.size();
    while (e > 0 && v[e - 1] <= u' ')
        --e;
    return e == v.size() ? s : String(v.substr(0, e));
}

String StringOfChar(char16_t c, int32_t count)
{
    // A negative count must not reach the cast to size_t, where it would become huge.
    return count > 0 ? String(size_t(count), c) : String();
}

String StringReplace(const String &s, std::u16string_view oldPattern,
                     std::u16string_view newPattern, unsigned flags)
{
    if (oldPattern.empty() || s.isEmpty())
        return s;
    std::u16string_view src = s.view();
    // Case-insensitive search runs on folded copies of equal length (simple case mapping keeps
    // the length of every code unit), so positions carry over to the original.
    String foldedSrc, foldedPat;
    std::u16string_view hay = src, pat = oldPattern;
    if (flags & rfIgnoreCase) {
        foldedSrc = AnsiUpperCase(s);
        foldedPat = AnsiUpperCase(String(oldPattern));
        hay = foldedSrc.view();
        pat = foldedPat.view();
    }
    std::u16string out;
    size_t from = 0;
    while (true) {
        size_t p = hay.find(pat, from);
        if (p == std::u16string_view::npos)
            break;
        // Text between matches comes from src, not from the folded copy, so its case survives.
        // Inserted text is not searched again: "aaa" with "aa" replaced by "b" gives "ba".
        out.append(src.substr(from, p - from));
        out.append(newPattern);
        from = p + pat.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    // The pattern is not empty, so from stays 0 only when nothing matched.
    if (from == 0)
        return s;
    out.append(src.substr(from));
    return String(out);
}

String QuotedStr(std::u16string_view s)
{
    return AnsiQuotedStr(s, u'\'');
}

String AnsiQuotedStr(std::u16string_view s, char16_t quote)
{
    std::u16string out;
    out.reserve(s.size() + 2);
    out.push_back(quote);
    for (char16_t c : s) {
        if (c == quote)
            out.push_back(quote);
        out.push_back(c);
    }
    out.push_back(quote);
    return String(out);
}

String AnsiExtractQuotedStr(std::u16string_view s, size_t *pos, char16_t quote)
{
    size_t p = *pos;
    // Without a quote at *pos the position stays put, which tells this case from an empty quoted
    // text, where it advances by 2.
    if (p >= s.size() || s[p] != quote)
        return String();
    ++p;
    std::u16string out;
    while (p < s.size()) {
        if (s[p] == quote) {
            // Two quotes in a row stand for one and reading goes on; a single quote ends the text.
            if (p + 1 < s.size() && s[p + 1] == quote) {
                out.push_back(quote);
                p += 2;
                continue;
            }
            ++p; // closing quote
            *pos = p;
            return String(out);
        }
        out.push_back(s[p++]);
    }
    *pos = p;
    return String(out);
}

String AnsiDequotedStr(std::u16string_view s, char16_t quote)
{
    // With a single quote as quote character, 'ab'cd gives ab, while abc and the unterminated 'abc
    // come back unchanged.
    size_t p = 0;
    String r = AnsiExtractQuotedStr(s, &p, quote);
    // Not (completely) a quoted text: the input stands as it is.
    if ((r.isEmpty() || p >= s.size()) && !s.empty() && (s.front() != quote || s.back() != quote))
        return String(s);
    return r;
}

bool IsValidIdent(std::u16string_view s)
{
    // Only ASCII letters and the underscore count, so an accented letter makes the name invalid.
    auto alpha = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    if (s.empty() || !alpha(s[0]))
        return false;
    for (char16_t c : s)
        if (!alpha(c) && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

} // namespace rtl
